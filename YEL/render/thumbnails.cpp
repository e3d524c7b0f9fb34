// Thumbnails: the last presented frame (or any 32-bit image) scaled into a small pixel buffer,
// optionally pixelated, for the pictures of saved games. Made on the main thread between
// presents; the frame is the one the back-end composed last, read from it once, and the
// intermediate of a mosaic is a buffer of its own rather than the shared scratch pool.
#include <algorithm>
#include <vector>

#include "YEL/core/system.h"
#include "YEL/pixels/pixel_routines.h"
#include "YEL/render/backend.h"
#include "YEL/render/texture.h"

namespace yel {
namespace {

bool Running() {
  const YelSystem* system = System();
  return system && system->running.load() != 0;
}

void ScaleTo(uint32_t* target, int32_t width, int32_t height, const uint32_t* source,
             int32_t source_width, int32_t source_height) {
  ScaleNearest(target, width, height, source, source_width, source_height,
               static_cast<float>(width) / static_cast<float>(source_width),
               static_cast<float>(height) / static_cast<float>(source_height));
}

// Down to about 1/block of the target's size, then up again: blocks of one colour. A block
// below 1 is taken as 1.
void ScaleMosaic(uint32_t* target, int32_t width, int32_t height, const uint32_t* source,
                 int32_t source_width, int32_t source_height, int32_t block) {
  const float b = static_cast<float>(std::max(block, 1));
  const float fx = static_cast<float>(width) / (b * static_cast<float>(source_width));
  const float fy = static_cast<float>(height) / (b * static_cast<float>(source_height));
  const int32_t iw = std::max(1, static_cast<int32_t>(static_cast<float>(source_width) * fx));
  const int32_t ih = std::max(1, static_cast<int32_t>(static_cast<float>(source_height) * fy));
  std::vector<uint32_t> small(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  ScaleNearest(small.data(), iw, ih, source, source_width, source_height, fx, fy);
  ScaleTo(target, width, height, small.data(), iw, ih);
}

bool ValidSize(int32_t width, int32_t height) {
  return width > 0 && height > 0;
}

// Scales the last frame into `target` (`block` 0: plainly, else pixelated in blocks of that
// size); false when the frame cannot be read. Save points taken while no frame is composed get the
// thumbnail made last when they ask for the same size and kind.
bool ThumbnailOfLastFrame(uint32_t* target, int32_t width, int32_t height, int32_t block) {
  YelSystem* system = System();
  ThumbnailCache& cache = system->thumbnail_cache;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Counted before the read: a frame composed meanwhile only makes the next save point scale anew.
  const uint64_t frame = system->last_frame.ComposedCount();
  {
    std::lock_guard guard(cache.lock);
    if (cache.valid && cache.frame == frame && cache.width == width && cache.height == height &&
        cache.block == block) {
      std::copy(cache.pixels.begin(), cache.pixels.end(), target);
      return true;
    }
  }
  const bool made =
      system->last_frame.Read(*system, [&](const uint32_t* pixels, int32_t fw, int32_t fh) {
        if (block == 0) {
          ScaleTo(target, width, height, pixels, fw, fh);
        } else {
          ScaleMosaic(target, width, height, pixels, fw, fh, block);
        }
      });
  if (!made) return false;
  std::lock_guard guard(cache.lock);
  cache.valid = true;
  cache.frame = frame;
  cache.width = width;
  cache.height = height;
  cache.block = block;
  cache.pixels.assign(target, target + count);
  return true;
}

}  // namespace
}  // namespace yel

extern "C" {

YEL_API int YelThumbnailCreateEx(uint32_t* target, int32_t width, int32_t height,
                                 const uint32_t* source, int32_t source_width,
                                 int32_t source_height) {
  if (!yel::Running() || !target || !source || !yel::ValidSize(width, height) ||
      !yel::ValidSize(source_width, source_height)) {
    return 0;
  }
  yel::ScaleTo(target, width, height, source, source_width, source_height);
  return 1;
}

YEL_API int YelThumbnailCreateMosaicEx(uint32_t* target, int32_t width, int32_t height,
                                       const uint32_t* source, int32_t source_width,
                                       int32_t source_height, int32_t block) {
  if (!yel::Running() || !target || !source || !yel::ValidSize(width, height) ||
      !yel::ValidSize(source_width, source_height)) {
    return 0;
  }
  yel::ScaleMosaic(target, width, height, source, source_width, source_height, block);
  return 1;
}

YEL_API int YelThumbnailCreate(uint32_t* target, uint32_t, int32_t width, int32_t height) {
  if (!yel::Running() || !target || !yel::ValidSize(width, height)) return 0;
  return yel::ThumbnailOfLastFrame(target, width, height, 0) ? 1 : 0;
}

YEL_API int YelThumbnailCreateMosaic(uint32_t* target, uint32_t, int32_t width, int32_t height,
                                     int32_t block) {
  if (!yel::Running() || !target || !yel::ValidSize(width, height)) return 0;
  // A block below 1 is taken as 1, which is also how the thumbnail is kept.
  return yel::ThumbnailOfLastFrame(target, width, height, std::max(block, 1)) ? 1 : 0;
}

}  // extern "C"
