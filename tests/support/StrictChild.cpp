/*
 * Turns the fate of a forked child into a test result. The child warms up, enters strict mode,
 * does the work and exits with a code. The parent waits for it and tells a kill by signal from a
 * wrong exit.
 */
#include "tests/support/StrictChild.h"

#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

testing::AssertionResult MakesNoSystemCall(const std::function<void()>& warmUp,
                                           const std::function<bool()>& work,
                                           std::string_view what) {
  const pid_t child = fork();
  if (child == -1) return testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    warmUp();
    // The exit code tells the parent which step failed: 2 strict mode refused, 1 wrong results.
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) syscall(SYS_exit, 2);
    // The raw exit call is needed: glibc's _exit uses exit_group, which strict mode kills, so even
    // correct work would look like a system call.
    syscall(SYS_exit, work() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return testing::AssertionFailure() << "waitpid failed";
  if (WIFSIGNALED(status)) {
    return testing::AssertionFailure()
           << "killed by signal " << WTERMSIG(status) << ": " << what << " made a system call";
  }
  if (!WIFEXITED(status)) return testing::AssertionFailure() << "the child did not exit";
  if (WEXITSTATUS(status) != 0) {
    return testing::AssertionFailure() << "the child exited with " << WEXITSTATUS(status);
  }
  return testing::AssertionSuccess();
}

}  // namespace testsupport
