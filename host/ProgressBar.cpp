/*
 * Keeps a running total of finished audio seconds and redraws one terminal line from it. Advance
 * adds to an atomic total first, then draws only if standard error is a terminal, enough time has
 * passed and no other thread holds the drawing mutex. That mutex also guards the time of the last
 * drawing and the flag saying a line is on screen, which Erase uses to clear only what was drawn.
 */
#include "host/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quorvel {
namespace {

constexpr auto ShowAfter = std::chrono::milliseconds(400);
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
constexpr int BarWidth = 40;

}  // namespace

TProgressBar::TProgressBar(std::string label, double totalSeconds)
    : FLabel(std::move(label)),
      FTotal(totalSeconds),
      FStarted(std::chrono::steady_clock::now()),
      FLastDrawn(FStarted),
      FEnabled(Enabled()) {}

TProgressBar::~TProgressBar() { Erase(); }

void TProgressBar::Erase() {
  std::lock_guard lock(FDrawing);
  if (FShown) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    FShown = false;
  }
}

bool TProgressBar::Enabled() { return isatty(STDERR_FILENO) == 1; }

void TProgressBar::Advance(double seconds) {
  // fetch_add returns the total before the addition, so this thread's seconds are added again. It
  // runs even when nothing will be drawn, so skipped drawings lose no progress.
  const double done = FDone.fetch_add(seconds) + seconds;
  if (!FEnabled) {
    return;
  }
  std::unique_lock lock(FDrawing, std::try_to_lock);
  if (!lock) {
    return;  // another thread is drawing; the next advance catches up
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - FStarted < ShowAfter || now - FLastDrawn < RedrawEvery) {
    return;
  }
  FLastDrawn = now;
  Draw(done, now);
}

// Called with FDrawing held, since it sets FShown.
void TProgressBar::Draw(double done, std::chrono::steady_clock::time_point now) {
  if (FTotal <= 0) {  // a pipe: no length known ahead
    const double elapsed = std::chrono::duration<double>(now - FStarted).count();
    std::fprintf(stderr, "\r\033[K%s: %.1f s of audio, %.1fx real time", FLabel.c_str(), done,
                 elapsed > 0 ? done / elapsed : 0.0);
    std::fflush(stderr);
    FShown = true;
    return;
  }
  const double fraction = std::clamp(done / FTotal, 0.0, 1.0);
  // Half done gives 20 '#' of the 40 cells, and the resize below fills the rest with '.'.
  const int filled = static_cast<int>(fraction * BarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(BarWidth, '.');
  std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", FLabel.c_str(), bar.c_str(),
               static_cast<int>(fraction * 100));
  std::fflush(stderr);
  FShown = true;
}

}  // namespace quorvel
