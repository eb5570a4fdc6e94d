// quorvel info: the identity and defaults as the exports report them.
#include <gtest/gtest.h>

#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

TEST(InfoCommand, ShowsIdentityAndDefaults) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"info"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  for (const char* line : {
           "Quorvel (Quorvil)\n", "help file       quorvel.htm\n",
           "settings name   Quorvel_Settings\n",
           "effect CLSID    {5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}\n",
           "settings CLSID  {5D2A7C41-93F1-4B6E-8A15-2C6E0F9B3D70}\n", "SDK version     4\n",
           "editor          560 x 285 pixels\n", "cutoff        0.25   100Hz\n",
           "channel-mode  0.6    dual\n",
           "lo-fi         0      off\n",  // the inverse of the hi-fi parameter's 1
       }) {
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << "in:\n" << run.Out;
  }
}

}  // namespace
}  // namespace quorvel::test
