#include "host/AudioWriter.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "host/UsageError.h"

namespace quorvel {

TAudioWriter::TAudioWriter(const std::filesystem::path& path, SF_INFO info) : FPath(path) {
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
  Check(sf_writef_float(FSound, frames, count), count);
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
  // Closing writes the header's final sizes, which can fail as any write can.
  const int error = FStdout ? FStdout->Close() : sf_close(FSound);
  FSound = nullptr;
  if (error == SF_ERR_SYSTEM && FStdout) {
    throw TUsageError(FPath.string() + ": writing failed (" + std::strerror(errno) + ")");
  }
  if (error != 0) {
    throw TUsageError(FPath.string() + ": writing failed (" + sf_error_number(error) + ")");
  }
  if (FFile) {
    FFile->Commit();
  }
}

}  // namespace quorvel
