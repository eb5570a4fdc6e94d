// The chorus as a host meets it: the library loaded by path, effects made and driven through the
// exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effect/ParameterTable.h"
#include "plugin/WaveFormat.h"
#include "tests/plugin/ExportsFixture.h"

namespace {

class QuorvelExportsTest : public TExportsFixture {
 protected:
  // Mono input only: the frame count is the sample count, and the output gets two samples per
  // frame. Sample must match the formats set on the effect, since the export takes untyped
  // buffers.
  template <typename Sample>
  std::vector<Sample> Run(void* effect, const std::vector<Sample>& in, std::int32_t* count) {
    std::vector<Sample> out(2 * in.size());
    EXPECT_EQ(
        X.Transform(effect, in.data(), static_cast<std::int32_t>(in.size()), out.data(), 0, count),
        0);
    return out;
  }
};

TEST_F(QuorvelExportsTest, NewEffectCarriesTheNineDefaults) {
  void* effect = NewEffect();
  ASSERT_NE(effect, nullptr);
  for (const TParamInfo& p : QuorvelParams)
    EXPECT_EQ(X.GetParameter(effect, p.Index), p.Default) << p.Symbol;
  EXPECT_EQ(X.CheckTransform(effect, Pcm16(1).data(), Pcm16(2).data()), -1);
  EXPECT_EQ(X.CheckTransform(effect, Pcm16(2).data(), Pcm16(1).data()), 0);
}

// 16-bit mono in, stereo out: the plain delay's impulse response, and the output count.
TEST_F(QuorvelExportsTest, SixteenBitImpulseThroughTheDelay) {
  void* effect = NewEffect();
  X.SetInputFormat(effect, Pcm16(1).data());
  X.SetOutputFormat(effect, Pcm16(2).data());
  // Mix 1 with no feedback, depth or bass mode leaves the dry sample and one echo, both at full
  // level. A delay of 0.1 puts the echo at frame 89; feedback would add another at 178, inside the
  // 200 frames checked.
  const std::pair<TParamIndex, float> settings[] = {{piBassMode, 0},    {piMix, 1},
                                                    {piFeedback, 0},    {piDepth, 0},
                                                    {piChannelMode, 0}, {piDelay, 0.1f}};
  for (const auto& [index, value] : settings) X.SetParameter(effect, index, value);
  std::vector<std::int16_t> in(200, 0);
  in[0] = 1000;
  std::int32_t count = 0;
  const std::vector<std::int16_t> out = Run(effect, in, &count);
  EXPECT_EQ(count, 400);
  for (std::size_t frame = 0; frame < in.size(); ++frame) {
    const std::int16_t expected = (frame == 0 || frame == 89) ? 1000 : 0;
    ASSERT_EQ(out[2 * frame], expected) << frame;
    ASSERT_EQ(out[2 * frame + 1], expected) << frame;
  }
}

// Two effects in one host: one's cutoff and audio leave the other's sound alone.
TEST_F(QuorvelExportsTest, EffectsDoNotShareTheCrossover) {
  std::vector<float> impulse(3000, 0.0f);
  impulse[0] = 1.0f;
  std::vector<float> noise(3000);
  // A repeating seven-step ramp from -0.3 to 0.3, the same on each run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = (i % 7) * 0.1f - 0.3f;

  // All three exist before any audio runs, so state shared between objects would be disturbed by
  // the second effect. The third is compared with the first, rather than the first run again,
  // because the first has already taken in an impulse.
  std::vector<void*> effects = {NewEffect(), NewEffect(), NewEffect()};
  for (void* e : effects) {
    X.SetInputFormat(e, Float32(1).data());
    X.SetOutputFormat(e, Float32(2).data());
  }
  std::int32_t count = 0;
  const std::vector<float> alone = Run(effects[0], impulse, &count);
  X.SetParameter(effects[1], piCutoff, 1.0f);
  Run(effects[1], noise, &count);
  EXPECT_EQ(Run(effects[2], impulse, &count), alone);
}

// The call still returns 0, so the count is what tells the host that nothing was processed. 17 and
// 3.0 are marks that reveal whether the count was stored and the output left alone.
TEST_F(QuorvelExportsTest, TransformBeforeAnyInputFormatStoresZero) {
  void* effect = NewEffect();
  std::vector<float> in(32, 0.5f);
  std::vector<float> out(64, 3.0f);
  std::int32_t count = 17;
  EXPECT_EQ(X.Transform(effect, in.data(), 32, out.data(), 0, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out, std::vector<float>(64, 3.0f));
}

}  // namespace
