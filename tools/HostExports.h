/*
 * Gives a host typed function pointers to call the plug-in library through. The constructor looks
 * up each export in an already loaded library, and every later call goes straight through the
 * stored pointer. Effects, editors and formats pass as untyped pointers, so the caller has to keep
 * them apart.
 */
#pragma once
// The 23 entry points of the plug-in library as a host sees them, resolved by name.
#include <cstdint>

#include "plugin/PluginTypes.h"
#include "tools/LoadedLibrary.h"

// Holds the bare pointers and no reference to the library, so they can be called only while that
// library stays loaded.
struct THostExports {
  using TText = std::int32_t(QUORVEL_STDCALL*)(char* buffer, std::int32_t maxCount);
  using TClsid = std::int32_t(QUORVEL_STDCALL*)(void* clsid);
  using TOnEffect = std::int32_t(QUORVEL_STDCALL*)(void* effect);
  using TOnFormat = std::int32_t(QUORVEL_STDCALL*)(void* effect, const void* format);

  // The calling convention is part of each pointer type and must match the library's; where
  // conventions differ, a mismatch can corrupt the stack.
  std::int32_t(QUORVEL_STDCALL* DDXSDKVersion)();
  TText EffectName, EffectDesc, EffectHelpFile, PropertiesName;
  TClsid EffectCLSID, PropertiesCLSID;
  void*(QUORVEL_STDCALL* CreateEffect)();
  TOnEffect FreeEffect;
  TOnFormat CheckInputFormat, CheckOutputFormat;
  // Input format first, then output; both are const void*, so the compiler accepts them swapped.
  std::int32_t(QUORVEL_STDCALL* CheckTransform)(void* effect, const void* inFormat,
                                                const void* outFormat);
  TOnFormat SetInputFormat, SetOutputFormat;
  // The size comes back through result, separately from the returned integer.
  std::int32_t(QUORVEL_STDCALL* GetMaxBufferSize)(void* effect, std::int32_t size,
                                                  std::int32_t* result);
  std::int32_t(QUORVEL_STDCALL* SetParameter)(void* effect, std::int32_t index, float value);
  float(QUORVEL_STDCALL* GetParameter)(void* effect, std::int32_t index);
  std::int32_t(QUORVEL_STDCALL* Transform)(void* effect, const void* input, std::int32_t frames,
                                           void* output, std::int32_t passThrough,
                                           std::int32_t* outCount);
  std::int32_t(QUORVEL_STDCALL* GetEditorSize)(std::int32_t* width, std::int32_t* height);
  // Window handles travel as intptr_t, wide enough for a pointer; the new window and the editor
  // object come back through the last two arguments.
  std::int32_t(QUORVEL_STDCALL* CreateEditor)(std::int32_t unused, std::intptr_t parentWindow,
                                              std::intptr_t* windowHandle, void** editor);
  // Effect first, then editor: both are void*, so a swapped call still compiles.
  std::int32_t(QUORVEL_STDCALL* ConnectEditor)(void* effect, void* editor);
  TOnEffect FocusEditor;
  TOnEffect DestroyEditor;

  // Each export is named after its member with "Delphi" in front, so EffectName comes from
  // "DelphiEffectName". Using decltype of the member keeps the requested type equal to its
  // declaration. A lookup by name does not check signatures, so a change to an export's parameters
  // must be repeated in the declarations above.
  explicit THostExports(const TLoadedLibrary& library)
      : DDXSDKVersion(library.Get<decltype(DDXSDKVersion)>("DelphiDDXSDKVersion")),
        EffectName(library.Get<TText>("DelphiEffectName")),
        EffectDesc(library.Get<TText>("DelphiEffectDesc")),
        EffectHelpFile(library.Get<TText>("DelphiEffectHelpFile")),
        PropertiesName(library.Get<TText>("DelphiPropertiesName")),
        EffectCLSID(library.Get<TClsid>("DelphiEffectCLSID")),
        PropertiesCLSID(library.Get<TClsid>("DelphiPropertiesCLSID")),
        CreateEffect(library.Get<decltype(CreateEffect)>("DelphiCreateEffect")),
        FreeEffect(library.Get<TOnEffect>("DelphiFreeEffect")),
        CheckInputFormat(library.Get<TOnFormat>("DelphiCheckInputFormat")),
        CheckOutputFormat(library.Get<TOnFormat>("DelphiCheckOutputFormat")),
        CheckTransform(library.Get<decltype(CheckTransform)>("DelphiCheckTransform")),
        SetInputFormat(library.Get<TOnFormat>("DelphiSetInputFormat")),
        SetOutputFormat(library.Get<TOnFormat>("DelphiSetOutputFormat")),
        GetMaxBufferSize(library.Get<decltype(GetMaxBufferSize)>("DelphiGetMaxBufferSize")),
        SetParameter(library.Get<decltype(SetParameter)>("DelphiSetParameter")),
        GetParameter(library.Get<decltype(GetParameter)>("DelphiGetParameter")),
        Transform(library.Get<decltype(Transform)>("DelphiTransform")),
        GetEditorSize(library.Get<decltype(GetEditorSize)>("DelphiGetEditorSize")),
        CreateEditor(library.Get<decltype(CreateEditor)>("DelphiCreateEditor")),
        ConnectEditor(library.Get<decltype(ConnectEditor)>("DelphiConnectEditor")),
        FocusEditor(library.Get<TOnEffect>("DelphiFocusEditor")),
        DestroyEditor(library.Get<TOnEffect>("DelphiDestroyEditor")) {}
};
