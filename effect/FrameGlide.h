#pragma once
// The frame loop while the sound moves from one set of settings to the next, so that no change
// clicks: the delay and the depth glide with the tap's speed held to what a listener hears as
// vibrato, the mix and the feedback glide over a few milliseconds, a switch (channel mode, lo-fi,
// bass mode) crossfades the old and the new frame, and the effect can carry its output towards
// its input for a bypass that does not dip. The steady loop (FrameLoop.h) runs whenever nothing
// moves; this one runs frame by frame in between (and while the output is carried towards the
// input), in plain doubles, one build for every processor, so that it gives the same bits
// everywhere.
#include <cstdint>

#include "effect/FrameLoop.h"

namespace glide {

// The tap's speed limit while the delay or the depth glides, in samples per sample: a delay that
// grows at v lowers the pitch by the factor 1 - v, so this holds a glide's bend to 50 cents, the
// extent of a singer's vibrato, which listeners hear as one pitch (the sweep itself bends by up
// to 26 cents at full depth). 1 - 2^(-50/1200).
inline constexpr double TapSpeed = 0.028468058846394;
// A glide's speed is reached and given up over this long, so that the pitch bends smoothly.
inline constexpr double TapRampSeconds = 0.010;
// The cutoff: 200 octaves a second at full speed (the knob's four in 20 ms), reached over 5 ms.
inline constexpr double CutoffOctavesPerSecond = 200.0;
inline constexpr double CutoffRampSeconds = 0.005;
// Mix and feedback: the whole range in 5 ms at full speed, reached over 2 ms.
inline constexpr double GainSeconds = 0.005;
inline constexpr double GainRampSeconds = 0.002;
// A switch crossfades over this long.
inline constexpr double FadeSeconds = 0.005;
// Opening the crossover takes 2 M - 1 frames, M the largest power of two within this long.
inline constexpr double OpenHalfSeconds = 0.008;
// The crossover opened: the analogue prototype's frequency over the stream's half rate in
// tan(pi f / rate), 20 (0.968 of half the rate, 21.3 kHz at 44.1 kHz), where low band minus high
// band is the input within 90 degrees up to that frequency.
inline constexpr double OpenedK = 20.0;
// The bands' gain, 1 dB, as the crossover's designs round it.
inline constexpr float BandGain = 1.12201845f;

// Everything of the glides that hangs on the stream's rate.
struct TGlideRates {
  double TapAccel = 0, GainSpeed = 0, GainAccel = 0;
  std::int32_t FadeFrames = 1;
  // M above; opening or closing the crossover takes 2 M - 1 frames.
  std::int32_t OpenHalf = 16;
  std::int32_t OpenFrames() const { return 2 * OpenHalf - 1; }
  // Carrying the output to the input: the wet signal fades out over FadeFrames, then the
  // crossover opens; back the other way round.
  std::int32_t TransparentFrames() const { return FadeFrames + OpenFrames(); }
};
TGlideRates RatesAt(std::int32_t sampleRate);

}  // namespace glide

// One value on its way to a target: where it is and how fast it moves, per frame.
struct TGlide {
  double Value = 0, Velocity = 0;
};

// What shapes the frame loop: the channel mode, the interpolation and the bass split.
struct TShape {
  TChannelMode Mode = cmMono;
  bool Interpolate = false;
  bool BassSplit = false;
  bool operator==(const TShape&) const = default;
};

// How far a crossover is opened, 0 (as designed) to OpenFrames (at OpenedK), the ratio per step
// of its path, and the coefficients where it stands.
struct TOpening {
  std::int32_t Steps = 0;
  double Ratio = 1;
  TFilterPairWords Words;
};

// Where the glides stand; Process's own, like the frame state.
struct TGlideState {
  // The rates of the stream the glides were last given, and their speeds there.
  std::int32_t RatesFor = 0;
  glide::TGlideRates Rates;
  // A frame has been processed since the engine was made or cleared: until then, and after a
  // new rate, every value is taken at once.
  bool Started = false;
  // Settled, and nothing has come in since that could move it (new settings, a transparency
  // asked for, a clear): the steady loop runs without looking further.
  bool Quiet = false;
  // The settings' generation the glides last followed.
  std::uint32_t Generation = 0;
  std::uint32_t SnapEpoch = 0;
  // The half period the oscillator's position belongs to, so that a new rate keeps its phase.
  std::int32_t HalfInt = 2;
  // After a faster rate the sweep's depth in samples (the period's share) shrinks no faster than
  // its glide, so the oscillator runs at a half period that follows it, LiveHalf, in a phase of
  // its own (0 to 1, stepping PhaseStep), until it reaches the new one: the tap never sweeps
  // faster than SweepLimit, the faster of the sweeps before and after, in samples a frame.
  bool PhaseLive = false;
  double Phase = 0, LiveHalf = 2, SweepLimit = 0;
  std::int32_t PhaseStep = 1;
  TGlide Offset, Depth, Mix, Feedback;
  // The shape heard, and during a crossfade the one faded to, FadeStep frames of FadeFrames in.
  TShape Shape, FadeTo;
  std::int32_t FadeStep = 0;
  bool Fading = false;
  // Frames the crossover still runs unheard before bass mode is faded in.
  std::int32_t Preroll = 0;
  // The crossover's design: while the cutoff glides, K = tan(pi f / rate) on its way to the
  // settings' (DesignK, which the glide then hands over to the settings' coefficients), the
  // coefficients worked out from it.
  TGlide CutoffK;
  bool CutoffMoving = false;
  double DesignK = 0;
  TFilterPairWords CutoffWords;
  // The crossover's opening for bass mode's switches: 0 (as designed) to OpenFrames (at
  // OpenedK).
  TOpening Open;
  // The effect carries its output towards its input (a bypass is coming), Transparent frames of
  // TransparentFrames in: the wet signal fades out while the output's dry part moves over to a
  // crossover of its own, a copy of the crossover when the transparency began, which then opens;
  // the crossover itself, and with it what the lines are fed, stays as it is.
  bool TransparentWanted = false;
  std::int32_t Transparent = 0;
  TOpening DryOpen;
  TFilterPairRun<TPlainLanes> DryCrossover{TFilterPairWords{}};
};

namespace glide {

// Whether the state has reached the settings, so that the steady loop can take over.
bool Settled(const TFrameSettings& s, const TGlideState& g);
// Every value at its target at once, no crossfade, no transparency.
void Snap(const TFrameSettings& s, TGlideState& g, TFrameState& state);
// Settings `s` arrived: a first frame or a new rate snaps; a new half period of the oscillator
// moves its position to the same phase of the new period.
void Follow(const TFrameSettings& s, TGlideState& g, TFrameState& state);

}  // namespace glide

// Frames from `in` up to `end` (at least one) under the glides towards `s`, until they have
// settled, the generation moved on or `end`; returns where it stopped and leaves `out` after the
// last frame written. Runs under the processing's control scope.
template <typename Sample, int InStride>
const Sample* GlideFrames(const TFrameSettings& s, TGlideState& g, TFrameState& state,
                          const TFrameTargets& targets, const Sample* in, const Sample* end,
                          Sample*& out);
