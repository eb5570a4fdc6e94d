// The frame loop over SSE2 registers, where the target has them.
#include "effect/FrameLoopBody.h"

#if defined(__SSE2__)
// These explicit instantiations emit the loop's code, and each may be defined only once in the
// program. Without SSE2 TSse2Lanes is undeclared too, so code naming these needs the same guard.
template const float* RunFrames<TSse2Lanes, float, 1>(const TFrameSettings&, TFrameState&,
                                                      const TFrameTargets&, const float*,
                                                      const float*, float*&);
template const float* RunFrames<TSse2Lanes, float, 2>(const TFrameSettings&, TFrameState&,
                                                      const TFrameTargets&, const float*,
                                                      const float*, float*&);
// With 16-bit output, TSse2Lanes' StoreNearest16 saturates: 40000.0 gives 32767, but 3e9 overflows
// 32 bits first and gives -32768.
template const std::int16_t* RunFrames<TSse2Lanes, std::int16_t, 1>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);
template const std::int16_t* RunFrames<TSse2Lanes, std::int16_t, 2>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);

#endif
