// The last composed frame kept on the CPU, and the hand-over of a read to the drawing thread.
#include "YEL/render/last_frame.h"

#include <cstring>
#include <thread>

#include "YEL/core/system.h"
#include "YEL/render/backend.h"
#include "YEL/render/render.h"

namespace yel {

bool LastFrame::Copy(YelSystem& system, uint32_t* pixels, int32_t width, int32_t height,
                     int32_t stride) {
  if (!pixels || width < system.param.game_width || height < system.param.game_height ||
      stride < system.param.game_width) {
    return false;
  }
  return Read(system, [&](const uint32_t* frame, int32_t frame_width, int32_t frame_height) {
    for (int32_t row = 0; row < frame_height; ++row) {
      std::memcpy(pixels + static_cast<size_t>(row) * static_cast<size_t>(stride),
                  frame + static_cast<size_t>(row) * static_cast<size_t>(frame_width),
                  static_cast<size_t>(frame_width) * 4);
    }
  });
}

bool LastFrame::Read(YelSystem& system, const Use& use) {
  if (system.param.game_width <= 0 || system.param.game_height <= 0) return false;
  // No frame is composed while the frame is used; a reader that holds the lock keeps it.
  RenderLockScope render_lock;
  const uint64_t frame = ComposedCount();
  {
    std::lock_guard guard(lock_);
    if (has_kept_ && kept_frame_ == frame) return UseKept(use);
  }
  if (ReadBackEnd(system, frame)) {
    std::lock_guard guard(lock_);
    return UseKept(use);
  }
  // The back-end reads its frame on the drawing thread only: that thread is asked, unless it is
  // this one or there is none.
  const std::thread::id drawing = system.main_thread_id.load();
  if (drawing == std::thread::id() || drawing == std::this_thread::get_id()) return false;
  std::unique_lock guard(lock_);
  if (drawing_ended_) return false;
  const uint64_t ticket = ++asks_;
  asked_.store(true, std::memory_order_release);
  answered_changed_.wait(guard, [&] { return answered_ >= ticket || drawing_ended_; });
  if (!has_kept_ || kept_frame_ != ComposedCount()) return false;
  return UseKept(use);
}

void LastFrame::Serve(YelSystem& system) {
  if (!asked_.load(std::memory_order_acquire)) return;
  ReadBackEnd(system, ComposedCount());
  std::lock_guard guard(lock_);
  asked_.store(false, std::memory_order_relaxed);
  answered_ = asks_;
  answered_changed_.notify_all();
}

void LastFrame::DrawingEnded() {
  std::lock_guard guard(lock_);
  drawing_ended_ = true;
  asked_.store(false, std::memory_order_relaxed);
  answered_changed_.notify_all();
}

bool LastFrame::ReadBackEnd(YelSystem& system, uint64_t frame) {
  YelCore* core = system.core.load();
  const int32_t width = system.param.game_width, height = system.param.game_height;
  if (!core) return false;
  std::vector<uint32_t> fresh(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!core->ReadFrame(fresh.data(), width, height, width)) return false;
  reads_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard guard(lock_);
  kept_.swap(fresh);
  kept_width_ = width;
  kept_height_ = height;
  kept_frame_ = frame;
  has_kept_ = true;
  return true;
}

bool LastFrame::UseKept(const Use& use) const {
  use(kept_.data(), kept_width_, kept_height_);
  return true;
}

void ServeLastFrameReaders() {
  if (YelSystem* system = System()) system->last_frame.Serve(*system);
}

}  // namespace yel
