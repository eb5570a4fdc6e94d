#pragma once
// A one-line progress bar on standard error, drawn only when that is a terminal and only once a
// render has taken long enough to be worth watching. It counts seconds of audio: as a fraction
// of the inputs' length where that is known, else (a pipe) as seconds done and the speed. Safe to
// advance from several threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace quorvel {

class TProgressBar {
 public:
  // A total of 0 or less is unknown.
  TProgressBar(std::string label, double totalSeconds);
  ~TProgressBar();  // erases the bar if it was drawn
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  void Advance(double seconds);
  // Erases the bar so that a line can be printed; the next advance draws it again.
  void Erase();

  static bool Enabled();  // standard error is a terminal

 private:
  void Draw(double done, std::chrono::steady_clock::time_point now);

  std::string FLabel;
  double FTotal;
  std::atomic<double> FDone{0};
  std::chrono::steady_clock::time_point FStarted;
  std::chrono::steady_clock::time_point FLastDrawn;
  std::mutex FDrawing;
  bool FEnabled;
  bool FShown = false;
};

}  // namespace quorvel
