// Format choice by the first bytes, and the lock that keeps decodes one at a time.
#include <cstring>

#include "YEL/images/image_decoders.h"
#include "YEL/render/texture.h"
#include "os/picture_codecs.h"

namespace yel {

// Takes 64-bit values, so the 32-bit header fields pass to ImageSizeFits unchanged, including ones
// that read as negative.
bool ImageSizeAllowed(int64_t width, int64_t height) {
  return ImageSizeFits(width, height);
}

std::recursive_mutex& ImageDecodeLock() {
  // As a function-local static, the lock is constructed once, on first use, even when threads race
  // to call this.
  static std::recursive_mutex lock;  // guards the process-wide decode step (see the header)
  return lock;
}

// Only PNG and JPEG are accepted; any other data returns false and leaves header unchanged.
bool PictureReadHeader(const uint8_t* data, size_t size, ImageHeader& header) {
  int32_t width = 0, height = 0;
  ImageFormat format = ImageFormat::kUnknown;
  if (os::IsPng(data, size)) {
    if (!os::PngReadSize(data, size, width, height)) return false;
    format = ImageFormat::kPng;
  } else if (os::IsJpeg(data, size)) {
    if (!os::JpegReadSize(data, size, width, height)) return false;
    format = ImageFormat::kJpeg;
  }
  if (format == ImageFormat::kUnknown || !ImageSizeAllowed(width, height)) return false;
  header = ImageHeader{format, width, height};
  return true;
}

bool PictureDecode(const ImageHeader& header, const uint8_t* data, size_t size,
                   uint32_t* destination, int32_t stride) {
  // Any other format goes to the JPEG decoder, so callers pass only PNG or JPEG headers.
  if (header.format == ImageFormat::kPng) return os::PngDecode(data, size, destination, stride);
  return os::JpegDecode(data, size, destination, stride);
}

bool ImageReadHeader(const uint8_t* data, size_t size, ImageHeader& header, BmpTgaReader reader) {
  if (!data) return false;
  // The order of tests matters. TGA has no signature, so any data not claimed by the GE, PNG, JPEG
  // or BM tests is read as TGA.
  if (size >= 2 && data[0] == 'G' && data[1] == 'E') return GeReadHeader(data, size, header);
  if (os::IsPng(data, size) || os::IsJpeg(data, size)) return PictureReadHeader(data, size, header);
  const bool full = reader == BmpTgaReader::kFull;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    return full ? FullBmpReadHeader(data, size, header) : BmpReadHeader(data, size, header);
  }
  return full ? FullTgaReadHeader(data, size, header) : TgaReadHeader(data, size, header);
}

bool ImageDecode(const uint8_t* data, size_t size, uint32_t* destination, int32_t stride,
                 BmpTgaReader reader) {
  ImageHeader header;
  // The header and stride are checked before the lock, so refused images never wait for it.
  if (!destination || !ImageReadHeader(data, size, header, reader) || stride < header.width) {
    return false;
  }
  std::lock_guard<std::recursive_mutex> hold(ImageDecodeLock());
  switch (header.format) {
    case ImageFormat::kGe:
      return GeDecode(data, size, destination, stride);
    case ImageFormat::kPng:
    case ImageFormat::kJpeg:
      return PictureDecode(header, data, size, destination, stride);
    // Only BMP and TGA headers reach here.
    default:
      if (reader == BmpTgaReader::kFull) {
        return FullBmpTgaDecode(header, data, size, destination, stride);
      }
      // The plain reader picks BMP or TGA by header.format.
      return ImageTgaBmpDecode(header, data, size, destination, stride);
  }
}

}  // namespace yel
