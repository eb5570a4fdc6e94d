#pragma once
// An effect's twin (see FuzzedHost.h), created only when it first has to answer: a transform
// that processes, or a parameter read. Until then the format and parameter calls it receives are
// kept and made, in the same order, when it is created. Most effects of a fuzzed session never
// get a stream they process, and a new effect clears 512 kB of delay lines.
#include <cstdint>
#include <vector>

class TFuzzedTwin {
 public:
  TFuzzedTwin() = default;
  ~TFuzzedTwin() { Free(); }
  TFuzzedTwin(TFuzzedTwin&& other) noexcept;
  TFuzzedTwin& operator=(TFuzzedTwin&& other) noexcept;

  // Frees the effect, if there is one, and forgets the kept calls.
  void Free();

  void SetFormat(bool output, const std::vector<std::uint8_t>& record);
  void SetParameter(std::int32_t index, float value);
  // The effect, created now if it is not yet, with every call kept so far made on it.
  void* Effect();

 private:
  struct TCall {
    enum TKind : std::uint8_t { SetInput, SetOutput, SetParameter } Kind;
    std::vector<std::uint8_t> Record;  // a format
    std::int32_t Index = 0;            // a parameter
    float Value = 0;
  };
  void Make(const TCall& call);

  void* FEffect = nullptr;
  std::vector<TCall> FKept;
};
