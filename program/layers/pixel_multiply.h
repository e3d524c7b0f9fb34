// Multiplying pixels by a colour, channel by channel: each byte v of a pixel becomes
// (v x f x 257) >> 16, f being the colour's byte of the same channel (v x f / 255, truncated).
#pragma once

#include <cstdint>

namespace adv {

// `count` pixels of a row multiplied by argb in place.
void MultiplyPixels(uint32_t* pixels, int64_t count, uint32_t argb);

}  // namespace adv
