#pragma once
// The effect library loaded at run time, reached only through its exports. Every export is
// resolved when the library is opened, so a library that lacks one is refused at once.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "hostlib/HostExports.h"
#include "hostlib/LoadedLibrary.h"
#include "plugin/WaveFormat.h"

namespace quorvel {

using TGuid = std::array<std::uint8_t, 16>;

class TQuorvelLibrary {
 public:
  // Opens the library at the given path; throws std::runtime_error naming the path or the
  // missing export.
  explicit TQuorvelLibrary(const std::filesystem::path& path);
  TQuorvelLibrary(const TQuorvelLibrary&) = delete;
  TQuorvelLibrary& operator=(const TQuorvelLibrary&) = delete;

  // Next to the running executable first, then where the build put it.
  static std::filesystem::path DefaultPath();

  const THostExports& Exports() const { return FExports; }
  const std::filesystem::path& Path() const { return FPath; }

  std::int32_t SdkVersion() const { return FExports.DDXSDKVersion(); }
  std::string EffectName() const { return ReadText(FExports.EffectName); }
  std::string EffectDescription() const { return ReadText(FExports.EffectDesc); }
  std::string HelpFile() const { return ReadText(FExports.EffectHelpFile); }
  std::string PropertiesName() const { return ReadText(FExports.PropertiesName); }
  TGuid EffectClsid() const { return ReadGuid(FExports.EffectCLSID); }
  TGuid PropertiesClsid() const { return ReadGuid(FExports.PropertiesCLSID); }

 private:
  static std::string ReadText(THostExports::TText exportFn);
  static TGuid ReadGuid(THostExports::TClsid exportFn);

  std::filesystem::path FPath;
  TLoadedLibrary FLibrary;
  THostExports FExports;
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
  const THostExports& FExports;
  void* FEffect;
};

}  // namespace quorvel
