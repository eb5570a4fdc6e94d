// The library's entry points as a host meets them: loaded by path, resolved by name.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/WaveFormat.h"
#include "tests/plugin/ExportsFixture.h"
#include "tests/plugin/FpuState.h"

namespace {

using ExportsTest = TExportsFixture;

// googletest builds a new fixture for each test, so no other export has been called through this X
// before; the version must not depend on an effect having been created.
TEST_F(ExportsTest, SdkVersionIsFourAsTheFirstCall) { EXPECT_EQ(X.DDXSDKVersion(), 4); }

// Export is both the symbol to resolve and the name of the generated test, so it must be a valid
// identifier and unique in the suite. Text is the whole string without its zero byte.
struct TTextCase {
  const char* Export;
  std::string Text;
};
void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.Export; }

class TextExportTest : public ExportsTest, public ::testing::WithParamInterface<TTextCase> {};

// The count leaves out the zero byte, so a caller needs room for count + 1 bytes. For "Quorvel" (7
// characters) a count of 3 gives "Quo" and a zero at index 3, a count of 7 writes 8 bytes, and a
// count of -1 writes just the zero at index 0.
TEST_P(TextExportTest, WritesAtMostCountCharactersAndOneZeroByte) {
  const auto text = FLibrary.Get<THostExports::TText>(GetParam().Export);
  const std::string& full = GetParam().Text;
  const auto length = static_cast<std::int32_t>(full.size());
  // The three counts around length bracket the exact fit. 200 is far longer than the texts yet
  // stays inside the 256-byte buffer, so filling up to count would show without overrunning the
  // array.
  for (const std::int32_t count : {3, 0, -1, INT_MIN, length - 1, length, length + 1, 200}) {
    SCOPED_TRACE("count " + std::to_string(count));
    constexpr unsigned char sentinel = 0xCC;
    std::array<unsigned char, 256> buffer;
    buffer.fill(sentinel);
    ASSERT_EQ(text(reinterpret_cast<char*>(buffer.data()), count), 0);
    // The sign is tested before the conversion to size_t; -1 would otherwise turn into a huge
    // value and min would pick the full length.
    const std::size_t copied = count <= 0 ? 0 : std::min<std::size_t>(full.size(), count);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + copied), full.substr(0, copied));
    EXPECT_EQ(buffer[copied], 0);
    // Starts just after the zero byte. Padding the rest of count with zeros, as strncpy does,
    // fails here.
    for (std::size_t i = copied + 1; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], sentinel) << "byte " << i << " written";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Identity, TextExportTest,
                         ::testing::Values(TTextCase{"DelphiEffectName", "Quorvel"},
                                           TTextCase{"DelphiEffectDesc", "Quorvil"},
                                           TTextCase{"DelphiEffectHelpFile", "quorvel.htm"},
                                           TTextCase{"DelphiPropertiesName", "Quorvel_Settings"}),
                         [](const auto& info) { return std::string(info.param.Export); });

TEST_F(ExportsTest, ClsidsAreWrittenAsSixteenGuidBytes) {
  // {5D2A7C4x-93F1-4B6E-8A15-2C6E0F9B3D70}: first group little-endian 32-bit, then two
  // little-endian 16-bit groups, then eight bytes as written.
  const std::array<unsigned char, 16> effect{0x40, 0x7C, 0x2A, 0x5D, 0xF1, 0x93, 0x6E, 0x4B,
                                             0x8A, 0x15, 0x2C, 0x6E, 0x0F, 0x9B, 0x3D, 0x70};
  // The two CLSIDs differ in the last hex digit of the first group. That group is stored low byte
  // first, so 5D2A7C41 differs from 5D2A7C40 in byte 0.
  std::array<unsigned char, 16> properties = effect;
  properties[0] = 0x41;
  const std::pair<THostExports::TClsid, std::array<unsigned char, 16>> cases[] = {
      {X.EffectCLSID, effect}, {X.PropertiesCLSID, properties}};
  for (const auto& [clsid, expected] : cases) {
    // Four bytes more than a GUID needs, so that a write past the end lands in the array and can
    // be seen.
    std::array<unsigned char, 20> buffer;
    buffer.fill(0xCC);
    ASSERT_EQ(clsid(buffer.data()), 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_EQ(buffer[16], 0xCC) << "wrote past the 16 bytes";
  }
}

TEST_F(ExportsTest, EffectsAreDistinctWithIndependentParameters) {
  void* a = NewEffect();
  void* b = NewEffect();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  std::array<float, 16> before;
  // The second effect is read before the first one is changed; storage shared between them would
  // show as a difference afterwards.
  for (std::int32_t i = 0; i < 16; ++i) before[i] = X.GetParameter(b, i);
  // The values run from 0.125 to 2.0 in steps of one eighth, which float holds exactly, so they
  // can be compared with ==. Those above 1.0 must come back unclamped.
  for (std::int32_t i = 0; i < 16; ++i) ASSERT_EQ(X.SetParameter(a, i, 0.125f * (i + 1)), 0);
  for (std::int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(X.GetParameter(a, i), 0.125f * (i + 1)) << "slot " << i;
    EXPECT_EQ(X.GetParameter(b, i), before[i]) << "slot " << i;
  }
}

TEST_F(ExportsTest, ParameterIndexOutsideTheSlotsWritesNothingAndReadsZero) {
  void* effect = NewEffect();
  for (std::int32_t i = 0; i < 16; ++i) X.SetParameter(effect, i, 0.5f);
  // 16 is the first index past the slots and -1 the last one before them; the extremes catch index
  // arithmetic that overflows.
  const std::int32_t outside[] = {-1, 16, 17, 1000, INT_MIN, INT_MAX};
  for (const std::int32_t index : outside) {
    // The answer is 0 for a valid index too, so it does not tell whether the value was stored; the
    // reads that follow do.
    EXPECT_EQ(X.SetParameter(effect, index, 0.75f), 0);
    EXPECT_EQ(X.GetParameter(effect, index), 0.0f) << "index " << index;
  }
  for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(X.GetParameter(effect, i), 0.5f) << "slot " << i;
  // The negotiated stream lies beside the slots and must be untouched as well.
  EXPECT_EQ(X.CheckInputFormat(effect, Float32(2).data()), -1);
}

// -1 means accepted and 0 refused. The same format is put to both sides, which is why mono is -1
// as input and 0 as output.
struct TFormatCase {
  const char* Name;
  TWaveFormat Format;
  std::int32_t AsInput;
  std::int32_t AsOutput;
};
void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

class FormatCheckTest : public ExportsTest, public ::testing::WithParamInterface<TFormatCase> {};

// The effect accepts mono or stereo in, stereo out, as 32-bit float or 16-bit PCM.
TEST_P(FormatCheckTest, AnswersForInputAndOutput) {
  void* effect = NewEffect();
  EXPECT_EQ(X.CheckInputFormat(effect, GetParam().Format.data()), GetParam().AsInput);
  EXPECT_EQ(X.CheckOutputFormat(effect, GetParam().Format.data()), GetParam().AsOutput);
}

// Tag and sample size have to match as a pair: the float tag with 16 bits is refused although each
// occurs in an accepted format. A channel count of 0x8001 is negative as a signed 16-bit number
// and has a low byte of 1, so a signed or truncated comparison would wrongly let it through.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatCheckTest,
    ::testing::Values(
        TFormatCase{"Float32Mono", Float32(1), -1, 0},
        TFormatCase{"Float32Stereo", Float32(2), -1, -1}, TFormatCase{"Pcm16Mono", Pcm16(1), -1, 0},
        TFormatCase{"Pcm16Stereo", Pcm16(2, 96000), -1, -1},
        TFormatCase{"Pcm8", MakeWaveFormat(TagPCM, 2, 44100, 8), 0, 0},
        TFormatCase{"Pcm24", MakeWaveFormat(TagPCM, 2, 44100, 24), 0, 0},
        TFormatCase{"Pcm32", MakeWaveFormat(TagPCM, 2, 44100, 32), 0, 0},
        TFormatCase{"Float64", MakeWaveFormat(TagFloat, 2, 44100, 64), 0, 0},
        TFormatCase{"FloatTagWith16Bits", MakeWaveFormat(TagFloat, 2, 44100, 16), 0, 0},
        TFormatCase{"Extensible", MakeWaveFormat(TagExtensible, 2, 44100, 32), 0, 0},
        TFormatCase{"NoChannels", Float32(0), 0, 0}, TFormatCase{"ThreeChannels", Float32(3), 0, 0},
        TFormatCase{"SixChannels", Pcm16(6), 0, 0},
        TFormatCase{"ChannelCountHighBit", Float32(0x8001), 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TTransformCase {
  const char* Name;
  TWaveFormat In;
  TWaveFormat Out;
  std::int32_t Expected;
};
void PrintTo(const TTransformCase& c, std::ostream* os) { *os << c.Name; }

class CheckTransformTest : public ExportsTest,
                           public ::testing::WithParamInterface<TTransformCase> {};

// No format is set on the effect first, so the answer has to come from the two formats passed in.
TEST_P(CheckTransformTest, AnswersForThePair) {
  void* effect = NewEffect();
  EXPECT_EQ(X.CheckTransform(effect, GetParam().In.data(), GetParam().Out.data()),
            GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CheckTransformTest,
    ::testing::Values(
        TTransformCase{"MonoToStereo", Float32(1), Float32(2), -1},
        TTransformCase{"StereoToStereo", Pcm16(2), Pcm16(2), -1},
        TTransformCase{"MonoToMono", Float32(1), Float32(1), 0},
        TTransformCase{"StereoToMono", Float32(2), Float32(1), 0},
        TTransformCase{"RatesDiffer", Float32(1, 44100), Float32(2, 48000), 0},
        TTransformCase{"KindsDiffer", Float32(2), Pcm16(2), 0},
        // Only the two kinds are compared with each other; the accepted kinds play no part.
        TTransformCase{"BothPcm8", MakeWaveFormat(TagPCM, 1, 22050, 8),
                       MakeWaveFormat(TagPCM, 2, 22050, 8), -1},
        TTransformCase{"ThreeChannelsIn", Float32(3), Float32(2), 0},
        TTransformCase{"NoChannelsOut", Float32(2), Float32(0), 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportsTest, GetMaxBufferSizeHandsBackTheSize) {
  void* effect = NewEffect();
  for (const std::int32_t size : {0, 1, 4096, -1, -65536, INT_MAX, INT_MIN}) {
    // A starting value that is not among the sizes, so an export that leaves the result alone
    // fails.
    std::int32_t result = 12345;
    EXPECT_EQ(X.GetMaxBufferSize(effect, size, &result), 0);
    EXPECT_EQ(result, size);
  }
}

TEST_F(ExportsTest, TransformGetsItsArgumentsInOrderAndIgnoresThePassThroughValue) {
  constexpr std::int32_t frames = 64;
  std::array<float, frames> input;
  // A sawtooth from 0 to 0.16 that restarts every 17 samples, so the input is neither silent nor
  // constant.
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = 0.01f * static_cast<float>(i % 17);
  std::vector<std::vector<float>> outputs;
  for (const std::int32_t passThrough : {0, -1, 0x12345678}) {
    // A new effect for each round: state left by an earlier run could change the output, and then
    // the rounds would differ by more than the pass-through value.
    void* effect = NewEffect();
    X.SetInputFormat(effect, Float32(1).data());
    X.SetOutputFormat(effect, Float32(2).data());
    // Four floats beyond the 128 of the stereo result act as a guard; index 128 is the first of
    // them.
    std::vector<float> output(frames * 2 + 4, 7.0f);
    std::int32_t count = -1;
    EXPECT_EQ(X.Transform(effect, input.data(), frames, output.data(), passThrough, &count), 0);
    // The count is in single samples, not frames: 64 mono frames in give 128 values out.
    EXPECT_EQ(count, frames * 2);
    EXPECT_EQ(output[frames * 2], 7.0f) << "wrote past the stereo frames";
    outputs.push_back(output);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(outputs[0], outputs[2]);
}

// Every export that takes an effect, called with none: nothing happens and the answer is 0.
TEST_F(ExportsTest, NilEffectIsIgnoredByEveryEffectExport) {
  const auto format = Float32(2);
  // Shared by GetMaxBufferSize and Transform and checked once after all the calls, so a write by
  // either one shows.
  std::int32_t result = 99;
  std::array<float, 8> samples{};
  EXPECT_EQ(X.FreeEffect(nullptr), 0);
  EXPECT_EQ(X.CheckInputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(X.CheckOutputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(X.CheckTransform(nullptr, format.data(), format.data()), 0);
  EXPECT_EQ(X.SetInputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(X.SetOutputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(X.GetMaxBufferSize(nullptr, 512, &result), 0);
  EXPECT_EQ(X.SetParameter(nullptr, 0, 0.5f), 0);
  EXPECT_EQ(X.GetParameter(nullptr, 0), 0.0f);
  EXPECT_EQ(X.Transform(nullptr, samples.data(), 2, samples.data(), 0, &result), 0);
  EXPECT_EQ(X.ConnectEditor(nullptr, nullptr), 0);
  EXPECT_EQ(X.FocusEditor(nullptr), 0);
  EXPECT_EQ(X.DestroyEditor(nullptr), 0);
  EXPECT_EQ(result, 99) << "an output pointer was written";
  EXPECT_EQ(samples, (std::array<float, 8>{})) << "the output buffer was written";
}

// No buffer to write into: the text, CLSID and buffer-size exports and Transform's output count
// are given a nil pointer, and write nothing (through address 0 or anywhere else).
TEST_F(ExportsTest, NilResultPointersAreNotWrittenThrough) {
  for (const auto text : {X.EffectName, X.EffectDesc, X.EffectHelpFile, X.PropertiesName}) {
    // Positive counts would copy text, while 0 and -1 would still write the zero byte into a real
    // buffer, so each kind needs the nil check.
    for (const std::int32_t count : {0, 5, 200, -1}) EXPECT_EQ(text(nullptr, count), 0);
  }
  EXPECT_EQ(X.EffectCLSID(nullptr), 0);
  EXPECT_EQ(X.PropertiesCLSID(nullptr), 0);

  void* effect = NewEffect();
  EXPECT_EQ(X.GetMaxBufferSize(effect, 512, nullptr), 0);
  X.SetInputFormat(effect, Float32(1).data());
  X.SetOutputFormat(effect, Float32(2).data());
  std::array<float, 8> in{0.5f, -0.5f, 0.25f, 0.0f}, out{};
  // With no frames and with four, since the count would be reported in both cases.
  for (const std::int32_t frames : {0, 4}) {
    EXPECT_EQ(X.Transform(effect, in.data(), frames, out.data(), 0, nullptr), 0) << frames;
  }
  std::int32_t count = -1;
  EXPECT_EQ(X.Transform(effect, in.data(), 4, out.data(), 0, &count), 0);
  EXPECT_EQ(count, 8) << "the effect still works afterwards";
}

#if defined(__i386__) || defined(__x86_64__)
// The parameter exports and Transform load the library's default control word with all six
// exceptions masked, whatever the host's thread had, and mask the same exceptions for SSE; the
// host's other SSE modes (here rounding toward zero) are what it had, also after processing.
TEST_F(ExportsTest, ParameterAndTransformExportsMaskFloatingPointExceptions) {
  using namespace testfpu;
  // Declared before any register is loaded, and destroyed when the test body ends, so TearDown
  // frees the effect under the original modes.
  const TSavedFpuState saved;
  const std::uint16_t atLoad = ControlWord();  // the library was loaded on this thread
  void* effect = NewEffect();
  X.SetInputFormat(effect, Float32(1).data());
  X.SetOutputFormat(effect, Float32(2).data());
  using TCall = void (*)(const THostExports&, void*);
  const std::pair<const char*, TCall> calls[] = {
      {"DelphiSetParameter", [](const THostExports& x, void* e) { x.SetParameter(e, 3, 0.25f); }},
      {"DelphiGetParameter", [](const THostExports& x, void* e) { x.GetParameter(e, 3); }},
      {"DelphiTransform",
       [](const THostExports& x, void* e) {
         static std::array<float, 64> in{}, out{};
         std::int32_t count = 0;
         x.Transform(e, in.data(), 32, out.data(), 0, &count);
       }},
      {"DelphiTransform of no frames",
       [](const THostExports& x, void* e) { x.Transform(e, nullptr, 0, nullptr, 0, nullptr); }},
  };
  constexpr std::uint32_t TowardZero = 0x6000;
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // Everything unmasked and the rounding mode changed: round toward zero.
    const std::uint32_t hostModes =
        (Mxcsr() & ~MxcsrExceptionMasks & ~MxcsrExceptionFlags) | TowardZero;
    // From here until both registers are reloaded below, exceptions may be unmasked and a
    // floating-point operation could trap, so just the call and the register reads stand between.
    LoadMxcsr(hostModes);
    LoadControlWord(static_cast<std::uint16_t>((atLoad & ~X87ExceptionMasks) | 0x0C00));
    call(X, effect);
    const std::uint16_t after = ControlWord();
    const std::uint32_t mxcsr = Mxcsr();
    LoadControlWord(atLoad);
    // Masks are back before the expectations run, as those may use floating point. Rounding toward
    // zero stays until the saved state is restored.
    LoadMxcsr(hostModes | MxcsrExceptionMasks);
    EXPECT_EQ(after & X87ExceptionMasks, X87ExceptionMasks);
    // The x87 rounding returns to its load-time value: with 0x037F at load the host's word is
    // 0x0F40, and the call must leave 0x0300 in these bits.
    EXPECT_EQ(after & X87PrecisionAndRounding, atLoad & X87PrecisionAndRounding);
    // SSE keeps the host's rounding instead: from 0x1F80 the host modes are 0x6000, and 0x7F80 is
    // expected. Flags are left out because calculations set them.
    EXPECT_EQ(mxcsr & ~MxcsrExceptionFlags, hostModes | MxcsrExceptionMasks);
  }
}

#endif

}  // namespace
