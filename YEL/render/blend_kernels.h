// The software back-end's row blends in every form this processor runs: the scalar form, which
// is the reference, and vector forms that give the same pixels bit for bit.
#pragma once

#include <cstdint>
#include <span>

namespace yel {

// Blends `count` source pixels onto a target row with a colour (0xAARRGGBB) that modulates the
// source. Target and source do not overlap, or are the same row.
using BlendRowFn = void (*)(uint32_t* target, const uint32_t* source, int32_t count,
                            uint32_t colour);

struct BlendKernels {
  const char* instruction_set;
  BlendRowFn alpha;     // T = ((S x Kc) >> 8) x m + T x (256 - m), shifted; m = (Sa x Ka) >> 8
  BlendRowFn add;       // T = min(255, T + (((S x Sa) >> 8) x Ka) >> 8)
  BlendRowFn multiply;  // T = (T x ((((S x Sa) >> 8) x Ka) >> 8)) >> 8
};

// The kernel sets this processor runs: the scalar reference first, the fastest last. Every set
// writes alpha 255 and leaves a target pixel whole under a source pixel of alpha 0.
std::span<const BlendKernels> UsableBlendKernels();

}  // namespace yel
