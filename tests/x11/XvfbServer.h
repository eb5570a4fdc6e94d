#pragma once
// A private X server for one test process: Xvfb on a display it picks itself, stopped with the
// object. Throws when it cannot start: the test command installs Xvfb, so its absence is a failure.
#include <sys/types.h>

#include <string>

namespace x11_test {

class TXvfbServer {
 public:
  TXvfbServer();
  ~TXvfbServer();
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  // The display name to connect to, ":N".
  const std::string& DisplayName() const { return FName; }

  static constexpr int ScreenWidth = 1600;
  static constexpr int ScreenHeight = 900;

 private:
  pid_t FPid = -1;
  std::string FName;
};

}  // namespace x11_test
