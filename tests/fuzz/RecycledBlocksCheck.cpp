// Shows that the fuzzers' store of large blocks (RecycledBlocks.cpp) hides no fault from the
// sanitizer. Run with the name of a case, it does that one thing to a large array; tools/fuzz.sh
// runs every case and looks for the report each must give before it fuzzes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t Count = 2 * 65536;  // an effect's delay lines

// Where each block goes, so that the compiler cannot leave out a new[] and its delete[].
float* volatile Escape;

float* Make() {
  float* p = new float[Count];
  Escape = p;
  return p;
}

void Drop(float* p) {
  Escape = p;
  delete[] Escape;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "reuse") {
    // A block comes back after two later frees of its size, filled as new memory.
    float* first = Make();
    Drop(first);
    float* later[2] = {Make(), Make()};
    Drop(later[0]);
    Drop(later[1]);
    float* again = Make();
    std::uint32_t word;
    std::memcpy(&word, again, sizeof word);
    const bool ok = again == first && word == 0xbebebebe;
    Drop(again);
    if (!ok) std::fputs("a freed block did not come back, filled\n", stderr);
    return ok ? 0 : 1;
  }
  float* p = Make();
  if (what == "use-after-delete") {
    Drop(p);
    return static_cast<int>(Escape[Count / 2]);
  }
  if (what == "double-delete") {
    Drop(p);
    Drop(p);
    return 0;
  }
  if (what == "overflow") return static_cast<int>(Escape[Count]);
  if (what == "leak") {
    Escape = nullptr;
    return 0;
  }
  if (what == "mismatch") {
    std::free(Escape);
    return 0;
  }
  std::fputs("unknown case\n", stderr);
  return 2;
}
