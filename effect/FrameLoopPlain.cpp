// The frame loop over plain doubles and floats, built for every target: the one that processes
// where SSE2 is absent, and the reference the SSE2 build is tested against.
#include "effect/FrameLoopBody.h"

template const float* RunFrames<TPlainLanes, float, 1>(const TFrameSettings&, TFrameState&,
                                                       const TFrameTargets&, const float*,
                                                       const float*, float*&);
template const float* RunFrames<TPlainLanes, float, 2>(const TFrameSettings&, TFrameState&,
                                                       const TFrameTargets&, const float*,
                                                       const float*, float*&);
template const std::int16_t* RunFrames<TPlainLanes, std::int16_t, 1>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);
template const std::int16_t* RunFrames<TPlainLanes, std::int16_t, 2>(
    const TFrameSettings&, TFrameState&, const TFrameTargets&, const std::int16_t*,
    const std::int16_t*, std::int16_t*&);
