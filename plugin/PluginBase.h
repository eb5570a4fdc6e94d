#pragma once
// TDelphiDirectXPluginBase: parameters, accepted formats, the negotiated stream and the connected
// editor of one effect object. The exports reach an effect only through these virtual operations.
//
// The editor's controls belong to the thread that made its window. A parameter the host sets on
// that thread reaches the editor at once (EditorParameterChanged); one set on any other thread,
// such as the host's audio thread, is only noted (its latest value and a bit of a mask: no lock,
// no allocation, no system call) and reaches the editor when the editor's thread applies what is
// pending (ApplyPendingEditorChanges, from the form's idle work). The parameter itself changes at
// once either way.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/ParameterValues.h"
#include "platform/NotifyEvent.h"
#include "plugin/PluginTypes.h"

class TForm;

// The negotiated stream as processing needs it: whether it may be processed and, if so, its
// sample kind and channel counts (an output count of 0 while no output has been set).
struct TNegotiatedStream {
  bool Accepted = false;
  TSampleFormat Kind = sfNone;
  std::int32_t InChannels = 0;
  std::int32_t OutChannels = 0;
};

class TDelphiDirectXPluginBase {
 public:
  // The effect's parameter values live in `values`, which the effect class owns and keeps for as
  // long as this base lives.
  explicit TDelphiDirectXPluginBase(TParameterValues& values);
  virtual ~TDelphiDirectXPluginBase() = default;
  TDelphiDirectXPluginBase(const TDelphiDirectXPluginBase&) = delete;
  TDelphiDirectXPluginBase& operator=(const TDelphiDirectXPluginBase&) = delete;

  virtual std::int32_t ConnectEditor(TForm* editor);
  virtual std::int32_t FocusEditor();
  virtual float GetParameter(std::int32_t index);
  virtual std::int32_t CheckInputFormat(const void* format);
  virtual std::int32_t CheckOutputFormat(const void* format);
  virtual std::int32_t CheckTransform(const void* inFormat, const void* outFormat);
  virtual std::int32_t SetInputFormat(const void* format);
  virtual std::int32_t SetOutputFormat(const void* format);
  virtual std::int32_t GetMaxBufferSize(std::int32_t size, std::int32_t* result);
  virtual std::int32_t SetParameter(std::int32_t index, float value);
  virtual void EditorConnected() {}
  virtual void EditorParameterChanged(std::int32_t /*index*/, float /*value*/) {}
  // On the editor's thread: passes each change noted since the last call to
  // EditorParameterChanged, as if it had been made there and then.
  void ApplyPendingEditorChanges();
  // The parameters (one bit each) whose host change has not reached the editor yet.
  std::uint32_t PendingEditorChanges() const {
    return FPendingEditorChanges.load(std::memory_order_acquire);
  }
  virtual std::int32_t Transform(const void* input, std::int32_t frames, void* output,
                                 std::int32_t passThrough, std::int32_t* outCount) = 0;

  // Raw store and read: no editor notification, no recalculation. Indices outside 0..15 write
  // nothing and read 0.
  float GetParamValue(std::int32_t index) const;
  void SetParamValue(std::int32_t index, float value);

  TSampleFormats GetSampleFormats() const { return FSampleFormats; }
  void SetSampleFormats(TSampleFormats value) {
    FSampleFormats = value;
    PublishStream();
  }
  TChannelConfigs GetChannelConfigs() const { return FChannelConfigs; }
  void SetChannelConfigs(TChannelConfigs value) {
    FChannelConfigs = value;
    PublishStream();
  }

  static TWaveFormatInfo ReadWaveFormat(const void* format);

  TForm* Editor() const { return FEditor.load(std::memory_order_acquire); }
  // The connected editor as a plain object, so that an effect class can find its own interface on
  // it without knowing forms.
  TObject* EditorObject() const;
  // Used by the editor-destroy export: takes the editor and clears the link.
  TForm* TakeEditor() { return FEditor.exchange(nullptr, std::memory_order_acq_rel); }

  TSampleFormat SampleFormat() const { return FSampleFormat.load(std::memory_order_relaxed); }
  std::int32_t InChannels() const { return FInChannels.load(std::memory_order_relaxed); }
  std::int32_t OutChannels() const { return FOutChannels.load(std::memory_order_relaxed); }
  std::int32_t SampleRate() const { return FSampleRate.load(std::memory_order_relaxed); }

  // Whether the negotiated stream is one this effect may process: an input the input check
  // accepts and, once an output has been set, an output the output check accepts, of the same
  // kind and in an accepted channel pair. Before any output is set only the input counts.
  bool NegotiatedStreamAccepted() const { return NegotiatedStream().Accepted; }
  // The same verdict with the stream's layout, as one whole: the format setters work it out and
  // publish it, so that a processing call reads one word instead of judging the formats again.
  TNegotiatedStream NegotiatedStream() const {
    const std::uint32_t word = FStream.load(std::memory_order_acquire);
    TNegotiatedStream stream;
    stream.Accepted = (word & StreamAccepted) != 0;
    stream.Kind = static_cast<TSampleFormat>(word >> StreamKindShift & StreamFieldMask);
    stream.InChannels = static_cast<std::int32_t>(word >> StreamInShift & StreamFieldMask);
    stream.OutChannels = static_cast<std::int32_t>(word >> StreamOutShift & StreamFieldMask);
    return stream;
  }

 protected:
  // Parameters and the negotiated stream are written by host calls while Transform may be
  // reading them on another thread: each is an atomic, read afresh where it is used.
  TParameterValues& FParams;
  TSampleFormats FSampleFormats;
  TChannelConfigs FChannelConfigs;
  std::atomic<TSampleFormat> FSampleFormat{sfNone};
  std::atomic<std::int32_t> FInChannels{0};
  std::atomic<std::int32_t> FOutChannels{0};
  std::atomic<std::int32_t> FSampleRate{0};
  // The kind of each side as last set; FSampleFormat is whichever was set last.
  std::atomic<TSampleFormat> FInputKind{sfNone};
  std::atomic<TSampleFormat> FOutputKind{sfNone};
  std::atomic<bool> FOutputSet{false};
  std::atomic<TForm*> FEditor{nullptr};

 private:
  // True on the thread of the connected editor's window, and while the editor has no window yet.
  bool OnEditorThread() const;
  // The verdict on the stream as the fields stand, packed (see FStream).
  std::uint32_t JudgeStream() const;
  // Judges the stream again and publishes the verdict; every setter of a field it rests on calls
  // it after its stores.
  void PublishStream();

  static constexpr std::uint32_t StreamAccepted = 1;
  static constexpr int StreamKindShift = 1, StreamInShift = 3, StreamOutShift = 5;
  static constexpr std::uint32_t StreamFieldMask = 3;
  static constexpr std::uint32_t StreamVerdictBits = 0xFF;
  static constexpr std::uint32_t StreamPublication = 0x100;
  // The published verdict: bit 0 accepted, bits 1-2 the kind, 3-4 the input channels, 5-6 the
  // output channels, and above them a count of publications. A publication is a compare-and-swap
  // from the word its judgement started from, so a judgement that another format call overtook
  // is made again: the word always ends up judging every field as last stored.
  std::atomic<std::uint32_t> FStream{0};

  std::atomic<std::uintptr_t> FEditorThread{0};
  std::atomic<std::uint32_t> FPendingEditorChanges{0};
  std::array<std::atomic<float>, ParamCount> FPendingValues{};
  static_assert(ParamCount == TParameterValues::SlotCount, "the slots are the values");
};
