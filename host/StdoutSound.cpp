#include "host/StdoutSound.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/UsageError.h"

namespace quorvel {

// libsndfile's file, as a pipe can take it: everything written is kept until Flush, which sends
// it in one write; a write behind what has gone out is dropped.
class TStdoutSound::TPipeStream {
 public:
  explicit TPipeStream(int container) : FContainer(container) {}

  // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
  static SF_VIRTUAL_IO Io() { return {&Length, &Seek, &Read, &WriteTo, &Tell}; }

  bool Flush() {
    if (FPending.empty()) return FGood;
    // In libsndfile's positions, whatever is left out of what goes out.
    const auto held = static_cast<sf_count_t>(FPending.size());
    if (FSent == 0) {
      MarkLengthsUnknown();
      DropBlankTagFrame();
    }
    FGood = FGood && Send(FPending.data(), FPending.size());
    FSent += held;
    FPending.clear();
    return FGood;
  }

 private:
  static TPipeStream& Of(void* self) { return *static_cast<TPipeStream*>(self); }
  static sf_count_t Length(void* self) {
    auto& s = Of(self);
    return s.FSent + static_cast<sf_count_t>(s.FPending.size());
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
    const sf_count_t skipped = std::clamp<sf_count_t>(s.FSent - s.FPosition, 0, count);
    if (skipped < count) {
      const auto at = static_cast<std::size_t>(s.FPosition + skipped - s.FSent);
      const auto n = static_cast<std::size_t>(count - skipped);
      if (s.FPending.size() < at + n) s.FPending.resize(at + n);
      std::memcpy(s.FPending.data() + at, bytes + skipped, n);
    }
    s.FPosition += count;
    return count;
  }

  static bool Send(const char* bytes, std::size_t count) {
    while (count > 0) {
      const ssize_t n = write(STDOUT_FILENO, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      count -= std::size_t(n);
    }
    return true;
  }

  void Put(std::size_t at) {
    if (at + 4 <= FPending.size()) std::memset(FPending.data() + at, 0xFF, 4);
  }

  // In the header, still held when the first block goes out.
  void MarkLengthsUnknown() {
    if (FContainer == SF_FORMAT_AU) {
      Put(8);  // the data size
      return;
    }
    if (FContainer != SF_FORMAT_WAV) return;
    Put(4);
    for (std::size_t at = 12; at + 8 <= FPending.size();) {
      std::uint32_t size = 0;
      for (int i = 3; i >= 0; --i) size = size << 8 | std::uint8_t(FPending[at + 4 + i]);
      if (FPending.compare(at, 4, "data") == 0) {
        Put(at + 4);
        return;
      }
      at += 8 + size + (size & 1);
    }
  }

  // LAME leaves its first frame blank for a tag written at the end; in a pipe it would stay a
  // frame of nothing that readers count.
  void DropBlankTagFrame() {
    if (FContainer != SF_FORMAT_MPEG || FPending.size() < 4) return;
    auto sync = [&](std::size_t at) {
      return std::uint8_t(FPending[at]) == 0xFF && (std::uint8_t(FPending[at + 1]) & 0xE0) == 0xE0;
    };
    if (!sync(0)) return;
    std::size_t next = 4;
    while (next + 1 < FPending.size() && FPending[next] == 0) ++next;
    if (next > 4 && next + 1 < FPending.size() && sync(next)) FPending.erase(0, next);
  }

  const int FContainer;
  std::string FPending;
  sf_count_t FPosition = 0;
  sf_count_t FSent = 0;
  bool FGood = true;
};

TStdoutSound::TStdoutSound(SF_INFO info) {
  if (isatty(STDOUT_FILENO)) {
    throw TUsageError("-: standard output is a terminal; redirect it or name an output file");
  }
  const int container = info.format & SF_FORMAT_TYPEMASK;
  const bool seekable = lseek(STDOUT_FILENO, 0, SEEK_CUR) >= 0;
  if (seekable) {
    FSound = sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE);
  } else if (container == SF_FORMAT_WAV || container == SF_FORMAT_AU ||
             container == SF_FORMAT_RAW || container == SF_FORMAT_FLAC ||
             container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG) {
    FStream = std::make_unique<TPipeStream>(container);
    SF_VIRTUAL_IO io = TPipeStream::Io();
    FSound = sf_open_virtual(&io, SFM_WRITE, &info, FStream.get());
    if (FSound != nullptr && container == SF_FORMAT_MPEG) {
      // The tag that tells a reader how long a variable rate is cannot be written into a pipe;
      // at a constant rate the stream's size tells it.
      int mode = SF_BITRATE_MODE_CONSTANT;
      sf_command(FSound, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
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

bool TStdoutSound::Flush() { return !FStream || FStream->Flush(); }

int TStdoutSound::Close() {
  if (FSound == nullptr) return 0;
  const int error = sf_close(FSound);
  FSound = nullptr;
  if (error == 0 && !Flush()) return SF_ERR_SYSTEM;
  return error;
}

}  // namespace quorvel
