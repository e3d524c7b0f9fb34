// Random, truncated and bit-flipped images of every format must be refused or decoded without a
// fault; run under the sanitizer build to catch a stray read or write.
#include <gtest/gtest.h>

#include <random>

#include "os/picture_codecs.h"
#include "tests/graphics/image_test_support.h"

namespace graphics_test {
namespace {

// Caps the pixel count a header may claim before TryDecode allocates for it: 1 << 20 pixels is a 4
// MiB buffer, so a flipped size byte the reader still accepts is skipped instead of allocating
// gigabytes.
constexpr int64_t kMaxFuzzPixels = 1 << 20;

// Feeds one file to every decoder entry point, both BMP/TGA readers and then the delta applier,
// and ignores every result; the test only requires that nothing faults, which the sanitizer build
// reports.
void TryDecode(const Bytes& file) {
  for (yel::BmpTgaReader reader : {yel::BmpTgaReader::kPlain, yel::BmpTgaReader::kFull}) {
    yel::ImageHeader header;
    if (yel::ImageReadHeader(file.data(), file.size(), header, reader) &&
        int64_t(header.width) * header.height <= kMaxFuzzPixels) {
      // Sized exactly to the header's pixels, so a decoder writing past them is caught rather than
      // landing in spare room.
      std::vector<uint32_t> pixels(size_t(header.width) * header.height);
      yel::ImageDecode(file.data(), file.size(), pixels.data(), header.width, reader);
    }
  }
  // Every file goes to the delta applier, not only delta images, so it also meets the other
  // formats' bytes.
  std::vector<uint32_t> base(64 * 64);
  yel::DeltaApply(file.data(), file.size(), base.data(), 64, 64, 64);
}

std::vector<Bytes> ValidFiles() {
  const imgbuild::Picture picture = TestPicture(23, 14);
  std::vector<Bytes> files = GeTestFiles();
  EXPECT_EQ(files.size(), 4u) << "a GE mode was not written";
  const std::vector<Bytes> deltas = DeltaTestFiles();
  EXPECT_EQ(deltas.size(), 2u) << "a delta image was not written";
  files.insert(files.end(), deltas.begin(), deltas.end());
  Bytes png, jpeg;
  EXPECT_TRUE(os::PngEncode(picture.pixels.data(), 23, 14, 23, png));
  EXPECT_TRUE(os::JpegEncode(picture.pixels.data(), 23, 14, 23, 80, jpeg));
  files.push_back(png);
  files.push_back(jpeg);
  // 5 x 3 at 24 bits, pixel data at 54, a 40-byte info header and one plane; each row of 15 bytes
  // pads to 16, so 3 rows take 48 bytes of 0x5A.
  Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
               0,   0,   0, 5, 0, 0, 0, 3, 0, 0, 0,  1, 0, 24};
  bmp.resize(54 + 16 * 3, 0x5A);
  files.push_back(bmp);
  // Type 2, 4 x 3 at 32 bits: 4 * 3 * 4 = 48 pixel bytes after the 18-byte header.
  Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 32, 0};
  tga.resize(18 + 48, 0xA5);
  files.push_back(tga);
  // What only the full reader takes: run-length colour-mapped TGA and run-length BMP.
  Bytes mapped_runs = {0, 1, 9, 0, 0, 4, 0, 24, 0, 0, 0, 0, 5, 0, 3, 0, 8, 0x20};
  // Header: colour map present, type 9, four 24-bit map entries (these 12 bytes), 5 x 3 at 8 bits,
  // descriptor 0x20 for top-first rows; run-length packets of map indices follow.
  for (int i = 0; i < 12; ++i) mapped_runs.push_back(uint8_t(i * 20));
  for (uint8_t b : {0x84, 1, 0x02, 2, 3, 0, 0x87, 3}) mapped_runs.push_back(b);
  files.push_back(mapped_runs);
  // Pixel data at 62, after an 8-byte palette of two entries; 4 x 2 at 8 bits with compression 1
  // at byte 30; the resize zero-fills the rest of the 54-byte header.
  Bytes rle_bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0,
                   0,   0,   4, 0, 0, 0, 2, 0, 0, 0, 1,  0, 8, 0, 1};
  rle_bmp.resize(54, 0);
  // After the palette: a run of four of entry 1 for the bottom row, end of line, an absolute run
  // of indices 0, 1, 1, 0 for the top row, end of image.
  for (uint8_t b : {1, 2, 3, 0, 4, 5, 6, 0, 4, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1})
    rle_bmp.push_back(b);
  files.push_back(rle_bmp);
  return files;
}

TEST(DecoderFuzz, TruncatedAndFlippedFilesNeverFault) {
  std::mt19937 random(12);
  for (const Bytes& file : ValidFiles()) {
    // Every prefix from the empty file on; the step grows by one per 16 bytes reached, so short
    // seeds are cut at every length and long PNG or JPEG seeds more sparsely.
    for (size_t size = 0; size <= file.size(); size += 1 + size / 16) {
      TryDecode(Bytes(file.begin(), file.begin() + size));
    }
    for (int round = 0; round < 300; ++round) {
      Bytes flipped = file;
      const int flips = 1 + int(random() % 4);
      for (int i = 0; i < flips; ++i)
        flipped[random() % flipped.size()] ^= uint8_t(1 << random() % 8);
      TryDecode(flipped);
    }
  }
}

TEST(DecoderFuzz, RandomBytesBehindEachMagicNeverFault) {
  std::mt19937 random(34);
  // Each prefix gets past a reader's signature check so the random tail reaches header and payload
  // parsing; the TGA prefixes set image types 2, 10 and 9 with a colour map, and the empty one is
  // pure noise.
  const Bytes magics[] = {{'G', 'E'},
                          {'M', 'K', 'T', '2'},
                          {0x89, 'P', 'N', 'G', 13, 10, 26, 10},
                          {0xFF, 0xD8, 0xFF},
                          {'B', 'M'},
                          {0, 0, 2},
                          {0, 0, 10},
                          {0, 1, 9},
                          {}};
  for (const Bytes& magic : magics) {
    for (int round = 0; round < 400; ++round) {
      Bytes file = magic;
      const size_t extra = random() % 200;
      for (size_t i = 0; i < extra; ++i) file.push_back(uint8_t(random()));
      TryDecode(file);
    }
  }
}

}  // namespace
}  // namespace graphics_test
