// The loop is plain arithmetic on bytes widened to 16 bits, so the compiler vectorises it; it is
// built for the vector sets of newer processors too, and the one the processor runs is chosen
// when the program loads.
#include "program/layers/pixel_multiply.h"

namespace adv {

__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void MultiplyPixels(
    uint32_t* pixels, int64_t count, uint32_t argb) {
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

}  // namespace adv
