// The module as a host scans it: the factory's two plug-ins and their descriptors, the extensions
// each offers, the audio ports (mono or stereo in, stereo out), latency 0, and the tail: reported
// for the settings, and the process status telling the host when the output has fallen silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/clap/ClapReference.h"

namespace {

using namespace claptest;

std::vector<std::string> Features(const clap_plugin_descriptor_t& d) {
  std::vector<std::string> features;
  for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
    features.push_back(*f);
  return features;
}

TEST(ClapPlugin, TheFactoryOffersTheMonoAndTheStereoInputVariant) {
  const clap_plugin_factory_t& factory = TClapModule::Get().Factory();
  ASSERT_EQ(factory.get_plugin_count(&factory), 2u);
  const struct {
    const char* Id;
    const char* Name;
    const char* Channels;
  } expected[] = {{MonoId, "Quorvel", "mono"}, {StereoId, "Quorvel (stereo in)", "stereo"}};
  for (std::uint32_t i = 0; i < 2; ++i) {
    const clap_plugin_descriptor_t* d = factory.get_plugin_descriptor(&factory, i);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, expected[i].Id);
    EXPECT_STREQ(d->name, expected[i].Name);
    EXPECT_STREQ(d->vendor, "Quorvel");
    EXPECT_GT(std::strlen(d->version), 0u);
    const std::vector<std::string> features = Features(*d);
    for (const char* f : {"audio-effect", "chorus", expected[i].Channels}) {
      EXPECT_NE(std::find(features.begin(), features.end(), f), features.end()) << f;
    }
  }
  EXPECT_EQ(factory.get_plugin_descriptor(&factory, 2), nullptr);
  const THost host;
  EXPECT_EQ(factory.create_plugin(&factory, host.Get(), "org.quorvel.nothing"), nullptr);
  EXPECT_EQ(factory.create_plugin(&factory, host.Get(), nullptr), nullptr);
  EXPECT_EQ(TClapModule::Get().Entry().get_factory("clap.nothing"), nullptr);
}

TEST(ClapPlugin, EachVariantHasItsPortsLatencyZeroAndNoStrangerExtension) {
  for (const char* id : {MonoId, StereoId}) {
    SCOPED_TRACE(id);
    TInstance instance(id);
    const clap_plugin_t& p = instance.Plugin();
    const bool stereo = std::strcmp(id, StereoId) == 0;
    for (const bool input : {true, false}) {
      ASSERT_EQ(instance.AudioPorts().count(&p, input), 1u);
      clap_audio_port_info_t info{};
      ASSERT_TRUE(instance.AudioPorts().get(&p, 0, input, &info));
      const bool two = !input || stereo;
      EXPECT_EQ(info.channel_count, two ? 2u : 1u);
      EXPECT_STREQ(info.port_type, two ? CLAP_PORT_STEREO : CLAP_PORT_MONO);
      EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
      EXPECT_FALSE(instance.AudioPorts().get(&p, 1, input, &info));
    }
    const auto* latency =
        static_cast<const clap_plugin_latency_t*>(p.get_extension(&p, CLAP_EXT_LATENCY));
    ASSERT_NE(latency, nullptr);
    ASSERT_TRUE(instance.Activate(48000));
    EXPECT_EQ(latency->get(&p), 0u);
    EXPECT_NE(p.get_extension(&p, "clap.tail"), nullptr);
    EXPECT_EQ(p.get_extension(&p, "clap.nothing"), nullptr);
  }
}

// The tail extension's struct, which the CLAP 1.1 headers do not declare.
struct TTail {
  std::uint32_t (*get)(const clap_plugin_t*);
};

// After the input falls silent the output rings for the reported tail; once the input has been
// silent for longer the plug-in tells the host it may sleep, and from then on the output is
// silent to -90 dB.
TEST(ClapPlugin, TheTailRingsOnForTheFramesReportedThenTheStatusSaysSleep) {
  TInstance instance(MonoId);
  const clap_plugin_t& p = instance.Plugin();
  const auto* tail = static_cast<const TTail*>(p.get_extension(&p, "clap.tail"));
  ASSERT_NE(tail, nullptr);
  ASSERT_TRUE(instance.Activate(44100));
  const std::uint32_t plain = tail->get(&p);
  const TParamEvent feedback[] = {{0, 5, 90}};
  instance.Flush(feedback);
  const std::uint32_t ringing = tail->get(&p);
  EXPECT_GT(ringing, plain) << "more feedback rings longer";
  ASSERT_TRUE(instance.StartProcessing());

  constexpr std::uint32_t Block = 256;
  std::vector<float> in = Bass(Block), left(Block), right(Block);
  const float* ins[] = {in.data()};
  float* outs[] = {left.data(), right.data()};
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(instance.Process(ins, outs, Block), CLAP_PROCESS_CONTINUE);
  }
  std::fill(in.begin(), in.end(), 0.0f);
  std::uint64_t silentFrames = 0;
  float heardAfterSilence = 0;  // the loudest output in the tail's last tenth
  clap_process_status status = CLAP_PROCESS_CONTINUE;
  while (status == CLAP_PROCESS_CONTINUE && silentFrames < 100 * std::uint64_t{ringing}) {
    status = instance.Process(ins, outs, Block);
    silentFrames += Block;
    if (silentFrames > ringing * 0.9 && silentFrames <= ringing) {
      for (const float v : left) heardAfterSilence = std::max(heardAfterSilence, std::fabs(v));
    }
  }
  EXPECT_EQ(status, CLAP_PROCESS_SLEEP);
  EXPECT_GT(silentFrames, ringing);
  EXPECT_LE(silentFrames, ringing + Block);
  EXPECT_GT(heardAfterSilence, 0.0f) << "the ring still sounds near the tail's end";
  float after = 0;
  for (int i = 0; i < 20; ++i) {
    instance.Process(ins, outs, Block);
    for (const float v : left) after = std::max(after, std::fabs(v));
    for (const float v : right) after = std::max(after, std::fabs(v));
  }
  EXPECT_LT(after, 3.2e-5f);
}

}  // namespace
