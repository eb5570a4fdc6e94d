#include "host/AudioWriter.h"

#include "host/UsageError.h"

namespace quorvel {

TAudioWriter::TAudioWriter(const std::filesystem::path& path, SF_INFO info) : FFile(path) {
  // libsndfile leaves the descriptor to us; the temporary file closes it.
  FSound = sf_open_fd(FFile.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (FSound == nullptr) {
    throw TUsageError(path.string() + ": cannot write this format (" + sf_strerror(nullptr) + ")");
  }
  // Float data written to an integer file saturates instead of wrapping.
  sf_command(FSound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

TAudioWriter::~TAudioWriter() {
  if (FSound != nullptr) {
    sf_close(FSound);
  }
}

void TAudioWriter::Write(const std::int16_t* frames, std::int64_t count) {
  Check(sf_writef_short(FSound, frames, count), count);
}

void TAudioWriter::Write(const float* frames, std::int64_t count) {
  Check(sf_writef_float(FSound, frames, count), count);
}

void TAudioWriter::Check(std::int64_t written, std::int64_t count) {
  if (written != count) {
    throw TUsageError(FFile.Destination().string() + ": writing failed (" + sf_strerror(FSound) +
                      ")");
  }
}

void TAudioWriter::Commit() {
  // Closing writes the header's final sizes, which can fail as any write can.
  const int error = sf_close(FSound);
  FSound = nullptr;
  if (error != 0) {
    throw TUsageError(FFile.Destination().string() + ": writing failed (" + sf_error_number(error) +
                      ")");
  }
  FFile.Commit();
}

}  // namespace quorvel
