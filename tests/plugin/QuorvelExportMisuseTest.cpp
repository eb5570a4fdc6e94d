// What hosts do with the processing export that they should not, or that the effect did not
// expect: buffers shared between input and output, formats the effect refused, absurd frame
// counts, extreme samples, and parameter changes racing the audio thread. Driven through the
// loaded library, natively and under wine.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "effect/ParameterTable.h"
#include "hostlib/NoiseSource.h"
#include "tests/plugin/ExportsFixture.h"
#include "plugin/WaveFormat.h"

namespace {

class QuorvelExportMisuseTest : public TExportsFixture {
 protected:
  void* Stream(const TWaveFormat& in, const TWaveFormat& out,
               std::initializer_list<std::pair<TParamIndex, float>> params = {}) {
    void* effect = NewEffect();
    X.SetInputFormat(effect, in.data());
    X.SetOutputFormat(effect, out.data());
    for (const auto& [index, value] : params) X.SetParameter(effect, index, value);
    return effect;
  }
  std::int32_t Run(void* effect, const std::vector<float>& in, int inChannels,
                   std::vector<float>& out) {
    const auto frames = static_cast<std::int32_t>(in.size() / static_cast<std::size_t>(inChannels));
    out.assign(2 * static_cast<std::size_t>(frames), 0.0f);
    std::int32_t count = -7;
    EXPECT_EQ(X.Transform(effect, in.data(), frames, out.data(), 0, &count), 0);
    return count;
  }
};

// Input and output in one buffer, as many hosts pass them: exactly in place, output starting
// inside the input, input starting inside the output. The result equals separate buffers.
TEST_F(QuorvelExportMisuseTest, SharedBuffersGiveTheSameOutputAsSeparateOnes) {
  constexpr std::int32_t frames = 2048;
  for (const bool pcm : {false, true}) {
    for (const std::uint16_t channels : {1, 2}) {
      // Offset of the output from the input, in samples.
      for (const std::ptrdiff_t shift : {0, 1, 7, frames / 2, -1, -5, -frames}) {
        const std::string name = std::string(pcm ? "16-bit" : "float") +
                                 (channels == 1 ? " mono" : " stereo") + " shift " +
                                 std::to_string(shift);
        SCOPED_TRACE(name);
        const TWaveFormat in = pcm ? Pcm16(channels) : Float32(channels);
        const TWaveFormat out = pcm ? Pcm16(2) : Float32(2);
        const std::vector<float> noise = NoiseBuffer(frames * channels, pcm ? 20000.0f : 0.8f, 31);
        const std::size_t size = pcm ? 2 : 4;
        std::vector<unsigned char> input(noise.size() * size);
        for (std::size_t i = 0; i < noise.size(); ++i) {
          if (pcm) {
            const auto s = static_cast<std::int16_t>(noise[i]);
            std::memcpy(input.data() + 2 * i, &s, 2);
          } else {
            std::memcpy(input.data() + 4 * i, &noise[i], 4);
          }
        }

        void* separate = Stream(in, out);
        std::vector<unsigned char> expected(2 * frames * size);
        std::int32_t expectedCount = 0;
        ASSERT_EQ(X.Transform(separate, input.data(), frames, expected.data(), 0, &expectedCount),
                  0);

        // One block that holds both, with room before and after for either shift.
        const std::size_t margin = 2 * frames * size;
        std::vector<unsigned char> block(margin + 2 * frames * size + margin, 0xEE);
        unsigned char* inAt = block.data() + margin;
        unsigned char* outAt = inAt + shift * static_cast<std::ptrdiff_t>(size);
        std::memcpy(inAt, input.data(), input.size());
        void* shared = Stream(in, out);
        std::int32_t count = 0;
        ASSERT_EQ(X.Transform(shared, inAt, frames, outAt, 0, &count), 0);
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(std::memcmp(outAt, expected.data(), expected.size()), 0);
      }
    }
  }
}

// A format the effect refuses, set anyway: nothing is read or written and the count is 0.
TEST_F(QuorvelExportMisuseTest, RefusedFormatsAreNotProcessed) {
  struct TCase {
    const char* Name;
    TWaveFormat In, Out;
  };
  const TCase cases[] = {
      {"mono output", Float32(1), Float32(1)},
      {"mono 16-bit output", Pcm16(2), Pcm16(1)},
      {"8-bit PCM", MakeWaveFormat(TagPCM, 1, 44100, 8), MakeWaveFormat(TagPCM, 2, 44100, 8)},
      {"24-bit PCM", MakeWaveFormat(TagPCM, 2, 44100, 24), MakeWaveFormat(TagPCM, 2, 44100, 24)},
      {"8-bit in, float out", MakeWaveFormat(TagPCM, 1, 44100, 8), Float32(2)},
      {"float in, 16-bit out", Float32(1), Pcm16(2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    void* effect = Stream(c.In, c.Out);
    // Exactly the bytes a host with these formats would hand over, and an output sentinel.
    std::vector<unsigned char> in(64 * 3, 0x11), out(64 * 2 * 2, 0x5A);
    std::int32_t count = 99;
    EXPECT_EQ(X.Transform(effect, in.data(), 64, out.data(), 0, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out, std::vector<unsigned char>(out.size(), 0x5A));
  }
}

// Nil format pointers, as careless hosts pass them: nothing is read through them, a check
// refuses (where the same check with the formats accepts), a setter leaves the stream as it was,
// and the effect then sounds exactly as one that never saw the calls.
TEST_F(QuorvelExportMisuseTest, NilFormatPointersAreNotReadAndChangeNothing) {
  using TCall = std::int32_t (*)(const THostExports&, void*, const void*, const void*);
  struct TCase {
    const char* Name;
    TCall Call;
    bool NilIn, NilOut;
    std::int32_t WithFormats;  // the answer with both formats given
  };
  const TCase cases[] = {
      {"DelphiCheckInputFormat",
       [](const THostExports& x, void* e, const void* in, const void*) {
         return x.CheckInputFormat(e, in);
       },
       true, false, -1},
      {"DelphiCheckOutputFormat",
       [](const THostExports& x, void* e, const void*, const void* out) {
         return x.CheckOutputFormat(e, out);
       },
       false, true, -1},
      {"DelphiCheckTransform, nil input",
       [](const THostExports& x, void* e, const void* in, const void* out) {
         return x.CheckTransform(e, in, out);
       },
       true, false, -1},
      {"DelphiCheckTransform, nil output",
       [](const THostExports& x, void* e, const void* in, const void* out) {
         return x.CheckTransform(e, in, out);
       },
       false, true, -1},
      {"DelphiCheckTransform, both nil",
       [](const THostExports& x, void* e, const void* in, const void* out) {
         return x.CheckTransform(e, in, out);
       },
       true, true, -1},
      {"DelphiSetInputFormat",
       [](const THostExports& x, void* e, const void* in, const void*) {
         return x.SetInputFormat(e, in);
       },
       true, false, 0},
      {"DelphiSetOutputFormat",
       [](const THostExports& x, void* e, const void*, const void* out) {
         return x.SetOutputFormat(e, out);
       },
       false, true, 0},
  };
  const TWaveFormat in = Float32(1), out = Float32(2);
  const std::vector<float> noise = NoiseBuffer(1024, 0.8f, 17);
  std::vector<float> expected;
  ASSERT_EQ(Run(Stream(in, out), noise, 1, expected), 2048);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    void* effect = Stream(in, out);
    EXPECT_EQ(c.Call(X, effect, in.data(), out.data()), c.WithFormats);
    EXPECT_EQ(c.Call(X, effect, c.NilIn ? nullptr : in.data(), c.NilOut ? nullptr : out.data()), 0);
    std::vector<float> got;
    EXPECT_EQ(Run(effect, noise, 1, got), 2048);
    EXPECT_EQ(got, expected);
  }
}

// Nil size and handle pointers for the editor: nothing is written through them, the other
// pointer still gets its answer (the size), or no editor at all (a form the host could not name
// would be lost).
TEST_F(QuorvelExportMisuseTest, NilEditorSizeAndHandlePointersAreNotWritten) {
  static int notAnEditor;
  struct TSlots {
    std::int32_t Width = -7, Height = -7;
    std::intptr_t Window = 77;
    void* Editor = &notAnEditor;
    bool operator==(const TSlots&) const = default;
  };
  TSlots size;
  ASSERT_EQ(X.GetEditorSize(&size.Width, &size.Height), 0);
  ASSERT_GT(size.Width, 0);
  ASSERT_GT(size.Height, 0);
  struct TCase {
    const char* Name;
    std::int32_t (*Call)(const THostExports&, TSlots&);
    TSlots Expected;
  };
  const TSlots untouched;
  TSlots heightOnly = untouched, widthOnly = untouched, noWindow = untouched, noEditor = untouched;
  heightOnly.Height = size.Height;
  widthOnly.Width = size.Width;
  noWindow.Window = 0;
  noEditor.Editor = nullptr;
  const TCase cases[] = {
      {"DelphiGetEditorSize, nil width",
       [](const THostExports& x, TSlots& s) { return x.GetEditorSize(nullptr, &s.Height); },
       heightOnly},
      {"DelphiGetEditorSize, nil height",
       [](const THostExports& x, TSlots& s) { return x.GetEditorSize(&s.Width, nullptr); },
       widthOnly},
      {"DelphiGetEditorSize, both nil",
       [](const THostExports& x, TSlots&) { return x.GetEditorSize(nullptr, nullptr); }, untouched},
      {"DelphiCreateEditor, nil window handle",
       [](const THostExports& x, TSlots& s) { return x.CreateEditor(0, 0, nullptr, &s.Editor); },
       noEditor},
      {"DelphiCreateEditor, nil editor",
       [](const THostExports& x, TSlots& s) { return x.CreateEditor(0, 0, &s.Window, nullptr); },
       noWindow},
      {"DelphiCreateEditor, both nil",
       [](const THostExports& x, TSlots&) { return x.CreateEditor(0, 0, nullptr, nullptr); },
       untouched},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSlots slots;
    EXPECT_EQ(c.Call(X, slots), 0);
    EXPECT_TRUE(slots == c.Expected);
  }
}

// A negative count reports 0; one whose output count would not fit 32 bits is refused whole.
TEST_F(QuorvelExportMisuseTest, FrameCountsWithoutAValidOutputCountProcessNothing) {
  void* effect = Stream(Float32(1), Float32(2));
  for (const std::int32_t frames : {-1, -512, INT32_MIN, 1'100'000'000, INT32_MAX}) {
    SCOPED_TRACE(frames);
    std::vector<float> in(64, 0.5f), out(128, -3.0f);
    std::int32_t count = 99;
    EXPECT_EQ(X.Transform(effect, in.data(), frames, out.data(), 0, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out, std::vector<float>(128, -3.0f));
  }
  std::vector<float> in(64, 0.5f), out(128);
  EXPECT_EQ(Run(effect, in, 1, out), 128) << "an ordinary call after them";
}

// With bass mode on, samples near the largest float used to overflow the crossover and leave
// every later sample NaN. They are now held to a bound that no state can overflow from.
TEST_F(QuorvelExportMisuseTest, ExtremeFiniteSamplesLeaveTheEffectWorking) {
  struct TCase {
    const char* Name;
    float Value;
    int Count;
  };
  for (const TCase c : {TCase{"16 x 3.2e38", 3.2e38f, 16},
                        {"1 x 3.4e38", 3.4e38f, 1},
                        {"16 x -3.4e38", -3.4e38f, 16},
                        {"1 x 1e30", 1e30f, 1}}) {
    for (const float feedback : {0.25f, 1.0f}) {
      SCOPED_TRACE(std::string(c.Name) + " feedback " + std::to_string(feedback));
      void* effect = Stream(Float32(1), Float32(2), {{piBassMode, 1.0f}, {piFeedback, feedback}});
      std::vector<float> in = NoiseBuffer(4096, 0.5f, 3);
      for (int i = 0; i < c.Count; ++i) in[100 + i] = c.Value;
      std::vector<float> out;
      Run(effect, in, 1, out);
      for (float s : out) ASSERT_TRUE(std::isfinite(s));
      const std::vector<float> quiet = NoiseBuffer(4096, 0.5f, 4);
      for (int buffer = 0; buffer < 40; ++buffer) {
        Run(effect, quiet, 1, out);
        for (float s : out) ASSERT_TRUE(std::isfinite(s)) << "buffer " << buffer;
      }
      if (feedback < 1.0f) {
        // 160 000 frames later the huge pulse has died away.
        for (float s : out) ASSERT_LT(std::fabs(s), 10.0f);
      }
    }
  }
}

// Cutoff changes from a second thread while audio runs. Each buffer must run with one whole
// crossover design; a coefficient set mixed from two designs can be unstable, and its output
// then grew without bound and ended in NaN.
TEST_F(QuorvelExportMisuseTest, CutoffChangesRacingTheAudioKeepTheOutputBounded) {
  void* effect = Stream(Float32(1), Float32(2), {{piFeedback, 0.0f}});
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int i = 0; !done.load(std::memory_order_relaxed); ++i) {
      X.SetParameter(effect, piCutoff, (i & 1) != 0 ? 1.0f : 0.0f);
    }
  });
  const std::vector<float> in = NoiseBuffer(128, 1.0f, 5);
  std::vector<float> out(256);
  float peak = 0;
  for (int buffer = 0; buffer < 24000 && std::isfinite(peak); ++buffer) {
    std::int32_t count = 0;
    X.Transform(effect, in.data(), 128, out.data(), 0, &count);
    for (float s : out) peak = std::fabs(s) < peak ? peak : std::fabs(s);
  }
  done.store(true);
  changer.join();
  // Input within +-1, no feedback. Whole designs switched between 50 and 800 Hz from one frame
  // to the next give transients of a few tens; mixed sets ran away to 1e25 and NaN.
  EXPECT_LT(peak, 1000.0f);
}

}  // namespace
