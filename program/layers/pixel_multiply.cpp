// The loop is plain arithmetic on bytes widened to 16 bits, so the compiler vectorises it; it is
// built for the vector sets of newer processors too, and the one the processor runs is chosen at
// the first call. The choice is made in code rather than by the loader's indirect functions,
// whose resolvers run before the sanitizers' runtimes are ready.
#include "program/layers/pixel_multiply.h"

namespace adv {
namespace {

[[gnu::always_inline]] inline void MultiplyRow(uint32_t* pixels, int64_t count, uint32_t argb) {
  uint8_t* __restrict bytes = reinterpret_cast<uint8_t*>(pixels);
  const uint16_t f0 = argb & 0xFF, f1 = argb >> 8 & 0xFF, f2 = argb >> 16 & 0xFF, f3 = argb >> 24;
  // v x f fits 16 bits; times 257 the high half is the result.
  auto times = [](uint8_t v, uint16_t f) {
    return static_cast<uint8_t>((uint32_t{static_cast<uint16_t>(v * f)} * 257u) >> 16);
  };
  for (int64_t i = 0; i < 4 * count; i += 4) {
    bytes[i] = times(bytes[i], f0);
    bytes[i + 1] = times(bytes[i + 1], f1);
    bytes[i + 2] = times(bytes[i + 2], f2);
    bytes[i + 3] = times(bytes[i + 3], f3);
  }
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void MultiplyRowAvx512(uint32_t* pixels,
                                                                            int64_t count,
                                                                            uint32_t argb) {
  MultiplyRow(pixels, count, argb);
}

__attribute__((target("avx2"))) void MultiplyRowAvx2(uint32_t* pixels, int64_t count,
                                                     uint32_t argb) {
  MultiplyRow(pixels, count, argb);
}

void MultiplyRowBaseline(uint32_t* pixels, int64_t count, uint32_t argb) {
  MultiplyRow(pixels, count, argb);
}

using MultiplyRowFn = void (*)(uint32_t*, int64_t, uint32_t);

MultiplyRowFn ProcessorMultiply() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl")) {
    return MultiplyRowAvx512;
  }
  if (__builtin_cpu_supports("avx2")) return MultiplyRowAvx2;
  return MultiplyRowBaseline;
}

}  // namespace

void MultiplyPixels(uint32_t* pixels, int64_t count, uint32_t argb) {
  static const MultiplyRowFn multiply = ProcessorMultiply();
  multiply(pixels, count, argb);
}

}  // namespace adv
