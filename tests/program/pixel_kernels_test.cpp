// The vectorised pixel loops of the layer commands against their scalar formulas, over rows with
// every byte value, odd widths and the images' last rows and columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "program/layers/image_stretch.h"
#include "program/layers/pixel_multiply.h"

namespace {

TEST(PixelKernels, MultiplyGivesTheFormulaForEveryByteAndFactor) {
  // Pixel i holds the bytes i, 255 - i, 7i and 13i (mod 256): every value in every channel.
  constexpr int32_t kWidth = 256 + 7;
  std::vector<uint32_t> row(kWidth + 2);
  for (int32_t i = 0; i < kWidth + 2; ++i) {
    const uint32_t v = static_cast<uint32_t>(i) & 0xFF;
    row[i] = v | (255 - v) << 8 | (7 * v & 0xFF) << 16 | (13 * v & 0xFF) << 24;
  }
  for (uint32_t argb : {0xFF336699u, 0x00000000u, 0xFFFFFFFFu, 0x80FF01FEu}) {
    std::vector<uint32_t> pixels = row;
    adv::MultiplyPixels(pixels.data() + 1, kWidth, argb);
    EXPECT_EQ(pixels.front(), row.front());  // outside the row: untouched
    EXPECT_EQ(pixels.back(), row.back());
    for (int32_t i = 1; i <= kWidth; ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = row[i] >> shift & 0xFF, f = argb >> shift & 0xFF;
        ASSERT_EQ(pixels[i] >> shift & 0xFF, (v * f * 257) >> 16)
            << std::hex << argb << std::dec << " pixel " << i << " shift " << shift;
      }
    }
  }
}

// One output pixel of the 1/128-step bilinear scaling by its formula: the right and lower
// neighbours fall back to the pixel itself at the last column and row, the lower right one at
// either.
uint32_t BilinearPixel(const std::vector<uint32_t>& s, int32_t width, int32_t height, int64_t px,
                       int64_t py) {
  const int64_t x = px >> 7, y = py >> 7;
  const uint32_t fx = px & 127, fy = py & 127;
  const bool last_column = x + 1 >= width, last_row = y + 1 >= height;
  const uint32_t p00 = s[y * width + x];
  const uint32_t p01 = last_column ? p00 : s[y * width + x + 1];
  const uint32_t p10 = last_row ? p00 : s[(y + 1) * width + x];
  const uint32_t p11 = last_column || last_row ? p00 : s[(y + 1) * width + x + 1];
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [&](uint32_t p) { return p >> shift & 0xFF; };
    const uint32_t top = c(p00) * (128 - fx) + c(p01) * fx;
    const uint32_t bottom = c(p10) * (128 - fx) + c(p11) * fx;
    out |= ((top * (128 - fy) + bottom * fy) >> 14) << shift;
  }
  return out;
}

TEST(PixelKernels, BilinearStretchMatchesItsFormulaAtEveryScale) {
  constexpr int32_t kWidth = 37, kHeight = 23;
  std::mt19937 random(5);
  std::vector<uint32_t> source(kWidth * kHeight);
  for (uint32_t& p : source) p = random() % 3 == 0 ? (random() % 2 ? 0xFFFFFFFF : 0) : random();
  struct Scale {
    float x, y;
  };
  for (const Scale scale : {Scale{2, 2}, Scale{1.5f, 3.3f}, Scale{0.75f, 0.5f}, Scale{7, 1.1f}}) {
    // A destination larger than the output, with a guard column past it.
    const int32_t dw = 300, dh = 100;
    std::vector<uint32_t> out(dw * dh, 0x12345678);
    adv::StretchBilinear({out.data(), dw, dw - 1, dh}, {source.data(), kWidth, kWidth, kHeight},
                         scale.x, scale.y);
    const auto columns =
        static_cast<int32_t>(std::min<double>(std::trunc(kWidth * scale.x), dw - 1));
    const auto rows = static_cast<int32_t>(std::min<double>(std::trunc(kHeight * scale.y), dh));
    const auto step_x = static_cast<int64_t>(128.0f / scale.x);
    const auto step_y = static_cast<int64_t>(128.0f / scale.y);
    for (int32_t r = 0; r < dh; ++r) {
      for (int32_t c = 0; c < dw; ++c) {
        const int64_t px = step_x * c, py = step_y * r;
        const bool written = c < columns && r < rows && (px >> 7) < kWidth && (py >> 7) < kHeight;
        const uint32_t expected =
            written ? BilinearPixel(source, kWidth, kHeight, px, py) : 0x12345678u;
        ASSERT_EQ(out[r * dw + c], expected)
            << "scale " << scale.x << " x " << scale.y << " at " << c << ", " << r;
      }
    }
  }
}

}  // namespace
