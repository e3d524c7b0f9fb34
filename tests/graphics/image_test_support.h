// Pictures and decoding helpers shared by the image tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "YEL/images/image_codecs.h"
#include "tools/image_builder/image_writers.h"

namespace graphics_test {

using Bytes = std::vector<uint8_t>;

// Smooth ramps in every channel (long matches) with a noisy patch (literals).
inline imgbuild::Picture TestPicture(int32_t width, int32_t height, uint32_t seed = 1) {
  imgbuild::Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = uint32_t((x * 7 + y) & 0xFF) << 24 | uint32_t((x * 3) & 0xFF) << 16 |
                       uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
      if (x < width / 3 && y < height / 3) pixel = random();
      picture.pixels[size_t(y) * width + x] = pixel;
    }
  }
  return picture;
}

// "GE" images of the test picture in each of the four modes (mode 2 takes an even width); a mode
// the writer refuses is left out, so a caller counts what it got.
inline std::vector<Bytes> GeTestFiles() {
  std::vector<Bytes> files;
  std::string error;
  for (int mode : {0, 1, 2, 3}) {
    imgbuild::GeOptions options;
    options.mode = mode;
    options.bits_per_pixel = mode == 3 ? 24 : 32;
    Bytes file;
    if (imgbuild::WriteGeImage(TestPicture(mode == 2 ? 24 : 23, 14), options, file, error)) {
      files.push_back(file);
    }
  }
  return files;
}

// 24- and 32-bit delta images from the test picture to a changed copy, on the base "BASE.GE";
// one the writer refuses is left out.
inline std::vector<Bytes> DeltaTestFiles() {
  const imgbuild::Picture picture = TestPicture(23, 14);
  imgbuild::Picture changed = picture;
  for (size_t k = 30; k < 200; ++k) changed.pixels[k] ^= 0x01020304u * uint32_t(k);
  std::vector<Bytes> files;
  std::string error;
  for (int bits : {24, 32}) {
    Bytes file;
    if (imgbuild::WriteDeltaImage(picture, changed, bits, "BASE.GE", file, error)) {
      files.push_back(file);
    }
  }
  return files;
}

struct Decoded {
  bool ok = false;
  yel::ImageHeader header;
  std::vector<uint32_t> pixels;
};

// Decodes into a buffer prefilled with `fill`, so that untouched pixels show; BMP and TGA with
// the given reader.
inline Decoded Decode(const Bytes& file, uint32_t fill = 0x12345678,
                      yel::BmpTgaReader reader = yel::BmpTgaReader::kPlain) {
  Decoded out;
  if (!yel::ImageReadHeader(file.data(), file.size(), out.header, reader)) return out;
  out.pixels.assign(size_t(out.header.width) * out.header.height, fill);
  out.ok = yel::ImageDecode(file.data(), file.size(), out.pixels.data(), out.header.width, reader);
  return out;
}

}  // namespace graphics_test
