/*
 * Writes a pixel buffer out as a PNG, through a stream on a temporary file that takes the target's
 * place only once the encoder and the closing flush have both succeeded.
 */
#include "host/PngWriter.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/TempFile.h"
#include "host/UsageError.h"
#include "hostlib/RgbPng.h"

namespace quorvel {

void WritePng(const std::filesystem::path& path, const TPixels& pixels) {
  if (pixels.Data.size() <
      static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height)) {
    throw TUsageError(path.string() + ": no picture to write");
  }
  TTempFile file(path);
  // fclose closes its descriptor too, so the stream gets a duplicate and the one `file` holds
  // stays open.
  const int fd = dup(file.Descriptor());
  std::unique_ptr<FILE, int (*)(FILE*)> stream(fdopen(fd, "wb"), &std::fclose);
  if (!stream) {
    throw TUsageError(path.string() + ": cannot write");
  }
  std::string error;
  if (!WriteRgbPng(stream.get(), pixels.Width, pixels.Height, pixels.Data.data(), error)) {
    throw TUsageError(path.string() + ": " + error);
  }
  // Closed by hand because buffered bytes may fail to reach the disk only here; release() keeps
  // the unique_ptr from closing twice.
  if (std::fclose(stream.release()) != 0) {
    throw TUsageError(path.string() + ": writing failed");
  }
  file.Commit();
}

}  // namespace quorvel
