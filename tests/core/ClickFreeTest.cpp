// Every change a host makes, at once or swept block by block, goes without a click: in the
// measure of bench/ClickMeasure.h (energy above 8 kHz in the worst 5 ms window around it, for a
// 220 Hz sine) each stays at or below -80 dB, where a control that jumps reads -24 to -37 dB.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/ClickMeasure.h"

namespace {

constexpr double ClickBoundDb = -80.0;

struct TMoveCase {
  const char* Name;
  clicks::THostMove Move;
};
constexpr TMoveCase Moves[] = {
    {"AtOnce", {64, false}}, {"Sweep64", {64, true}}, {"Sweep256", {256, true}}};

class ClickFreeTest : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ClickFreeTest, NoChangeClicks) {
  const auto [changeIndex, moveIndex] = GetParam();
  const clicks::TChange change = clicks::ReportChanges()[changeIndex];
  const TMoveCase& move = Moves[moveIndex];
  const double db = clicks::ClickDb(change, move.Move);
  if (change.Index == piHiFi) {
    // Lo-fi's whole-sample taps are gritty above 8 kHz of their own: the switch to them may read
    // no more than they do.
    EXPECT_LE(db, clicks::SteadyDb({{piHiFi, 0.0f}}) + 1.0) << change.Name;
  } else {
    EXPECT_LE(db, ClickBoundDb) << change.Name;
  }
}

std::string CaseName(const testing::TestParamInfo<ClickFreeTest::ParamType>& info) {
  std::string name = clicks::ReportChanges()[std::get<0>(info.param)].Name;
  std::string id;
  for (const char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) id += c;
  return id + Moves[std::get<1>(info.param)].Name;
}

// Every change at once; a knob also swept (a switch goes in one step).
std::vector<std::tuple<std::size_t, std::size_t>> ChangesAndMoves() {
  std::vector<std::tuple<std::size_t, std::size_t>> cases;
  const std::vector<clicks::TChange> changes = clicks::ReportChanges();
  for (std::size_t c = 0; c < changes.size(); ++c)
    for (std::size_t m = 0; m < std::size(Moves); ++m)
      if (!changes[c].Switch || !Moves[m].Move.Sweep) cases.emplace_back(c, m);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ClickFreeTest, testing::ValuesIn(ChangesAndMoves()),
                         CaseName);

// A DC offset at full feedback comes out no larger than at none: the DC blocker in the loop lets
// it go round once only (x1.01), where the loop alone built it up a hundredfold.
TEST(ClickMeasure, FullFeedbackHoldsNoDc) {
  const double none = clicks::DcGain(0.0f), full = clicks::DcGain(1.0f);
  EXPECT_NEAR(none, 2.0, 1e-3);
  EXPECT_LE(full, none);
}

// A switch under a tone of any frequency from 100 Hz to 20 kHz passes no deeper than 3 dB below
// the lower of its levels before and after, either way, wherever its two ends allow it: the
// bypass always (a plain crossfade between the effect's output and the input, one the other
// inverted above the cutoff, reads -18 dB here, its level over 1 ms around the moment they
// cancel); every switch on the dry path alone (mix 0: bass mode opens the crossover on its way);
// a channel mode without feedback, whose ends are the dry signal plus or minus the same wet one.
// (With feedback the lines refill in the new mode, and ends far apart in phase leave no fade
// within 3 dB, so those are not held to it.)
TEST(ClickMeasure, SwitchesDipNoDeeperThanThreeDecibels) {
  using TSettings = std::vector<std::pair<TParamIndex, float>>;
  const TSettings dryPath{{piMix, 0.0f}}, wetHeld{{piDepth, 0.0f}},
      noFeedback{{piDepth, 0.0f}, {piFeedback, 0.0f}};
  for (const clicks::TChange& change : clicks::ReportChanges()) {
    if (!change.Switch) continue;
    std::vector<TSettings> where{dryPath};
    if (change.Index == clicks::TChange::Bypass) where.push_back(wetHeld);
    if (change.Index == piChannelMode) where.push_back(noFeedback);
    for (const TSettings& settings : where) {
      const clicks::TDip dip = clicks::DeepestDip(change, settings);
      EXPECT_GE(dip.Db, -3.0) << change.Name << " at " << dip.FrequencyHz << " Hz, with "
                              << settings.size() << " setting(s) from the defaults";
    }
  }
}

// The measure itself tells a click from the steady effect: nothing changed reads far below the
// bound.
TEST(ClickMeasure, TheSteadyEffectReadsFarBelowTheBound) {
  EXPECT_LT(clicks::SteadyDb(), ClickBoundDb - 15.0);
}

}  // namespace
