#pragma once
// A test that meets the library as a host does: loaded by path (QUORVEL_LIBRARY_PATH), with the
// effects it makes freed through the exports when the test ends.
#include <gtest/gtest.h>

#include <vector>

#include "hostlib/HostExports.h"

class TExportsFixture : public ::testing::Test {
 protected:
  TLoadedLibrary FLibrary{QUORVEL_LIBRARY_PATH};
  THostExports X{FLibrary};

  void* NewEffect() {
    void* effect = X.CreateEffect();
    if (effect != nullptr) FEffects.push_back(effect);
    return effect;
  }
  void TearDown() override {
    for (void* effect : FEffects) EXPECT_EQ(X.FreeEffect(effect), 0);
  }

 private:
  std::vector<void*> FEffects;
};
