// Renders both plug-ins of quorvel.clap as a host does and writes what it heard and read, so that
// two builds of the module (Linux and Windows x64) can be compared byte for byte:
//   OUT/<plug-in id>.f32  the output, left and right interleaved, 32-bit floats
//   OUT/report.txt        the descriptors, ports and parameters with their texts both ways, the
//                         statuses, the values and state after the render and the values a fresh
//                         instance restores from that state
// Each plug-in is activated at 48000 Hz and fed fixed noise (then silence, for the tail) in blocks
// of changing size, with parameter value events timed inside the blocks.
//
//   quorvel_clap_render MODULE OUT
#include <clap/ext/audio-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostlib/NoiseSource.h"
#include "tests/clap-win64/ClapTestHost.h"

namespace {

using clap_test::TInputEvents;
using clap_test::TInstance;

constexpr double SampleRate = 48000;
// The largest block promised to activate; the output buffers have this size, so no block may be
// longer.
constexpr std::uint32_t MaxBlock = 700;
constexpr std::size_t SoundFrames = 100000;
// 130000 frames in all, of which the last 30000 are fed as zeros.
constexpr std::size_t Frames = SoundFrames + 30000;  // then silence, longer than the tail

// A host's automation, by parameter name, in the units the host sees. Two at one frame, changes
// inside blocks, every switch and mode, the delay down to a fraction of a millisecond with strong
// feedback, and the rate at its slowest; the feedback eased at the end, so that the tail ends
// within the silence.
struct TChange {
  std::size_t Frame;
  std::string_view Name;
  double Value;
};
// Must stay in ascending order of Frame: Render walks it once with an index that only moves
// forward. Entries at the same frame are sent in the order they have here.
constexpr std::array<TChange, 17> Automation{{
    {0, "Rate", 2.5},
    {0, "Depth", 80},
    {0, "Delay", 7},
    {3001, "Feedback", 60},
    {12345, "Mix", 50},
    {20000, "Channel mode", 2},
    {30001, "Lo-fi", 1},
    {40000, "Bass mode", 0},
    {52000, "Cutoff", 300},
    {61111, "Delay", 0.5},
    {61111, "Feedback", 95},
    {70000, "Channel mode", 3},
    {80000, "Rate", 0.1},
    {90000, "Channel mode", 1},
    {95000, "Lo-fi", 0},
    {99999, "Mix", 100},
    {99999, "Feedback", 30},
}};

// Texts a user may type, read by every parameter.
constexpr std::array<std::string_view, 7> TypedTexts{"120 Hz", "0.25 s", "12.5",    "50%",
                                                     "on",     "3 ms",   "nonsense"};

// The shortest text that reads back as the same double, such as 0.5 or 1e-07, independent of
// locale and of the platform's printf, so equal values give equal bytes in both reports. It needs
// at most 24 characters, so the buffer can't run out.
std::string Number(double value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

class TReport {
 public:
  // Binary, so that a newline stays one byte on Windows too.
  explicit TReport(const std::string& path) : FOut(path, std::ios::binary) {
    if (!FOut) throw std::runtime_error("cannot write " + path);
  }
  TReport& operator<<(std::string_view text) {
    FOut << text;
    return *this;
  }
  // Integers come here as well, converted to double. The 32-bit ids, flags and counts fit without
  // loss and print without a decimal point.
  TReport& operator<<(double value) { return *this << Number(value); }

 private:
  std::ofstream FOut;
};

// The parameter functions with the descriptions read once. The plug-in is not part of it, which
// lets Render read a second instance through the first one's list.
struct TParams {
  const clap_plugin_params_t& Ext;
  std::vector<clap_param_info_t> Infos;

  // Finds the id by the exact name the plug-in reports. An unknown name throws, so a renamed
  // parameter stops the render and its automation is not silently left out.
  clap_id Id(std::string_view name) const {
    for (const clap_param_info_t& info : Infos)
      if (name == info.name) return info.id;
    throw std::runtime_error("no parameter " + std::string(name));
  }
};

TParams ReadParams(const TInstance& instance) {
  TParams params{instance.Get<clap_plugin_params_t>(CLAP_EXT_PARAMS), {}};
  const std::uint32_t count = params.Ext.count(instance.Plugin());
  for (std::uint32_t i = 0; i < count; ++i) {
    // Zeroed for each parameter, so a field the plug-in leaves unset is the same in both builds.
    clap_param_info_t info{};
    if (!params.Ext.get_info(instance.Plugin(), i, &info)) {
      throw std::runtime_error("no parameter info " + std::to_string(i));
    }
    params.Infos.push_back(info);
  }
  return params;
}

void ReportPorts(const TInstance& instance, TReport& report) {
  const auto& ports = instance.Get<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  for (const bool input : {true, false}) {
    const std::uint32_t count = ports.count(instance.Plugin(), input);
    report << (input ? "inputs " : "outputs ") << count << "\n";
    for (std::uint32_t i = 0; i < count; ++i) {
      clap_audio_port_info_t info{};
      if (!ports.get(instance.Plugin(), i, input, &info)) throw std::runtime_error("no port info");
      // port_type may be null, which must not reach the report's string_view.
      report << "  " << info.name << " id " << info.id << " channels " << info.channel_count
             << " flags " << info.flags << " type " << (info.port_type ? info.port_type : "-")
             << "\n";
    }
  }
}

// Tests the conversions both ways: four values of each parameter become text and that text is read
// back, then the typed texts are read. A refusal is written as (none) and is a result to compare,
// not an error.
void ReportTexts(const TInstance& instance, const TParams& params, TReport& report) {
  const clap_plugin_t* plugin = instance.Plugin();
  for (const clap_param_info_t& info : params.Infos) {
    report << "param " << info.id << " '" << info.name << "' flags " << info.flags << " range "
           << info.min_value << " " << info.max_value << " default " << info.default_value << "\n";
    // For a range from 0 to 100 this is 50. A stepped parameter may get a value between two steps
    // here, and how it is shown goes into the report too.
    const double middle = (info.min_value + info.max_value) / 2;
    for (const double value : {info.min_value, info.default_value, middle, info.max_value}) {
      std::array<char, CLAP_NAME_SIZE> text{};
      report << "  " << value << " -> ";
      if (!params.Ext.value_to_text(plugin, info.id, value, text.data(), text.size())) {
        report << "(none)\n";
        // With no text there is nothing to read back, so the next value follows.
        continue;
      }
      double back = 0;
      report << "'" << text.data() << "' -> ";
      if (params.Ext.text_to_value(plugin, info.id, text.data(), &back))
        report << back << "\n";
      else
        report << "(none)\n";
    }
    for (const std::string_view typed : TypedTexts) {
      double value = 0;
      report << "  '" << typed << "' -> ";
      // A string_view doesn't promise a closing zero, so the text is copied into a string, which
      // lives until the call returns.
      if (params.Ext.text_to_value(plugin, info.id, std::string(typed).c_str(), &value))
        report << value << "\n";
      else
        report << "(none)\n";
    }
  }
}

// Writes the values on one line in the order of the parameter list, after a label the caller has
// written, so that the lines "values" and "restored" can be compared by eye.
void ReportValues(const TInstance& instance, const TParams& params, TReport& report) {
  for (const clap_param_info_t& info : params.Infos) {
    double value = 0;
    if (!params.Ext.get_value(instance.Plugin(), info.id, &value)) {
      throw std::runtime_error("no value of parameter " + std::to_string(info.id));
    }
    report << " " << value;
  }
  report << "\n";
}

// Gathers whatever the plug-in writes, in however many pieces, into one vector. The lambda
// captures nothing, as it must to become a C function pointer, and finds the vector through ctx.
std::vector<std::uint8_t> SaveState(const TInstance& instance) {
  std::vector<std::uint8_t> bytes;
  const clap_ostream_t stream{
      &bytes, [](const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t {
        auto& to = *static_cast<std::vector<std::uint8_t>*>(s->ctx);
        const auto* from = static_cast<const std::uint8_t*>(data);
        to.insert(to.end(), from, from + size);
        // Each piece is taken whole, so the plug-in never sees a short write.
        return static_cast<std::int64_t>(size);
      }};
  if (!instance.Get<clap_plugin_state_t>(CLAP_EXT_STATE).save(instance.Plugin(), &stream)) {
    throw std::runtime_error("the state is not saved");
  }
  return bytes;
}

// Feeds the bytes back through a stream whose position lives in a local reader, so it serves this
// one load call only.
void LoadState(const TInstance& instance, const std::vector<std::uint8_t>& bytes) {
  struct TReader {
    const std::vector<std::uint8_t>& Bytes;
    std::size_t At = 0;
  } reader{bytes};
  // In pieces of at most 5 bytes, as a host's stream may hand them over.
  const clap_istream_t stream{
      &reader, [](const clap_istream_t* s, void* data, std::uint64_t size) -> std::int64_t {
        auto& r = *static_cast<TReader*>(s->ctx);
        // Of 12 bytes, a plug-in that asks for 12 each time gets 5, 5, 2 and then 0, which means
        // the end of the stream. The plug-in therefore has to go on reading until it has what it
        // needs.
        const std::size_t n = std::min<std::size_t>({size, 5, r.Bytes.size() - r.At});
        std::memcpy(data, r.Bytes.data() + r.At, n);
        r.At += n;
        return static_cast<std::int64_t>(n);
      }};
  if (!instance.Get<clap_plugin_state_t>(CLAP_EXT_STATE).load(instance.Plugin(), &stream)) {
    throw std::runtime_error("the state is not loaded");
  }
}

// Takes one plug-in through its whole life: description, render, checks on the sound, then the
// state carried over to a second instance. Whatever fails throws, which ends the run for the
// remaining plug-ins as well.
void Render(const clap_test::TModule& module, const std::string& id, const std::string& out,
            TReport& report) {
  clap_test::THost host;
  const TInstance instance(module, host, id);
  const clap_plugin_t* plugin = instance.Plugin();
  const TParams params = ReadParams(instance);
  report << "plug-in " << id << "\n";
  ReportPorts(instance, report);
  ReportTexts(instance, params, report);
  const auto& ports = instance.Get<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  clap_audio_port_info_t inputPort{};
  if (!ports.get(plugin, 0, true, &inputPort)) throw std::runtime_error("no input port");
  // Taken from the plug-in, as the input's width may differ between plug-ins; the output is always
  // given two channels.
  const std::uint32_t inChannels = inputPort.channel_count;

  if (!plugin->activate(plugin, SampleRate, 1, MaxBlock)) throw std::runtime_error("no activate");
  if (!plugin->start_processing(plugin)) throw std::runtime_error("no start_processing");

  std::vector<std::vector<float>> input{NoiseBuffer(Frames, 0.5f, 1), NoiseBuffer(Frames, 0.5f, 2)};
  for (std::vector<float>& channel : input)
    std::fill(channel.begin() + SoundFrames, channel.end(), 0.0f);
  std::vector<float> left(MaxBlock), right(MaxBlock), interleaved;
  interleaved.reserve(2 * Frames);
  TInputEvents events;
  std::size_t nextChange = 0;
  // Drives the block sizes from a fixed start, so both builds get the same blocks, and events fall
  // at the same offsets in them.
  TNoiseSource sizes(7);
  // 0 stands for "never": a sleep is noted as the end of its block, which is at least 1.
  std::size_t firstSleep = 0;
  int blocks = 0;
  for (std::size_t done = 0; done < Frames; ++blocks) {
    // Sizes from 1 to MaxBlock, and now and then a single frame.
    std::uint32_t size =
        blocks % 17 == 3
            ? 1u
            : 1u + static_cast<std::uint32_t>((sizes.Next() + 1.0) / 2.0 * (MaxBlock - 1));
    // Shortens the last block so that the render ends at exactly Frames.
    size = static_cast<std::uint32_t>(std::min<std::size_t>(size, Frames - done));
    // The list is reused, so the last block's events must go before new ones are added.
    events.Clear();
    // Takes the changes that fall before the end of this block. With done = 2800 and size = 350
    // the change at 3001 is due, as 3001 < 3150, and gets the offset 201. One at exactly 3150
    // waits for the next block and gets 0. Earlier blocks have used up all earlier frames, so the
    // subtraction can't go below zero.
    for (; nextChange < Automation.size() && Automation[nextChange].Frame < done + size;
         ++nextChange) {
      const TChange& change = Automation[nextChange];
      events.Add(static_cast<std::uint32_t>(change.Frame - done), params.Id(change.Name),
                 change.Value);
    }
    // Two pointers are set whatever the port's width; the buffer's channel count tells the plug-in
    // how many to use.
    float* in[2] = {input[0].data() + done, input[1].data() + done};
    float* outs[2] = {left.data(), right.data()};
    // The last 0 is the constant mask: no channel is announced as constant, not even in the silent
    // part, so the plug-in has to find the silence itself.
    const clap_audio_buffer_t inBuffer{in, nullptr, inChannels, 0, 0};
    clap_audio_buffer_t outBuffer{outs, nullptr, 2, 0, 0};
    clap_test::TOutputEvents sent;
    // The null is the transport, which CLAP allows for a host without one. The steady time is the
    // frame at which the block starts.
    const clap_process_t process{static_cast<std::int64_t>(done),
                                 size,
                                 nullptr,
                                 &inBuffer,
                                 &outBuffer,
                                 1,
                                 1,
                                 events.List(),
                                 sent.List()};
    const clap_process_status status = plugin->process(plugin, &process);
    if (status == CLAP_PROCESS_ERROR) throw std::runtime_error("process failed");
    // Only noted. Processing goes on to the last frame, so each sound file has 260000 samples
    // wherever the plug-in first asks to sleep.
    if (status == CLAP_PROCESS_SLEEP && firstSleep == 0) firstSleep = done + size;
    for (std::uint32_t i = 0; i < size; ++i) {
      interleaved.push_back(left[i]);
      interleaved.push_back(right[i]);
    }
    done += size;
  }
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  report << "blocks " << blocks << ", first sleep after frame "
         << (firstSleep > 0 ? std::to_string(firstSleep) : "none") << "\n";
  // Equal silence, or equal garbage, from both builds would prove nothing.
  float peak = 0;
  for (const float sample : interleaved) {
    // Tested for each sample because std::max(peak, NaN) returns peak, so a NaN would leave no
    // trace in the result.
    if (!std::isfinite(sample)) throw std::runtime_error(id + " plays a non-finite sample");
    peak = std::max(peak, std::abs(sample));
  }
  if (peak == 0) throw std::runtime_error(id + " plays silence");
  report << "peak " << peak << "\n";

  std::ofstream sound(out + "/" + id + ".f32", std::ios::binary);
  sound.write(reinterpret_cast<const char*>(interleaved.data()),
              static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
  if (!sound) throw std::runtime_error("cannot write the sound of " + id);

  // Read after deactivate, so the values and the state are those the automation left behind.
  report << "values";
  ReportValues(instance, params, report);
  const std::vector<std::uint8_t> state = SaveState(instance);
  report << "state";
  for (const std::uint8_t byte : state) {
    // Room for a space, two hex digits and the closing zero.
    std::array<char, 4> hex{};
    std::snprintf(hex.data(), hex.size(), " %02x", byte);
    report << hex.data();
  }
  report << "\n";
  // A second host and instance, so the restored values can come only from the saved bytes and not
  // from the instance that was rendered. It is never activated: the state is loaded and read in an
  // inactive plug-in.
  clap_test::THost freshHost;
  const TInstance fresh(module, freshHost, id);
  LoadState(fresh, state);
  report << "restored";
  ReportValues(fresh, params, report);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE OUT\n", argv[0]);
    return 2;
  }
  try {
    // Declared first, so it is destroyed last, after the instances made from it.
    const clap_test::TModule module(argv[1]);
    const std::string out = argv[2];
    TReport report(out + "/report.txt");
    const clap_plugin_factory_t& factory = module.Factory();
    const std::uint32_t count = factory.get_plugin_count(&factory);
    report << "plug-ins " << count << "\n";
    std::vector<std::string> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
      const clap_plugin_descriptor_t* d = factory.get_plugin_descriptor(&factory, i);
      if (d == nullptr) throw std::runtime_error("no descriptor " + std::to_string(i));
      report << d->id << " '" << d->name << "' " << d->vendor << " " << d->version << "\n";
      ids.emplace_back(d->id);
    }
    // Renders what the factory lists, in its order, so a plug-in added to the module is covered
    // without a change here.
    for (const std::string& id : ids) Render(module, id, out, report);
  } catch (const std::exception& e) {
    // The report is closed on the way here and keeps what was written up to the failure, which
    // shows how far the run came.
    std::fprintf(stderr, "quorvel_clap_render: %s\n", e.what());
    return 1;
  }
  return 0;
}
