/*
 * Runs the quorvel program as a real process for the tests and gives them something independent to
 * compare it with: ReferenceRender loads the effect library in a forked child and drives its
 * exports directly. Children write to in-memory files that are read once they have exited, except
 * that a piped stdout or a terminal is read while the child runs. The other helpers make temporary
 * directories, feed named pipes at a set pace, and write, read and compare audio. A failed setup
 * in the parent throws, while a child reports through its exit status.
 */
#include "tests/host/HostTestSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace quorvel::test {
namespace {

// The file has no path to clean up. Close-on-exec keeps this descriptor out of the started
// program, which gets only the copies dup2 makes, as those do not inherit the flag.
int AnonymousFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  return fd;
}

// Takes over the descriptor and closes it, so it can be read this way once. The rewind is needed
// because a forked child shares the file offset, which its writes have moved to the end.
std::string ReadAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(fd);
  return text;
}

// Gives the status as a shell does: the exit code, or 128 plus the signal, so a child ended by
// SIGKILL (9) reads as 137.
int WaitFor(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so it is taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The record as a host lays it out, independently of the program's own builder.
#pragma pack(push, 1)
struct TWaveFormatEx {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
  // Size of the extra format data after the record: none here.
  std::uint16_t cbSize;
};
#pragma pack(pop)
// Without the packing the compiler would pad the record to 20 bytes.
static_assert(sizeof(TWaveFormatEx) == 18);

// Tag 1 is integer PCM and 3 is IEEE float. For 16-bit stereo at 44100 Hz the block is 4 bytes and
// the rate 176400 bytes a second.
TWaveFormatEx Format(bool pcm16, int channels, int rate) {
  const std::uint16_t bits = pcm16 ? 16 : 32;
  const auto align = static_cast<std::uint16_t>(channels * bits / 8);
  return {static_cast<std::uint16_t>(pcm16 ? 1 : 3),
          static_cast<std::uint16_t>(channels),
          static_cast<std::uint32_t>(rate),
          static_cast<std::uint32_t>(rate) * align,
          align,
          bits,
          0};
}

// Only for the forked child: a missing export ends the process with status 3. The cast is
// unchecked, so the type the caller names must match the export.
template <typename Fn>
Fn Symbol(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "missing export %s\n", name);
    _exit(3);
  }
  return reinterpret_cast<Fn>(symbol);
}

// Runs in the forked child: everything through raw exports, output doubles to the descriptor.
[[noreturn]] void RenderInChild(const std::filesystem::path& in, const TReference& reference,
                                int outFd) {
  // Loaded in the child only, so a crash in the library shows up as a failed status and does not
  // end the tests.
  void* library = dlopen(QUORVEL_TEST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    _exit(2);
  }
  auto create = Symbol<void* (*)()>(library, "DelphiCreateEffect");
  auto freeEffect = Symbol<std::int32_t (*)(void*)>(library, "DelphiFreeEffect");
  auto setIn = Symbol<std::int32_t (*)(void*, const void*)>(library, "DelphiSetInputFormat");
  auto setOut = Symbol<std::int32_t (*)(void*, const void*)>(library, "DelphiSetOutputFormat");
  auto setParam =
      Symbol<std::int32_t (*)(void*, std::int32_t, float)>(library, "DelphiSetParameter");
  auto transform = Symbol<std::int32_t (*)(void*, const void*, std::int32_t, void*, std::int32_t,
                                           std::int32_t*)>(library, "DelphiTransform");

  SF_INFO info{};
  SNDFILE* file = sf_open(in.c_str(), SFM_READ, &info);
  if (file == nullptr) _exit(4);
  // The 16-bit path needs a 16-bit file and no request for float. Any other file is read as float,
  // with integer samples scaled to the range -1 to 1.
  const bool pcm16 = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && !reference.Float;
  // The effect gets mono and gives stereo however many channels the file has; the Feed switch
  // below makes the mono signal.
  const TWaveFormatEx inFormat = Format(pcm16, 1, info.samplerate);
  const TWaveFormatEx outFormat = Format(pcm16, 2, info.samplerate);

  void* effect = create();
  setIn(effect, &inFormat);
  setOut(effect, &outFormat);
  // A value's position in Params is its parameter number.
  for (std::size_t i = 0; i < reference.Params.size(); ++i) {
    setParam(effect, static_cast<std::int32_t>(i), reference.Params[i]);
  }
  const int n = reference.BufferFrames;
  const int channels = info.channels;
  // The file buffers hold interleaved frames of all the file's channels, the input buffers one
  // channel and the output buffers two.
  std::vector<std::int16_t> file16(std::size_t(n) * channels), in16(n), out16(std::size_t(n) * 2);
  std::vector<float> fileF(file16.size()), inF(n), outF(out16.size());
  std::vector<double> result;
  std::int64_t tailLeft = reference.TailFrames;
  // A short read does not start the tail; only an empty one does. With 6000 frames and buffers of
  // 4096, the effect gets 4096 frames, then 1904, and then the tail in buffers of its own.
  for (bool ended = false;;) {
    std::int32_t frames = 0;
    if (!ended) {
      frames = static_cast<std::int32_t>(pcm16 ? sf_readf_short(file, file16.data(), n)
                                               : sf_readf_float(file, fileF.data(), n));
      ended = frames <= 0;
    }
    if (ended) {  // the tail: silence
      frames = static_cast<std::int32_t>(std::min<std::int64_t>(n, tailLeft));
      tailLeft -= frames;
      std::fill(file16.begin(), file16.end(), 0);
      std::fill(fileF.begin(), fileF.end(), 0.0f);
    }
    // Reached with 0 once the tail is used up, or at once if there is none.
    if (frames <= 0) break;
    for (int i = 0; i < frames; ++i) {
      // In a mono file both indices name the same sample, so the choice of feed makes no
      // difference.
      const std::size_t l = std::size_t(i) * channels, r = channels > 1 ? l + 1 : l;
      switch (reference.Feed) {
        case TFeed::Left: in16[i] = file16[l], inF[i] = fileF[l]; break;
        case TFeed::Right: in16[i] = file16[r], inF[i] = fileF[r]; break;
        case TFeed::Mix:
          // The sum is formed as int and cannot overflow. Division drops the fraction toward zero:
          // -3 and 0 give -1.
          in16[i] = static_cast<std::int16_t>((file16[l] + file16[r]) / 2);
          inF[i] = 0.5f * (fileF[l] + fileF[r]);
          break;
      }
    }
    std::int32_t count = 0;
    if (pcm16) {
      transform(effect, in16.data(), frames, out16.data(), 0, &count);
      // Dividing by 32768 gives the scale libsndfile uses for doubles, so the result compares
      // directly with what ReadAudio returns.
      for (int i = 0; i < frames * 2; ++i) result.push_back(out16[i] / 32768.0);
    } else {
      transform(effect, inF.data(), frames, outF.data(), 0, &count);
      for (int i = 0; i < frames * 2; ++i) result.push_back(outF[i]);
    }
  }
  freeEffect(effect);
  sf_close(file);
  const auto bytes = result.size() * sizeof(double);
  // A partial write ends with status 5, so a truncated render is not taken for a whole one.
  if (write(outFd, result.data(), bytes) != static_cast<ssize_t>(bytes)) _exit(5);
  // _exit keeps the child from running the exit handlers it inherited from the test process.
  _exit(0);
}

}  // namespace

TTempDir::TTempDir() {
  // mkdtemp replaces the X's in place, so this must be a writable string, and it holds the real
  // name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-host-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TTempDir::~TTempDir() {
  // With an error code remove_all reports failure without throwing a filesystem error, which would
  // end the process from a destructor.
  std::error_code error;
  std::filesystem::remove_all(FPath, error);
}

std::vector<std::string> TTempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FPath)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

TRunningQuorvel::TRunningQuorvel(const std::vector<std::string>& args,
                                 const std::filesystem::path& cwd, TRunOptions options) {
  std::vector<std::string> argvStrings{QUORVEL_CLI_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  // The pointers lead into argvStrings, which must stay unchanged until execv. The null at the end
  // marks where the arguments stop.
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2] = {-1, -1};
  if (options.PipedStdout) {
    // Close-on-exec drops the child's spare ends at execv, so the program does not hold open the
    // read end of its own output pipe.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    FOut = outPipe[0];
    FOutIsPipe = true;
  } else {
    FOut = AnonymousFile("stdout");
  }
  FErr = AnonymousFile("stderr");
  // Leaves no buffered output for the child to inherit.
  std::fflush(nullptr);
  FPid = fork();
  if (FPid == 0) {
    const int in = open(options.Stdin.empty() ? "/dev/null" : options.Stdin.c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(options.PipedStdout ? outPipe[1] : FOut, STDOUT_FILENO);
    dup2(FErr, STDERR_FILENO);
    // As in a shell, 126 and 127 report a start that failed: here the directory could not be
    // entered, below the program could not be run.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // An ignored SIGPIPE survives fork and execv, and TPipeFeeder ignores it in the test process.
    // The program is to start with the default.
    std::signal(SIGPIPE, SIG_DFL);
    // The limit and the ignored signal both carry over into the program.
    if (options.MaxFileBytes > 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      const rlimit limit{static_cast<rlim_t>(options.MaxFileBytes),
                         static_cast<rlim_t>(options.MaxFileBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held the write end too, the read in Wait would never meet the end of the
  // output.
  if (options.PipedStdout) close(outPipe[1]);
}

TRunningQuorvel::~TRunningQuorvel() {
  // Still positive only if Wait was not called: the child is then killed and reaped, and its
  // descriptors are closed.
  if (FPid > 0) {
    kill(FPid, SIGKILL);
    Wait();
  }
}

// Only before Wait, which sets FPid to -1; kill takes that as every process it may signal.
void TRunningQuorvel::Signal(int signal) const { kill(FPid, signal); }

// To be called once, as it closes both descriptors and gives up the process id.
TRunResult TRunningQuorvel::Wait() {
  TRunResult result;
  if (FOutIsPipe) {
    // Drained before waiting, or a child with much to say would block on the full pipe.
    char buffer[65536];
    for (ssize_t n; (n = read(FOut, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
      if (n > 0) result.Out.append(buffer, std::size_t(n));
    }
    close(FOut);
  }
  result.ExitCode = WaitFor(FPid);
  FPid = -1;
  // Read after the exit, when all the output is there.
  if (!FOutIsPipe) result.Out = ReadAll(FOut);
  result.Err = ReadAll(FErr);
  return result;
}

TRunResult RunQuorvel(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      TRunOptions options) {
  return TRunningQuorvel(args, cwd, options).Wait();
}

// Runs a bash script in which $QUORVEL is the program's path. With pipefail a failure in any stage
// of a pipeline shows in the exit code, not just one in the last.
TRunResult RunShell(const std::string& script, const std::filesystem::path& cwd) {
  const int out = AnonymousFile("stdout");
  const int err = AnonymousFile("stderr");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::signal(SIGPIPE, SIG_DFL);
    setenv("QUORVEL", QUORVEL_CLI_PATH, 1);
    execl("/bin/bash", "bash", "-o", "pipefail", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  TRunResult result;
  result.ExitCode = WaitFor(pid);
  result.Out = ReadAll(out);
  result.Err = ReadAll(err);
  return result;
}

TRunResult RunQuorvelOnTerminal(const std::vector<std::string>& args,
                                const std::filesystem::path& cwd) {
  std::vector<std::string> argvStrings{QUORVEL_CLI_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  int terminal = -1;
  // The new terminal becomes the child's stdin, stdout and stderr. Both outputs therefore arrive
  // mixed in Out, and Err stays empty.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TRunResult result;
  char buffer[4096];
  // Reading ends with EIO once the child has closed its side.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
    if (n > 0) result.Out.append(buffer, std::size_t(n));
  }
  close(terminal);
  result.ExitCode = WaitFor(pid);
  return result;
}

// The pipe exists when the constructor returns. It is opened in the thread, because opening for
// writing blocks until a reader comes. FDone is set on both ways out, as the destructor waits for
// it.
TPipeFeeder::TPipeFeeder(const std::filesystem::path& fifo, std::string bytes, std::size_t chunk,
                         std::chrono::milliseconds pause, std::size_t limit)
    : FFifo(fifo) {
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  std::signal(SIGPIPE, SIG_IGN);  // a reader that dies must not take the test with it
  FThread = std::thread([this, fifo, bytes = std::move(bytes), chunk, pause, limit] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) {
      FDone = true;
      return;
    }
    for (std::size_t at = 0; at < bytes.size() && !FReleased;) {
      // At the limit the pipe stays open but silent, so the reader sees neither data nor an end
      // until Release.
      if (at >= limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      // With 2500 bytes, a chunk of 1000 and a limit of 1200, it offers 1000 bytes, then 200, and
      // then holds.
      const std::size_t n = std::min({chunk, bytes.size() - at, limit - at});
      const ssize_t written = write(fd, bytes.data() + at, n);
      if (written <= 0) break;
      at += std::size_t(written);
      std::this_thread::sleep_for(pause);
    }
    close(fd);
    FDone = true;
  });
}

TPipeFeeder::~TPipeFeeder() {
  Release();
  // Opening the read end unblocks a feeder still waiting for its reader; draining it unblocks one
  // caught in a write to a full pipe whose reader has gone. The feeder then sees the release.
  const int fd = open(FFifo.c_str(), O_RDONLY | O_NONBLOCK);
  char sink[65536];
  // Keeps draining until the thread is finished, since a join before that could wait on a blocked
  // write.
  while (!FDone) {
    if (fd >= 0 && read(fd, sink, sizeof sink) > 0) continue;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FThread.join();
  if (fd >= 0) close(fd);
}

// The feeder stops at its next check and closes the pipe; bytes not yet sent are dropped.
void TPipeFeeder::Release() { FReleased = true; }

// A file that cannot be opened gives an empty string, just like an empty file.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The same arguments give the same samples. The amplitudes add up to 0.85, so the signal stays
// below full scale.
std::vector<double> TestSignal(int channels, int sampleRate, std::int64_t frames) {
  std::vector<double> samples;
  samples.reserve(std::size_t(frames) * channels);
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = double(i) / sampleRate;
    const double freq = 55.0 * (1.0 + 0.5 * std::sin(2 * M_PI * 0.7 * t));
    // The phase is summed step by step, so the pitch glides between 27.5 and 82.5 Hz without jumps
    // in the wave.
    phase += 2 * M_PI * freq / sampleRate;
    for (int c = 0; c < channels; ++c) {
      const double h =
          0.5 * std::sin(phase) + 0.25 * std::sin(3 * phase + c) + 0.1 * std::sin(7.3 * phase);
      samples.push_back(c == 0 ? h : -0.6 * h);
    }
  }
  return samples;
}

void WriteAudio(const std::filesystem::path& path, int format, int channels, int sampleRate,
                const std::vector<double>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  // Counted in frames: 12000 stereo samples are 6000.
  sf_writef_double(file, samples.data(), sf_count_t(samples.size()) / channels);
  sf_close(file);
}

// Takes the integers as they are, with no scaling from double, for tests that need exact sample
// values.
void WritePcm16(const std::filesystem::path& path, int channels, int sampleRate,
                const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  sf_writef_short(file, samples.data(), sf_count_t(samples.size()) / channels);
  sf_close(file);
}

TAudio ReadAudio(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path.string());
  TAudio audio;
  audio.Channels = info.channels;
  audio.SampleRate = info.samplerate;
  audio.Format = info.format;
  // A stream's length may be unknown: read to the end.
  std::vector<double> chunk(std::size_t(4096) * info.channels);
  for (sf_count_t n; (n = sf_readf_double(file, chunk.data(), 4096)) > 0;) {
    // n counts frames, so n times the channels is the number of values read.
    audio.Samples.insert(audio.Samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
  }
  sf_close(file);
  return audio;
}

// Returns interleaved stereo. A status in the error tells the cause: 2 the library did not load, 3
// an export is missing, 4 the input cannot be read, 5 the result was not written whole.
std::vector<double> ReferenceRender(const std::filesystem::path& in, const TReference& reference) {
  const int outFd = AnonymousFile("reference");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    RenderInChild(in, reference, outFd);
  }
  const int status = WaitFor(pid);
  if (status != 0) {
    close(outFd);
    throw std::runtime_error("reference render failed with status " + std::to_string(status));
  }
  const std::string bytes = ReadAll(outFd);
  std::vector<double> samples(bytes.size() / sizeof(double));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(double));
  return samples;
}

std::vector<float> Defaults() {
  std::vector<float> params;
  for (const auto& info : QuorvelParams) params.push_back(info.Default);
  return params;
}

// Works on a copy, so the caller's vector stays as it was.
std::vector<float> With(std::vector<float> params,
                        std::initializer_list<std::pair<TParamIndex, float>> changes) {
  for (const auto& [index, value] : changes) params[index] = value;
  return params;
}

void ExpectSamplesEqual(const std::vector<double>& actual, const std::vector<double>& expected,
                        double tolerance) {
  // Returns on unequal sizes, before the loop could index past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t mismatches = 0, first = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Written as a negated comparison so that a NaN counts as a mismatch. Only the first index is
    // kept, which gives one failure message for the whole render.
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance) && mismatches++ == 0) first = i;
  }
  EXPECT_EQ(mismatches, 0u) << "first at sample " << first << ": " << actual[first] << " vs "
                            << expected[first];
}

// A summary without the peaks gives a default result. From "peak in -6.0 dBFS, out -3.1 dBFS" come
// "-6.0 dBFS" and "-3.1 dBFS".
TSummaryPeaks SummaryPeaks(const std::string& summary) {
  static const std::regex peaks(R"(peak in (\S+ dBFS), out (\S+ dBFS))");
  std::smatch match;
  if (!std::regex_search(summary, match, peaks)) return {};
  return {match[1].str(), match[2].str()};
}

// A peak of 0.5 gives "-6.0 dBFS"; silence is handled apart, as its logarithm is not finite.
std::string Dbfs(double peak) {
  if (peak <= 0) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(peak));
  return text;
}

// No samples give 0. A NaN is passed over, because max keeps its first argument when the
// comparison fails.
double PeakOf(const std::vector<double>& samples) {
  double peak = 0;
  for (const double s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace quorvel::test
