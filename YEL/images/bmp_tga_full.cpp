// The full BMP and TGA reader of the hardware back-end. Besides the plain stored forms it reads
// TGA run-length data, 15- and 16-bit and colour-mapped TGA pixels, grey with alpha, and both
// TGA origin bits; BMP core headers, 1-, 4-, 8-, 16-, 24- and 32-bit pixels, bit-field masks,
// run-length data and top-down rows. Every read is checked against the bytes given; a truncated
// or damaged image is refused.
#include <algorithm>
#include <cstring>
#include <vector>

#include "YEL/images/image_decoders.h"
#include "os/byte_order.h"
#include "os/debug_output.h"

namespace yel {
// A namespace of its own: the plain reader beside it names its layouts alike.
namespace full_bmp_tga {
namespace {

// The BMP file header before the info header, whose first word, at 14, gives the info header's
// length.
constexpr size_t kBmpFileHeaderBytes = 14;
// The length of the core info header, which has 16-bit width and height and no compression field.
constexpr uint32_t kBmpCoreInfoBytes = 12;
// The TGA header; the image ID of data[0] bytes and any colour map follow it.
constexpr size_t kTgaHeaderBytes = 18;

// TGA image types, from the low 3 bits of header byte 2.
enum : uint8_t {
  kTgaMapped = 1,
  kTgaTrueColour = 2,
  kTgaGrey = 3,
  kTgaRunLength = 8,  // added to the three above
};
// BMP compression codes as stored in the info header.
enum : uint32_t {
  kBmpPlain = 0,
  kBmpRle8 = 1,
  kBmpRle4 = 2,
  kBmpBitFields = 3,
  kBmpAlphaFields = 6
};

// A run of bytes read from the front, refusing to pass its end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Hands out the next `count` bytes. `at_` never passes `size_`, so the subtraction cannot wrap,
  // and a short read leaves the position unchanged.
  bool Take(size_t count, const uint8_t** out) {
    if (size_ - at_ < count) return false;
    *out = data_ + at_;
    at_ += count;
    return true;
  }
  bool Byte(uint8_t* out) {
    const uint8_t* p = nullptr;
    if (!Take(1, &p)) return false;
    *out = *p;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Widens a 5-bit channel to 8 bits by repeating its top bits: 31 gives 255, and 16 gives 128 | 4 =
// 132.
uint32_t Expand5(uint32_t value) {
  return (value << 3) | (value >> 2);
}

// A channel of `mask` scaled to 8 bits; 255 for an empty mask when `opaque_if_empty`.
uint32_t MaskedChannel(uint32_t pixel, uint32_t mask, bool opaque_if_empty) {
  if (mask == 0) return opaque_if_empty ? 255 : 0;
  // The shift finds the mask's lowest set bit, and `bits` counts the set bits from there, so a
  // mask of 0x7C00 gives shift 10 and 5 bits.
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  const uint64_t value = (pixel & mask) >> shift;
  // 64-bit arithmetic lets a full 32-bit mask reach top 2^32 - 1 without overflow. With 5 bits the
  // top is 31, and value 16 maps to (4080 + 15) / 31 = 132.
  const uint64_t top = (uint64_t{1} << bits) - 1;
  return static_cast<uint32_t>((value * 255 + top / 2) / top);
}

// The pixels of an image in storage order, placed by the origin: `top_down` rows from the top,
// `right_to_left` columns from the right.
class PixelPlacer {
 public:
  PixelPlacer(uint32_t* destination, int32_t stride, int32_t width, int32_t height, bool top_down,
              bool right_to_left)
      : destination_(destination),
        stride_(stride),
        width_(width),
        height_(height),
        top_down_(top_down),
        right_to_left_(right_to_left) {}
  uint32_t* At(int32_t x, int32_t row) const {
    const int32_t column = right_to_left_ ? width_ - 1 - x : x;
    const int32_t line = top_down_ ? row : height_ - 1 - row;
    return destination_ + static_cast<size_t>(line) * stride_ + column;
  }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  uint32_t* destination_;
  int32_t stride_, width_, height_;
  bool top_down_, right_to_left_;
};

// ---- TGA ----

struct TgaLayout {
  uint8_t type;  // without the run-length bit
  bool run_length;
  // Bits per stored pixel, or per colour-map index in a mapped image.
  int32_t bits;
  // Attribute bits from the low nibble of the descriptor; only whether there are any matters, and
  // only for 16-bit colours.
  int32_t alpha_bits;
  const uint8_t* map;  // colour-mapped: the entries from index `map_first`
  int32_t map_first, map_length, map_bits;
  // Offset of the pixel data after the header, the image ID and the colour map.
  size_t pixels_at;
};

bool TgaLayoutOf(const uint8_t* data, size_t size, TgaLayout& out) {
  if (size < kTgaHeaderBytes) return false;
  // Bits outside the type and the run-length flag refuse the image, as do types 0 and 4 to 7.
  const uint8_t kind = data[2];
  out.type = kind & 7;
  out.run_length = (kind & kTgaRunLength) != 0;
  if ((kind & ~(7 | kTgaRunLength)) != 0 || out.type < kTgaMapped || out.type > kTgaGrey) {
    return false;
  }
  out.bits = data[16];
  out.alpha_bits = data[17] & 0x0F;
  out.map_first = os::LoadLe16(data + 3);
  out.map_length = os::LoadLe16(data + 5);
  out.map_bits = data[7];
  // data[0] is the length of the image ID to skip.
  size_t at = kTgaHeaderBytes + data[0];
  out.map = nullptr;
  // A colour map, marked by byte 1 set to 1, needs entries of 15, 16, 24 or 32 bits. Without one,
  // a mapped image is refused, as is any other map byte.
  if (data[1] == 1) {
    if (out.map_bits != 15 && out.map_bits != 16 && out.map_bits != 24 && out.map_bits != 32) {
      return false;
    }
    const size_t entry = (static_cast<size_t>(out.map_bits) + 7) / 8;
    out.map = data + at;
    // Entries are whole bytes, so 256 entries of 24 bits take 768 bytes; the check below asks the
    // map to end inside the file.
    at += entry * out.map_length;
  } else if (data[1] != 0 || out.type == kTgaMapped) {
    return false;
  }
  if (at > size) return false;
  out.pixels_at = at;
  // Mapped images index with 8 or 16 bits; grey uses 8 bits, or 16 with the second byte as alpha.
  switch (out.type) {
    case kTgaMapped:
      return out.bits == 8 || out.bits == 16;
    case kTgaTrueColour:
      return out.bits == 15 || out.bits == 16 || out.bits == 24 || out.bits == 32;
    default:
      return out.bits == 8 || out.bits == 16;
  }
}

// A colour of `bits` stored little-endian at `p` as 0xAARRGGBB.
uint32_t TgaColour(const uint8_t* p, int32_t bits, int32_t alpha_bits) {
  switch (bits) {
    case 15:
    case 16: {
      const uint32_t v = os::LoadLe16(p);
      // A 15-bit colour is opaque; a 16-bit one uses its top bit as alpha only when the descriptor
      // declares attribute bits.
      const uint32_t alpha = bits == 16 && alpha_bits > 0 ? ((v & 0x8000) ? 255 : 0) : 255;
      return alpha << 24 | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 |
             Expand5(v & 31);
    }
    case 24:
      return 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
    default:
      // 32 bits stored blue, green, red, alpha come out as 0xAARRGGBB when read little-endian.
      return os::LoadLe32(p);
  }
}

bool TgaPixel(const TgaLayout& layout, const uint8_t* p, uint32_t& out) {
  switch (layout.type) {
    case kTgaGrey:
      // Grey is copied into all three channels; 8-bit grey is opaque.
      out = (layout.bits == 16 ? static_cast<uint32_t>(p[1]) : 255u) << 24 | p[0] * 0x010101u;
      return true;
    case kTgaTrueColour:
      out = TgaColour(p, layout.bits, layout.alpha_bits);
      return true;
    default: {
      // The stored index counts from `map_first`: with map_first 16, index 20 reads entry 4. An
      // index outside the map refuses the image.
      const int32_t index = (layout.bits == 16 ? os::LoadLe16(p) : p[0]) - layout.map_first;
      if (index < 0 || index >= layout.map_length) return false;
      const int32_t entry = (layout.map_bits + 7) / 8;
      out = TgaColour(layout.map + static_cast<size_t>(index) * entry, layout.map_bits,
                      layout.alpha_bits);
      return true;
    }
  }
}

bool TgaDecode(const uint8_t* data, size_t size, const ImageHeader& header, uint32_t* destination,
               int32_t stride) {
  TgaLayout layout{};
  if (!TgaLayoutOf(data, size, layout)) return false;
  // Descriptor bit 0x20 puts row 0 at the top, and bit 0x10 puts column 0 at the right.
  const PixelPlacer place(destination, stride, header.width, header.height, (data[17] & 0x20) != 0,
                          (data[17] & 0x10) != 0);
  const size_t pixel_bytes = (static_cast<size_t>(layout.bits) + 7) / 8;
  ByteReader in(data + layout.pixels_at, size - layout.pixels_at);
  // Pixels are counted in one run over the whole image, so `put` places pixel `done` at column
  // done % width, row done / width.
  const int64_t count = int64_t{header.width} * header.height;
  int64_t done = 0;
  auto put = [&](uint32_t colour) {
    *place.At(static_cast<int32_t>(done % header.width),
              static_cast<int32_t>(done / header.width)) = colour;
    ++done;
  };
  // Without run-length data, each pass reads one pixel. With it, a packet byte's low 7 bits give
  // the count minus 1, and its top bit tells a repeated pixel from raw ones: 0x83 repeats one
  // pixel 4 times, and 0x03 reads 4.
  while (done < count) {
    uint32_t repeat = 1;
    bool same = true;
    if (layout.run_length) {
      uint8_t packet = 0;
      if (!in.Byte(&packet)) return false;
      repeat = (packet & 0x7F) + 1u;
      same = (packet & 0x80) != 0;
    }
    // A packet may run on into the next row, never past the image.
    repeat = static_cast<uint32_t>(std::min<int64_t>(repeat, count - done));
    const uint8_t* p = nullptr;
    uint32_t colour = 0;
    for (uint32_t i = 0; i < repeat; ++i) {
      // A repeat packet reads its pixel once; a raw packet reads one for each count.
      if (i == 0 || !same) {
        if (!in.Take(pixel_bytes, &p) || !TgaPixel(layout, p, colour)) return false;
      }
      put(colour);
    }
  }
  return true;
}

// ---- BMP ----

struct BmpLayout {
  int32_t bits;
  uint32_t compression;
  bool top_down;
  const uint8_t* palette;
  size_t palette_entries;
  size_t palette_entry_bytes;  // 3 in a core header, else 4
  uint32_t masks[4];           // red, green, blue, alpha
  bool masked;
  size_t pixels_at;
};

bool BmpLayoutOf(const uint8_t* data, size_t size, BmpLayout& out) {
  if (size < kBmpFileHeaderBytes + 4) return false;
  // The info header length decides the layout and must fit within the file.
  const uint32_t info = os::LoadLe32(data + 14);
  if (info < kBmpCoreInfoBytes || size - kBmpFileHeaderBytes < info) return false;
  const bool core = info == kBmpCoreInfoBytes;
  if (!core && info < 40) return false;
  // Core headers hold 16-bit fields from offset 18. The others have 32-bit width and height, the
  // bit count at 28 and the compression at 30.
  out.bits = core ? os::LoadLe16(data + 24) : os::LoadLe16(data + 28);
  out.compression = core ? kBmpPlain : os::LoadLe32(data + 30);
  // A negative stored height marks rows stored top-down.
  out.top_down = !core && static_cast<int32_t>(os::LoadLe32(data + 22)) < 0;
  // The offset of the pixel data from the start of the file.
  out.pixels_at = os::LoadLe32(data + 10);
  if (out.pixels_at > size) return false;
  size_t palette_at = kBmpFileHeaderBytes + info;
  out.masked = out.compression == kBmpBitFields || out.compression == kBmpAlphaFields;
  std::memset(out.masks, 0, sizeof out.masks);
  if (out.masked) {
    // A 40-byte header is followed by its masks; longer headers hold them.
    const size_t count = out.compression == kBmpAlphaFields ? 4 : 3;
    // The masks are read at 54, right after a 40-byte header's fields; longer headers hold them at
    // the same place.
    const size_t masks_at = kBmpFileHeaderBytes + 40;
    // After a 40-byte header the masks come before the palette, so the palette moves past them: 12
    // bytes for three masks, 16 for four.
    if (info == 40) palette_at += 4 * count;
    if (palette_at > size || masks_at + 4 * count > size) return false;
    for (size_t i = 0; i < count; ++i) out.masks[i] = os::LoadLe32(data + masks_at + 4 * i);
    // Headers of 56 bytes or more also carry the alpha mask, read even under plain bit fields.
    if (info >= 56) out.masks[3] = os::LoadLe32(data + masks_at + 12);
  } else if (out.bits == 16) {
    // 16-bit pixels without masks use 5 bits each for red, green and blue and are opaque.
    out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
    out.masked = true;
  }
  out.palette = nullptr;
  out.palette_entries = 0;
  out.palette_entry_bytes = core ? 3 : 4;
  // The palette holds the colours-used count, or 2^bits when that is 0, but never more entries
  // than fit before the pixel data. An index past them refuses the image.
  if (out.bits <= 8) {
    const uint32_t used = core ? 0 : os::LoadLe32(data + 46);
    const size_t wanted = used ? used : size_t{1} << out.bits;
    const size_t room =
        palette_at <= out.pixels_at ? (out.pixels_at - palette_at) / out.palette_entry_bytes : 0;
    out.palette = data + palette_at;
    out.palette_entries = std::min(wanted, room);
  }
  // Run-length data is only read bottom-up, and bit fields only at 16 or 32 bits.
  switch (out.compression) {
    case kBmpPlain:
      return out.bits == 1 || out.bits == 4 || out.bits == 8 || out.bits == 16 || out.bits == 24 ||
             out.bits == 32;
    case kBmpRle8:
      return out.bits == 8 && !out.top_down;
    case kBmpRle4:
      return out.bits == 4 && !out.top_down;
    default:
      return out.bits == 16 || out.bits == 32;
  }
}

// Palette entries are stored blue, green, red; the colour is always opaque.
bool PaletteColour(const BmpLayout& layout, uint32_t index, uint32_t& out) {
  if (index >= layout.palette_entries) return false;
  const uint8_t* entry = layout.palette + index * layout.palette_entry_bytes;
  out = 0xFF000000u | entry[2] << 16 | entry[1] << 8 | entry[0];
  return true;
}

bool BmpStoredRow(const BmpLayout& layout, const uint8_t* in, int32_t width, uint32_t* row) {
  for (int32_t x = 0; x < width; ++x) {
    switch (layout.bits) {
      case 1:
      case 4:
      case 8: {
        // Packed indices fill each byte from its top bits: at 4 bits, x = 3 reads the low nibble
        // of byte 1.
        const int32_t per_byte = 8 / layout.bits;
        const uint32_t byte = in[x / per_byte];
        const int32_t shift = 8 - layout.bits * (x % per_byte + 1);
        const uint32_t index = (byte >> shift) & ((1u << layout.bits) - 1);
        if (!PaletteColour(layout, index, row[x])) return false;
        break;
      }
      case 16:
      case 32: {
        const uint32_t v = layout.bits == 16 ? os::LoadLe16(in + x * 2) : os::LoadLe32(in + x * 4);
        if (layout.masked) {
          row[x] = MaskedChannel(v, layout.masks[3], true) << 24 |
                   MaskedChannel(v, layout.masks[0], false) << 16 |
                   MaskedChannel(v, layout.masks[1], false) << 8 |
                   MaskedChannel(v, layout.masks[2], false);
        } else {
          row[x] = v;  // 32 bits as stored, alpha included
        }
        break;
      }
      // 24-bit pixels are stored blue, green, red.
      default: {
        const uint8_t* p = in + x * 3;
        row[x] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
      }
    }
  }
  return true;
}

bool BmpStoredRows(const uint8_t* data, size_t size, const BmpLayout& layout,
                   const PixelPlacer& place) {
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits take 12 bytes.
  const size_t row_bytes = ((static_cast<size_t>(place.width()) * layout.bits + 31) / 32) * 4;
  // Dividing rather than multiplying keeps the room check from overflowing; every row must fit
  // before any is read.
  if ((size - layout.pixels_at) / row_bytes < static_cast<size_t>(place.height())) return false;
  std::vector<uint32_t> row(static_cast<size_t>(place.width()));
  for (int32_t y = 0; y < place.height(); ++y) {
    const uint8_t* in = data + layout.pixels_at + static_cast<size_t>(y) * row_bytes;
    if (!BmpStoredRow(layout, in, place.width(), row.data())) return false;
    // Each row is decoded into a buffer and then copied in one run, since BMP placement never
    // reverses columns.
    std::copy(row.begin(), row.end(), place.At(0, y));
  }
  return true;
}

// Run-length BMP: pixels the runs skip stay as they were (transparent in a fresh texture).
bool BmpRunLength(const uint8_t* data, size_t size, const BmpLayout& layout,
                  const PixelPlacer& place) {
  ByteReader in(data + layout.pixels_at, size - layout.pixels_at);
  // RLE4 reads two indices per byte, high nibble first.
  const bool four = layout.compression == kBmpRle4;
  int64_t x = 0, y = 0;  // moves may carry them far past the image
  auto put = [&](uint32_t index) {
    uint32_t colour = 0;
    if (!PaletteColour(layout, index, colour)) return false;
    // Pixels past the image are still checked against the palette but are not written.
    if (x < place.width() && y < place.height()) {
      *place.At(static_cast<int32_t>(x), static_cast<int32_t>(y)) = colour;
    }
    ++x;
    return true;
  };
  // Decoding ends at the end-of-image escape or when the rows run out; data that ends there
  // without the escape still succeeds.
  while (y < place.height()) {
    uint8_t count = 0, value = 0;
    if (!in.Byte(&count) || !in.Byte(&value)) return false;
    // An encoded run: `count` copies of `value`, alternating its two nibbles in 4-bit images.
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = four ? (i % 2 ? value & 0x0F : value >> 4) : value;
        if (!put(index)) return false;
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0, ++y;
    } else if (value == 1) {  // end of image
      return true;
    } else if (value == 2) {  // move right and up
      uint8_t dx = 0, dy = 0;
      if (!in.Byte(&dx) || !in.Byte(&dy)) return false;
      // A move adds to both coordinates; rows count from the bottom, so a rising y moves up.
      x += dx, y += dy;
    } else {  // a literal run, padded to a 16-bit boundary
      // A literal run of 5 four-bit indices takes 3 bytes, then one pad byte to reach an even
      // length.
      const size_t bytes = four ? (value + 1u) / 2 : value;
      const uint8_t* p = nullptr;
      if (!in.Take(bytes, &p)) return false;
      for (uint32_t i = 0; i < value; ++i) {
        const uint32_t index = four ? (i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i];
        if (!put(index)) return false;
      }
      if (bytes % 2 && !in.Take(1, &p)) return false;
    }
  }
  return true;
}

bool BmpDecode(const uint8_t* data, size_t size, const ImageHeader& header, uint32_t* destination,
               int32_t stride) {
  BmpLayout layout{};
  if (!BmpLayoutOf(data, size, layout)) {
    os::DebugOutput("err : load memory / bloken?");
    return false;
  }
  const PixelPlacer place(destination, stride, header.width, header.height, layout.top_down, false);
  // Run-length images go through the run decoder; all others through the stored-row reader.
  if (layout.compression == kBmpRle8 || layout.compression == kBmpRle4) {
    return BmpRunLength(data, size, layout, place);
  }
  return BmpStoredRows(data, size, layout, place);
}

}  // namespace
}  // namespace full_bmp_tga

using full_bmp_tga::BmpDecode;
using full_bmp_tga::kBmpCoreInfoBytes;
using full_bmp_tga::kBmpFileHeaderBytes;
using full_bmp_tga::TgaDecode;
using full_bmp_tga::TgaLayout;
using full_bmp_tga::TgaLayoutOf;

bool FullBmpReadHeader(const uint8_t* data, size_t size, ImageHeader& header) {
  // Needs the signature and the info header length; each branch then checks the room its fields
  // need.
  if (size < kBmpFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t info = os::LoadLe32(data + 14);
  int64_t width = 0, height = 0;
  if (info == kBmpCoreInfoBytes) {
    if (size < kBmpFileHeaderBytes + kBmpCoreInfoBytes) return false;
    // Core headers have unsigned 16-bit dimensions at 18 and 20.
    width = os::LoadLe16(data + 18);
    height = os::LoadLe16(data + 20);
  } else {
    if (size < 26) return false;
    width = static_cast<int32_t>(os::LoadLe32(data + 18));
    // Held in 64 bits, so negating the smallest 32-bit height cannot overflow.
    height = static_cast<int32_t>(os::LoadLe32(data + 22));
    if (height < 0) height = -height;  // rows stored top-down
  }
  if (!ImageSizeAllowed(width, height)) return false;
  header =
      ImageHeader{ImageFormat::kBmp, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return true;
}

bool FullTgaReadHeader(const uint8_t* data, size_t size, ImageHeader& header) {
  TgaLayout layout{};
  // The whole TGA layout is checked here already, so a header is only given for a type the decoder
  // reads.
  if (!TgaLayoutOf(data, size, layout)) return false;
  const int32_t width = os::LoadLe16(data + 12);
  const int32_t height = os::LoadLe16(data + 14);
  if (!ImageSizeAllowed(width, height)) return false;
  header = ImageHeader{ImageFormat::kTga, width, height};
  return true;
}

bool FullBmpTgaDecode(const ImageHeader& header, const uint8_t* data, size_t size,
                      uint32_t* destination, int32_t stride) {
  // Any header that is not BMP is decoded as TGA.
  return header.format == ImageFormat::kBmp ? BmpDecode(data, size, header, destination, stride)
                                            : TgaDecode(data, size, header, destination, stride);
}

}  // namespace yel
