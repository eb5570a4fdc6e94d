#pragma once
// The tail extension, which the CLAP 1.1 headers at hand name in the process status but do not
// declare: how many frames the output still rings after the input has gone silent.
#include <clap/plugin.h>

#include <cstdint>

inline constexpr char ClapExtTail[] = "clap.tail";

extern "C" {
struct TClapPluginTail {
  std::uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
};
}
