// The library's 23 entry points. Each one catches every exception itself: none may reach the
// host. Effect entry points given a nil effect do nothing and return 0.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "plugin/EditorHosting.h"
#include "plugin/EffectRegistration.h"
#include "plugin/ExportDeclarations.h"
#include "core/FloatingPointMask.h"
#include "plugin/GuidText.h"
#include "plugin/PluginBase.h"

namespace {

constexpr std::int32_t SDKVersion = 4;

// Result is deduced from the fallback alone, and the body's value is converted to it: a fallback
// of 0 gives int, 0.0f gives float. The fallback is also what the host receives when the body
// throws.
template <typename Result, typename Body>
Result Shielded(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

// Runs `body` on the effect, or returns `fallback` when the host passes no effect.
template <typename Result, typename Body>
Result OnEffect(void* effect, Result fallback, Body&& body) noexcept {
  // Tested before the cast below, so a body may use its reference without a nil test of its own.
  if (effect == nullptr) return fallback;
  // The cast from void* is right only for an address that was a TDelphiDirectXPluginBase* when it
  // became void*, as DelphiCreateEffect hands out. An address of a derived class need not be the
  // same one.
  return Shielded(fallback, [&] { return body(*static_cast<TDelphiDirectXPluginBase*>(effect)); });
}

// A nil buffer gets nothing written, not even the zero byte.
std::int32_t CopyText(const std::string& text, char* buffer, std::int32_t maxCount) {
  // Comes before the nil test: without a registration the process ends here even when the host
  // passes no buffer.
  CheckRegistered();
  if (buffer == nullptr) return 0;
  // maxCount does not include the zero byte, so the buffer needs maxCount + 1 bytes. With maxCount
  // 4 a text "Chorus" is copied as "Chor" and the zero goes to buffer[4]. A zero or negative
  // maxCount copies no text and writes the zero to buffer[0].
  const std::size_t count =
      maxCount <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(maxCount));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return 0;
}

std::int32_t CopyClsid(const std::string& text, void* buffer) {
  CheckRegistered();
  if (buffer == nullptr) return 0;
  // The buffer must hold 16 bytes. Text that is not a GUID arrives as 16 zero bytes, and the
  // result is 0 all the same.
  const TGuidBytes bytes = ClsidBytes(text);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return 0;
}

}  // namespace

extern "C" {

// Returns a constant without the registration check, so a host can ask for it even when nothing
// was registered.
QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiDDXSDKVersion() { return SDKVersion; }

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiEffectName(char* buffer, std::int32_t maxCount) {
  // CopyText returns 0 on each of its paths, so the result does not tell the host whether the text
  // was cut short or the buffer was nil.
  return Shielded(0, [&] { return CopyText(EffectRegistration().Name, buffer, maxCount); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiEffectDesc(char* buffer, std::int32_t maxCount) {
  return Shielded(0, [&] { return CopyText(EffectRegistration().Description, buffer, maxCount); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiEffectHelpFile(char* buffer,
                                                                 std::int32_t maxCount) {
  return Shielded(0, [&] { return CopyText(EffectRegistration().HelpFile, buffer, maxCount); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiPropertiesName(char* buffer,
                                                                 std::int32_t maxCount) {
  return Shielded(0,
                  [&] { return CopyText(EffectRegistration().PropertiesName, buffer, maxCount); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiEffectCLSID(void* clsid) {
  return Shielded(0, [&] { return CopyClsid(EffectRegistration().EffectCLSID, clsid); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiPropertiesCLSID(void* clsid) {
  return Shielded(0, [&] { return CopyClsid(EffectRegistration().PropertiesCLSID, clsid); });
}

QUORVEL_EXPORT void* QUORVEL_STDCALL DelphiCreateEffect() {
  // Result is spelled out because a bare nullptr would deduce std::nullptr_t, which cannot carry
  // the effect's address.
  return Shielded<void*>(nullptr, []() -> void* {
    CheckRegistered();
    const TEffectClass effectClass = EffectRegistration().EffectClass;
    // A registration without an effect class gives the host nil, the same answer as a construction
    // that throws.
    if (effectClass == nullptr) return nullptr;
    // What release() returns is already the base class pointer, the type OnEffect casts back to.
    return effectClass().release();  // the host owns it until DelphiFreeEffect
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiFreeEffect(void* effect) {
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) {
    // Takes the effect back from the host and deletes it when the body ends; the host's pointer is
    // dead from then on.
    std::unique_ptr<TDelphiDirectXPluginBase> owned(&e);
    return 0;
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiCheckInputFormat(void* effect,
                                                                   const void* format) {
  return OnEffect(effect, 0,
                  [&](TDelphiDirectXPluginBase& e) { return e.CheckInputFormat(format); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiCheckOutputFormat(void* effect,
                                                                    const void* format) {
  return OnEffect(effect, 0,
                  [&](TDelphiDirectXPluginBase& e) { return e.CheckOutputFormat(format); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiCheckTransform(void* effect, const void* inFormat,
                                                                 const void* outFormat) {
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) {
    // Nil formats are passed on as they are: CheckTransform refuses them itself.
    return e.CheckTransform(inFormat, outFormat);
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiSetInputFormat(void* effect, const void* format) {
  // The result is 0 whether the format was stored or was nil and ignored, so a host learns about
  // acceptance from the check entry points.
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) { return e.SetInputFormat(format); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiSetOutputFormat(void* effect,
                                                                  const void* format) {
  return OnEffect(effect, 0,
                  [&](TDelphiDirectXPluginBase& e) { return e.SetOutputFormat(format); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiGetMaxBufferSize(void* effect, std::int32_t size,
                                                                   std::int32_t* result) {
  // The answer travels through result; the return value is 0 with or without it.
  return OnEffect(effect, 0,
                  [&](TDelphiDirectXPluginBase& e) { return e.GetMaxBufferSize(size, result); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiSetParameter(void* effect, std::int32_t index,
                                                               float value) {
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) {
    // Repeated on each call because the floating-point control state belongs to the calling
    // thread: a host thread may arrive with exceptions unmasked, and arithmetic on the value could
    // then trap.
    fpu::MaskExceptions();
    return e.SetParameter(index, value);
  });
}

QUORVEL_EXPORT float QUORVEL_STDCALL DelphiGetParameter(void* effect, std::int32_t index) {
  // The fallback has to be 0.0f: a plain 0 would make Result an int and cut a value such as 0.75
  // down to 0.
  return OnEffect(effect, 0.0f, [&](TDelphiDirectXPluginBase& e) {
    fpu::MaskExceptions();
    return e.GetParameter(index);
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiTransform(void* effect, const void* input,
                                                            std::int32_t frames, void* output,
                                                            std::int32_t passThrough,
                                                            std::int32_t* outCount) {
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) {
    // With a nil effect this line is not reached, so neither output nor outCount is written
    // although the host still gets 0.
    return e.Transform(input, frames, output, passThrough, outCount);
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiGetEditorSize(std::int32_t* width,
                                                                std::int32_t* height) {
  // Needs no effect, since the size comes from the registered editor class. The first call builds
  // a hidden form to measure and later calls reuse the numbers; without an editor class the host
  // reads -1 for both.
  return Shielded(0, [&] { return hosting::GetEditorSize(width, height); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiCreateEditor(std::int32_t /*unused*/,
                                                               std::intptr_t parentWindow,
                                                               std::intptr_t* windowHandle,
                                                               void** editor) {
  // The form is made without an effect, and DelphiConnectEditor links the two. A failure also
  // returns 0, so the host has to look at windowHandle and editor to see whether it got one.
  return Shielded(0, [&] { return hosting::CreateEditor(parentWindow, windowHandle, editor); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiConnectEditor(void* effect, void* editor) {
  return OnEffect(effect, 0, [&](TDelphiDirectXPluginBase& e) {
    // The editor must be the pointer DelphiCreateEditor wrote, which was a TForm* before it became
    // void*. Passing nil unlinks the current form without freeing it.
    return e.ConnectEditor(static_cast<TForm*>(editor));
  });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiFocusEditor(void* effect) {
  // Asks the connected editor's direct child controls to repaint; without an editor nothing
  // happens.
  return OnEffect(effect, 0, [](TDelphiDirectXPluginBase& e) { return e.FocusEditor(); });
}

QUORVEL_EXPORT std::int32_t QUORVEL_STDCALL DelphiDestroyEditor(void* effect) {
  // The form to free is the one the effect holds, not one the host names, so it must have been
  // connected first. An effect without an editor returns 0 and frees nothing.
  return OnEffect(effect, 0,
                  [](TDelphiDirectXPluginBase& e) { return hosting::DestroyEditor(&e); });
}

}  // extern "C"
