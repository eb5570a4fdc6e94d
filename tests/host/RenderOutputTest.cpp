// What quorvel render writes: the effect's samples in the file's own sample type at the asked
// gain, a summary whose peaks are those of the file, and the container the name asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// Runs the quorvel command on generated audio in a temporary directory and checks the file it
// writes together with what it prints. Each test writes its input, runs the command, asserts exit
// code 0 and then reads the output back, so a failed run stops before a missing file is opened.
// The sample tests compare against ReferenceRender of the same input file, with gain and clamping
// applied here. The parameterised suites take their cases from tables whose Args and expected
// values are written separately and have to be changed together. The remaining tests cover the
// printed gain advice, batch output and long file names.
struct TSampleCase {
  const char* Name;
  int InSubtype;
  double Level;  // of the test signal; above 1 in a float file drives the output past full scale
  std::vector<std::string> Args;
  int OutSubtype;
  double Gain;  // linear, as the --gain in Args
  // The effect is given floats (a 16-bit input whose output is not plain 16-bit at 0 dB).
  bool FloatPath;
  std::vector<float> Params = Defaults();  // as Args set them
};

// The cases using this also pass "bass-mode=off,channel-mode=mono" as text. The command works from
// the text and the reference from these values, so a change to one needs the same change to the
// other.
const std::vector<float> MonoNoBassMode = With(Defaults(), {{piBassMode, 0}, {piChannelMode, 0}});

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSampleCase. Failure messages then show the case's name rather than the bytes of the struct.
void PrintTo(const TSampleCase& c, std::ostream* os) { *os << c.Name; }

// The largest value an integer file holds, and its step; a float file has no ceiling.
struct TScale {
  double Bottom, Top, Step;
};
// Integer samples are read as code / 2^(bits-1), which makes the range lopsided: 16 bits run from
// -32768 / 32768 = -1.0 to 32767 / 32768 = 0.99997, one step short of 1.
TScale ScaleOf(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_16: return {-1.0, 1.0 - 1.0 / 32768, 1.0 / 32768};
    case SF_FORMAT_PCM_24: return {-1.0, 1.0 - 1.0 / (1 << 23), 1.0 / (1 << 23)};
    // The divisor is a double literal because 1 << 31 does not fit in a 32-bit int.
    case SF_FORMAT_PCM_32: return {-1.0, 1.0 - 1.0 / 2147483648.0, 1.0 / 2147483648.0};
    // Infinite bounds turn the clamp into a no-op, and the zero step asks for an exact match at
    // unity gain. A new integer subtype needs its own case above, or it would be treated like a
    // float file.
    default: return {-HUGE_VAL, HUGE_VAL, 0};
  }
}

class RenderSamples : public testing::TestWithParam<TSampleCase> {};

// The reference is rendered from in.wav as written, so rounding of the input to its own subtype
// affects both sides alike. Only what happens after the effect is recomputed here.
TEST_P(RenderSamples, FileHoldsTheEffectsOutputAndTheSummaryItsPeak) {
  const TSampleCase& c = GetParam();
  TTempDir dir;
  // The 12000 frames are repeated below, where the tail is worked out as whatever the output holds
  // beyond them.
  auto signal = TestSignal(1, 44100, 12000);
  for (auto& s : signal) s *= c.Level;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | c.InSubtype, 1, 44100, signal);
  std::vector<std::string> args{"render", "in.wav", "out.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  const TAudio out = ReadAudio(dir / "out.wav");
  EXPECT_EQ(out.Format & SF_FORMAT_SUBMASK, c.OutSubtype);
  const TScale scale = ScaleOf(c.OutSubtype);
  // The tail length comes from the output itself, so this test compares content and does not check
  // where the tail ends.
  auto expected = ReferenceRender(
      dir / "in.wav",
      {.Params = c.Params, .TailFrames = out.Frames() - 12000, .Float = c.FloatPath});
  // Gain comes before the clamp. An effect output of 1.5 at -6 dB becomes 1.5 * 0.501 = 0.75 and
  // fits into 16 bits; clamping first would give 0.50 and hide a render that saturated too early.
  for (auto& s : expected) s = std::clamp(s * c.Gain, scale.Bottom, scale.Top);
  // Rounding to the file's step, and float arithmetic for a gain.
  ExpectSamplesEqual(out.Samples, expected, scale.Step + (c.Gain != 1.0 ? 1e-6 : 0.0));
  // The peak is taken from the samples read back, thus after gain, saturation and rounding, and
  // the summary has to agree with that.
  EXPECT_EQ(SummaryPeaks(run.Out).Out, Dbfs(PeakOf(out.Samples))) << run.Out;
}

// Gain repeats the --gain of Args as a factor: -6 dB is 0.501 and 3 dB is 1.413. The lambda at the
// end makes Name part of the test's name, so names must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderSamples,
    testing::Values(
        TSampleCase{"Pcm16", SF_FORMAT_PCM_16, 0.9, {}, SF_FORMAT_PCM_16, 1.0, false},
        TSampleCase{"Pcm16ToFloat",
                    SF_FORMAT_PCM_16,
                    0.9,
                    {"--format", "float"},
                    SF_FORMAT_FLOAT,
                    1.0,
                    true},
        TSampleCase{"Pcm16ToDouble",
                    SF_FORMAT_PCM_16,
                    0.9,
                    {"--format", "double"},
                    SF_FORMAT_DOUBLE,
                    1.0,
                    true},
        TSampleCase{"Pcm16ToPcm24",
                    SF_FORMAT_PCM_16,
                    0.9,
                    {"--format", "pcm24"},
                    SF_FORMAT_PCM_24,
                    1.0,
                    true},
        // Louder than full scale out of the effect: a float file keeps what a 16-bit one cannot.
        TSampleCase{"LoudPcm16ToFloatStaysAboveFullScale",
                    SF_FORMAT_PCM_16,
                    0.99,
                    {"--format", "float", "--set", "bass-mode=off,channel-mode=mono"},
                    SF_FORMAT_FLOAT,
                    1.0,
                    true,
                    MonoNoBassMode},
        TSampleCase{"LoudFloatToPcm16Saturates",
                    SF_FORMAT_FLOAT,
                    1.6,
                    {"--format", "pcm16"},
                    SF_FORMAT_PCM_16,
                    1.0,
                    false},
        TSampleCase{
            "LoudFloatStaysAboveFullScale", SF_FORMAT_FLOAT, 1.6, {}, SF_FORMAT_FLOAT, 1.0, false},
        // The gain lowers what the effect gives, not a 16-bit output it already saturated.
        TSampleCase{"Pcm16AtMinus6dB",
                    SF_FORMAT_PCM_16,
                    0.99,
                    {"--gain", "-6", "--set", "bass-mode=off,channel-mode=mono"},
                    SF_FORMAT_PCM_16,
                    std::pow(10.0, -6.0 / 20),
                    true,
                    MonoNoBassMode},
        TSampleCase{"FloatToPcm32AtPlus3dB",
                    SF_FORMAT_FLOAT,
                    0.5,
                    {"--gain", "3", "--format", "pcm32"},
                    SF_FORMAT_PCM_32,
                    std::pow(10.0, 3.0 / 20),
                    false}),
    [](const testing::TestParamInfo<TSampleCase>& info) { return info.param.Name; });

// Renders twice: the first run clips and prints a gain, the second uses that gain. The result must
// stay under full scale yet come close to it, so a needlessly low suggestion fails too.
TEST(RenderGain, TheClippingNoteNamesAGainThatAvoidsIt) {
  TTempDir dir;
  auto signal = TestSignal(1, 44100, 12000);
  for (auto& s : signal) s *= 1.6;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, signal);
  const TRunResult loud =
      RunQuorvel({"render", "in.wav", "loud.wav", "--format", "pcm16"}, dir.Path());
  ASSERT_EQ(loud.ExitCode, 0) << loud.Err;
  // The searched text is 27 characters long, trailing space included. The offsets below rely on
  // that number, so rewording the note means changing both.
  const auto at = loud.Out.find("reached full scale, --gain ");
  ASSERT_NE(at, std::string::npos) << loud.Out;
  // Takes the characters from the end of the searched text up to the next space. Without a further
  // space the length becomes huge and substr returns the rest of the output.
  const std::string gain = loud.Out.substr(at + 27, loud.Out.find(' ', at + 27) - at - 27);
  EXPECT_LT(std::stod(gain), 0) << loud.Out;

  // The gain goes back as the very text that was printed, so its rounding is tested along with its
  // value.
  const TRunResult fitted = RunQuorvel(
      {"render", "in.wav", "fitted.wav", "--format", "pcm16", "--gain", gain}, dir.Path());
  ASSERT_EQ(fitted.ExitCode, 0) << fitted.Err;
  // The shorter phrase matches both wordings of the note, "reached full scale" and "goes above
  // full scale".
  EXPECT_EQ(fitted.Out.find("full scale"), std::string::npos) << fitted.Out;
  const double peak = PeakOf(ReadAudio(dir / "fitted.wav").Samples);
  // 32767 / 32768 is the highest 16-bit sample, so the strict comparison rejects an output with
  // even one sample at either limit.
  EXPECT_LT(peak, 32767.0 / 32768);
  // 0.95 is about -0.45 dBFS, which bounds how far the suggested gain may overshoot.
  EXPECT_GT(peak, 0.95) << "not much more than needed";
}

// A 16-bit input the effect takes above full scale: the note's gain is what the effect gave, so
// that rendering with it leaves the output unclipped, and a float file keeps the overs.
TEST(RenderGain, ASixteenBitInputTooLoudForTheEffectIsFittedByTheNotesGain) {
  TTempDir dir;
  auto signal = TestSignal(1, 44100, 12000);
  for (auto& s : signal) s *= 0.99;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, signal);
  // The same settings as MonoNoBassMode, which the reference below uses. Every render in this test
  // passes them.
  const std::vector<std::string> settings{"--set", "bass-mode=off,channel-mode=mono"};
  // The extra arguments follow the shared settings, so each run differs just in its output name
  // and those extras.
  auto render = [&](const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args{"render", "in.wav", out};
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return RunQuorvel(args, dir.Path());
  };
  // Gives the effect's output through the float path, without gain or clamp, at the length of the
  // file it is compared with. The caller passes that file's frame count, since tails may differ
  // between renders.
  const auto unclipped = [&](std::int64_t frames) {
    return ReferenceRender(dir / "in.wav",
                           {.Params = MonoNoBassMode, .TailFrames = frames - 12000, .Float = true});
  };

  const TRunResult loud = render("loud.wav", {});
  ASSERT_EQ(loud.ExitCode, 0) << loud.Err;
  const double wanted = PeakOf(unclipped(ReadAudio(dir / "loud.wav").Frames()));
  // At 1.2 the right gain is already -1.58 dB. A gain worked out from the saturated output would
  // be near 0 dB and so fall well outside the tolerance used below.
  ASSERT_GT(wanted, 1.2) << "the case needs an effect output well beyond full scale";
  const auto at = loud.Out.find("reached full scale, --gain ");
  ASSERT_NE(at, std::string::npos) << loud.Out;
  const std::string gain = loud.Out.substr(at + 27, loud.Out.find(' ', at + 27) - at - 27);
  // The tolerance leaves room for a gain printed with few decimals. For a peak of 1.5 the exact
  // value is -3.52 dB, and -3.63 to -3.41 would pass.
  EXPECT_NEAR(std::stod(gain), -20 * std::log10(wanted), 0.11) << loud.Out;

  const TRunResult fitted = render("fitted.wav", {"--gain", gain});
  ASSERT_EQ(fitted.ExitCode, 0) << fitted.Err;
  EXPECT_EQ(fitted.Out.find("full scale"), std::string::npos) << fitted.Out;
  const TAudio out = ReadAudio(dir / "fitted.wav");
  auto expected = unclipped(out.Frames());
  // There is no clamp here, unlike in RenderSamples: a sample cut off at full scale by more than
  // the tolerance shows up as a difference.
  for (auto& s : expected) s *= std::pow(10.0, std::stod(gain) / 20);
  // One 16-bit step for rounding, about 3.1e-5, plus a little for float arithmetic in the gain.
  ExpectSamplesEqual(out.Samples, expected, 1.0 / 32768 + 1e-6);
  EXPECT_GT(PeakOf(out.Samples), 0.95);

  // Read from a stream, the input cannot be gone through again to learn the peak.
  const TRunResult piped = RunQuorvel({"render", "-", "piped.wav", settings[0], settings[1]},
                                      dir.Path(), {.Stdin = dir / "in.wav"});
  ASSERT_EQ(piped.ExitCode, 0) << piped.Err;
  // Clipping is no error for a stream either: the exit code stays 0, and the note advises a
  // negative gain without giving a figure.
  EXPECT_NE(piped.Out.find("; the output reached full scale (by how much is not known for a "
                           "stream: a --gain below 0 dB lowers it)"),
            std::string::npos)
      << piped.Out;

  const TRunResult asFloat = render("float.wav", {"--format", "float"});
  ASSERT_EQ(asFloat.ExitCode, 0) << asFloat.Err;
  // The float file's peak must equal the reference peak that loud.wav had to cut, which shows that
  // the overs survive.
  EXPECT_NEAR(PeakOf(ReadAudio(dir / "float.wav").Samples), wanted, 1e-6);
  EXPECT_NE(asFloat.Out.find("goes above full scale"), std::string::npos) << asFloat.Out;
}

// One output name or --type, with the container, subtype and rate expected when the file is read
// back.
struct TContainerCase {
  const char* Name;
  std::vector<std::string> Args;  // after IN
  const char* Written;
  int SampleRate;
  int Format;  // major and subtype read back
};

void PrintTo(const TContainerCase& c, std::ostream* os) { *os << c.Name; }

// Adds nothing to the base class; it gives TEST_P a suite name and the parameter type.
class RenderContainers : public testing::TestWithParam<TContainerCase> {};

TEST_P(RenderContainers, TheFileIsWhatItsNameSays) {
  const TContainerCase& c = GetParam();
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.SampleRate,
             TestSignal(1, c.SampleRate, c.SampleRate / 2));
  std::vector<std::string> args{"render", "in.wav"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult run = RunQuorvel(args, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const TAudio out = ReadAudio(dir / c.Written);
  // The masks drop the byte order bits that libsndfile keeps in the same integer.
  EXPECT_EQ(out.Format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.Format);
  // The input is mono, and the output is stereo in each container.
  EXPECT_EQ(out.Channels, 2);
  // Opus takes only some rates: 44.1 kHz comes out resampled to 48 kHz.
  const bool resampled = (c.Format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS && c.SampleRate != 48000;
  EXPECT_EQ(out.SampleRate, resampled ? 48000 : c.SampleRate);
  // Checks both directions: the note must be there when the rate changed and absent otherwise. The
  // text names 44100, so an Opus case at another input rate would need its own wording.
  EXPECT_EQ(run.Out.find("resampled from 44100 to 48000 Hz") != std::string::npos, resampled)
      << run.Out;
  // At 44100 Hz the input is 22050 frames, so more than 20050 must come back. There is no upper
  // bound because the tail adds to the length.
  EXPECT_GT(out.Frames(), out.SampleRate / 2 - 2000) << "the whole input, give or take a codec";
  EXPECT_GT(PeakOf(out.Samples), 0.1) << "sound, not silence";
}

// The input is 16-bit throughout, so the PCM_16 expectations also show the sample type carried
// over. OUT.AU checks that the extension's case does not matter, and "take" that --type adds no
// extension to the name.
INSTANTIATE_TEST_SUITE_P(
    Names, RenderContainers,
    testing::Values(
        TContainerCase{
            "Mp3", {"out.mp3"}, "out.mp3", 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        TContainerCase{
            "OggVorbis", {"out.ogg"}, "out.ogg", 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        TContainerCase{"Opus", {"out.opus"}, "out.opus", 48000, SF_FORMAT_OGG | SF_FORMAT_OPUS},
        TContainerCase{
            "OpusFrom44k", {"out.opus"}, "out.opus", 44100, SF_FORMAT_OGG | SF_FORMAT_OPUS},
        TContainerCase{
            "AuInCapitals", {"OUT.AU"}, "OUT.AU", 44100, SF_FORMAT_AU | SF_FORMAT_PCM_16},
        TContainerCase{"Caf", {"out.caf"}, "out.caf", 44100, SF_FORMAT_CAF | SF_FORMAT_PCM_16},
        TContainerCase{"AiffFloat",
                       {"out.aiff", "--format", "float"},
                       "out.aiff",
                       44100,
                       SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        TContainerCase{"TypeWithoutExtension",
                       {"take", "--type", "flac"},
                       "take",
                       44100,
                       SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
    [](const testing::TestParamInfo<TContainerCase>& info) { return info.param.Name; });

// Without --format the output keeps the input's samples where its container can; where it cannot
// (an MP3's, a float file's into FLAC) it takes the nearest the container holds, and says so.
struct TEncodingCase {
  const char* Name;
  int InFormat;
  const char* Out;
  int OutSubtype;
  const char* Note;  // in the summary; empty: none
};

// Serves TEncodingCase as the overloads above serve their types.
void PrintTo(const TEncodingCase& c, std::ostream* os) { *os << c.Name; }

class RenderEncodings : public testing::TestWithParam<TEncodingCase> {};

TEST_P(RenderEncodings, TheContainerHoldsWhatIsWritten) {
  const TEncodingCase& c = GetParam();
  TTempDir dir;
  // The .bin extension says nothing about the format, so the command has to recognise the input by
  // its content.
  const auto in = dir / "in.bin";
  WriteAudio(in, c.InFormat, 1, 44100, TestSignal(1, 44100, 22050));
  // With no tail the output should be as long as the decoded input, which the last check relies
  // on.
  const TRunResult run = RunQuorvel({"render", "in.bin", c.Out, "--tail", "0"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const TAudio out = ReadAudio(dir / c.Out);
  EXPECT_EQ(out.Format & SF_FORMAT_SUBMASK, c.OutSubtype);
  if (*c.Note == '\0') {
    // "written as" opens the note, so its absence means that no change of sample type was
    // reported.
    EXPECT_EQ(run.Out.find("written as"), std::string::npos) << run.Out;
  } else {
    EXPECT_NE(run.Out.find(c.Note), std::string::npos) << run.Out;
  }
  // A lossy codec may pad or trim, so the length to expect is that of the decoded input and not
  // the 22050 frames generated.
  const TAudio decoded = ReadAudio(in);
  EXPECT_GT(PeakOf(out.Samples), 0.1);
  EXPECT_NEAR(double(out.Frames()), double(decoded.Frames()), 2.0);
}

// The first case pins the whole sentence, the others just a telling part. Lossy inputs and float
// into FLAC end up as 24-bit; the last two cases keep their subtype and expect no note.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RenderEncodings,
    testing::Values(
        TEncodingCase{"Mp3IntoWav", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.wav",
                      SF_FORMAT_PCM_24,
                      "; written as Signed 24 bit PCM: WAV (Microsoft) does not keep the input's "
                      "MPEG Layer III (--format chooses)"},
        TEncodingCase{"Mp3IntoFlac", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "out.flac",
                      SF_FORMAT_PCM_24, "written as Signed 24 bit PCM"},
        TEncodingCase{"VorbisIntoAiff", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.aiff",
                      SF_FORMAT_PCM_24, "written as Signed 24 bit PCM"},
        TEncodingCase{"FloatIntoFlac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac",
                      SF_FORMAT_PCM_24, "does not keep the input's 32 bit float"},
        TEncodingCase{"FloatKeptInWav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.wav", SF_FORMAT_FLOAT,
                      ""},
        TEncodingCase{"Pcm16KeptInFlac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.flac",
                      SF_FORMAT_PCM_16, ""}),
    [](const testing::TestParamInfo<TEncodingCase>& info) { return info.param.Name; });

// With --out-dir, --type names the outputs' container and so their extension.
TEST(RenderBatch, TypeChangesTheContainerOfEveryOutput) {
  TTempDir dir;
  // Just the input directory is made here; the output directory x is left for the command to
  // create.
  std::filesystem::create_directory(dir / "takes");
  for (const char* name : {"takes/one.wav", "takes/two.wav"}) {
    WriteAudio(dir / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, TestSignal(1, 44100, 4410));
  }
  const TRunResult run = RunQuorvel(
      {"render", "takes/one.wav", "takes/two.wav", "--out-dir", "x", "--type", "flac"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  for (const char* name : {"x/one.flac", "x/two.flac"}) {
    const TAudio out = ReadAudio(dir / name);
    EXPECT_EQ(out.Format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC) << name;
  }
  // The new extension must replace .wav, with no second output left under the input's own name.
  EXPECT_FALSE(std::filesystem::exists(dir / "x" / "one.wav"));
  EXPECT_NE(run.Out.find("takes/one.wav -> x/one.flac"), std::string::npos) << run.Out;
}

// The temporary file beside the output keeps within the file system's limit on a name's length,
// also where that cuts into a character of several bytes.
TEST(RenderNames, OutputNamesUpToTheLimitAreWritten) {
  TTempDir dir;
  WriteAudio(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
             TestSignal(1, 44100, 4410));
  // Grows by two bytes a turn and stops at exactly 250, which is 125 characters. With the
  // extension the name is 254 bytes long.
  std::string accented;
  while (accented.size() < 250) accented += "\xc3\xa9";  // é
  // The names are 242, 250, 255 and 254 bytes long. 255 bytes is the usual limit for one name, so
  // a suffix simply appended for a temporary file would not fit the longest ones.
  for (const std::string& name : {std::string(238, 'a') + ".wav", std::string(246, 'b') + ".wav",
                                  std::string(251, 'c') + ".wav", accented + ".wav"}) {
    const TRunResult run = RunQuorvel({"-q", "render", "in.wav", name}, dir.Path());
    EXPECT_EQ(run.ExitCode, 0) << name.size() << " bytes: " << run.Err;
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name.size();
  }
  // Runs after all four renders, so a temporary file left by any of them is found.
  for (const std::string& entry : dir.Entries()) {
    EXPECT_EQ(entry.find(".part-"), std::string::npos) << "left behind: " << entry;
  }
}

}  // namespace
}  // namespace quorvel::test
