// BMP and TGA from hand-made bytes: row padding, palettes, grey, bottom-up rows, and the
// variants the software back-end's plain reader refuses rather than misreads; the hardware
// back-end's full reader takes those too.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/image_test_support.h"

namespace graphics_test {
namespace {

void Put32(Bytes& file, size_t at, uint32_t value) {
  std::memcpy(&file[at], &value, 4);
}

// A BMP with a 40-byte information header; `rows` bottom-up, already padded.
Bytes Bmp(int32_t width, int32_t height, uint16_t bits, const Bytes& palette, const Bytes& rows) {
  Bytes file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 10, uint32_t(54 + palette.size()));
  Put32(file, 14, 40);
  Put32(file, 18, uint32_t(width));
  Put32(file, 22, uint32_t(height));
  file[26] = 1;
  file[28] = uint8_t(bits);
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

// A BMP whose pixel data is compressed or described by bit fields (`extra`: the masks that
// follow the 40-byte header, then the palette).
Bytes BmpCompressed(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                    const Bytes& extra, const Bytes& data) {
  Bytes file = Bmp(width, height, bits, extra, data);
  Put32(file, 30, compression);
  return file;
}

Bytes Tga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, const Bytes& rows,
          uint8_t descriptor = 0) {
  Bytes file(18, 0);
  file[2] = type;
  std::memcpy(&file[12], &width, 2);
  std::memcpy(&file[14], &height, 2);
  file[16] = bits;
  file[17] = descriptor;
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

// A colour-mapped TGA (type 1, or 9 run-length) with 24-bit map entries from index 0.
Bytes MappedTga(uint8_t type, uint16_t width, uint16_t height, const Bytes& map,
                const Bytes& data) {
  Bytes file = Tga(type, width, height, 8, {});
  file[1] = 1;
  const uint16_t entries = uint16_t(map.size() / 3);
  std::memcpy(&file[5], &entries, 2);
  file[7] = 24;
  file.insert(file.end(), map.begin(), map.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

TEST(BitmapFormats, DecodeHandMadeFiles) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<uint32_t> pixels;  // top-down
  };
  const Case cases[] = {
      {"24-bit BMP 3 wide: 9 bytes and 3 padding per row",
       Bmp(3, 2, 24, {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
                          10, 11, 12, 13, 14, 15, 16, 17, 18, 0,    0,    0}),
       {0xFF0C0B0A, 0xFF0F0E0D, 0xFF121110, 0xFF030201, 0xFF060504, 0xFF090807}},
      {"8-bit BMP through its palette",
       Bmp(2, 1, 8, {1, 2, 3, 0, 4, 5, 6, 0}, {1, 0, 0xEE, 0xEE}),
       {0xFF060504, 0xFF030201}},
      {"32-bit BMP keeps alpha",
       Bmp(1, 2, 32, {}, {1, 2, 3, 4, 5, 6, 7, 8}),
       {0x08070605, 0x04030201}},
      {"32-bit BMP with bit fields is read as stored",
       BmpCompressed(1, 1, 32, 3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, {1, 2, 3, 4}),
       {0x04030201}},
      {"8-bit TGA is grey",
       Tga(3, 2, 2, 8, {1, 2, 3, 4}),
       {0xFF030303, 0xFF040404, 0xFF010101, 0xFF020202}},
      {"24-bit TGA rows unpadded", Tga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}), {0xFF030201, 0xFF060504}},
      {"32-bit TGA keeps alpha",
       Tga(2, 2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}),
       {0x04030201, 0x08070605}},
  };
  for (const Case& c : cases) {
    const Decoded image = Decode(c.file);
    ASSERT_TRUE(image.ok) << c.what;
    EXPECT_EQ(image.pixels, c.pixels) << c.what;
  }
}

// The software back-end's plain reader: stored as anything but plain rows, the pixels would come
// out scrambled or need bytes the file does not hold.
TEST(BitmapFormats, PlainReaderRefusesWhatIsNotStoredPlainly) {
  Bytes compressed = Bmp(1, 1, 24, {}, {1, 2, 3, 0});
  compressed[30] = 1;  // run-length
  Bytes colour_mapped = Tga(2, 1, 1, 24, {1, 2, 3});
  colour_mapped[1] = 1;
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"BMP run-length", compressed},
      {"TGA run-length", Tga(10, 1, 1, 24, {0, 1, 2, 3})},
      {"TGA colour-mapped type", Tga(1, 1, 1, 8, {0})},
      {"TGA colour map present", colour_mapped},
      {"16-bit BMP", Bmp(1, 1, 16, {}, {1, 2, 0, 0})},
      {"top-down BMP", Bmp(1, -1, 24, {}, {1, 2, 3, 0})},
      {"palette index past the palette", Bmp(1, 1, 8, {1, 2, 3, 0}, {1, 0, 0, 0})},
      {"BMP rows cut short", Bmp(3, 2, 24, {}, Bytes(23))},
      {"TGA rows cut short", Tga(2, 2, 2, 32, Bytes(15))},
      {"empty TGA", Tga(2, 0, 1, 32, {})},
  };
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.file).ok) << c.what;
}

// The hardware back-end's full reader: run-length, 15/16-bit, colour-mapped and reversed TGA;
// 1-, 4- and 16-bit, bit-field, core-header, top-down and run-length BMP.
TEST(BitmapFormats, FullReaderDecodesTheOtherVariants) {
  constexpr uint32_t kA = 0xFF030201, kB = 0xFF060504;  // palette entries 0 and 1 below
  const Bytes palette = {1, 2, 3, 0, 4, 5, 6, 0};
  Bytes core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0,  0,
                0,   12,  0, 0, 0, 1, 0, 1, 0, 1, 0,  24, 0};
  core.insert(core.end(), {7, 8, 9, 0});
  struct Case {
    const char* what;
    Bytes file;
    std::vector<uint32_t> pixels;  // top-down; 0x12345678 where nothing was written
  };
  const Case cases[] = {
      {"run-length TGA, a run crossing rows",
       Tga(10, 3, 2, 24, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
       {kA, kB, 0xFF090807, kA, kA, kA}},
      {"16-bit TGA from the top, alpha from the top bit",
       Tga(2, 1, 2, 16, {0x00, 0xFC, 0xE0, 0x03}, 0x21),
       {0xFFFF0000, 0x0000FF00}},
      {"15-bit TGA ignores the top bit", Tga(2, 1, 1, 15, {0x1F, 0x80}), {0xFF0000FF}},
      {"TGA stored right to left", Tga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}, 0x10), {kB, kA}},
      {"colour-mapped TGA", MappedTga(1, 2, 1, {1, 2, 3, 4, 5, 6}, {1, 0}), {kB, kA}},
      {"run-length colour-mapped TGA",
       MappedTga(9, 3, 1, {1, 2, 3, 4, 5, 6}, {0x82, 1}),
       {kB, kB, kB}},
      {"16-bit TGA grey with alpha", Tga(3, 1, 1, 16, {0x40, 0x80}), {0x80404040}},
      {"1-bit BMP", Bmp(3, 1, 1, palette, {0xA0, 0, 0, 0}), {kB, kA, kB}},
      {"4-bit BMP", Bmp(3, 1, 4, palette, {0x10, 0x10, 0, 0}), {kB, kA, kB}},
      {"16-bit BMP, five bits a colour", Bmp(1, 1, 16, {}, {0x00, 0x7C, 0, 0}), {0xFFFF0000}},
      {"16-bit BMP with 5-6-5 bit fields",
       BmpCompressed(1, 1, 16, 3, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
                     {0xE0, 0x07, 0, 0}),
       {0xFF00FF00}},
      {"32-bit BMP with an alpha bit field",
       BmpCompressed(1, 1, 32, 6, {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0},
                     {0x11, 0x22, 0x33, 0x44}),
       {0x11443322}},
      {"top-down BMP", Bmp(1, -2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {kA, kB}},
      {"BMP with a core header", core, {0xFF090807}},
      // Bottom row: a run of three of entry 1; top row: entries 0, 1, 0 as a literal run padded
      // to 16 bits; then the end of the image.
      {"run-length 8-bit BMP",
       BmpCompressed(3, 2, 8, 1, palette, {3, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1}),
       {kA, kB, kA, kB, kB, kB}},
      {"run-length BMP ending early leaves the rest",
       BmpCompressed(2, 2, 8, 1, palette, {2, 1, 0, 1}),
       {0x12345678, 0x12345678, kB, kB}},
  };
  for (const Case& c : cases) {
    const Decoded image = Decode(c.file, 0x12345678, yel::BmpTgaReader::kFull);
    ASSERT_TRUE(image.ok) << c.what;
    EXPECT_EQ(image.pixels, c.pixels) << c.what;
  }
}

TEST(BitmapFormats, FullReaderRefusesDamagedFiles) {
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"run-length TGA cut short", Tga(10, 3, 2, 24, {0x85, 1, 2})},
      {"map index past the map", MappedTga(1, 1, 1, {1, 2, 3}, {1})},
      {"mapped type without a map", Tga(1, 1, 1, 8, {0})},
      {"TGA of no image type", Tga(0, 1, 1, 24, {1, 2, 3})},
      {"BMP palette index past the palette", Bmp(1, 1, 8, {1, 2, 3, 0}, {1, 0, 0, 0})},
      {"run-length BMP cut short", BmpCompressed(2, 1, 8, 1, {1, 2, 3, 0}, {0, 3, 0})},
      {"BMP rows cut short", Bmp(3, 2, 24, {}, Bytes(23))},
      {"empty TGA", Tga(2, 0, 1, 32, {})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Decode(c.file, 0, yel::BmpTgaReader::kFull).ok) << c.what;
  }
}

}  // namespace
}  // namespace graphics_test
