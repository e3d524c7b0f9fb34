// Every vector form of the blend kernels against the scalar form, over rows of many widths that
// mix random pixels with the edge values of alpha and channels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "YEL/render/blend_kernels.h"
#include "YEL/render/soft_blit.h"

namespace {

// Random pixels with every fourth byte replaced by an edge value (0, 1, 127, 128, 254, 255) in
// turn, so alpha 0 and 255 and channels at both ends are all met.
std::vector<uint32_t> EdgePixels(size_t count, uint32_t seed) {
  static constexpr uint8_t kEdges[] = {0, 1, 127, 128, 254, 255};
  std::mt19937 random(seed);
  std::vector<uint32_t> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = random();
    const int byte = static_cast<int>(random() % 5);  // 4: none
    if (byte < 4) {
      p = (p & ~(0xFFu << (8 * byte))) | uint32_t{kEdges[random() % 6]} << (8 * byte);
    }
    pixels[i] = p;
  }
  return pixels;
}

TEST(SoftBlend, EveryKernelSetGivesTheScalarPixels) {
  const auto sets = yel::UsableBlendKernels();
  ASSERT_GE(sets.size(), 1u);
  const yel::BlendKernels& scalar = sets.front();
  const uint32_t colours[] = {0xFFFFFFFF, 0x00000000, 0x80FF0001, 0xFF00FF7F, 0x01FEFF80};
  // Widths below, at and past the vector sizes, with tails; rows start off the vector alignment.
  const int32_t widths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 63, 1283};
  const std::vector<uint32_t> source = EdgePixels(1400, 1), target = EdgePixels(1400, 2);
  for (const yel::BlendKernels& set : sets) {
    for (auto pick :
         {&yel::BlendKernels::alpha, &yel::BlendKernels::add, &yel::BlendKernels::multiply}) {
      for (uint32_t colour : colours) {
        for (int32_t width : widths) {
          std::vector<uint32_t> expected = target, actual = target;
          (scalar.*pick)(expected.data() + 1, source.data() + 3, width, colour);
          (set.*pick)(actual.data() + 1, source.data() + 3, width, colour);
          ASSERT_EQ(actual, expected) << set.instruction_set << " colour " << std::hex << colour
                                      << std::dec << " width " << width;
        }
      }
    }
  }
}

// A row blended onto itself shifted by a pixel reads each source pixel after the one before was
// written, as the scalar form does; the vector forms must not read ahead there.
TEST(SoftBlend, OverlappingRowsBlendPixelAfterPixel) {
  std::vector<uint32_t> expected = EdgePixels(200, 3), actual = expected;
  yel::UsableBlendKernels().front().alpha(expected.data() + 1, expected.data(), 150, 0xFFFFFFFF);
  yel::SoftBlendRow(actual.data() + 1, actual.data(), 150, 0xFFFFFFFF, yel::BlendMode::kAlpha);
  EXPECT_EQ(actual, expected);
}

}  // namespace
