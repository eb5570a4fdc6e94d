#pragma once
// What the engine benchmarks share, natively (Google Benchmark, BM_Engine.cpp) and in the 32-bit
// Windows build (the self-timed EngineRatios.cpp, run under wine): the effect driven through the
// built library's exports as a host drives it, the reference loops over the same amount of audio,
// and one timed round of a case followed by its reference. Every figure is a cost per frame
// against that of the in-register crossover pair measured in the same round, since the absolute
// figures drift on a shared machine and the ratio does much less.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ReferenceLoops.h"
#include "effect/ChorusEngine.h"
#include "effect/ParameterMapping.h"
#include "effect/ParameterTable.h"
#include "hostlib/HostExports.h"
#include "hostlib/NoiseSource.h"
#include "plugin/WaveFormat.h"

namespace bench {

constexpr std::int32_t Rate = 44100;
// The crossover at the default cutoff, as the effect designs it: Q 0.5 and 1 dB on both bands.
inline float DefaultCutoffHz() { return mapping::CutoffHz(QuorvelParams[piCutoff].Default); }
constexpr float CrossoverQ = 0.5f;
constexpr float CrossoverGainDB = 1.0f;

// A timed batch is at least this many frames, in calls of the case's buffer size, so that every
// buffer size processes the same stretch of audio and the timer's resolution (100 ns under wine)
// stays far below a batch.
constexpr std::int32_t BatchFrames = 8192;
// The reference loops run over their batch in buffers of this many frames.
constexpr std::int32_t ReferenceBufferFrames = 512;

inline std::vector<float> Noise(std::size_t n, float amplitude) {
  return NoiseBuffer(n, amplitude, 12345);
}

// Seconds from an arbitrary start: QueryPerformanceCounter on Windows, which is what wine's timing
// rests on, steady_clock elsewhere.
inline double NowSeconds() {
#if defined(_WIN32)
  static const double ticksPerSecond = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / ticksPerSecond;
#else
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// Keeps a result alive without costing more than a store.
inline volatile float KeptValue;
inline void Keep(float value) { KeptValue = value; }

// The settings an engine case differs in; everything else stays at its default. The defaults
// here are the effect's: Dual, bass mode, interpolation, float, mono in, 512 frames a call.
struct TEngineSettings {
  TChannelMode Mode = cmDual;
  bool Bass = true;
  bool Interpolate = true;
  bool Pcm16 = false;
  std::uint16_t InChannels = 1;
  std::int32_t Frames = 512;
  float Feedback = QuorvelParams[piFeedback].Default;
  // A parameter that keeps the sound moving: set to one value and the other in turn, before each
  // batch (a glide longer than a batch runs all through it) or before each call (a crossfade
  // shorter than a call runs through most of it).
  std::int32_t MovingIndex = -1;
  float MovingFrom = 0, MovingTo = 0;
  bool MovesEveryCall = false;
};

// One effect object of the loaded library with a negotiated stream, fed a batch of frames in
// calls of Settings.Frames, stepping through one stretch of input.
class TEngineRig {
 public:
  TEngineRig(const THostExports& x, const TEngineSettings& s, float amplitude = 0.5f,
             std::int32_t batchFrames = BatchFrames)
      : X(x),
        Settings(s),
        FCalls((batchFrames + s.Frames - 1) / s.Frames),
        FEffect(X.CreateEffect()) {
    if (FEffect == nullptr) throw std::runtime_error("the library made no effect");
    const std::uint16_t bits = s.Pcm16 ? 16 : 32;
    const std::uint16_t tag = s.Pcm16 ? TagPCM : TagFloat;
    X.SetInputFormat(FEffect, MakeWaveFormat(tag, s.InChannels, Rate, bits).data());
    X.SetOutputFormat(FEffect, MakeWaveFormat(tag, 2, Rate, bits).data());
    X.SetParameter(FEffect, piChannelMode, mapping::ChannelModeValue(s.Mode));
    X.SetParameter(FEffect, piBassMode, s.Bass ? 1.0f : 0.0f);
    X.SetParameter(FEffect, piHiFi, s.Interpolate ? 1.0f : 0.0f);
    X.SetParameter(FEffect, piFeedback, s.Feedback);
    InFloat = Noise(static_cast<std::size_t>(Frames()) * s.InChannels, amplitude);
    OutFloat.resize(2 * static_cast<std::size_t>(Frames()));
    for (float v : InFloat) InPcm.push_back(static_cast<std::int16_t>(v * 32000.0f));
    OutPcm.resize(OutFloat.size());
    std::int32_t count = -1;
    Call(0, count);
    if (count != s.Frames * 2 / s.InChannels)
      throw std::runtime_error("Transform stored an output count of " + std::to_string(count));
  }
  ~TEngineRig() { X.FreeEffect(FEffect); }
  TEngineRig(const TEngineRig&) = delete;
  TEngineRig& operator=(const TEngineRig&) = delete;

  // Frames in one batch.
  std::int32_t Frames() const { return FCalls * Settings.Frames; }

  void RunBatch() {
    std::int32_t count = 0;
    for (std::int32_t call = 0; call < FCalls; ++call) {
      if (Settings.MovingIndex >= 0 && (call == 0 || Settings.MovesEveryCall)) {
        FMoved = !FMoved;
        X.SetParameter(FEffect, Settings.MovingIndex,
                       FMoved ? Settings.MovingTo : Settings.MovingFrom);
      }
      Call(call, count);
    }
    Keep(static_cast<float>(count));
  }

  float OutputPeak() const {
    float peak = 0;
    for (float v : OutFloat) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  const THostExports& X;
  const TEngineSettings Settings;
  std::vector<float> InFloat, OutFloat;
  std::vector<std::int16_t> InPcm, OutPcm;

 private:
  void Call(std::int32_t call, std::int32_t& count) {
    const auto in = static_cast<std::size_t>(call) * Settings.Frames * Settings.InChannels;
    const auto out = static_cast<std::size_t>(call) * Settings.Frames * 2;
    if (Settings.Pcm16) {
      X.Transform(FEffect, InPcm.data() + in, Settings.Frames, OutPcm.data() + out, 0, &count);
    } else {
      X.Transform(FEffect, InFloat.data() + in, Settings.Frames, OutFloat.data() + out, 0, &count);
    }
  }

  std::int32_t FCalls;
  void* FEffect;
  bool FMoved = false;
};

// An engine of this process (the same code as the library's) at the default settings, made to run
// one build of the frame loop: the builds against one another, in calls of 512 mono frames.
class TKernelRig {
 public:
  static constexpr std::int32_t CallFrames = 512;

  explicit TKernelRig(TFrameKernel kernel) {
    if (!FEngine.UseFrameKernel(kernel)) throw std::runtime_error("the processor lacks the kernel");
    FEngine.Prepare(Rate);
    FIn = Noise(BatchFrames, 0.5f);
    FOut.resize(2 * FIn.size());
  }

  std::int32_t Frames() const { return BatchFrames; }

  void RunBatch() {
    for (std::int32_t at = 0; at < BatchFrames; at += CallFrames)
      (void)FEngine.Process(FIn.data() + at, 1, FOut.data() + 2 * at, CallFrames);
    Keep(FOut.back());
  }

 private:
  TChorusEngine FEngine;
  std::vector<float> FIn, FOut;
};

// The reference loops over a batch, in buffers of ReferenceBufferFrames.
class TReferenceRig {
 public:
  TReferenceRig()
      : FIn(Noise(BatchFrames, 0.5f)), FOut(2 * static_cast<std::size_t>(BatchFrames)) {}
  std::int32_t Frames() const { return BatchFrames; }

  template <typename TLoop>
  void RunBatch(TLoop&& loop) {
    for (std::size_t at = 0; at < FIn.size(); at += ReferenceBufferFrames)
      loop(FIn.data() + at, FOut.data() + 2 * at, std::size_t{ReferenceBufferFrames});
    Keep(FOut[FOut.size() / 2]);
  }

 private:
  std::vector<float> FIn, FOut;
};

// The crossover at the default cutoff in a bank.
inline void DesignDefaultCrossover(TBiquadFilterBank& bank) {
  DesignCrossover(bank, Rate, DefaultCutoffHz(), CrossoverQ, CrossoverGainDB);
}

// The in-register crossover pair at the default cutoff, checked first to be the engine's
// recursion bit for bit.
class TCrossoverRig : public TReferenceRig {
 public:
  TCrossoverRig() : FPair(Rate, DefaultCutoffHz(), CrossoverQ, CrossoverGainDB) {
    if (!TInRegisterCrossover::MatchesFilterBank(Rate, DefaultCutoffHz(), CrossoverQ,
                                                 CrossoverGainDB, Noise(4096, 0.5f)))
      throw std::runtime_error("the in-register crossover differs from the filter bank");
  }
  void RunBatch() {
    TReferenceRig::RunBatch(
        [this](const float* in, float* out, std::size_t n) { FPair.Run(in, out, n); });
  }

 private:
  TInRegisterCrossover FPair;
};

struct TRound {
  double CaseSeconds, ReferenceSeconds;
};

// One batch of the case, then one of the reference, each timed.
template <typename TRunCase, typename TRunReference>
TRound TimeRound(TRunCase&& runCase, TRunReference&& runReference) {
  const double t0 = NowSeconds();
  runCase();
  const double t1 = NowSeconds();
  runReference();
  const double t2 = NowSeconds();
  return {t1 - t0, t2 - t1};
}

// The case's cost per frame over the reference's.
inline double CostRatio(double caseSeconds, double caseFrames, double referenceSeconds,
                        double referenceFrames) {
  return (caseSeconds / caseFrames) / (referenceSeconds / referenceFrames);
}

struct TEngineCase {
  std::string Name;
  TEngineSettings Settings;
};

// The figures the engine's speed is reported by.
inline std::vector<TEngineCase> ReportCases() {
  auto with = [](auto change) {
    TEngineSettings s;
    change(s);
    return s;
  };
  return {
      {"default", {}},
      {"pcm16", with([](auto& s) { s.Pcm16 = true; })},
      {"lofi-nobass", with([](auto& s) { s.Bass = false, s.Interpolate = false; })},
      {"mode-mono", with([](auto& s) { s.Mode = cmMono; })},
      {"mode-stereo", with([](auto& s) { s.Mode = cmStereo; })},
      {"mode-dual", {}},
      {"mode-haas", with([](auto& s) { s.Mode = cmHaas; })},
      {"stereo-in", with([](auto& s) { s.InChannels = 2; })},
      {"frames-1", with([](auto& s) { s.Frames = 1; })},
      {"frames-16", with([](auto& s) { s.Frames = 16; })},
      // While the sound moves (not the steady state): the delay gliding all through (11.9 ms to
      // 5 ms and back, each longer than a batch), and channel mode crossfading dual to stereo and
      // back in most of every 256-frame call.
      {"glide-delay",
       with([](auto& s) { s.MovingIndex = piDelay, s.MovingFrom = 0.25f, s.MovingTo = 0.6f; })},
      {"crossfade-mode", with([](auto& s) {
         s.Frames = 256, s.MovingIndex = piChannelMode, s.MovingFrom = 2.0f / 3.0f;
         s.MovingTo = 1.0f / 3.0f, s.MovesEveryCall = true;
       })},
  };
}

// Every combination of channel mode, bass mode, interpolation, sample format and input channels
// at 512 frames: the worst of them bounds "no setting above".
inline std::vector<TEngineCase> AllSettings() {
  static const char* const modes[] = {"mono", "stereo", "dual", "haas"};
  std::vector<TEngineCase> cases;
  for (int mode = cmMono; mode <= cmHaas; ++mode)
    for (bool bass : {true, false})
      for (bool interpolate : {true, false})
        for (bool pcm16 : {false, true})
          for (std::uint16_t in : {1, 2}) {
            TEngineSettings s;
            s.Mode = static_cast<TChannelMode>(mode);
            s.Bass = bass;
            s.Interpolate = interpolate;
            s.Pcm16 = pcm16;
            s.InChannels = in;
            cases.push_back({std::string(modes[mode]) + (bass ? "/bass" : "/nobass") +
                                 (interpolate ? "/hifi" : "/lofi") + (pcm16 ? "/pcm16" : "/float") +
                                 (in == 2 ? "/stereo-in" : "/mono-in"),
                             s});
          }
  return cases;
}

}  // namespace bench
