#pragma once
// The effect library loaded at run time, reached only through its 23 exports. Every symbol is
// resolved when the library is opened, so a library that lacks one is refused at once.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/WaveFormat.h"

namespace quorvel {

// The exports' signatures as the Linux library has them: effect objects and handles are opaque
// pointers, everything else 32-bit.
struct TQuorvelExports {
  std::int32_t (*DDXSDKVersion)();
  std::int32_t (*EffectName)(char* text, std::int32_t maxChars);
  std::int32_t (*EffectDesc)(char* text, std::int32_t maxChars);
  std::int32_t (*EffectHelpFile)(char* text, std::int32_t maxChars);
  std::int32_t (*PropertiesName)(char* text, std::int32_t maxChars);
  std::int32_t (*EffectCLSID)(void* guid);
  std::int32_t (*PropertiesCLSID)(void* guid);
  void* (*CreateEffect)();
  std::int32_t (*FreeEffect)(void* effect);
  std::int32_t (*CheckInputFormat)(void* effect, const void* format);
  std::int32_t (*CheckOutputFormat)(void* effect, const void* format);
  std::int32_t (*CheckTransform)(void* effect, const void* inFormat, const void* outFormat);
  std::int32_t (*SetInputFormat)(void* effect, const void* format);
  std::int32_t (*SetOutputFormat)(void* effect, const void* format);
  std::int32_t (*GetMaxBufferSize)(void* effect, std::int32_t size, std::int32_t* result);
  std::int32_t (*SetParameter)(void* effect, std::int32_t index, float value);
  float (*GetParameter)(void* effect, std::int32_t index);
  std::int32_t (*Transform)(void* effect, const void* input, std::int32_t frames, void* output,
                            std::int32_t passThrough, std::int32_t* outCount);
  std::int32_t (*GetEditorSize)(std::int32_t* width, std::int32_t* height);
  std::int32_t (*CreateEditor)(std::int32_t unused, std::intptr_t parentWindow,
                               std::intptr_t* windowHandle, void** editor);
  std::int32_t (*ConnectEditor)(void* effect, void* editor);
  std::int32_t (*FocusEditor)(void* effect);
  std::int32_t (*DestroyEditor)(void* effect);
};

using TGuid = std::array<std::uint8_t, 16>;

class TQuorvelLibrary {
 public:
  // Opens the library at the given path; throws std::runtime_error naming the path or the
  // missing export.
  explicit TQuorvelLibrary(const std::filesystem::path& path);
  ~TQuorvelLibrary();
  TQuorvelLibrary(const TQuorvelLibrary&) = delete;
  TQuorvelLibrary& operator=(const TQuorvelLibrary&) = delete;

  // Next to the running executable first, then where the build put it.
  static std::filesystem::path DefaultPath();

  const TQuorvelExports& Exports() const { return FExports; }
  const std::filesystem::path& Path() const { return FPath; }

  std::int32_t SdkVersion() const { return FExports.DDXSDKVersion(); }
  std::string EffectName() const { return ReadText(FExports.EffectName); }
  std::string EffectDescription() const { return ReadText(FExports.EffectDesc); }
  std::string HelpFile() const { return ReadText(FExports.EffectHelpFile); }
  std::string PropertiesName() const { return ReadText(FExports.PropertiesName); }
  TGuid EffectClsid() const { return ReadGuid(FExports.EffectCLSID); }
  TGuid PropertiesClsid() const { return ReadGuid(FExports.PropertiesCLSID); }

 private:
  static std::string ReadText(std::int32_t (*exportFn)(char*, std::int32_t));
  static TGuid ReadGuid(std::int32_t (*exportFn)(void*));

  std::filesystem::path FPath;
  void* FHandle = nullptr;
  TQuorvelExports FExports{};
};

// Braced upper-case text of a GUID in its in-memory layout.
std::string GuidText(const TGuid& guid);

// One effect object, freed with the library's own export.
class TQuorvelEffect {
 public:
  explicit TQuorvelEffect(const TQuorvelLibrary& library);
  ~TQuorvelEffect();
  TQuorvelEffect(const TQuorvelEffect&) = delete;
  TQuorvelEffect& operator=(const TQuorvelEffect&) = delete;

  void* Handle() const { return FEffect; }

  bool CheckInputFormat(const TWaveFormat& format) const;
  bool CheckOutputFormat(const TWaveFormat& format) const;
  bool CheckTransform(const TWaveFormat& in, const TWaveFormat& out) const;
  void SetInputFormat(const TWaveFormat& format);
  void SetOutputFormat(const TWaveFormat& format);
  std::int32_t MaxBufferSize(std::int32_t frames) const;
  void SetParameter(std::int32_t index, float value);
  float GetParameter(std::int32_t index) const;
  // Returns the output count the effect stores.
  std::int32_t Transform(const void* input, std::int32_t frames, void* output);

 private:
  const TQuorvelExports& FExports;
  void* FEffect;
};

}  // namespace quorvel
