#pragma once
// One instance of the CLAP plug-in over the effect's core: its parameters, audio ports, state,
// latency and tail, and the editor. The host's parameter events are applied at their frames
// (the core splits the block there); the editor's changes go to the core at once and to the host
// through the next process or flush. Process allocates, locks and calls the system for nothing.
#include <clap/ext/audio-ports.h>
#include <clap/ext/params.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "clap/ClapOutgoing.h"
#include "core/InputLayout.h"
#include "core/PlanarStream.h"
#include "core/QuorvelCore.h"

class TClapEditor;

class TQuorvelClap {
 public:
  TQuorvelClap(const clap_host_t* host, TInputLayout layout);
  ~TQuorvelClap();
  TQuorvelClap(const TQuorvelClap&) = delete;
  TQuorvelClap& operator=(const TQuorvelClap&) = delete;

  bool Activate(double sampleRate);
  void Deactivate() {}
  // The host's reset, on its audio thread: silent lines and the sweep from its start.
  void Reset();
  clap_process_status Process(const clap_process_t& process);
  void OnMainThread() {}

  // Parameters.
  bool ParamValue(clap_id id, double& value) const;
  void Flush(const clap_input_events_t* in, const clap_output_events_t* out);
  // Audio ports.
  std::uint32_t PortCount(bool /*input*/) const { return 1; }
  bool PortInfo(std::uint32_t index, bool input, clap_audio_port_info_t& info) const;
  // State.
  bool SaveState(const clap_ostream_t& stream) const;
  bool LoadState(const clap_istream_t& stream);
  std::uint32_t TailFrames() const;

  // For the editor, on the main thread: a change the user made, and a gesture's begin and end.
  void EditorChanged(TParamIndex index, float stored);
  void EditorGesture(TParamIndex index, bool begins);
  // The editor, made and freed at the host's gui create and destroy; false when it cannot open.
  bool OpenEditor();
  void CloseEditor();
  TClapEditor* Editor() { return FEditor.get(); }

  TQuorvelCore& Core() { return FCore; }
  const clap_host_t* Host() const { return FHost; }
  TInputLayout Layout() const { return FLayout; }

 private:
  // The host's parameter events from `next` on as timed changes, as many as the list holds;
  // `next` moves past the events read. Other events are passed over.
  std::span<const TTimedChange> ReadChanges(const clap_input_events_t* in, std::uint32_t& next);
  void SendOutgoing(const clap_output_events_t* out);
  void RequestFlush() const;

  const clap_host_t* FHost;
  const TInputLayout FLayout;
  TQuorvelCore FCore;
  std::unique_ptr<TPlanarStream> FStream;
  std::int64_t FQuietFrames = 0;  // input frames of silence since the last sound
  std::array<TTimedChange, 2048> FChanges{};
  TOutgoingRing FOutgoing;
  std::unique_ptr<TClapEditor> FEditor;
};
