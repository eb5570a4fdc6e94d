/*
 * Sends blocks of audio frames through libsndfile either to a temporary file or to standard
 * output. Float blocks pass through a sample rate converter first when the incoming rate differs
 * from the file's. Each write goes through one check that turns a short count or a failed flush
 * into a TUsageError. Commit must come last: without it the converter's tail is not written and
 * the temporary file is not committed.
 */
#include "host/AudioWriter.h"

#include <samplerate.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/UsageError.h"

namespace quorvel {

// The converter carries filter history from block to block, so one state serves the whole stream.
struct TAudioWriter::TResampler {
  TResampler(int channels, double ratio) : Ratio(ratio) {
    int error = 0;
    State = src_new(SRC_SINC_BEST_QUALITY, channels, &error);
    if (State == nullptr)
      throw TUsageError(std::string("cannot resample (") + src_strerror(error) + ")");
  }
  ~TResampler() { src_delete(State); }
  TResampler(const TResampler&) = delete;
  TResampler& operator=(const TResampler&) = delete;

  SRC_STATE* State = nullptr;
  const double Ratio;
  std::vector<float> Out;
};

TAudioWriter::TAudioWriter(const std::filesystem::path& path, SF_INFO info, int rate)
    : FPath(path) {
  // The ratio is output rate over input rate: 44100 in and 48000 out gives about 1.088.
  if (rate > 0 && rate != info.samplerate) {
    FResampler = std::make_unique<TResampler>(info.channels, double(info.samplerate) / rate);
  }
  if (path == "-") {
    FStdout = std::make_unique<TStdoutSound>(info);
    FSound = FStdout->Sound();
  } else {
    FFile.emplace(path);
    // libsndfile leaves the descriptor to us; the temporary file closes it.
    FSound = sf_open_fd(FFile->Descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (FSound == nullptr) {
      throw TUsageError(path.string() + ": cannot write this format (" + sf_strerror(nullptr) +
                        ")");
    }
  }
  // Float data written to an integer file saturates instead of wrapping.
  sf_command(FSound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

TAudioWriter::~TAudioWriter() {
  // Runs before the members are destroyed, so the descriptor is still open while libsndfile
  // closes. After Commit FSound is null and nothing is closed twice.
  if (FFile && FSound != nullptr) {
    sf_close(FSound);
  }
}

void TAudioWriter::Write(const std::int16_t* frames, std::int64_t count) {
  Check(sf_writef_short(FSound, frames, count), count);
}

void TAudioWriter::Write(const std::int32_t* frames, std::int64_t count) {
  Check(sf_writef_int(FSound, frames, count), count);
}

void TAudioWriter::Write(const float* frames, std::int64_t count) {
  // Only float frames are converted; the other overloads need frames already at the file's rate.
  if (FResampler) {
    Resample(frames, count, false);
    return;
  }
  Check(sf_writef_float(FSound, frames, count), count);
}

void TAudioWriter::Resample(const float* frames, std::int64_t count, bool last) {
  TResampler& r = *FResampler;
  r.Out.resize(std::size_t(count * r.Ratio + 1024) * 2);
  SRC_DATA data{};
  data.data_in = frames;
  data.input_frames = static_cast<long>(count);
  data.src_ratio = r.Ratio;
  data.end_of_input = last ? 1 : 0;
  // One call may take only part of the input, so the rest is offered again. On the last call there
  // is no input left, and the loop runs until the converter yields no more frames.
  do {
    data.data_out = r.Out.data();
    data.output_frames = static_cast<long>(r.Out.size() / 2);
    if (const int error = src_process(r.State, &data); error != 0) {
      throw TUsageError(FPath.string() + ": cannot resample (" + src_strerror(error) + ")");
    }
    data.data_in += data.input_frames_used * 2;
    data.input_frames -= data.input_frames_used;
    if (data.output_frames_gen > 0) {
      Check(sf_writef_float(FSound, r.Out.data(), data.output_frames_gen), data.output_frames_gen);
    }
  } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
}

void TAudioWriter::Write(const double* frames, std::int64_t count) {
  Check(sf_writef_double(FSound, frames, count), count);
}

void TAudioWriter::Check(std::int64_t written, std::int64_t count) {
  if (written != count) {
    throw TUsageError(FPath.string() + ": writing failed (" + sf_strerror(FSound) + ")");
  }
  // A pipe gets each block in one write.
  if (FStdout && !FStdout->Flush()) {
    throw TUsageError(FPath.string() + ": writing failed (" + std::strerror(errno) + ")");
  }
}

void TAudioWriter::Commit() {
  // Frames still held in the converter must be written before the sound is closed.
  if (FResampler) Resample(nullptr, 0, true);
  // Closing writes the header's final sizes, which can fail as any write can.
  const int error = FStdout ? FStdout->Close() : sf_close(FSound);
  FSound = nullptr;
  if (error == SF_ERR_SYSTEM && FStdout) {
    throw TUsageError(FPath.string() + ": writing failed (" + std::strerror(errno) + ")");
  }
  if (error != 0) {
    // The handle is gone by now, so the message comes from the error number.
    throw TUsageError(FPath.string() + ": writing failed (" + sf_error_number(error) + ")");
  }
  // Reached only after a clean close, so a failed write never gets committed.
  if (FFile) {
    FFile->Commit();
  }
}

}  // namespace quorvel
