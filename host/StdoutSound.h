#pragma once
// A sound written to standard output. A regular file there takes any container, written as to a
// file. A pipe takes the containers that can be read front to back without their final lengths
// (WAV, AU, raw, FLAC, Ogg, MP3): what libsndfile writes is held and sent in whole blocks, so that
// a reader's first read holds the header and the start of the data, as tools that guess the type
// of a pipe from its first read need. What libsndfile rewrites at the end (the lengths, FLAC's
// summary) cannot go back up a pipe and is dropped: WAV's and AU's lengths are marked unknown
// ("to the end of the stream") before they are sent, and FLAC's summary leaves its totals unknown.
#include <sndfile.h>

#include <memory>
#include <string>

namespace quorvel {

class TStdoutSound {
 public:
  // Throws TUsageError when standard output is a terminal or cannot take the container.
  explicit TStdoutSound(SF_INFO info);
  ~TStdoutSound();
  TStdoutSound(const TStdoutSound&) = delete;
  TStdoutSound& operator=(const TStdoutSound&) = delete;

  SNDFILE* Sound() const { return FSound; }
  // Sends what is held, in one write; after each block of frames. False when the pipe failed.
  bool Flush();
  // Closes the sound and sends the rest; returns libsndfile's error code, or SF_ERR_SYSTEM.
  int Close();

 private:
  class TPipeStream;
  std::unique_ptr<TPipeStream> FStream;
  SNDFILE* FSound = nullptr;
};

}  // namespace quorvel
