// Delta images: the XOR of two pictures over the rectangle where they differ, row-filtered and
// LZ-compressed behind a 56-byte header.
#include <algorithm>
#include <cstring>

#include "os/byte_order.h"
#include "tools/image_builder/image_writers.h"
#include "tools/image_builder/lz_writer.h"

namespace imgbuild {
namespace {

// Header layout as written below: the magic at 0, then left, top, width and height as 16-bit
// values at 4 to 11, bits per pixel at 12, the base name from 14 and the filtered data size at 48.
// The rest stays zero.
constexpr size_t kDeltaHeaderBytes = 56;
// The name field spans bytes 14 to 47. Names are capped at 33 bytes, so at least one zero byte
// always follows the name.
constexpr size_t kNameBytes = 34;

struct Region {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

// Grows a bounding box from an inverted start over every pixel whose XOR is nonzero under `mask`.
// For example, differences at (3,2) and (5,7) give left 3, top 2, right 6 and bottom 8, so the
// region is 3 wide and 6 high.
Region ChangedRegion(const Picture& base, const Picture& changed, uint32_t mask) {
  Region region{base.width, base.height, 0, 0};
  for (int32_t y = 0; y < base.height; ++y) {
    for (int32_t x = 0; x < base.width; ++x) {
      const size_t k = static_cast<size_t>(y) * base.width + x;
      if (((base.pixels[k] ^ changed.pixels[k]) & mask) == 0) continue;
      region = {std::min(region.left, x), std::min(region.top, y), std::max(region.right, x + 1),
                std::max(region.bottom, y + 1)};
    }
  }
  // Any hit sets right to at least 1, so 0 means no pixel differed. The all-zero region then
  // yields empty packed and filtered data.
  return region.right == 0 ? Region{} : region;
}

// Packs the XOR row by row over the region, `channels` bytes per pixel with the lowest byte first:
// blue, green, red, then alpha when there are four.
std::vector<uint8_t> PackedXor(const Picture& base, const Picture& changed, const Region& region,
                               int32_t channels) {
  std::vector<uint8_t> packed;
  for (int32_t y = region.top; y < region.bottom; ++y) {
    for (int32_t x = region.left; x < region.right; ++x) {
      const size_t k = static_cast<size_t>(y) * base.width + x;
      const uint32_t value = base.pixels[k] ^ changed.pixels[k];
      for (int32_t c = 0; c < channels; ++c)
        packed.push_back(static_cast<uint8_t>(value >> (8 * c)));
    }
  }
  return packed;
}

}  // namespace

bool WriteDeltaImage(const Picture& base, const Picture& changed, int bits_per_pixel,
                     const std::string& base_name, std::vector<uint8_t>& file, std::string& error) {
  if (base.width != changed.width || base.height != changed.height) {
    error = "the base and the changed picture differ in size";
  } else if (base.width > 0xFFFF || base.height > 0xFFFF) {
    error = "a delta image stores positions in 16 bits";
  } else if (base_name.empty() || base_name.size() >= kNameBytes) {
    error = "the base name must have 1 to 33 bytes";
  } else if (bits_per_pixel != 24 && bits_per_pixel != 32) {
    error = "a delta image stores 24 or 32 bits per pixel";
  } else {
    const int32_t channels = bits_per_pixel / 8;
    // The 24-bit mask ignores changes that touch only alpha, in step with PackedXor dropping the
    // top byte for three channels.
    const Region region = ChangedRegion(base, changed, channels == 3 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    const std::vector<uint8_t> packed = PackedXor(base, changed, region, channels);
    const std::vector<uint8_t> data =
        FilterRows(packed.data(), region.width(), region.height(), channels);
    // The zero fill leaves the name padding and every unwritten header byte zero.
    file.assign(kDeltaHeaderBytes, 0);
    std::memcpy(file.data(), "MKT3", 4);
    Put16(file, 4, region.left);
    Put16(file, 6, region.top);
    Put16(file, 8, region.width());
    Put16(file, 10, region.height());
    Put16(file, 12, bits_per_pixel);
    std::memcpy(&file[14], base_name.data(), base_name.size());
    // The size stored is that of the filtered data before compression.
    os::StoreLe32(&file[48], static_cast<uint32_t>(data.size()));
    const std::vector<uint8_t> stream = LzCompress(data);
    file.insert(file.end(), stream.begin(), stream.end());
    return true;
  }
  return false;
}

}  // namespace imgbuild
