#pragma once
// What a CLAP host holds of an instance: the C plug-in, whose data points back at this.
#include <clap/plugin.h>

#include <memory>

#include "clap/QuorvelClap.h"

struct TClapHandle {
  clap_plugin_t Plugin;
  std::unique_ptr<TQuorvelClap> Instance;
};

inline TQuorvelClap& ClapInstance(const clap_plugin_t* plugin) {
  return *static_cast<TClapHandle*>(plugin->plugin_data)->Instance;
}
