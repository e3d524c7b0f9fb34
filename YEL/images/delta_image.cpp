// Delta images ("MKT2"/"MKT3"): a rectangle of row-filtered differences, LZ-compressed, that is
// XORed onto the base image the header names.
#include <algorithm>
#include <cstring>
#include <memory>

#include "YEL/images/image_codecs.h"
#include "YEL/images/image_lz.h"
#include "YEL/images/row_filters.h"
#include "os/byte_order.h"

namespace yel {
namespace {

// The LZ stream starts right after this fixed header. The header holds 16-bit position, size and
// depth fields at offsets 4 to 12, the base name at 14 and the expanded byte count at 48.
constexpr size_t kDeltaHeaderBytes = 56;
constexpr size_t kNameOffset = 14;
constexpr size_t kNameBytes = 34;
constexpr size_t kCountOffset = 48;

// The region decoded into packed pixels of `channels` bytes.
struct DeltaPixels {
  std::unique_ptr<uint8_t[]> bytes;
  int32_t channels;
};

// Only DeltaApply calls this, after DeltaReadHeader has proved size >= kDeltaHeaderBytes. The
// expanded stream holds one filter byte per row, then the filtered pixels, so a 3x2 24-bit
// rectangle needs at least 2 + 6 * 3 = 20 bytes.
bool ExpandDelta(const uint8_t* data, size_t size, const DeltaHeader& header, DeltaPixels& out) {
  const size_t count = os::LoadLe32(data + kCountOffset);
  out.channels = header.bits_per_pixel == 24 ? 3 : 4;
  const size_t pixels = static_cast<size_t>(header.width) * header.height;
  const size_t needed = header.height + pixels * out.channels;
  // The count is refused before anything is allocated. A header therefore cannot ask for more than
  // the cap, or for fewer bytes than the row filters will read.
  if (count > kMaxDecompressedBytes || count < needed) return false;
  std::unique_ptr<uint8_t[]> expanded(new (std::nothrow) uint8_t[count]);
  out.bytes.reset(new (std::nothrow) uint8_t[pixels * out.channels]);
  // With nothrow allocation, running out of memory ends in a plain false instead of an exception.
  if (!expanded || !out.bytes) return false;
  if (!ImageLzDecompress(expanded.get(), count, data + kDeltaHeaderBytes, size - kDeltaHeaderBytes)) {
    return false;
  }
  // Output rows are packed with no padding, each width * channels bytes long.
  const RowFilterTarget target{out.bytes.get(), static_cast<size_t>(header.width) * out.channels,
                               out.channels};
  return DecodeRowFilters(expanded.get(), expanded.get() + header.height, header.width,
                          header.height, out.channels, target);
}

void XorOntoBase(const DeltaHeader& header, const DeltaPixels& delta, uint32_t* base,
                 int32_t base_width, int32_t base_height, int32_t stride) {
  // For example, a delta at x = 700 and width 200 on an 800-wide base writes 100 columns. One that
  // starts past the base edge gives a count <= 0 and writes nothing.
  const int32_t columns = std::min(header.width, base_width - header.x);
  const int32_t rows = std::min(header.height, base_height - header.y);
  for (int32_t r = 0; r < rows; ++r) {
    uint32_t* out = base + static_cast<size_t>(header.y + r) * stride + header.x;
    // Source rows step by the full delta width, so the columns cut off by clipping are skipped.
    const uint8_t* in = delta.bytes.get() + static_cast<size_t>(r) * header.width * delta.channels;
    for (int32_t c = 0; c < columns; ++c, in += delta.channels) {
      // Bytes are stored B, G, R, A. A 24-bit delta leaves the top byte 0, so the XOR keeps the
      // base alpha.
      uint32_t value = static_cast<uint32_t>(in[0]) | in[1] << 8 | in[2] << 16;
      if (delta.channels == 4) value |= static_cast<uint32_t>(in[3]) << 24;
      out[c] ^= value;
    }
  }
}

}  // namespace

bool IsDeltaImage(const uint8_t* data, size_t size) {
  return data && size >= 4 &&
         (std::memcmp(data, "MKT2", 4) == 0 || std::memcmp(data, "MKT3", 4) == 0);
}

bool DeltaReadHeader(const uint8_t* data, size_t size, DeltaHeader& header) {
  if (!IsDeltaImage(data, size) || size < kDeltaHeaderBytes) return false;
  const char* name = reinterpret_cast<const char*>(data + kNameOffset);
  const size_t name_length = strnlen(name, kNameBytes);
  if (name_length == kNameBytes) return false;  // no terminator
  DeltaHeader delta;
  delta.x = os::LoadLe16(data + 4);
  delta.y = os::LoadLe16(data + 6);
  delta.width = os::LoadLe16(data + 8);
  delta.height = os::LoadLe16(data + 10);
  delta.bits_per_pixel = os::LoadLe16(data + 12) == 24 ? 24 : 32;
  // An empty rectangle changes nothing and has no first pixel to decode a row from.
  if (delta.width == 0 || delta.height == 0) return false;
  delta.base_name.assign(name, name_length);
  header = std::move(delta);
  return true;
}

bool DeltaApply(const uint8_t* data, size_t size, uint32_t* base, int32_t base_width,
                int32_t base_height, int32_t stride) {
  DeltaHeader header;
  if (!base || stride < base_width || !DeltaReadHeader(data, size, header)) return false;
  // The header checks run before the lock is taken; expansion and the XOR run under it.
  std::lock_guard<std::recursive_mutex> hold(ImageDecodeLock());
  DeltaPixels delta;
  if (!ExpandDelta(data, size, header, delta)) return false;
  XorOntoBase(header, delta, base, base_width, base_height, stride);
  return true;
}

}  // namespace yel
