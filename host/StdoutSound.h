#pragma once
// A sound written to standard output. A regular file there takes any container; a pipe takes
// what libsndfile streams by itself (AU, raw, FLAC, Ogg, MP3) and WAV, whose header libsndfile
// writes and whose two lengths are then marked unknown, as streaming tools read them.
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
  // Closes the sound; returns libsndfile's error code.
  int Close();

 private:
  class TWavStream;
  std::unique_ptr<TWavStream> FStream;
  SNDFILE* FSound = nullptr;
};

}  // namespace quorvel
