// Loads the plug-in library as a host does and prints the effect's identity read through its
// exports. Usage: quorvel_identity [library path]
#include <array>
#include <cstdio>
#include <exception>
#include <string>

#include "hostlib/HostExports.h"

namespace {

// Offers 255 of the 256 zeroed bytes, so the last one stays as terminator while the export keeps
// to maxCount; if it writes nothing, the result is empty.
std::string ReadText(THostExports::TText text) {
  std::array<char, 256> buffer{};
  text(buffer.data(), static_cast<std::int32_t>(buffer.size() - 1));
  return buffer.data();
}

// The first three GUID fields are stored low byte first and so print reversed, the last eight
// bytes in order: bytes 00 to 0F give {03020100-0504-0706-0809-0A0B0C0D0E0F}. That is 38
// characters plus the terminator, within the 40 available.
std::string ReadClsid(THostExports::TClsid clsid) {
  std::array<unsigned char, 16> g{};
  clsid(g.data());
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(),
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3],
                g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                g[14], g[15]);
  return text.data();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Declared before x so that it outlives the function pointers taken from it.
    const TLoadedLibrary library(argc > 1 ? argv[1] : QUORVEL_LIBRARY_PATH);
    const THostExports x(library);
    std::printf("SDK version:      %d\n", x.DDXSDKVersion());
    std::printf("Name:             %s\n", ReadText(x.EffectName).c_str());
    std::printf("Description:      %s\n", ReadText(x.EffectDesc).c_str());
    std::printf("Help file:        %s\n", ReadText(x.EffectHelpFile).c_str());
    std::printf("Properties name:  %s\n", ReadText(x.PropertiesName).c_str());
    std::printf("Effect CLSID:     %s\n", ReadClsid(x.EffectCLSID).c_str());
    std::printf("Properties CLSID: %s\n", ReadClsid(x.PropertiesCLSID).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel_identity: %s\n", e.what());
    return 1;
  }
}
