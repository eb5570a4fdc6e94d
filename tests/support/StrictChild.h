#pragma once
// Proof that code makes no system call: it runs in a child process in strict seccomp mode, where
// the kernel kills the process at any system call other than read, write, exit and sigreturn.
// Surviving shows that the code never calls into the kernel (no futex, no memory mapping, no
// clock, nothing).
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace testsupport {

// Forks a child that runs `warmUp` outside strict mode, so that anything prepared lazily on first
// use (by the loader, a sanitizer runtime or the host's own set-up) is in place, and then `work`
// where every system call is fatal; `work` tells whether its results were right. Fails when the
// child is killed or does not exit cleanly; `what` names the code in the message.
testing::AssertionResult MakesNoSystemCall(const std::function<void()>& warmUp,
                                           const std::function<bool()>& work,
                                           std::string_view what);

}  // namespace testsupport
