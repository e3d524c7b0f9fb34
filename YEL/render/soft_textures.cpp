// Textures of the software back-end: images decoded into slots, empty textures, release.
#include "YEL/images/image_codecs.h"
#include "YEL/render/soft_renderer.h"
#include "os/debug_output.h"

namespace yel {

// Takes width and height from the slot, so the slot's image and size must be set before this is
// called.
YelTexture* NewTextureRecord(TextureSlot* slot) {
  auto* texture = static_cast<YelTexture*>(YelMemoryAlloc(sizeof(YelTexture), 1));
  if (texture) *texture = YelTexture{slot->width, slot->height, slot};
  return texture;
}

YelTexture* NewEmptyTexture(TextureSlotTable& slots, const char* name, int32_t width,
                            int32_t height) {
  TextureSlot* slot = slots.Acquire(name);
  if (!slot) return nullptr;
  // The slot is taken first, so a failed allocation only has to give it back.
  SoftImage* image = SoftImageAlloc(width, height);
  if (!image) {
    slots.Release(slot);
    return nullptr;
  }
  slot->image = image;
  slot->width = width;
  slot->height = height;
  YelTexture* texture = NewTextureRecord(slot);
  // With the count back at zero, Release frees the image attached just above along with the slot.
  if (!texture) slots.Release(slot);
  return texture;
}

TextureSlot* YelImageDecode(TextureSlotTable& slots, const char* name, const uint8_t* bytes,
                            size_t size, BmpTgaReader reader) {
  if (!bytes) return nullptr;
  ImageHeader header;
  // The header is read before a slot is taken, so a damaged or unknown file never uses one.
  if (!ImageReadHeader(bytes, size, header, reader)) return nullptr;
  TextureSlot* slot = slots.Acquire(name);
  if (!slot) return nullptr;
  SoftImage* image = SoftImageAlloc(header.width, header.height);
  bool decoded = false;
  // ImageDecode serialises decodes itself (ImageDecodeLock).
  if (image) decoded = ImageDecode(bytes, size, image->pixels, header.width, reader);
  // SoftImageFree accepts null, so this one path covers both a failed allocation and a failed
  // decode.
  if (!decoded) {
    SoftImageFree(image);
    slots.Release(slot);
    return nullptr;
  }
  slot->image = image;
  slot->width = image->width;
  slot->height = image->height;
  return slot;
}

YelTexture* SoftRenderer::TextureFromImage(const char* name, const uint8_t* bytes, size_t size) {
  TextureSlot* slot = YelImageDecode(slots_, name, bytes, size, BmpTgaReader::kPlain);
  if (!slot) {
    os::DebugOutputf("error LoadMemory [%s]\n", name ? name : "");
    return nullptr;
  }
  YelTexture* texture = NewTextureRecord(slot);
  if (!texture) {
    os::DebugOutputf("error LoadMemory : memory allocate [%s]\n", name ? name : "");
    // The slot's count drops from 1 to 0, so the decoded image is freed too.
    slots_.Release(slot);
  }
  return texture;
}

YelTexture* SoftRenderer::TextureCreate(int32_t width, int32_t height) {
  return NewEmptyTexture(slots_, "", width, height);
}

bool SoftRenderer::TextureRelease(YelTexture* texture) {
  if (!texture) return false;
  // The record is freed even when the slot is not this table's; the result tells only whether the
  // slot belonged to it.
  const bool ours = slots_.Release(texture->slot);
  YelMemoryFree(texture);
  return ours;
}

}  // namespace yel
