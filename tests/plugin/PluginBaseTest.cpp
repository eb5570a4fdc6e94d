// The effect base class on its own: default sets, negotiation and the parameter store.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Form.h"
#include "plugin/PluginBase.h"
#include "plugin/WaveFormat.h"

namespace {

// A base object as it comes, recording what it is told about the editor.
// Its values before the base, which keeps a reference to them.
struct TRecordingEffectValues {
  TParameterValues FValues;
};

// Bases are initialised in the order listed, so FValues exists before the plug-in base takes its
// reference; as a plain member of this class it would be built only after that base.
class TRecordingEffect : private TRecordingEffectValues, public TDelphiDirectXPluginBase {
 public:
  TRecordingEffect() : TDelphiDirectXPluginBase(FValues) {}
  struct TChange {
    std::int32_t Index;
    float Value;
    float StoredWhenCalled;
  };
  std::vector<TChange> Changes;
  int ConnectedCalls = 0;

  void EditorConnected() override { ++ConnectedCalls; }
  // Reads the slot back inside the call, so a test can tell whether the value was stored before
  // the editor was told; checking afterwards could not show the order.
  void EditorParameterChanged(std::int32_t index, float value) override {
    Changes.push_back({index, value, GetParamValue(index)});
  }
  std::int32_t Transform(const void*, std::int32_t, void*, std::int32_t, std::int32_t*) override {
    return 0;
  }
};

// A form without a window: the base class keeps the pointer and asks for the window's thread.
TForm* WindowlessEditor() {
  // Static, so every call returns the same address, which the tests compare, and the form outlives
  // each effect that holds the pointer.
  static TForm form(nullptr);
  return &form;
}

// The checks answer -1 for accepted and 0 for refused. A set holds one bit per member, so 6
// (binary 110) is two kinds, or two channel pairs.
TEST(PluginBaseTest, DefaultSetsTakeMonoInAndMonoOrStereoOut) {
  TRecordingEffect effect;
  EXPECT_EQ(effect.GetSampleFormats(), 6);
  EXPECT_EQ(effect.GetChannelConfigs(), 6);
  EXPECT_EQ(effect.CheckInputFormat(Float32(1).data()), -1);
  EXPECT_EQ(effect.CheckInputFormat(Pcm16(1).data()), -1);
  EXPECT_EQ(effect.CheckInputFormat(Float32(2).data()), 0);
  EXPECT_EQ(effect.CheckOutputFormat(Float32(1).data()), -1);
  EXPECT_EQ(effect.CheckOutputFormat(Pcm16(2).data()), -1);
  EXPECT_EQ(effect.CheckTransform(Float32(1).data(), Float32(2).data()), -1);
  EXPECT_EQ(effect.CheckTransform(Float32(2).data(), Float32(2).data()), 0);
  for (int i = 0; i < ParamCount; ++i) EXPECT_EQ(effect.GetParamValue(i), 0.0f);
  EXPECT_EQ(effect.Editor(), nullptr);
  EXPECT_EQ(effect.SampleFormat(), sfNone);
}

TEST(PluginBaseTest, ReadWaveFormatTakesKindChannelsAndRate) {
  // The record need not be aligned: read from an odd address.
  std::array<std::uint8_t, 19> shifted{};
  // 192000 does not fit 16 bits (it would be cut to 60928), so the rate has to be read at its full
  // 32-bit width.
  const TWaveFormat f = Pcm16(2, 192000);
  std::copy(f.Bytes.begin(), f.Bytes.end(), shifted.begin() + 1);
  const TWaveFormatInfo info = TDelphiDirectXPluginBase::ReadWaveFormat(shifted.data() + 1);
  EXPECT_EQ(info.Kind, sfPCM16);
  EXPECT_EQ(info.Channels, 2);
  EXPECT_EQ(info.SampleRate, 192000);
  // 65535 is the largest 16-bit count; read as signed it would come out as -1.
  EXPECT_EQ(TDelphiDirectXPluginBase::ReadWaveFormat(Float32(65535).data()).Channels, 65535);
  EXPECT_EQ(
      TDelphiDirectXPluginBase::ReadWaveFormat(MakeWaveFormat(TagPCM, 1, 8000, 8).data()).Kind,
      sfNone);
}

// Whether the negotiated stream may be processed: both sides accepted by their checks, of one
// kind, in an accepted pair; before any output is set, the input alone.
TEST(PluginBaseTest, NegotiatedStreamIsAcceptedOnlyAsTheChecksWould) {
  struct TCase {
    const char* Name;
    TWaveFormat In;
    const TWaveFormat* Out;  // nullptr: no output set
    bool Accepted;
  };
  // Named objects because the cases keep pointers to the output formats, which must live as long
  // as the table.
  const TWaveFormat floatMono = Float32(1), floatStereo = Float32(2), pcmStereo = Pcm16(2);
  const TWaveFormat pcm8 = MakeWaveFormat(TagPCM, 1, 44100, 8);
  const TCase cases[] = {
      {"no formats", TWaveFormat{}, nullptr, false},
      {"input only", Float32(1), nullptr, true},
      {"mono to mono", Float32(1), &floatMono, true},
      {"mono to stereo", Float32(1), &floatStereo, true},
      {"stereo input", Float32(2), &floatStereo, false},  // the default set takes mono inputs only
      {"kinds differ", Float32(1), &pcmStereo, false},
      {"8-bit input", pcm8, &pcm8, false},
      {"8-bit input alone", pcm8, nullptr, false},
  };
  for (const TCase& c : cases) {
    TRecordingEffect effect;
    // The first byte is the low byte of the format tag, 1 for PCM, so zero marks the empty record
    // of the first case and the setter is not called.
    if (c.In.Bytes[0] != 0) effect.SetInputFormat(c.In.data());
    if (c.Out != nullptr) effect.SetOutputFormat(c.Out->data());
    EXPECT_EQ(effect.NegotiatedStreamAccepted(), c.Accepted) << c.Name;
  }
}

TEST(PluginBaseTest, TheLaterFormatSetterDecidesKindAndRate) {
  TRecordingEffect effect;
  effect.SetInputFormat(Pcm16(1, 48000).data());
  effect.SetOutputFormat(Float32(2, 44100).data());
  EXPECT_EQ(effect.SampleFormat(), sfFloat32);
  EXPECT_EQ(effect.SampleRate(), 44100);
  EXPECT_EQ(effect.InChannels(), 1);
  EXPECT_EQ(effect.OutChannels(), 2);
  // A 24-bit input, set last, turns the kind to sfNone even though the output is still float. Each
  // side keeps its own channel count, so the output stays at 2.
  effect.SetInputFormat(MakeWaveFormat(TagPCM, 2, 22050, 24).data());
  EXPECT_EQ(effect.SampleFormat(), sfNone);
  EXPECT_EQ(effect.SampleRate(), 22050);
  EXPECT_EQ(effect.InChannels(), 2);
  EXPECT_EQ(effect.OutChannels(), 2);
}

// The verdict processing reads follows every call that changes what it rests on: either format,
// the accepted kinds and the accepted channel pairs.
TEST(PluginBaseTest, NegotiatedStreamFollowsEveryFormatAndSetChange) {
  struct TExpected {
    bool Accepted;
    TSampleFormat Kind;
    std::int32_t In, Out;
  };
  const auto expect = [](const TDelphiDirectXPluginBase& e, const TExpected& x, const char* step) {
    const TNegotiatedStream s = e.NegotiatedStream();
    EXPECT_EQ(s.Accepted, x.Accepted) << step;
    // A refused stream is compared by its verdict alone; the kind and counts in those expectations
    // are fillers.
    if (!x.Accepted) return;
    EXPECT_EQ(s.Kind, x.Kind) << step;
    EXPECT_EQ(s.InChannels, x.In) << step;
    EXPECT_EQ(s.OutChannels, x.Out) << step;
  };
  TRecordingEffect effect;
  effect.SetChannelConfigs(SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo));
  expect(effect, {false, sfNone, 0, 0}, "nothing set");
  effect.SetInputFormat(Pcm16(2).data());
  expect(effect, {true, sfPCM16, 2, 0}, "input alone");
  effect.SetOutputFormat(Pcm16(2).data());
  expect(effect, {true, sfPCM16, 2, 2}, "stereo to stereo");
  // Only the input changes to float mono; the output is still 16-bit, so the stream is refused
  // until the next setter brings both to one kind.
  effect.SetInputFormat(Float32(1).data());
  expect(effect, {false, sfNone, 0, 0}, "kinds differ");
  effect.SetOutputFormat(Float32(2).data());
  expect(effect, {true, sfFloat32, 1, 2}, "mono to stereo");
  // No format setter runs from here on, so a verdict worked out only when a format is set would
  // still say accepted.
  effect.SetSampleFormats(SetOf(sfPCM16));
  expect(effect, {false, sfNone, 0, 0}, "float no longer accepted");
  effect.SetSampleFormats(SetOf(sfFloat32));
  expect(effect, {true, sfFloat32, 1, 2}, "float accepted again");
  effect.SetChannelConfigs(SetOf(ccStereoToStereo));
  expect(effect, {false, sfNone, 0, 0}, "mono input no longer accepted");
}

TEST(PluginBaseTest, ASetSampleFormatsSetGovernsTheSingleChecksOnly) {
  TRecordingEffect effect;
  effect.SetSampleFormats(SetOf(sfPCM16));
  EXPECT_EQ(effect.CheckInputFormat(Float32(1).data()), 0);
  EXPECT_EQ(effect.CheckOutputFormat(Float32(1).data()), 0);
  EXPECT_EQ(effect.CheckInputFormat(Pcm16(1).data()), -1);
  // The pair check still accepts float, so it does not consult the accepted kinds; the negotiated
  // verdict does.
  EXPECT_EQ(effect.CheckTransform(Float32(1).data(), Float32(1).data()), -1);
}

TEST(PluginBaseTest, SetParameterStoresAndTellsOnlyAConnectedEditor) {
  TRecordingEffect effect;
  EXPECT_EQ(effect.SetParameter(4, 0.3f), 0);
  EXPECT_EQ(effect.GetParameter(4), 0.3f);
  EXPECT_TRUE(effect.Changes.empty());

  EXPECT_EQ(effect.ConnectEditor(WindowlessEditor()), 0);
  EXPECT_EQ(effect.ConnectedCalls, 1);
  EXPECT_EQ(effect.SetParameter(7, 0.9f), 0);
  ASSERT_EQ(effect.Changes.size(), 1u);
  EXPECT_EQ(effect.Changes[0].Index, 7);
  EXPECT_EQ(effect.Changes[0].Value, 0.9f);
  EXPECT_EQ(effect.Changes[0].StoredWhenCalled, 0.9f) << "told before the value was stored";

  effect.SetParamValue(2, 0.1f);  // the raw store never echoes
  EXPECT_EQ(effect.GetParamValue(2), 0.1f);
  EXPECT_EQ(effect.Changes.size(), 1u);
}

TEST(PluginBaseTest, ParameterIndexOutsideTheSlotsIsIgnored) {
  TRecordingEffect effect;
  // An editor is connected so that the empty change list below proves ignored indexes are not
  // reported; without one it would be empty anyway.
  effect.ConnectEditor(WindowlessEditor());
  // -1 and 16 lie just outside slots 0 to 15. 1 << 30 times the 4 bytes of a float is 2^32, which
  // wraps to 0 in 32-bit arithmetic and would land on slot 0 if the index were not checked first.
  for (const std::int32_t index : {-1, 16, 1 << 30}) {
    EXPECT_EQ(effect.SetParameter(index, 0.5f), 0);
    effect.SetParamValue(index, 0.5f);
    EXPECT_EQ(effect.GetParameter(index), 0.0f);
    EXPECT_EQ(effect.GetParamValue(index), 0.0f);
  }
  EXPECT_TRUE(effect.Changes.empty());
  EXPECT_EQ(effect.GetSampleFormats(), 6);
  EXPECT_EQ(effect.GetChannelConfigs(), 6);
}

TEST(PluginBaseTest, ConnectingNoEditorClearsTheLinkWithoutTellingTheEffect) {
  TRecordingEffect effect;
  effect.ConnectEditor(WindowlessEditor());
  EXPECT_EQ(effect.Editor(), WindowlessEditor());
  EXPECT_EQ(effect.ConnectEditor(nullptr), 0);
  EXPECT_EQ(effect.Editor(), nullptr);
  EXPECT_EQ(effect.ConnectedCalls, 1);
  // With the link cleared, a change goes unreported, as before any editor was connected.
  effect.SetParameter(0, 1.0f);
  EXPECT_TRUE(effect.Changes.empty());
}

}  // namespace
