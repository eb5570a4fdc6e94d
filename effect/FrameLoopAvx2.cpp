// The frame loop over SSE registers in AVX2 form with fused multiply-adds, for x86-64 processors
// that have them (chosen at run time). Built with AVX2 and FMA enabled for this file alone.
#include "effect/Avx2Lanes.h"
#include "effect/FrameLoopBody.h"

#if defined(__AVX2__) && defined(__FMA__)
template const float* RunFrames<TAvx2Lanes, float, 1>(const TFrameSettings&, TFrameState&,
                                                      const TFrameTargets&, const float*,
                                                      const float*, float*&);
template const float* RunFrames<TAvx2Lanes, float, 2>(const TFrameSettings&, TFrameState&,
                                                      const TFrameTargets&, const float*,
                                                      const float*, float*&);
template const std::int16_t* RunFrames<TAvx2Lanes, std::int16_t, 1>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);
template const std::int16_t* RunFrames<TAvx2Lanes, std::int16_t, 2>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);
#endif
