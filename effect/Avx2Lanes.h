#pragma once
// The SSE lanes compiled for AVX2 with FMA: the same operations in three-operand form, and a fused
// multiply-add where one gives the very bits of a multiply and an add: where the product is of
// two singles (exact in double), so that the add alone rounds. Only for files built for AVX2.
#include "effect/LanePairs.h"

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>

struct TAvx2Lanes : lanes::TSseLanesOf<struct TAvx2Tag> {
  static Doubles AddProduct(Doubles acc, Doubles a, Doubles b) { return _mm_fmadd_pd(a, b, acc); }
  static Doubles SubProduct(Doubles acc, Doubles a, Doubles b) { return _mm_fnmadd_pd(a, b, acc); }
};
#endif
