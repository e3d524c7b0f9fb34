// "GE" images and their LZ stream: hand-made byte streams for each token kind, encoder round trips
// for every mode, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "YEL/images/image_lz.h"
#include "tests/graphics/image_test_support.h"
#include "tools/image_builder/lz_writer.h"

namespace graphics_test {
namespace {

// Expands into a buffer of exactly `size` bytes; on refusal it returns a marker so a failed
// EXPECT_EQ prints something readable, and `ok` carries the result for tests that only check
// refusal.
std::string Expand(const Bytes& stream, size_t size, bool* ok = nullptr) {
  std::string out(size, '\0');
  const bool expanded = yel::ImageLzDecompress(reinterpret_cast<uint8_t*>(out.data()), size,
                                               stream.data(), stream.size());
  if (ok) *ok = expanded;
  return expanded ? out : std::string("<refused>");
}

// Each stream starts with a flag byte whose bits, low bit first, mark each following token as
// literal or match; matches may be longer than their distance and copy bytes they have just
// written, so 'a' then a match of 11 at distance 1 gives twelve a's.
TEST(ImageLz, EachTokenKind) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string expected;
  };
  // The long match gives 4 literal bytes plus 3 four-byte units plus 2 single bytes, the 18
  // expected; in the last case eight literals use up the first flag byte, so a second, 0x01, marks
  // the ninth token as the match adding four more 8s.
  const Case cases[] = {
      {"literal run", {0x00, 3, 'a', 'b', 'c'}, "abc"},
      {"empty literal uses a flag bit", {0x00, 0, 2, 'x', 'y'}, "xy"},
      {"short match, distance 1, length 11", {0x02, 1, 'a', 0x1F, 0x00}, std::string(12, 'a')},
      {"short match of 4", {0x02, 2, 'a', 'b', 0x28, 0x00}, "ababab"},
      // distance 4, 3 units and 2 single bytes: X = (units - 1) << 2 | 2.
      {"long match with tail",
       {0x02, 4, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x0A},
       "abcdabcdabcdabcdab"},
      {"flag byte after the eighth token",
       {0x00, 1, '1', 1, '2', 1, '3', 1, '4', 1, '5', 1, '6', 1, '7', 1, '8', 0x01, 0x18, 0x00},
       "123456788888"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(c.stream, c.expected.size()), c.expected) << c.what;
  }
}

// Each case fails for one reason: a distance of 0 or reaching before the first byte, a literal or
// match writing past `size`, a stream ending mid-token, or one ending with output bytes still
// unwritten.
TEST(ImageLz, RefusesStreamsThatLeaveTheBuffer) {
  struct Case {
    const char* what;
    Bytes stream;
    size_t size;
  };
  const Case cases[] = {
      {"distance 0", {0x02, 1, 'a', 0x08, 0x00}, 5},
      {"distance before the start", {0x02, 1, 'a', 0x28, 0x00}, 5},
      {"long match closer than 4 bytes", {0x02, 2, 'a', 'b', 0x20, 0x00, 0x04}, 10},
      {"literal passing N", {0x00, 4, 'a', 'b', 'c', 'd'}, 3},
      {"match passing N", {0x02, 1, 'a', 0x1F, 0x00}, 6},
      {"literal longer than the stream", {0x00, 5, 'a', 'b'}, 5},
      {"stream ends inside a match", {0x02, 1, 'a', 0x1F}, 12},
      {"stream ends before N", {0x00, 1, 'a'}, 2},
  };
  for (const Case& c : cases) {
    bool ok = true;
    Expand(c.stream, c.size, &ok);
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST(ImageLz, CompressorOutputExpandsBack) {
  Bytes data(20000);
  // The first 3000 bytes vary and compress poorly; after them each value repeats for 97 bytes,
  // which gives matches.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i < 3000 ? i * 31 % 251 : i / 97);
  data.insert(data.end(), 5000, 0x55);  // distance 1 runs become short matches
  const Bytes stream = imgbuild::LzCompress(data);
  // Half of all 25000 bytes, the 0x55 tail included: the stream must be under 12500.
  EXPECT_LT(stream.size(), data.size() / 2);
  bool ok = false;
  EXPECT_EQ(Expand(stream, data.size(), &ok), std::string(data.begin(), data.end()));
  EXPECT_TRUE(ok);
}

// A "GE" file with a 30-byte header around a given payload.
Bytes GeFile(int32_t width, int32_t height, int mode, uint32_t count, const Bytes& stream) {
  // 'GE', 30 at byte 2, width and height at 12 and 16 in host byte order, mode at 28, the byte
  // count at 30, then the payload from byte 38.
  Bytes file(38, 0);
  file[0] = 'G';
  file[1] = 'E';
  file[2] = 30;
  std::memcpy(&file[12], &width, 4);
  std::memcpy(&file[16], &height, 4);
  file[28] = uint8_t(mode);
  std::memcpy(&file[30], &count, 4);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

// Literal tokens only, each at most 255 bytes because the length is one byte: 600 bytes become
// literals of 255, 255 and 90.
Bytes Literal(const Bytes& data) {
  imgbuild::LzTokenWriter writer;
  for (size_t at = 0; at < data.size(); at += 255) {
    writer.Literal(&data[at], uint8_t(std::min<size_t>(255, data.size() - at)));
  }
  return writer.Finish();
}

TEST(GeImage, HandMadePlanesAndRawPixels) {
  // Mode 1, 2x1: planes A, R, G, B.
  const Decoded planes = Decode(GeFile(2, 1, 1, 8, Literal({0xFF, 0x80, 1, 2, 3, 4, 5, 6})));
  ASSERT_TRUE(planes.ok);
  // Planes in order A, R, G, B: pixel 0 takes 0xFF, 1, 3, 5 and pixel 1 takes 0x80, 2, 4, 6; the
  // count 8 is four planes of two pixels.
  EXPECT_EQ(planes.pixels, (std::vector<uint32_t>{0xFF010305, 0x80020406}));
  // Mode 0, 1x2: bytes B, G, R, A after the two words.
  const Decoded raw = Decode(GeFile(1, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(raw.ok);
  // Raw mode skips the LZ stream: each pixel is four bytes read little-endian, so 1, 2, 3, 4 gives
  // 0x04030201.
  EXPECT_EQ(raw.pixels, (std::vector<uint32_t>{0x04030201, 0x08070605}));
}

TEST(GeImage, YccBlocksAndUntouchedOddRow) {
  // 4x3: Cb and Cr of 12 / 4 samples, then 12 luma values; two blocks cover the top two rows.
  Bytes planes = {16, 0, 0, 0xF0, 127, 0};
  const Bytes luma = {100, 100, 250, 0, 100, 100, 250, 250, 9, 9, 9, 9};
  planes.insert(planes.end(), luma.begin(), luma.end());
  const Decoded image = Decode(GeFile(4, 3, 2, uint32_t(planes.size()), Literal(planes)), 0x11);
  ASSERT_TRUE(image.ok);
  // Block 0: Cb 16, Cr -16: R = Y - 23, G = Y + 5, B = Y + 28.
  EXPECT_EQ(image.pixels[0], 0xFF4D6980u);
  EXPECT_EQ(image.pixels[5], 0xFF4D6980u);
  // Block 1: Cb 0, Cr 127: R clamps at 255 (250 + 177), G = Y - 89.
  EXPECT_EQ(image.pixels[2], 0xFFFFA1FAu);
  EXPECT_EQ(image.pixels[3], 0xFFB10000u);  // Y 0: R 177, G clamps at 0
  for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixels[8 + x], 0x11u) << "third row";
  // A 2x1 image has no whole block and is left as it was.
  const Decoded thin = Decode(GeFile(2, 1, 2, 2, Literal({5, 5})), 0x11);
  ASSERT_TRUE(thin.ok);
  EXPECT_EQ(thin.pixels, (std::vector<uint32_t>{0x11, 0x11}));
}

TEST(GeImage, RowFilterHandMade) {
  // Mode 3, 24 bits, 2x2: row 0 left filter, row 1 average.
  Bytes data = {0, 0, 24, 0, 2, 0, 2, 0, 1, 4};
  const Bytes residuals = {10, 20, 30, 0xFF, 0xFE, 0xFD,  // 10,20,30 then 11,22,33
                           1,  2,  3,  0xFB, 0,    1};    // 1,2,3 then avg(1,11)+5 ...
  data.insert(data.end(), residuals.begin(), residuals.end());
  const Decoded image = Decode(GeFile(2, 2, 3, uint32_t(data.size()), Literal(data)));
  ASSERT_TRUE(image.ok);
  // The first pixel of each row is stored as is; the rest subtract the residual from the
  // prediction mod 256: 10 - 0xFF gives 11, and averages 6, 12, 18 minus 0xFB, 0, 1 give 11, 12,
  // 17.
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF1E140A, 0xFF21160B, 0xFF030201, 0xFF110C0B}));
}

struct ModeCase {
  int mode;
  int bits;
};

class GeRoundTrip : public testing::TestWithParam<ModeCase> {};

TEST_P(GeRoundTrip, DecodeGivesBackThePixels) {
  for (auto [width, height] : {std::pair{1, 1}, {3, 5}, {64, 33}, {300, 2}}) {
    const imgbuild::Picture picture = TestPicture(width, height);
    imgbuild::GeOptions options;
    options.mode = GetParam().mode;
    options.bits_per_pixel = GetParam().bits;
    // Non-default position and cell width check that these header fields survive; the cell height
    // comes back as the image height.
    options.x = -5;
    options.y = 7;
    options.cell_width = 1;
    Bytes file;
    std::string error;
    ASSERT_TRUE(imgbuild::WriteGeImage(picture, options, file, error)) << error;
    const Decoded image = Decode(file);
    ASSERT_TRUE(image.ok) << width << "x" << height;
    EXPECT_EQ(image.header.x, -5);
    EXPECT_EQ(image.header.y, 7);
    EXPECT_EQ(image.header.cell_width, 1);
    EXPECT_EQ(image.header.cell_height, height);
    std::vector<uint32_t> expected = picture.pixels;
    // 24-bit mode 3 stores no alpha and the decoder gives 0xFF, so the expected pixels get it too.
    if (options.mode == 3 && options.bits_per_pixel == 24) {
      for (uint32_t& pixel : expected) pixel |= 0xFF000000u;
    }
    EXPECT_EQ(image.pixels, expected) << width << "x" << height;
  }
}

// Mode 2 is lossy and needs an even width, so it is checked against its quantised planes in its
// own test.
INSTANTIATE_TEST_SUITE_P(Modes, GeRoundTrip,
                         testing::Values(ModeCase{0, 32}, ModeCase{1, 32}, ModeCase{3, 24},
                                         ModeCase{3, 32}));

// Chroma terms are scaled by 1/128 and floored, so negatives round down: Cr -16 gives an R offset
// of floor(-22.375) = -23, as in the hand-made block.
uint32_t ExpectedYcc(int luma, int cb, int cr) {
  auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  const int r = int(std::floor(179.0 * cr / 128)),
            g = int(std::floor((-43.0 * cb - 89.0 * cr) / 128));
  const int b = int(std::floor(226.0 * cb / 128));
  return 0xFF000000u | clamp(luma + r) << 16 | clamp(luma + g) << 8 | clamp(luma + b);
}

TEST(GeImage, YccRoundTripMatchesTheQuantisedPlanes) {
  const int32_t width = 40, height = 18;
  const imgbuild::Picture picture = TestPicture(width, height, 9);
  imgbuild::GeOptions options;
  options.mode = 2;
  Bytes file;
  std::string error;
  ASSERT_TRUE(imgbuild::WriteGeImage(picture, options, file, error)) << error;
  const Decoded image = Decode(file);
  ASSERT_TRUE(image.ok);
  const Bytes planes = imgbuild::YccPlanes(picture);
  // As the indexing shows: a Cb byte per 2 x 2 block, then Cr, each a quarter of the pixels (180
  // for 40 x 18), then a luma byte per pixel.
  const size_t quarter = size_t(width) * height / 4;
  int worst = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t block = size_t(y / 2) * (width / 2) + x / 2, k = size_t(y) * width + x;
      const uint32_t want = ExpectedYcc(planes[2 * quarter + k], int8_t(planes[block]),
                                        int8_t(planes[quarter + block]));
      ASSERT_EQ(image.pixels[k], want) << x << "," << y;
      if (x > width / 3 || y > height / 3) {  // blocks clear of the noisy patch stay close
        for (int shift : {0, 8, 16}) {
          worst = std::max(
              worst, std::abs(int(want >> shift & 0xFF) - int(picture.pixels[k] >> shift & 0xFF)));
        }
      }
    }
  }
  // Away from the random patch, sharing chroma over each 2 x 2 block of the ramps stays within 24
  // per channel.
  EXPECT_LE(worst, 24);
}

TEST(GeImage, RefusesDamagedFiles) {
  // 0x10000 squared is 2^32, one past what 32 bits hold.
  const int32_t huge = 0x10000;
  Bytes first_row_up = {0, 0, 32, 0, 1, 0, 2, 0, 2, 2, 1, 2, 3, 4, 1, 2, 3, 4};
  struct Case {
    const char* what;
    Bytes file;
  };
  // A 2 x 2 image needs 16 bytes as four planes or as raw pixels, so 15 is short; 64 MiB plus one
  // is the smallest count past the limit.
  const Case cases[] = {
      {"width x height past 32 bits", GeFile(huge, huge, 1, 0, {})},
      {"negative width", GeFile(-4, 4, 0, 0, Bytes(64))},
      {"byte count over 64 MiB", GeFile(4, 4, 1, (64u << 20) + 1, Literal(Bytes(64)))},
      {"byte count short of the planes", GeFile(2, 2, 1, 15, Literal(Bytes(15)))},
      {"unknown mode", GeFile(1, 1, 7, 4, Literal(Bytes(4)))},
      {"first row filtered from above", GeFile(1, 2, 3, 18, Literal(first_row_up))},
      {"row-filter size differs",
       GeFile(1, 3, 3, 19,
              Literal(Bytes{0, 0, 32, 0, 1, 0, 2, 0, 0, 0, 0, 1, 2, 3, 4, 1, 2, 3, 4}))},
      {"raw pixels cut short", GeFile(2, 2, 0, 0, Bytes(15))},
  };
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.file).ok) << c.what;
}

TEST(GeImage, EveryTruncationIsRefused) {
  // Each mode's file is cut at every length from empty up to one byte short, so every header field
  // and token is lost in turn.
  for (int mode : {0, 1, 2, 3}) {
    imgbuild::GeOptions options;
    options.mode = mode;
    Bytes file;
    std::string error;
    ASSERT_TRUE(imgbuild::WriteGeImage(TestPicture(6, 4), options, file, error));
    // The last byte may be the flag byte that follows an eighth token and announces nothing.
    for (size_t size = 0; size + 1 < file.size(); ++size) {
      const Bytes cut(file.begin(), file.begin() + size);
      EXPECT_FALSE(Decode(cut).ok) << "mode " << mode << " cut at " << size;
    }
  }
}

}  // namespace
}  // namespace graphics_test
