/*
 * Hands libsndfile the standard output descriptor when it can seek or when the container can be
 * written straight through, and puts a virtual file in between for WAV into a pipe. While
 * libsndfile opens the sound, the virtual file's callbacks collect the header in memory. Release
 * then patches and sends it, and later writes go directly to the pipe. The virtual file keeps its
 * own position and sent length, since a pipe offers neither.
 */
#include "host/StdoutSound.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/UsageError.h"

namespace quorvel {

// Until the header is complete it is kept in memory; then its RIFF and data lengths become
// 0xFFFFFFFF ("to the end of the stream") and everything goes out in order. The lengths that
// libsndfile rewrites at the end cannot go back up a pipe and are dropped.
class TStdoutSound::TWavStream {
 public:
  // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
  static SF_VIRTUAL_IO Io() { return {&Length, &Seek, &Read, &WriteTo, &Tell}; }

  // Call this once, after the open has produced the header and before any samples; FSent then
  // starts at the header's size, where the sample data follow on.
  bool Release() {
    MarkLengthsUnknown();
    FStreaming = true;
    const bool sent = Send(FHeader.data(), FHeader.size());
    FSent = static_cast<sf_count_t>(FHeader.size());
    return sent;
  }

 private:
  static TWavStream& Of(void* self) { return *static_cast<TWavStream*>(self); }
  static sf_count_t Length(void* self) {
    auto& s = Of(self);
    return s.FStreaming ? s.FSent : static_cast<sf_count_t>(s.FHeader.size());
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    auto& s = Of(self);
    s.FPosition = whence == SEEK_SET   ? offset
                  : whence == SEEK_CUR ? s.FPosition + offset
                                       : Length(self) + offset;
    return s.FPosition;
  }
  static sf_count_t Read(void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) { return Of(self).FPosition; }
  static sf_count_t WriteTo(const void* data, sf_count_t count, void* self) {
    auto& s = Of(self);
    const auto* bytes = static_cast<const char*>(data);
    if (!s.FStreaming) {
      const auto end = static_cast<std::size_t>(s.FPosition + count);
      if (s.FHeader.size() < end) s.FHeader.resize(end);
      std::memcpy(s.FHeader.data() + s.FPosition, bytes, std::size_t(count));
    } else if (s.FPosition >= s.FSent) {
      if (!s.Send(bytes, std::size_t(count))) return 0;
      s.FSent = s.FPosition + count;
    }
    // A write behind FSent gets here unsent and still counts as done: after a 44-byte header, a
    // rewrite at offset 4 only moves the position, and libsndfile sees no error.
    s.FPosition += count;
    return count;
  }

  bool Send(const char* bytes, std::size_t count) {
    while (count > 0) {
      // A pipe may accept fewer bytes than asked, so the loop goes on with the rest.
      const ssize_t n = write(STDOUT_FILENO, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      count -= std::size_t(n);
    }
    return true;
  }

  void MarkLengthsUnknown() {
    auto put = [&](std::size_t at) {
      if (at + 4 <= FHeader.size()) std::memset(FHeader.data() + at, 0xFF, 4);
    };
    put(4);
    // Chunks begin after the 12 bytes of RIFF, length and WAVE. A 16-byte chunk at 12 leads to 12
    // + 8 + 16 = 36; if data starts there, its length is at 40. An odd size is followed by a pad
    // byte.
    for (std::size_t at = 12; at + 8 <= FHeader.size();) {
      std::uint32_t size = 0;
      for (int i = 3; i >= 0; --i) size = size << 8 | std::uint8_t(FHeader[at + 4 + i]);
      if (FHeader.compare(at, 4, "data") == 0) {
        put(at + 4);
        return;
      }
      at += 8 + size + (size & 1);
    }
  }

  std::string FHeader;
  bool FStreaming = false;
  sf_count_t FPosition = 0;
  sf_count_t FSent = 0;
};

TStdoutSound::TStdoutSound(SF_INFO info) {
  if (isatty(STDOUT_FILENO)) {
    throw TUsageError("-: standard output is a terminal; redirect it or name an output file");
  }
  const int container = info.format & SF_FORMAT_TYPEMASK;
  // lseek fails on a pipe, which tells it from a regular file.
  const bool seekable = lseek(STDOUT_FILENO, 0, SEEK_CUR) >= 0;
  if (seekable || container == SF_FORMAT_AU || container == SF_FORMAT_RAW ||
      container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG) {
    FSound = sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE);
  } else if (container == SF_FORMAT_WAV) {
    FStream = std::make_unique<TWavStream>();
    SF_VIRTUAL_IO io = TWavStream::Io();
    FSound = sf_open_virtual(&io, SFM_WRITE, &info, FStream.get());
    if (FSound != nullptr && !FStream->Release()) {
      // The destructor does not run when a constructor throws, so the sound is closed here.
      sf_close(FSound);
      FSound = nullptr;
      throw TUsageError(std::string("-: writing failed (") + std::strerror(errno) + ")");
    }
  } else {
    throw TUsageError(
        "-: this container cannot be streamed into a pipe; use --type wav, au, "
        "raw, flac, ogg or mp3, or redirect to a file");
  }
  if (FSound == nullptr) {
    throw TUsageError(std::string("-: cannot write this format (") + sf_strerror(nullptr) + ")");
  }
}

// Closing in the body matters: sf_close may still call into FStream, which is destroyed only
// afterwards.
TStdoutSound::~TStdoutSound() { Close(); }

int TStdoutSound::Close() {
  if (FSound == nullptr) return 0;
  const int error = sf_close(FSound);
  FSound = nullptr;
  return error;
}

}  // namespace quorvel
