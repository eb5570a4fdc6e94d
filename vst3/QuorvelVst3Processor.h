#pragma once
// The VST3 plug-in's processor: one effect instance over the core as a component and audio
// processor. One audio input bus, mono or stereo as the host arranges it (a stereo input is fed
// to the effect as its mix), one stereo output; the host's parameter queues applied at their
// frames (the core's stream splits the block there), the designated bypass fading through the
// core's crossfade; the saved state the one every format writes; any rate from 1 Hz to 10 MHz;
// no latency, the feedback's ring as the tail. Process allocates, locks and calls the system for
// nothing.
#include <travesty/audio_processor.h>
#include <travesty/component.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/InputLayout.h"
#include "core/PlanarStream.h"
#include "core/QuorvelCore.h"
#include "vst3/Vst3Changes.h"
#include "vst3/Vst3Object.h"

class TQuorvelVst3Processor final : public vst3::TCounted {
 public:
  TQuorvelVst3Processor();
  TQuorvelVst3Processor(const TQuorvelVst3Processor&) = delete;
  TQuorvelVst3Processor& operator=(const TQuorvelVst3Processor&) = delete;

  // The component's face, as the factory hands it out (not referenced).
  void* Component() { return &FComponent; }
  v3_result QueryInterface(const v3_tuid iid, void** obj);

  // The component.
  std::int32_t BusCount(std::int32_t type, std::int32_t direction) const;
  v3_result BusInfo(std::int32_t type, std::int32_t direction, std::int32_t index,
                    v3_bus_info& info) const;
  v3_result ActivateBus(std::int32_t type, std::int32_t direction, std::int32_t index, bool state);
  v3_result SetActive(bool active);
  v3_result SetState(v3_bstream** stream);
  v3_result GetState(v3_bstream** stream) const;

  // The audio processor.
  v3_result SetBusArrangements(const v3_speaker_arrangement* inputs, std::int32_t inputCount,
                               const v3_speaker_arrangement* outputs, std::int32_t outputCount);
  v3_result BusArrangement(std::int32_t direction, std::int32_t index,
                           v3_speaker_arrangement& arrangement) const;
  v3_result SetupProcessing(const v3_process_setup& setup);
  v3_result Process(v3_process_data& data);
  std::uint32_t TailSamples() const;

 private:
  // The changes of a call without audio, applied at once.
  void Flush();
  // Silence on whatever output buffers the host gave.
  static void ClearOutputs(v3_process_data& data);

  vst3::TFace<TQuorvelVst3Processor> FComponent, FProcessor, FRequirements, FConnection;
  TQuorvelCore FCore;
  std::unique_ptr<TPlanarStream> FStream;
  TInputLayout FLayout = TInputLayout::Mono;
  double FRate = 44100;  // the host's, for the next activation
  // The bypass parameter as the last block left it (or a state the host's main thread loaded).
  std::atomic<bool> FBypassed{false};
  TVst3Changes FChanges;
};
