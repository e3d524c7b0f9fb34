// Blend kernels. The vector forms work on 16-bit lanes, one pixel's four channels side by side,
// with arithmetic that gives the scalar formulas' results exactly:
//   alpha: T + ((X - T) x m) >> 8 (arithmetic shift) equals (X x m + T x (256 - m)) >> 8, and
//          the high half of ((X - T) << 7) x (m << 1) is that shift, with both factors in range
//          of signed 16 bits;
//   add: the packing to bytes saturates at 255, which is the formula's min.
// The rows' ends that do not fill a vector go through the scalar form.
#include "YEL/render/blend_kernels.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace yel {
namespace {

struct Colour {
  uint32_t b, g, r, a;
};

Colour Split(uint32_t colour) {
  return Colour{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24};
}

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

void ScalarAlpha(uint32_t* t, const uint32_t* s, int32_t n, uint32_t colour) {
  const Colour k = Split(colour);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t src = s[i], dst = t[i];
    const uint32_t m = ((src >> 24) * k.a) >> 8, keep = 256 - m;
    const uint32_t b = ((((src & 0xFF) * k.b) >> 8) * m + (dst & 0xFF) * keep) >> 8;
    const uint32_t g = (((Channel(src, 8) * k.g) >> 8) * m + Channel(dst, 8) * keep) >> 8;
    const uint32_t r = (((Channel(src, 16) * k.r) >> 8) * m + Channel(dst, 16) * keep) >> 8;
    const uint32_t out = 0xFF000000u | r << 16 | g << 8 | b;
    t[i] = (src >> 24) != 0 ? out : dst;
  }
}

void ScalarAdd(uint32_t* t, const uint32_t* s, int32_t n, uint32_t colour) {
  const Colour k = Split(colour);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t src = s[i], dst = t[i], sa = src >> 24;
    auto add = [&](int shift) {
      const uint32_t v = Channel(dst, shift) + ((((Channel(src, shift) * sa) >> 8) * k.a) >> 8);
      return std::min<uint32_t>(255, v) << shift;
    };
    const uint32_t out = 0xFF000000u | add(16) | add(8) | add(0);
    t[i] = sa != 0 ? out : dst;
  }
}

void ScalarMultiply(uint32_t* t, const uint32_t* s, int32_t n, uint32_t colour) {
  const Colour k = Split(colour);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t src = s[i], dst = t[i], sa = src >> 24;
    auto mul = [&](int shift) {
      const uint32_t f = (((Channel(src, shift) * sa) >> 8) * k.a) >> 8;
      return ((Channel(dst, shift) * f) >> 8) << shift;
    };
    const uint32_t out = 0xFF000000u | mul(16) | mul(8) | mul(0);
    t[i] = sa != 0 ? out : dst;
  }
}

enum class Mode { kAlpha, kAdd, kMultiply };

#if defined(__x86_64__)

// The colour's factors in 16-bit lanes: blue, green, red and alpha of each pixel for the alpha
// blend; the add and the multiply take the colour's alpha alone, in every lane.
template <Mode kMode>
int64_t ColourLanes(uint32_t colour) {
  const Colour k = Split(colour);
  if constexpr (kMode != Mode::kAlpha) return static_cast<int64_t>(k.a * 0x0001000100010001ull);
  return static_cast<int64_t>(uint64_t{k.a} << 48 | uint64_t{k.r} << 32 | uint64_t{k.g} << 16 |
                              k.b);
}

// The byte shuffle that copies each pixel's alpha lane over its four lanes, for every 16 bytes
// of a vector.
constexpr uint8_t kAlphaLanes[64] = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                     6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                     6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                     6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};

template <Mode kMode>
__attribute__((target("avx2"))) __m256i Lanes256(__m256i s, __m256i d, __m256i k) {
  const __m256i alpha_lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kAlphaLanes));
  if constexpr (kMode == Mode::kAlpha) {
    const __m256i x = _mm256_srli_epi16(_mm256_mullo_epi16(s, k), 8);  // alpha lane: m
    const __m256i m = _mm256_shuffle_epi8(x, alpha_lanes);
    const __m256i step =
        _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(x, d), 7), _mm256_add_epi16(m, m));
    return _mm256_add_epi16(d, step);
  } else {
    const __m256i sa = _mm256_shuffle_epi8(s, alpha_lanes);
    const __m256i f = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, sa), 8), k), 8);
    if constexpr (kMode == Mode::kAdd) return _mm256_add_epi16(d, f);
    return _mm256_srli_epi16(_mm256_mullo_epi16(d, f), 8);
  }
}

template <Mode kMode>
__attribute__((target("avx2"))) int32_t Rows256(uint32_t* t, const uint32_t* s, int32_t n,
                                                uint32_t colour) {
  const __m256i k = _mm256_set1_epi64x(ColourLanes<kMode>(colour));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
    const __m256i low =
        Lanes256<kMode>(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), k);
    const __m256i high =
        Lanes256<kMode>(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), k);
    const __m256i out = _mm256_or_si256(_mm256_packus_epi16(low, high), opaque);
    const __m256i unseen = _mm256_cmpeq_epi32(_mm256_and_si256(src, opaque), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + i), _mm256_blendv_epi8(out, dst, unseen));
  }
  return i;
}

template <Mode kMode>
__attribute__((target("avx512f,avx512bw"))) __m512i Lanes512(__m512i s, __m512i d, __m512i k) {
  const __m512i alpha_lanes = _mm512_loadu_si512(kAlphaLanes);
  if constexpr (kMode == Mode::kAlpha) {
    const __m512i x = _mm512_srli_epi16(_mm512_mullo_epi16(s, k), 8);
    const __m512i m = _mm512_shuffle_epi8(x, alpha_lanes);
    const __m512i step =
        _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(x, d), 7), _mm512_add_epi16(m, m));
    return _mm512_add_epi16(d, step);
  } else {
    const __m512i sa = _mm512_shuffle_epi8(s, alpha_lanes);
    const __m512i f = _mm512_srli_epi16(
        _mm512_mullo_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(s, sa), 8), k), 8);
    if constexpr (kMode == Mode::kAdd) return _mm512_add_epi16(d, f);
    return _mm512_srli_epi16(_mm512_mullo_epi16(d, f), 8);
  }
}

template <Mode kMode>
__attribute__((target("avx512f,avx512bw"))) int32_t Rows512(uint32_t* t, const uint32_t* s,
                                                            int32_t n, uint32_t colour) {
  const __m512i k = _mm512_set1_epi64(ColourLanes<kMode>(colour));
  const __m512i zero = _mm512_setzero_si512();
  const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i src = _mm512_loadu_si512(s + i);
    const __m512i dst = _mm512_loadu_si512(t + i);
    const __m512i low =
        Lanes512<kMode>(_mm512_unpacklo_epi8(src, zero), _mm512_unpacklo_epi8(dst, zero), k);
    const __m512i high =
        Lanes512<kMode>(_mm512_unpackhi_epi8(src, zero), _mm512_unpackhi_epi8(dst, zero), k);
    const __m512i out = _mm512_or_si512(_mm512_packus_epi16(low, high), opaque);
    const __mmask16 seen = _mm512_test_epi32_mask(src, opaque);
    _mm512_storeu_si512(t + i, _mm512_mask_blend_epi32(seen, dst, out));
  }
  return i;
}

using VectorRows = int32_t (*)(uint32_t*, const uint32_t*, int32_t, uint32_t);

// The vector loop over the whole vectors of the row, the scalar form over the rest.
template <VectorRows kRows, BlendRowFn kTail>
void Blend(uint32_t* t, const uint32_t* s, int32_t n, uint32_t colour) {
  const int32_t done = kRows(t, s, n, colour);
  kTail(t + done, s + done, n - done, colour);
}

constexpr BlendKernels kAvx2{"avx2", Blend<Rows256<Mode::kAlpha>, ScalarAlpha>,
                             Blend<Rows256<Mode::kAdd>, ScalarAdd>,
                             Blend<Rows256<Mode::kMultiply>, ScalarMultiply>};
constexpr BlendKernels kAvx512{"avx512bw", Blend<Rows512<Mode::kAlpha>, ScalarAlpha>,
                               Blend<Rows512<Mode::kAdd>, ScalarAdd>,
                               Blend<Rows512<Mode::kMultiply>, ScalarMultiply>};

#endif

constexpr BlendKernels kScalar{"scalar", ScalarAlpha, ScalarAdd, ScalarMultiply};

std::vector<BlendKernels> ProcessorKernels() {
  std::vector<BlendKernels> sets{kScalar};
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) sets.push_back(kAvx2);
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    sets.push_back(kAvx512);
  }
#endif
  return sets;
}

}  // namespace

std::span<const BlendKernels> UsableBlendKernels() {
  static const std::vector<BlendKernels> sets = ProcessorKernels();
  return sets;
}

}  // namespace yel
