// The thumbnail made last from the last composed frame: save points taken while no frame is
// composed get it again instead of scaling the frame anew.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace yel {

struct ThumbnailCache {
  std::mutex lock;  // guards the members below
  bool valid = false;
  uint64_t frame = 0;  // the composed-frame count the thumbnail was made at
  int32_t width = 0, height = 0;
  int32_t block = 0;  // the mosaic's block size; 0 for a plain thumbnail
  std::vector<uint32_t> pixels;
};

}  // namespace yel
