#pragma once
// Running the quorvel program, making small audio files, and rendering the same samples through
// the exports directly. The library is only ever loaded in forked children, so every reference
// render starts from a freshly loaded library, as each quorvel process does.
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "effect/ParameterTable.h"

namespace quorvel::test {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }
  // Every entry of the folder, hidden ones included.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path FPath;
};

struct TRunResult {
  int ExitCode = -1;  // 128 + signal when killed
  std::string Out;
  std::string Err;
};

struct TRunOptions {
  long MaxFileBytes = 0;        // RLIMIT_FSIZE of the child; 0 for none
  std::filesystem::path Stdin;  // the child's standard input; /dev/null when empty
  bool PipedStdout = false;     // standard output a pipe rather than a file
};

TRunResult RunQuorvel(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      TRunOptions options = {});

// A quorvel process left running, for tests that act on it while it works.
class TRunningQuorvel {
 public:
  TRunningQuorvel(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                  TRunOptions options = {});
  ~TRunningQuorvel();  // kills it if still running
  TRunningQuorvel(const TRunningQuorvel&) = delete;
  TRunningQuorvel& operator=(const TRunningQuorvel&) = delete;

  void Signal(int signal) const;
  TRunResult Wait();

 private:
  int FPid = -1;
  int FOut = -1;
  bool FOutIsPipe = false;
  int FErr = -1;
};

// Runs a bash script (with pipefail) in the folder, with $QUORVEL naming the program: for the
// pipelines people write, with other programs reading or writing quorvel's streams.
TRunResult RunShell(const std::string& script, const std::filesystem::path& cwd);

// Runs quorvel on a pseudo-terminal and returns all it printed there, for what only a terminal
// sees.
TRunResult RunQuorvelOnTerminal(const std::vector<std::string>& args,
                                const std::filesystem::path& cwd);

// Makes a named pipe and feeds a file's bytes into it from a thread, in chunks with pauses,
// stopping after `limit` bytes until Release; so a reader of the pipe can be caught mid-file.
class TPipeFeeder {
 public:
  TPipeFeeder(const std::filesystem::path& fifo, std::string bytes, std::size_t chunk,
              std::chrono::milliseconds pause, std::size_t limit = std::string::npos);
  ~TPipeFeeder();  // releases and joins
  void Release();

 private:
  std::filesystem::path FFifo;
  std::atomic<bool> FReleased{false};
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

std::string FileBytes(const std::filesystem::path& path);

// Interleaved samples as doubles at full scale 1, whatever the file holds.
struct TAudio {
  int Channels = 0;
  int SampleRate = 0;
  int Format = 0;  // libsndfile SF_FORMAT_* of the file
  std::vector<double> Samples;

  std::int64_t Frames() const { return Channels ? std::int64_t(Samples.size()) / Channels : 0; }
};

// A bass-like test signal: a few partials with a moving pitch, different in each channel.
std::vector<double> TestSignal(int channels, int sampleRate, std::int64_t frames);
void WriteAudio(const std::filesystem::path& path, int format, int channels, int sampleRate,
                const std::vector<double>& samples);
// 16-bit WAV of exactly these samples.
void WritePcm16(const std::filesystem::path& path, int channels, int sampleRate,
                const std::vector<std::int16_t>& samples);
TAudio ReadAudio(const std::filesystem::path& path);

enum class TFeed { Mix, Left, Right };

struct TReference {
  std::vector<float> Params;  // the nine values set through DelphiSetParameter
  int BufferFrames = 4096;
  std::int64_t TailFrames = 0;  // of silence after the file
  TFeed Feed = TFeed::Mix;      // what of a stereo file goes in: (L+R)/2, or one side
  bool Float = false;           // offer 32-bit float also for a 16-bit file
};

// Renders the file's samples through the exports of a freshly loaded library, offering 16-bit
// PCM for 16-bit files (unless asked for float) and 32-bit float otherwise, always one channel, and
// returns the interleaved stereo output at full scale 1.
std::vector<double> ReferenceRender(const std::filesystem::path& in, const TReference& reference);

// The effect's defaults, and the same with some values changed.
std::vector<float> Defaults();
std::vector<float> With(std::vector<float> params,
                        std::initializer_list<std::pair<TParamIndex, float>> changes);

// Same length and every sample within the tolerance; reports the first that is not.
void ExpectSamplesEqual(const std::vector<double>& actual, const std::vector<double>& expected,
                        double tolerance);

// The two peaks of a render's summary line, as printed ("-6.0 dBFS").
struct TSummaryPeaks {
  std::string In, Out;
};
TSummaryPeaks SummaryPeaks(const std::string& summary);
// A peak at full scale 1 as the summary prints it.
std::string Dbfs(double peak);
double PeakOf(const std::vector<double>& samples);

}  // namespace quorvel::test
