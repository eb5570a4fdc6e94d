/*
 * Declares the entry points with C linkage and the library's calling convention, so that calls
 * bind directly to the definitions at link time. An effect is an opaque pointer obtained from
 * DelphiCreateEffect, passed to the calls that work on it and given up with DelphiFreeEffect. C
 * linkage leaves parameter types out of the symbol names, so a signature that drifts from its
 * definition may still link and then misread its arguments.
 */
#pragma once
// The library's entry points, linked into the fuzzer rather than loaded.
#include <cstdint>

#include "plugin/PluginTypes.h"

extern "C" {
std::int32_t QUORVEL_STDCALL DelphiDDXSDKVersion();
std::int32_t QUORVEL_STDCALL DelphiEffectName(char* buffer, std::int32_t maxCount);
std::int32_t QUORVEL_STDCALL DelphiEffectDesc(char* buffer, std::int32_t maxCount);
std::int32_t QUORVEL_STDCALL DelphiEffectHelpFile(char* buffer, std::int32_t maxCount);
std::int32_t QUORVEL_STDCALL DelphiPropertiesName(char* buffer, std::int32_t maxCount);
// The pointer carries no size, so the caller must provide room for a whole CLSID, 16 bytes.
std::int32_t QUORVEL_STDCALL DelphiEffectCLSID(void* clsid);
std::int32_t QUORVEL_STDCALL DelphiPropertiesCLSID(void* clsid);
void* QUORVEL_STDCALL DelphiCreateEffect();
std::int32_t QUORVEL_STDCALL DelphiFreeEffect(void* effect);
// Formats are passed without a length; how far a record may be read has to follow from its own
// contents.
std::int32_t QUORVEL_STDCALL DelphiCheckInputFormat(void* effect, const void* format);
std::int32_t QUORVEL_STDCALL DelphiCheckOutputFormat(void* effect, const void* format);
std::int32_t QUORVEL_STDCALL DelphiCheckTransform(void* effect, const void* inFormat,
                                                  const void* outFormat);
std::int32_t QUORVEL_STDCALL DelphiSetInputFormat(void* effect, const void* format);
std::int32_t QUORVEL_STDCALL DelphiSetOutputFormat(void* effect, const void* format);
std::int32_t QUORVEL_STDCALL DelphiGetMaxBufferSize(void* effect, std::int32_t size,
                                                    std::int32_t* result);
std::int32_t QUORVEL_STDCALL DelphiSetParameter(void* effect, std::int32_t index, float value);
// The value itself is returned, which leaves no room for a status code like the setter's.
float QUORVEL_STDCALL DelphiGetParameter(void* effect, std::int32_t index);
// Length is given in frames, not bytes: 4096 stereo frames of 16-bit samples take 16384 bytes in
// each buffer. The count is signed, so a negative one can arrive.
std::int32_t QUORVEL_STDCALL DelphiTransform(void* effect, const void* input, std::int32_t frames,
                                             void* output, std::int32_t passThrough,
                                             std::int32_t* outCount);
std::int32_t QUORVEL_STDCALL DelphiGetEditorSize(std::int32_t* width, std::int32_t* height);
// No effect is passed here; DelphiConnectEditor joins the two afterwards, and DelphiDestroyEditor
// then takes the effect rather than the editor.
std::int32_t QUORVEL_STDCALL DelphiCreateEditor(std::int32_t unused, std::intptr_t parentWindow,
                                                std::intptr_t* windowHandle, void** editor);
std::int32_t QUORVEL_STDCALL DelphiConnectEditor(void* effect, void* editor);
std::int32_t QUORVEL_STDCALL DelphiFocusEditor(void* effect);
std::int32_t QUORVEL_STDCALL DelphiDestroyEditor(void* effect);
}
