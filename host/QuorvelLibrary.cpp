/*
 * Opens the effect library, resolves its exports and wraps them in C++ calls. Opening goes through
 * Load and then Resolve, which put the path into any error. An effect object is created from an
 * opened library and passes its handle to each export it calls, until its destructor hands the
 * handle back. It keeps a reference to the library's export table, so the library must outlive
 * every effect made from it.
 */
#include "host/QuorvelLibrary.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace quorvel {
namespace {

constexpr const char* LibraryFileName = "QuorvelX.so";

TLoadedLibrary Load(const std::filesystem::path& path) {
  try {
    return TLoadedLibrary(path.string());
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("cannot load the effect library " + path.string() + ": " +
                             error.what());
  }
}

THostExports Resolve(const TLoadedLibrary& library, const std::filesystem::path& path) {
  try {
    return THostExports(library);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

// The folder of the running program, from the link Linux keeps for each process; empty when that
// link cannot be read.
std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self.parent_path();
}

}  // namespace

// Members are initialised in the order the class declares them: FExports is resolved from
// FLibrary, so it must stay declared after it.
TQuorvelLibrary::TQuorvelLibrary(const std::filesystem::path& path)
    : FPath(path), FLibrary(Load(path)), FExports(Resolve(FLibrary, path)) {}

// Tries the program's own folder, then the installed place if the build defines one. The last
// fallback is returned without checking that it exists, so a missing library is reported by the
// constructor, with its path.
std::filesystem::path TQuorvelLibrary::DefaultPath() {
  const auto here = ExecutableDirectory();
  const auto besideUs = here / LibraryFileName;
  std::error_code error;
  if (std::filesystem::exists(besideUs, error)) {
    return besideUs;
  }
#ifdef QUORVEL_LIBRARY_INSTALL_DIR
  // Installed: the library's folder as seen from the program's (cmake/QuorvelInstall.cmake).
  const auto installed = (here / QUORVEL_LIBRARY_INSTALL_DIR / LibraryFileName).lexically_normal();
  if (std::filesystem::exists(installed, error)) {
    return installed;
  }
#endif
#ifdef QUORVEL_LIBRARY_BUILD_PATH
  return QUORVEL_LIBRARY_BUILD_PATH;
#else
  return besideUs;
#endif
}

std::string TQuorvelLibrary::ReadText(THostExports::TText exportFn) {
  // The export writes at most maxChars characters and a terminating zero.
  std::array<char, 257> text{};
  // Passes 256 for a buffer of 257, which leaves room for the terminating zero after a text of
  // full length.
  exportFn(text.data(), static_cast<std::int32_t>(text.size() - 1));
  return std::string(text.data());
}

TGuid TQuorvelLibrary::ReadGuid(THostExports::TClsid exportFn) {
  TGuid guid{};
  exportFn(guid.data());
  return guid;
}

std::string GuidText(const TGuid& g) {
  // First group little-endian 32-bit, next two little-endian 16-bit, then eight bytes in order.
  char text[40];
  // The first three groups are stored low byte first, so their indexes run backwards: bytes 78 56
  // 34 12 print as 12345678. The text is 32 digits, 4 dashes and 2 braces, 38 characters, which
  // with the terminating zero fits the 40.
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3],
                g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                g[14], g[15]);
  return text;
}

TQuorvelEffect::TQuorvelEffect(const TQuorvelLibrary& library)
    : FExports(library.Exports()), FEffect(FExports.CreateEffect()) {
  // A throw from a constructor skips the destructor, so FreeEffect is never called with this null.
  if (FEffect == nullptr) {
    throw std::runtime_error("the effect library returned no effect object");
  }
}

TQuorvelEffect::~TQuorvelEffect() { FExports.FreeEffect(FEffect); }

bool TQuorvelEffect::CheckInputFormat(const TWaveFormat& format) const {
  return FExports.CheckInputFormat(FEffect, format.data()) != 0;
}

bool TQuorvelEffect::CheckOutputFormat(const TWaveFormat& format) const {
  return FExports.CheckOutputFormat(FEffect, format.data()) != 0;
}

bool TQuorvelEffect::CheckTransform(const TWaveFormat& in, const TWaveFormat& out) const {
  return FExports.CheckTransform(FEffect, in.data(), out.data()) != 0;
}

void TQuorvelEffect::SetInputFormat(const TWaveFormat& format) {
  FExports.SetInputFormat(FEffect, format.data());
}

void TQuorvelEffect::SetOutputFormat(const TWaveFormat& format) {
  FExports.SetOutputFormat(FEffect, format.data());
}

std::int32_t TQuorvelEffect::MaxBufferSize(std::int32_t frames) const {
  // Starts as the requested count, so that is the answer if the export stores nothing.
  std::int32_t result = frames;
  FExports.GetMaxBufferSize(FEffect, frames, &result);
  return result;
}

void TQuorvelEffect::SetParameter(std::int32_t index, float value) {
  FExports.SetParameter(FEffect, index, value);
}

float TQuorvelEffect::GetParameter(std::int32_t index) const {
  return FExports.GetParameter(FEffect, index);
}

std::int32_t TQuorvelEffect::Transform(const void* input, std::int32_t frames, void* output) {
  // Zero beforehand, so an export that stores no count reads as no output.
  std::int32_t outCount = 0;
  FExports.Transform(FEffect, input, frames, output, 0, &outCount);
  return outCount;
}

}  // namespace quorvel
