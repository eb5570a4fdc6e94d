#pragma once
// A plug-in host whose every decision comes from fuzz input. It keeps to the host's side of the
// contract where breaking it could only crash (buffers of the stated sizes, an editor destroyed
// before its effect is freed), and breaks it where the library must cope: input and output in one
// buffer, formats the effect refused, negative and overflowing frame counts, nil result pointers,
// extreme samples. It checks the library's side: results, output counts, nothing written for a
// refused call, finite float output, and 16-bit output that saturates where the same stream in
// float would leave the range.
//
// Each effect has a twin that receives the same calls, with 32-bit float in place of 16-bit PCM.
// The engine processes 16-bit data at integer scale in the same arithmetic, so the twin's output
// is what the 16-bit output must be before rounding and saturation, and equal bit for bit to it
// when the stream is float.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/PluginTypes.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedEditors.h"

class TFuzzedHost {
 public:
  static constexpr int MaxEffects = 3;
  static constexpr std::int32_t MaxFrames = 4096;
  static constexpr int MaxOperations = 4000;

  explicit TFuzzedHost(TFuzzInput& input) : FIn(input) {}
  ~TFuzzedHost();  // destroys editors and frees effects, as a host closing down
  TFuzzedHost(const TFuzzedHost&) = delete;
  TFuzzedHost& operator=(const TFuzzedHost&) = delete;

  void Run();

 private:
  struct TEffectSlot {
    void* Effect = nullptr;
    void* Twin = nullptr;
    TSampleFormat InKind = sfNone;  // as the format setters last read them
    TSampleFormat OutKind = sfNone;
    bool OutputSet = false;
    std::int32_t InChannels = 0;
    std::int32_t OutChannels = 0;
    std::array<float, ParamCount> Params{};  // what the host last set (or the editor changed)
    TEditorSlot Editor;
  };

  void Step();
  TEffectSlot* AnyEffect();  // an existing effect, or nullptr when there is none

  void CreateEffect();
  void FreeEffect(TEffectSlot& slot);
  void CheckFormats(TEffectSlot& slot);
  void SetFormat(TEffectSlot& slot, bool output);
  void SetParameter(TEffectSlot& slot);
  void GetParameter(TEffectSlot& slot);
  void GetMaxBufferSize(TEffectSlot& slot);
  void Transform(TEffectSlot& slot);
  // Whether the effect accepts the stream it was given, and so processes.
  static bool Accepted(const TEffectSlot& slot);
  void Identity();
  void EditorOperation(TEffectSlot& slot);
  void ResyncParameters(TEffectSlot& slot);  // after the editor may have changed parameters

  std::int32_t ParameterIndex();
  std::vector<std::uint8_t> WaveFormat();

  TFuzzInput& FIn;
  std::array<TEffectSlot, MaxEffects> FSlots{};
};
