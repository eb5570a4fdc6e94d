#pragma once
// A one-line progress bar on standard error, drawn only when that is a terminal and only once a
// render has taken long enough to be worth watching. Safe to advance from several threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace quorvel {

class TProgressBar {
 public:
  // A total of 0 or less is unknown: the bar then counts frames.
  TProgressBar(std::string label, std::int64_t total);
  ~TProgressBar();  // erases the bar if it was drawn
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  void Advance(std::int64_t amount);
  // Erases the bar so that a line can be printed; the next advance draws it again.
  void Erase();

  static bool Enabled();  // standard error is a terminal

 private:
  void Draw(std::int64_t done);

  std::string FLabel;
  std::int64_t FTotal;
  std::atomic<std::int64_t> FDone{0};
  std::chrono::steady_clock::time_point FStarted;
  std::chrono::steady_clock::time_point FLastDrawn;
  std::mutex FDrawing;
  bool FEnabled;
  bool FShown = false;
};

}  // namespace quorvel
