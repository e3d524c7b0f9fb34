// Every image format the decoders read ("GE" in its four modes, the "MKT2"/"MKT3" delta images,
// PNG, JPEG, BMP and TGA), through the calls sprite loading makes: the header, then the decode
// into a buffer of the size the header gave, and the delta applied onto a base.
#include <string>
#include <tuple>

#include "YEL/images/image_codecs.h"
#include "os/picture_codecs.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/graphics/image_test_support.h"

namespace fuzz {
namespace {

// The decode is skipped above this many pixels (the header is still read): a header may ask for
// as much as a texture holds, which would spend the run's time filling memory.
constexpr int64_t kMaxDecodedPixels = 1 << 22;

void RunImage(const uint8_t* data, size_t size) {
  yel::ImageHeader header;
  if (yel::ImageReadHeader(data, size, header) &&
      int64_t{header.width} * header.height <= kMaxDecodedPixels) {
    std::vector<uint32_t> pixels(size_t(header.width) * header.height);
    yel::ImageDecode(data, size, pixels.data(), header.width);
  }
  yel::DeltaHeader delta;
  if (yel::DeltaReadHeader(data, size, delta)) {
    // A base as large as the delta's rectangle reaches (when that is small), and a small one.
    const int64_t width = int64_t{delta.x} + delta.width, height = int64_t{delta.y} + delta.height;
    if (width > 0 && height > 0 && width * height <= kMaxDecodedPixels) {
      std::vector<uint32_t> base(size_t(width * height));
      yel::DeltaApply(data, size, base.data(), int32_t(width), int32_t(height), int32_t(width));
    }
    std::vector<uint32_t> small(17 * 9);
    yel::DeltaApply(data, size, small.data(), 17, 9, 17);
  }
}

std::vector<Bytes> GeSeeds() {
  std::vector<Bytes> files = graphics_test::GeTestFiles();
  files.push_back(SamplePackFile("EVENT01.mkt"));
  return files;
}

std::vector<Bytes> DeltaSeeds() {
  std::vector<Bytes> files = graphics_test::DeltaTestFiles();
  files.push_back(SamplePackFile("CHARA01B.mkt"));
  return files;
}

std::vector<Bytes> PngSeeds() {
  const imgbuild::Picture picture = graphics_test::TestPicture(23, 14);
  Bytes png;
  os::PngEncode(picture.pixels.data(), 23, 14, 23, png);
  return {png, SamplePackFile("SNOW.png"), SamplePackFile("PETAL.png")};
}

std::vector<Bytes> JpegSeeds() {
  const imgbuild::Picture picture = graphics_test::TestPicture(23, 14);
  Bytes jpeg;
  os::JpegEncode(picture.pixels.data(), 23, 14, 23, 80, jpeg);
  return {jpeg};
}

void PutLe(Bytes& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// 24- and 32-bit bottom-up BMPs and an 8-bit one with a palette.
std::vector<Bytes> BmpSeeds() {
  std::vector<Bytes> files;
  for (int bits : {24, 32, 8}) {
    const uint32_t palette = bits == 8 ? 256 * 4 : 0;
    const uint32_t row = (5 * bits / 8 + 3) & ~3u;
    Bytes bmp(54 + palette + row * 3, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe(bmp, 2, uint32_t(bmp.size()), 4);
    PutLe(bmp, 10, 54 + palette, 4);
    PutLe(bmp, 14, 40, 4);
    PutLe(bmp, 18, 5, 4);
    PutLe(bmp, 22, 3, 4);
    PutLe(bmp, 26, 1, 2);
    PutLe(bmp, 28, uint32_t(bits), 2);
    for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = uint8_t(i * 13);
    files.push_back(bmp);
  }
  return files;
}

// True-colour TGAs of 24 and 32 bits, top-down and bottom-up, and a grey one.
std::vector<Bytes> TgaSeeds() {
  std::vector<Bytes> files;
  for (auto [type, bits, descriptor] :
       {std::tuple{2, 32, 0x28}, std::tuple{2, 24, 0}, std::tuple{3, 8, 0x20}}) {
    Bytes tga(18 + 4 * 3 * bits / 8, 0);
    tga[2] = uint8_t(type);
    PutLe(tga, 12, 4, 2);
    PutLe(tga, 14, 3, 2);
    tga[16] = uint8_t(bits);
    tga[17] = uint8_t(descriptor);
    for (size_t i = 18; i < tga.size(); ++i) tga[i] = uint8_t(i * 29);
    files.push_back(tga);
  }
  return files;
}

}  // namespace

std::vector<Target> ImageTargets() {
  return {
      {"image_ge", "GE images", RunImage, GeSeeds},
      {"image_delta", "MKT delta images", RunImage, DeltaSeeds},
      {"image_png", "PNG images", RunImage, PngSeeds},
      {"image_jpeg", "JPEG images", RunImage, JpegSeeds},
      {"image_bmp", "BMP images", RunImage, BmpSeeds},
      {"image_tga", "TGA images", RunImage, TgaSeeds},
  };
}

}  // namespace fuzz
