#include "tests/x11/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace x11_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

TXvfbServer::TXvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string fd = std::to_string(fds[1]);
  const std::string screen =
      std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
  FPid = fork();
  if (FPid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // -displayfd: Xvfb picks a free display and writes its number to the pipe once it listens.
    // -noreset: the server would otherwise reset, refusing connections a moment, whenever the last
    // client of one test left.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (FPid < 0) {
    close(fds[0]);
    throw std::runtime_error("cannot fork for Xvfb");
  }
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (char c = 0; c != '\n';) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
        read(fds[0], &c, 1) != 1)
      break;
    if (c >= '0' && c <= '9') number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (package xvfb, installed by tools/setup-deps.sh)");
  }
  FName = ":" + number;
}

TXvfbServer::~TXvfbServer() {
  kill(FPid, SIGTERM);
  waitpid(FPid, nullptr, 0);
}

}  // namespace x11_test
