/*
 * Plays a plug-in host: a loop draws one operation at a time from the input and applies it to one
 * of up to three effects. Each slot records what the host last set, and that record predicts the
 * library's answers, the buffer sizes and whether a stream is processed at all. Formats,
 * parameters and checked transforms are repeated on the slot's twin, whose float output is the
 * reference for the effect's own. A new call that alters the effect's state must therefore reach
 * the twin too, or mark the slot as diverged.
 */
#include "tests/fuzz/FuzzedHost.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "effect/ParameterTable.h"
#include "plugin/ExportDeclarations.h"
#include "plugin/WaveFormat.h"
#include "tests/fuzz/Finding.h"
#include "tests/fuzz/FuzzedCrossThread.h"
#include "tests/fuzz/FuzzedSamples.h"

namespace {

constexpr std::size_t WaveFormatSize = WaveFormatOffsets::Size;

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

using samples::SameFloat;

// Takes the record by value, so the caller's copy stays 16-bit. Only PCM with 16 bits becomes
// float with 32; a format such as 24-bit PCM goes to the twin unchanged.
std::vector<std::uint8_t> TwinFormat(std::vector<std::uint8_t> format) {
  std::uint16_t tag, bits;
  std::memcpy(&tag, format.data(), 2);
  std::memcpy(&bits, format.data() + 14, 2);
  if (tag == TagPCM && bits == 16) {
    const std::uint16_t floatTag = TagFloat, floatBits = 32;
    std::memcpy(format.data(), &floatTag, 2);
    std::memcpy(format.data() + 14, &floatBits, 2);
  }
  return format;
}

TSampleFormat KindOf(const std::vector<std::uint8_t>& format) {
  std::uint16_t tag, bits;
  std::memcpy(&tag, format.data(), 2);
  std::memcpy(&bits, format.data() + 14, 2);
  if (tag == TagFloat && bits == 32) return sfFloat32;
  if (tag == TagPCM && bits == 16) return sfPCM16;
  return sfNone;
}

// A buffer of exactly the stated size, so that the sanitizer sees any access beyond it.
struct TBuffer {
  explicit TBuffer(std::size_t bytes)
      : Bytes(bytes), Data(std::make_unique<unsigned char[]>(bytes)) {}
  std::size_t Bytes;
  std::unique_ptr<unsigned char[]> Data;
};

}  // namespace

TFuzzedHost::~TFuzzedHost() {
  for (TEffectSlot& slot : FSlots)
    if (slot.Effect != nullptr) FreeEffect(slot);
}

void TFuzzedHost::Run() {
  for (int i = 0; i < MaxOperations && !FIn.Empty(); ++i) Step();
}

// Searches from a drawn slot and wraps around: with start 2 and only slot 1 in use, it looks at 2,
// 0 and 1. The draw is taken even when no effect exists.
TFuzzedHost::TEffectSlot* TFuzzedHost::AnyEffect() {
  const std::uint32_t start = FIn.Below(MaxEffects);
  for (int k = 0; k < MaxEffects; ++k) {
    TEffectSlot& slot = FSlots[(start + static_cast<std::uint32_t>(k)) % MaxEffects];
    if (slot.Effect != nullptr) return &slot;
  }
  return nullptr;
}

// Creation and identity need no existing effect, so they are settled before one is looked up. With
// no effect in any slot, every other operation turns into an attempt to create one. Values 10 and
// 11 have no case of their own, which gives Transform two of the twelve.
void TFuzzedHost::Step() {
  const std::uint8_t op = FIn.Byte() % 12;
  if (op == 0) return CreateEffect();
  if (op == 1) return Identity();
  TEffectSlot* slot = AnyEffect();
  if (slot == nullptr) return CreateEffect();
  switch (op) {
    case 2: return FreeEffect(*slot);
    case 3: return CheckFormats(*slot);
    case 4: return SetFormat(*slot, false);
    case 5: return SetFormat(*slot, true);
    case 6: return SetParameter(*slot);
    case 7: return GetParameter(*slot);
    case 8: return GetMaxBufferSize(*slot);
    case 9: return EditorOperation(*slot);
    default: return Transform(*slot);
  }
}

void TFuzzedHost::CreateEffect() {
  // Freeing never lowers the count, so six creations are the limit for the whole session. With all
  // three slots in use, the loop also ends without creating.
  if (FCreations == MaxCreations) return;
  for (TEffectSlot& slot : FSlots) {
    if (slot.Effect != nullptr) continue;
    ++FCreations;
    slot = TEffectSlot{};
    slot.Effect = DelphiCreateEffect();
    Require(slot.Effect != nullptr, "CreateEffect returns an effect");
    Trace("create effect %td", &slot - FSlots.data());
    for (const TParamInfo& p : QuorvelParams) slot.Params[p.Index] = p.Default;
    return;
  }
}

void TFuzzedHost::FreeEffect(TEffectSlot& slot) {
  Trace("free effect %td", &slot - FSlots.data());
  // The editor goes first, while the effect pointer is still valid. Clearing the slot comes last,
  // since a null Effect is what marks it as free for CreateEffect.
  editors::Close(slot.Editor, slot.Effect);
  Require(DelphiFreeEffect(slot.Effect) == 0, "FreeEffect returns 0");
  slot.Twin.Free();
  slot = TEffectSlot{};
}

std::vector<std::uint8_t> TFuzzedHost::WaveFormat() {
  std::vector<std::uint8_t> f(WaveFormatSize, 0);
  std::uint16_t tag, bits;
  const std::uint8_t kind = FIn.Byte();
  // Of the 256 values, 100 give 32-bit float, 100 give 16-bit PCM, and the other 56 pair any
  // listed tag with any listed width, mostly a format that KindOf calls sfNone.
  if (kind < 100) {
    tag = TagFloat, bits = 32;
  } else if (kind < 200) {
    tag = TagPCM, bits = 16;
  } else {
    static constexpr std::uint16_t tags[] = {TagPCM, TagFloat, 0xFFFE, 2};
    static constexpr std::uint16_t widths[] = {8, 16, 24, 32, 64};
    tag = FIn.Pick(tags);
    bits = FIn.Pick(widths);
  }
  static constexpr std::uint16_t channelCounts[] = {1, 2, 1, 2, 0, 3, 6};
  static constexpr std::int32_t rates[] = {44100, 48000, 96000, 192000, 22050,
                                           8000,  11025, 0,     1,      -44100};
  const std::uint16_t channels = FIn.Pick(channelCounts);
  const std::int32_t rate = FIn.Pick(rates);
  const auto blockAlign = static_cast<std::uint16_t>(std::uint32_t{channels} * bits / 8);
  const std::uint32_t bytesPerSecond = static_cast<std::uint32_t>(rate) * blockAlign;
  std::memcpy(f.data(), &tag, 2);
  std::memcpy(f.data() + 2, &channels, 2);
  std::memcpy(f.data() + 4, &rate, 4);
  std::memcpy(f.data() + 8, &bytesPerSecond, 4);
  std::memcpy(f.data() + 12, &blockAlign, 2);
  std::memcpy(f.data() + 14, &bits, 2);
  return f;
}

void TFuzzedHost::CheckFormats(TEffectSlot& slot) {
  const TBuffer in(WaveFormatSize), out(WaveFormatSize);
  const std::vector<std::uint8_t> a = WaveFormat(), b = WaveFormat();
  std::memcpy(in.Data.get(), a.data(), WaveFormatSize);
  std::memcpy(out.Data.get(), b.data(), WaveFormatSize);
  auto boolean = [](std::int32_t r) { return r == 0 || r == -1; };
  Require(boolean(DelphiCheckInputFormat(slot.Effect, in.Data.get())),
          "CheckInputFormat is -1 or 0");
  Require(boolean(DelphiCheckOutputFormat(slot.Effect, out.Data.get())),
          "CheckOutputFormat is -1 or 0");
  Require(boolean(DelphiCheckTransform(slot.Effect, in.Data.get(), out.Data.get())),
          "CheckTransform is -1 or 0");
}

// The setter must return 0 even for a format that will be refused; the refusal shows up later,
// when Accepted is false and Transform expects no output. The slot keeps the effect's own format,
// not the twin's float one, because the buffers are laid out by it.
void TFuzzedHost::SetFormat(TEffectSlot& slot, bool output) {
  const std::vector<std::uint8_t> format = WaveFormat();
  const TBuffer record(WaveFormatSize);
  std::memcpy(record.Data.get(), format.data(), WaveFormatSize);
  auto set = output ? DelphiSetOutputFormat : DelphiSetInputFormat;
  Require(set(slot.Effect, record.Data.get()) == 0, "SetInputFormat and SetOutputFormat return 0");
  slot.Twin.SetFormat(output, TwinFormat(format));
  std::uint16_t channels, tag, bits;
  std::int32_t rate;
  std::memcpy(&tag, format.data(), 2);
  std::memcpy(&channels, format.data() + 2, 2);
  std::memcpy(&rate, format.data() + 4, 4);
  std::memcpy(&bits, format.data() + 14, 2);
  Trace("effect %td: set %s format tag %u, %u bits, %u channels, %d Hz", &slot - FSlots.data(),
        output ? "output" : "input", tag, bits, channels, rate);
  (output ? slot.OutChannels : slot.InChannels) = channels;
  (output ? slot.OutKind : slot.InKind) = KindOf(format);
  if (output) slot.OutputSet = true;
}

// The host's own model of the library's rule. Mono 16-bit in with stereo 16-bit out is accepted,
// stereo float in with mono float out is not, and before an output format is set the input decides
// alone. It also ensures that InChannels is 1 or 2 wherever the transforms divide by it.
bool TFuzzedHost::Accepted(const TEffectSlot& slot) {
  const bool inOk = (slot.InKind == sfFloat32 || slot.InKind == sfPCM16) &&
                    (slot.InChannels == 1 || slot.InChannels == 2);
  return inOk && (!slot.OutputSet || (slot.OutKind == slot.InKind && slot.OutChannels == 2));
}

std::int32_t TFuzzedHost::ParameterIndex() {
  // Mostly the sixteen slots, sometimes any index at all.
  if (FIn.Below(8) != 0) return static_cast<std::int32_t>(FIn.Below(ParamCount));
  // May be negative or far too large, so callers test the range before they touch Params.
  return FIn.Raw<std::int32_t>();
}

void TFuzzedHost::SetParameter(TEffectSlot& slot) {
  const std::int32_t index = ParameterIndex();
  static constexpr float values[] = {0.0f, 1.0f,  0.5f,    0.25f,        0.75f,       -0.0f,
                                     Nan,  Inf,   -Inf,    FLT_TRUE_MIN, 0.99999994f, 1.0000001f,
                                     2.0f, -1.0f, FLT_MAX, 0.6f};
  const float value = FIn.Pick(values);
  Require(DelphiSetParameter(slot.Effect, index, value) == 0, "SetParameter returns 0");
  slot.Twin.SetParameter(index, value);
  Trace("effect %td: set parameter %d to %a (%g)", &slot - FSlots.data(), index, value, value);
  // An index outside the table still goes to the effect and must be answered with 0, but it leaves
  // no record.
  if (index >= 0 && index < ParamCount) slot.Params[static_cast<std::size_t>(index)] = value;
  // A connected form echoes the change back into every parameter, switches in canonical form.
  if (slot.Editor.Form != nullptr) ResyncParameters(slot);
}

void TFuzzedHost::GetParameter(TEffectSlot& slot) {
  const std::int32_t index = ParameterIndex();
  const float value = DelphiGetParameter(slot.Effect, index);
  if (index >= 0 && index < ParamCount &&
      !SameFloat(value, slot.Params[static_cast<std::size_t>(index)]))
    Finding("GetParameter(%d) returns %a, the host stored %a", index, value,
            slot.Params[static_cast<std::size_t>(index)]);
}

void TFuzzedHost::GetMaxBufferSize(TEffectSlot& slot) {
  const auto size = FIn.Raw<std::int32_t>();
  if (size == 0x7F7F7F7F) {  // a host that wants no answer
    Require(DelphiGetMaxBufferSize(slot.Effect, size, nullptr) == 0, "GetMaxBufferSize returns 0");
    return;
  }
  // Differs from size in every bit, so a call that leaves the result unwritten fails the
  // comparison.
  std::int32_t result = ~size;
  Require(DelphiGetMaxBufferSize(slot.Effect, size, &result) == 0 && result == size,
          "GetMaxBufferSize hands the size back");
}

void TFuzzedHost::Identity() {
  Require(DelphiDDXSDKVersion() == 4, "the interface version is 4");
  using TText = std::int32_t (*)(char*, std::int32_t);
  static constexpr TText texts[] = {DelphiEffectName, DelphiEffectDesc, DelphiEffectHelpFile,
                                    DelphiPropertiesName};
  const TText text = texts[FIn.Below(4)];
  // Runs from -128 to 127, so the buffer below holds 1 to 128 bytes; a negative count still leaves
  // room for the zero byte.
  const std::int32_t maxCount = FIn.Raw<std::int8_t>();
  const std::uint8_t nil = FIn.Byte();
  if (nil >= 0xF0) {  // no buffer at all: nothing may be written
    Require(text(nullptr, maxCount) == 0, "text exports return 0");
    Require((nil & 1 ? DelphiEffectCLSID : DelphiPropertiesCLSID)(nullptr) == 0,
            "CLSID exports return 0");
    return;
  }
  // The library writes at most maxCount characters and a zero byte.
  TBuffer buffer(static_cast<std::size_t>(maxCount < 0 ? 0 : maxCount) + 1);
  Require(text(reinterpret_cast<char*>(buffer.Data.get()), maxCount) == 0, "text exports return 0");
  Require(std::memchr(buffer.Data.get(), 0, buffer.Bytes) != nullptr,
          "the text ends in a zero byte");
  TBuffer clsid(16);
  Require((FIn.Byte() & 1 ? DelphiEffectCLSID : DelphiPropertiesCLSID)(clsid.Data.get()) == 0,
          "CLSID exports return 0");
}

void TFuzzedHost::EditorOperation(TEffectSlot& slot) {
  if (FScope == THostScope::EngineAndExports) {
    if (const std::optional<crossthread::TPlan> plan = editors::SkipStep(FIn))
      ProcessDuringChanges(slot, *plan);
    return;
  }
  if (editors::Step(slot.Editor, slot.Effect, FIn) != editors::TOutcome::ParametersMayHaveChanged)
    return;
  // A change on the form recalculates the effect's settings at the rate of the moment, which an
  // input format may have changed since the last recalculation; the twin saw no such change. The
  // host setting one parameter to its own value brings both to the same rate.
  const float bassMode = DelphiGetParameter(slot.Effect, piBassMode);
  DelphiSetParameter(slot.Effect, piBassMode, bassMode);
  ResyncParameters(slot);
  // ResyncParameters sets the twin only where a value differs, so this unconditional call is what
  // makes the twin recalculate in every case.
  slot.Twin.SetParameter(piBassMode, DelphiGetParameter(slot.Twin.Effect(), piBassMode));
}

void TFuzzedHost::ProcessDuringChanges(TEffectSlot& slot, const crossthread::TPlan& plan) {
  bool processed = false;
  // The transform stands on the left of ||, because on the right it would be skipped as soon as
  // one call had processed.
  crossthread::SetParametersWhileProcessing(
      slot.Effect, plan, [&] { processed = TransformUnchecked(slot) || processed; });
  // The twin gets the same changes in the same order, so both end with the same parameters.
  for (int i = 0; i < plan.ChangeCount; ++i) {
    const crossthread::TChange& c = plan.Changes[static_cast<std::size_t>(i)];
    slot.Twin.SetParameter(c.Index, c.Value);
    slot.Params[static_cast<std::size_t>(c.Index)] = c.Value;
  }
  // A refused stream processed nothing, so the twin stays comparable then. Once set, the mark
  // lasts until the slot is cleared.
  if (processed) slot.TwinDiverged = true;
}

// Draws nothing from the input, so the number of calls made during a plan does not change how
// later bytes are read.
bool TFuzzedHost::TransformUnchecked(TEffectSlot& slot) {
  constexpr std::int32_t frames = 256;
  const bool processes = Accepted(slot);
  const bool pcm = slot.InKind == sfPCM16;
  const std::size_t sampleBytes = pcm ? 2 : 4;
  // For a refused stream the buffers are empty while 256 frames are still announced, so any access
  // to them is out of bounds and shows up in the sanitizer.
  const std::size_t count = processes ? static_cast<std::size_t>(frames) : 0;
  const std::size_t inSamples = count * static_cast<std::size_t>(processes ? slot.InChannels : 0);
  const TBuffer in(inSamples * sampleBytes), out(count * 2 * sampleBytes);
  std::array<float, 64> pattern{};  // noise at half of full scale
  // 97 is odd, so the 64 values modulo 256 all differ. The first is 31, and 31 / 127.5 - 1 =
  // -0.757 becomes about -0.378 as float and -12400 at 16-bit scale.
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] =
        (pcm ? 16384.0f : 0.5f) * (static_cast<float>((i * 97 + 31) % 256) / 127.5f - 1.0f);
  std::vector<float> asFloat(inSamples);
  samples::WriteInput(pattern, pcm, in.Data.get(), asFloat);
  std::int32_t outCount = 0x5A5A5A5A;
  Require(DelphiTransform(slot.Effect, in.Data.get(), frames, out.Data.get(), 0, &outCount) == 0,
          "Transform returns 0");
  const std::int32_t expectedCount =
      processes ? frames * (slot.OutputSet ? slot.OutChannels : 0) / slot.InChannels : 0;
  if (outCount != expectedCount)
    Finding("output count %d for %d frames while parameters change, expected %d", outCount, frames,
            expectedCount);
  if (!pcm) samples::CheckFinite(out.Data.get(), 2 * count, "while parameters change");
  return processes;
}

// The effect's values win: they go into the host's record, and into the twin where it differs.
// Without this, a change made through the editor would look like a wrong answer in GetParameter.
void TFuzzedHost::ResyncParameters(TEffectSlot& slot) {
  for (std::int32_t i = 0; i < ParamCount; ++i) {
    const float value = DelphiGetParameter(slot.Effect, i);
    if (!SameFloat(slot.Params[static_cast<std::size_t>(i)], value))
      Trace("  editor changed parameter %d to %g", i, value);
    slot.Params[static_cast<std::size_t>(i)] = value;
    if (!SameFloat(DelphiGetParameter(slot.Twin.Effect(), i), value))
      slot.Twin.SetParameter(i, value);
  }
}

// Draws a whole call, makes it on the effect and, where the stream is processed, on the twin, then
// judges the result. A call that processes nothing must leave the buffers alone and give a count
// of 0; any other must match the expected count and pass the comparison with the twin.
void TFuzzedHost::Transform(TEffectSlot& slot) {
  static constexpr std::int32_t frameCounts[] = {0,
                                                 1,
                                                 2,
                                                 63,
                                                 64,
                                                 512,
                                                 4096,
                                                 1000,
                                                 -1,
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 1'100'000'000,
                                                 std::numeric_limits<std::int32_t>::max()};
  std::int32_t frames = FIn.Pick(frameCounts);
  const bool accepted = Accepted(slot);
  // A count whose output count cannot fit 32 bits must be refused without a byte read, so such a
  // count is passed as it is with buffers far too small. Other huge counts would be honoured, and
  // the host keeps to buffers of the stated size: those are cut down.
  const bool overflowing = accepted && slot.OutputSet && slot.InChannels == 1 &&
                           frames > std::numeric_limits<std::int32_t>::max() / 2;
  if (!overflowing && (frames > MaxFrames || frames < -MaxFrames)) {
    // The remainder modulo 4097 turns 1100000000 into 567 and the largest count into 127. The
    // lowest count is left alone, so the library also meets the extreme negative value.
    if (frames != std::numeric_limits<std::int32_t>::min()) frames %= MaxFrames + 1;
  }
  // Where the input lies: in a buffer of its own, or inside the output's memory, as in-place
  // hosts pass it; the shift is where the output starts, in samples after the input's start.
  static constexpr std::int32_t shifts[] = {0, 0, 1, 2, 7, 64, -1, -3, -64, -4096};
  // The top bit chooses sharing and the low seven bits the shift: 130 means a shared buffer with
  // entry 2, so the output starts one sample after the input.
  const std::uint8_t layout = FIn.Byte();
  const bool shared = layout >= 128;
  const std::int32_t shift = shifts[(layout & 0x7F) % std::size(shifts)];
  const bool nilCount = FIn.Byte() == 0xFF;

  // The host's buffers: frames of the negotiated input, two samples per output frame. Nothing
  // may be read or written for a refused stream, so nothing is allocated then.
  const bool pcm = slot.InKind == sfPCM16;
  const std::size_t sampleBytes = pcm ? 2 : 4;
  const bool processes = accepted && frames > 0 && !overflowing;
  const std::size_t count = processes ? static_cast<std::size_t>(frames) : 0;
  const std::size_t inSamples = count * static_cast<std::size_t>(accepted ? slot.InChannels : 0);
  const std::size_t inBytes = inSamples * sampleBytes, outBytes = count * 2 * sampleBytes;
  // With a shared buffer both lie in one block of exactly the size they span.
  const std::ptrdiff_t shiftBytes =
      static_cast<std::ptrdiff_t>(shift) * static_cast<std::ptrdiff_t>(sampleBytes);
  // At most one of the two offsets is nonzero. With 64 mono 16-bit frames, a shift of 64 puts the
  // output at byte 128 and the block holds max(128, 128 + 256) = 384 bytes; a shift of -3 puts the
  // input at byte 6 and the block holds max(134, 256) = 256.
  const std::size_t inAt = shared && shift < 0 ? static_cast<std::size_t>(-shiftBytes) : 0;
  const std::size_t outAt = shared && shift > 0 ? static_cast<std::size_t>(shiftBytes) : 0;
  const std::size_t blockBytes = shared ? std::max(inAt + inBytes, outAt + outBytes) : outBytes;
  TBuffer block(blockBytes), separateIn(shared ? 0 : inBytes);
  unsigned char* const outPtr = block.Data.get() + outAt;
  unsigned char* const inPtr = shared ? block.Data.get() + inAt : separateIn.Data.get();
  std::vector<float> twinIn(inSamples), twinOut(count * 2);
  // Must come before WriteInput, since a shared block also holds the input.
  std::memset(block.Data.get(), 0xA5, block.Bytes);

  // A short pattern from the input, repeated: silence, scaled noise or raw sample bits.
  std::array<float, 64> pattern{};
  const std::uint8_t shape = FIn.Byte() % 4;
  static constexpr float amplitudes[] = {1.0f,     0.001f,  32767.0f, 1.0e6f,
                                         1.0e-30f, 3.4e38f, 1.0e20f};
  const float amplitude = shape == 1 ? FIn.Pick(amplitudes) : 1.0f;
  for (std::size_t i = 0; i < pattern.size() && shape != 0; ++i) {
    if (shape == 3) {
      pattern[i] = pcm ? static_cast<float>(FIn.Raw<std::int16_t>()) : FIn.Raw<float>();
    } else {
      pattern[i] = amplitude * (static_cast<float>(FIn.Byte()) / 127.5f - 1.0f);
      // Samples 0, 16, 32 and 48 jump to one end of the range, chosen by one more byte.
      if (shape == 2 && i % 16 == 0) pattern[i] = FIn.Byte() & 1 ? -amplitude : amplitude;
    }
  }
  // The twin needs its own copy in float, because a shared output may overwrite the input during
  // the effect's call.
  samples::WriteInput(pattern, pcm, inPtr, twinIn);
  const std::vector<unsigned char> before(block.Data.get(), block.Data.get() + block.Bytes);

  // The twin is given the complement, so an effect whose output depended on this argument would
  // differ from it.
  const auto passThrough = FIn.Raw<std::int32_t>();
  Trace("effect %td: transform %d frames, %s, %d to %d channels, input shape %u, %s%s",
        &slot - FSlots.data(), frames, pcm ? "16-bit" : "float", slot.InChannels, slot.OutChannels,
        shape, shared ? "shared buffer" : "separate buffers", nilCount ? ", no count pointer" : "");
  std::int32_t outCount = 0x5A5A5A5A, twinCount = 0x5A5A5A5A;
  Require(DelphiTransform(slot.Effect, inPtr, frames, outPtr, passThrough,
                          nilCount ? nullptr : &outCount) == 0,
          "Transform returns 0");
  // The twin runs with separate buffers, and only where the effect processes: a twin that
  // processed a refused call would no longer match.
  if (processes)
    Require(DelphiTransform(slot.Twin.Effect(), twinIn.data(), frames, twinOut.data(), ~passThrough,
                            &twinCount) == 0,
            "Transform returns 0");

  if (!processes) {
    // A shared block with a shift still has bytes here, 128 for a shift of 64 in 16-bit. The size
    // test keeps an empty vector's pointer, which may be null, out of memcmp.
    if (block.Bytes > 0 && std::memcmp(before.data(), block.Data.get(), block.Bytes) != 0)
      Finding("a transform of %d frames that processes nothing wrote its buffers", frames);
    if (!nilCount && outCount != 0)
      Finding("output count %d for a call that processes nothing", outCount);
    return;
  }
  // 4096 frames give 8192 from mono to stereo, 4096 from stereo to stereo, and 0 while no output
  // format is set.
  const auto expectedCount =
      static_cast<std::int32_t>(static_cast<std::int64_t>(frames) *
                                (slot.OutputSet ? slot.OutChannels : 0) / slot.InChannels);
  if ((!nilCount && outCount != expectedCount) || twinCount != expectedCount)
    Finding("output count %d (twin %d) for %d frames, %d to %d channels, expected %d", outCount,
            twinCount, frames, slot.InChannels, slot.OutChannels, expectedCount);

  // Runs even when the expected count is 0 for want of an output format, since a processed call
  // still has two samples per frame to check.
  samples::CheckOutput(outPtr, pcm, twinOut, slot.TwinDiverged, frames);
}
