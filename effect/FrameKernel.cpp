// Which build of the frame loop runs: the plain one everywhere, SSE2 where the target has it,
// AVX2 with FMA on x86-64 processors that have both.
#include "effect/FrameLoop.h"

namespace {

bool ProcessorHasAvx2Fma() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // Both report the processor's features and whether the system saves the AVX registers. The
  // first engine may be made before the runtime's own start-up code has read the processor (a
  // static engine of another file), so this reads it itself.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace

bool FrameKernelAvailable(TFrameKernel kernel) {
  switch (kernel) {
    case TFrameKernel::Plain: return true;
    case TFrameKernel::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case TFrameKernel::Avx2Fma: return ProcessorHasAvx2Fma();
  }
  return false;
}

TFrameKernel FastestFrameKernel() {
  for (const TFrameKernel kernel : {TFrameKernel::Avx2Fma, TFrameKernel::Sse2})
    if (FrameKernelAvailable(kernel)) return kernel;
  return TFrameKernel::Plain;
}

template <typename Sample, int InStride>
TRunFrames<Sample> FrameKernelRun(TFrameKernel kernel) {
  switch (FrameKernelAvailable(kernel) ? kernel : TFrameKernel::Plain) {
#if defined(__x86_64__)
    case TFrameKernel::Avx2Fma: return &RunFrames<TAvx2Lanes, Sample, InStride>;
#endif
#if defined(__SSE2__)
    case TFrameKernel::Sse2: return &RunFrames<TSse2Lanes, Sample, InStride>;
#endif
    default: return &RunFrames<TPlainLanes, Sample, InStride>;
  }
}

template TRunFrames<float> FrameKernelRun<float, 1>(TFrameKernel);
template TRunFrames<float> FrameKernelRun<float, 2>(TFrameKernel);
template TRunFrames<std::int16_t> FrameKernelRun<std::int16_t, 1>(TFrameKernel);
template TRunFrames<std::int16_t> FrameKernelRun<std::int16_t, 2>(TFrameKernel);
