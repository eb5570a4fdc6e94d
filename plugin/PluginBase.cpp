/*
 * Answers the host's calls on an effect: format checks, the stream's formats, parameters and the
 * link to an editor form. The format setters store their fields in atomics, and PublishStream then
 * condenses them into the single word FStream. A parameter change goes to the value store first
 * and then to the connected editor, directly on the editor's thread or otherwise through a mask of
 * pending bits and an array of values. ApplyPendingEditorChanges empties that mask.
 */
#include "plugin/PluginBase.h"

#include <bit>
#include <cstring>

#include "platform/Form.h"
#include "platform/ThreadIdentity.h"
#include "plugin/EditorHosting.h"
#include "plugin/WaveFormat.h"

namespace {

// Each set holds the channel pairs with a given count on one side, so one AND in Accepts tells
// whether that count is possible there.
constexpr TChannelConfigs MonoInputs = SetOf(ccMonoToMono) | SetOf(ccMonoToStereo);
constexpr TChannelConfigs StereoInputs = SetOf(ccStereoToMono) | SetOf(ccStereoToStereo);
constexpr TChannelConfigs MonoOutputs = SetOf(ccMonoToMono) | SetOf(ccStereoToMono);
constexpr TChannelConfigs StereoOutputs = SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo);

template <typename T>
T ReadField(const void* record, int offset) {
  T value;
  // Copied bytewise because a field in the host's record need not be aligned for T.
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

bool ValidIndex(std::int32_t index) { return index >= 0 && index < ParamCount; }

// The channel pair a transform from `in` to `out` channels needs, or 0 for an unknown pair.
TChannelConfigs PairConfig(std::int32_t in, std::int32_t out) {
  if (in == 1 && out == 1) return SetOf(ccMonoToMono);
  if (in == 1 && out == 2) return SetOf(ccMonoToStereo);
  if (in == 2 && out == 1) return SetOf(ccStereoToMono);
  if (in == 2 && out == 2) return SetOf(ccStereoToStereo);
  return 0;
}

// The single-format check: an accepted kind, and a channel count that some accepted pair has on
// this side.
bool Accepts(TSampleFormats kinds, TChannelConfigs configs, TSampleFormat kind,
             std::int32_t channels, TChannelConfigs monoSide, TChannelConfigs stereoSide) {
  if ((kinds & SetOf(kind)) == 0) return false;
  // Looks at one side only. With the constructor's pairs, mono to mono and mono to stereo, one
  // channel passes as input and two do not, while both counts pass as output.
  if (channels == 1) return (configs & monoSide) != 0;
  if (channels == 2) return (configs & stereoSide) != 0;
  return false;
}

}  // namespace

TDelphiDirectXPluginBase::TDelphiDirectXPluginBase(TParameterValues& values)
    : FParams(values),
      FSampleFormats(SetOf(sfFloat32) | SetOf(sfPCM16)),
      FChannelConfigs(MonoInputs) {}

TWaveFormatInfo TDelphiDirectXPluginBase::ReadWaveFormat(const void* format) {
  // No length comes with the pointer, so the record must reach at least to the end of the fields
  // read here.
  const auto tag = ReadField<std::uint16_t>(format, WaveFormatOffsets::FormatTag);
  const auto bits = ReadField<std::uint16_t>(format, WaveFormatOffsets::BitsPerSample);
  TWaveFormatInfo info;
  // Tag and width have to agree; another combination, such as PCM with 24 bits, leaves Kind at its
  // default.
  if (tag == TagFloat && bits == 32) {
    info.Kind = sfFloat32;
  } else if (tag == TagPCM && bits == 16) {
    info.Kind = sfPCM16;
  }
  info.Channels = ReadField<std::uint16_t>(format, WaveFormatOffsets::Channels);
  info.SampleRate = ReadField<std::int32_t>(format, WaveFormatOffsets::SamplesPerSec);
  return info;
}

std::int32_t TDelphiDirectXPluginBase::ConnectEditor(TForm* editor) {
  // Published before the editor itself: whoever sees the editor sees its thread. What was pending
  // for an earlier editor is shown anyway by the push on connection.
  FEditorThread.store(editor != nullptr ? editor->WindowThread() : 0, std::memory_order_relaxed);
  FPendingEditorChanges.store(0, std::memory_order_relaxed);
  // Release order makes the thread stored above visible to a thread that reads this pointer with
  // acquire.
  FEditor.store(editor, std::memory_order_release);
  // A nil editor disconnects: thread, pending mask and pointer are cleared and no push follows.
  if (editor != nullptr) EditorConnected();
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::FocusEditor() {
  if (TForm* editor = Editor()) hosting::InvalidateChildControls(editor);
  return 0;
}

float TDelphiDirectXPluginBase::GetParameter(std::int32_t index) { return GetParamValue(index); }

// A host's nil format is no format: the checks refuse it and the setters leave the stream as it
// was.
std::int32_t TDelphiDirectXPluginBase::CheckInputFormat(const void* format) {
  if (format == nullptr) return HostBool(false);
  const TWaveFormatInfo info = ReadWaveFormat(format);
  return HostBool(
      Accepts(FSampleFormats, FChannelConfigs, info.Kind, info.Channels, MonoInputs, StereoInputs));
}

std::int32_t TDelphiDirectXPluginBase::CheckOutputFormat(const void* format) {
  if (format == nullptr) return HostBool(false);
  const TWaveFormatInfo info = ReadWaveFormat(format);
  return HostBool(Accepts(FSampleFormats, FChannelConfigs, info.Kind, info.Channels, MonoOutputs,
                          StereoOutputs));
}

std::uint32_t TDelphiDirectXPluginBase::JudgeStream() const {
  constexpr auto relaxed = std::memory_order_relaxed;
  const TSampleFormat inKind = FInputKind.load(relaxed);
  const std::int32_t inChannels = FInChannels.load(relaxed);
  if (!Accepts(FSampleFormats, FChannelConfigs, inKind, inChannels, MonoInputs, StereoInputs))
    return 0;
  std::int32_t outChannels = 0;
  // Until an output format is set the input alone decides, and the output count is packed as 0.
  if (FOutputSet.load(relaxed)) {
    const TSampleFormat outKind = FOutputKind.load(relaxed);
    outChannels = FOutChannels.load(relaxed);
    // Both sides can pass alone while the pair fails: if only mono to mono and stereo to stereo
    // are allowed, one channel in and two out pass Accepts but not PairConfig.
    if (outKind != inKind ||
        !Accepts(FSampleFormats, FChannelConfigs, outKind, outChannels, MonoOutputs,
                 StereoOutputs) ||
        (FChannelConfigs & PairConfig(inChannels, outChannels)) == 0)
      return 0;
  }
  // Accepted: the kind is 1 or 2 and both channel counts at most 2.
  return StreamAccepted | std::uint32_t{inKind} << StreamKindShift |
         static_cast<std::uint32_t>(inChannels) << StreamInShift |
         static_cast<std::uint32_t>(outChannels) << StreamOutShift;
}

// Swaps the verdict and steps the count in the word's other bits in one exchange, so the word
// changes even when the verdict stays the same.
void TDelphiDirectXPluginBase::PublishStream() {
  std::uint32_t word = FStream.load(std::memory_order_acquire);
  for (;;) {
    // Judged anew on each try: when another thread publishes in between, the exchange fails, word
    // is reloaded, and the verdict has to take in that thread's fields.
    const std::uint32_t next = ((word & ~StreamVerdictBits) + StreamPublication) | JudgeStream();
    if (FStream.compare_exchange_weak(word, next, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
      return;
  }
}

std::int32_t TDelphiDirectXPluginBase::CheckTransform(const void* inFormat, const void* outFormat) {
  if (inFormat == nullptr || outFormat == nullptr) return HostBool(false);
  const TWaveFormatInfo in = ReadWaveFormat(inFormat);
  const TWaveFormatInfo out = ReadWaveFormat(outFormat);
  // A transform may change the channel count but not the sample kind or the rate.
  if (in.Kind != out.Kind || in.SampleRate != out.SampleRate) return HostBool(false);
  return HostBool((FChannelConfigs & PairConfig(in.Channels, out.Channels)) != 0);
}

std::int32_t TDelphiDirectXPluginBase::SetInputFormat(const void* format) {
  if (format == nullptr) return 0;
  const TWaveFormatInfo info = ReadWaveFormat(format);
  // FSampleFormat and FSampleRate are shared by both setters, so the later call wins; kind and
  // channels are also kept per side for JudgeStream to compare.
  FSampleFormat.store(info.Kind, std::memory_order_relaxed);
  FInputKind.store(info.Kind, std::memory_order_relaxed);
  FInChannels.store(info.Channels, std::memory_order_relaxed);
  FSampleRate.store(info.SampleRate, std::memory_order_relaxed);
  // Must follow the stores: the verdict is computed from them, and the exchange's release order
  // makes them visible to a thread that acquires the new word.
  PublishStream();
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::SetOutputFormat(const void* format) {
  if (format == nullptr) return 0;
  const TWaveFormatInfo info = ReadWaveFormat(format);
  FSampleFormat.store(info.Kind, std::memory_order_relaxed);
  FOutputKind.store(info.Kind, std::memory_order_relaxed);
  FOutChannels.store(info.Channels, std::memory_order_relaxed);
  // From now on JudgeStream weighs the output side too.
  FOutputSet.store(true, std::memory_order_relaxed);
  FSampleRate.store(info.SampleRate, std::memory_order_relaxed);
  PublishStream();
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::GetMaxBufferSize(std::int32_t size, std::int32_t* result) {
  // The host's own size goes back unchanged, so no limit is set here.
  if (result != nullptr) *result = size;
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::SetParameter(std::int32_t index, float value) {
  // An index from outside code that names no slot changes nothing, so nothing is announced.
  if (!ValidIndex(index)) return 0;
  // Stored even without an editor, and before one is told, so a form that reads the parameter back
  // finds the new value.
  SetParamValue(index, value);
  if (Editor() == nullptr) return 0;
  if (OnEditorThread()) {
    EditorParameterChanged(index, value);
  } else {
    // The value goes in before its bit, whose release order pairs with the acquire in
    // ApplyPendingEditorChanges. Several changes to one index before that runs shrink to the
    // latest.
    FPendingValues[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    // One bit for each parameter, so ParamCount must not exceed 32.
    FPendingEditorChanges.fetch_or(1u << index, std::memory_order_release);
  }
  return 0;
}

bool TDelphiDirectXPluginBase::OnEditorThread() const {
  const std::uintptr_t thread = FEditorThread.load(std::memory_order_relaxed);
  // A stored 0 names no thread to wait for, so the change is delivered on the calling one.
  return thread == 0 || thread == platform::CurrentThreadId();
}

void TDelphiDirectXPluginBase::ApplyPendingEditorChanges() {
  // Only what was pending on entry: a host setting values without pause must not keep this here.
  std::uint32_t pending = FPendingEditorChanges.load(std::memory_order_acquire);
  // The editor is looked up again on each turn, so the loop stops if it is disconnected in the
  // meantime.
  while (pending != 0 && Editor() != nullptr) {
    // The lowest index goes first: a mask of binary 1010 delivers parameter 1, then 3.
    const int index = std::countr_zero(pending);
    const std::uint32_t bit = 1u << index;
    pending &= ~bit;
    // Cleared one at a time: the form's read-back after this change must still leave alone the
    // parameters whose host change has not reached the form yet.
    FPendingEditorChanges.fetch_and(~bit, std::memory_order_acq_rel);
    // Read after the bit is cleared: a value stored later sets the bit again, so it may be shown
    // twice but is not lost.
    EditorParameterChanged(
        index, FPendingValues[static_cast<std::size_t>(index)].load(std::memory_order_relaxed));
  }
}

float TDelphiDirectXPluginBase::GetParamValue(std::int32_t index) const {
  return FParams.Get(index);
}

void TDelphiDirectXPluginBase::SetParamValue(std::int32_t index, float value) {
  FParams.Set(index, value);
}

TObject* TDelphiDirectXPluginBase::EditorObject() const { return Editor(); }
