// The last composed frame's pixels for whoever reads them (the save thumbnails, the back-buffer
// copy), read from the back-end at most once per composed frame and only when someone asks.
//
// The GL back-end reads its frame on the drawing thread alone. A reader on another thread takes
// the render lock (so that no frame is composed meanwhile), asks, and waits; the drawing thread
// answers between frames and while it waits for the render lock, where it holds nothing a reader
// could hold, so the wait cannot close a circle even when the reader already held the render lock.
// Once the drawing thread has ended, a waiting reader gets no pixels.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "YEL/yel.h"

namespace yel {

struct YelSystem;

class LastFrame {
 public:
  // Drawing thread: a frame was composed (or the target the frame is read from was drawn into).
  void Composed() { composed_.fetch_add(1, std::memory_order_release); }
  // How many frames were composed; a read of the same count gives the same pixels.
  uint64_t ComposedCount() const { return composed_.load(std::memory_order_acquire); }
  // How many times the back-end's frame was read: at most once per composed frame.
  uint64_t Reads() const { return reads_.load(std::memory_order_relaxed); }

  // The pixels of the last composed frame as `use` receives them: game size, rows game width
  // apart, valid during the call.
  using Use = std::function<void(const uint32_t* pixels, int32_t width, int32_t height)>;

  // Hands the last composed frame to `use`. Any thread; false when the frame cannot be read.
  bool Read(YelSystem& system, const Use& use);
  // Copies the last composed frame into `pixels`, rows `stride` pixels apart; false also when the
  // buffer is smaller than the game.
  bool Copy(YelSystem& system, uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
  // Drawing thread: answers a reader that waits, if any. Cheap when none does.
  void Serve(YelSystem& system);
  // Drawing thread: it draws no more frames; a reader that waits, or comes later, gets none.
  void DrawingEnded();

 private:
  // Reads the back-end's frame into the kept pixels, tagged with `frame`. Needs lock_ not held.
  bool ReadBackEnd(YelSystem& system, uint64_t frame);
  bool UseKept(const Use& use) const;  // lock_ held

  std::atomic<uint64_t> composed_{0};
  std::atomic<uint64_t> reads_{0};
  std::atomic<bool> asked_{false};  // a reader waits for the drawing thread

  mutable std::mutex lock_;  // guards the members below
  std::condition_variable answered_changed_;
  std::vector<uint32_t> kept_;  // game size, rows game width apart
  int32_t kept_width_ = 0, kept_height_ = 0;
  uint64_t kept_frame_ = 0;  // composed_ when kept_ was read
  bool has_kept_ = false;
  uint64_t asks_ = 0, answered_ = 0;  // readers' requests handed out and answered
  bool drawing_ended_ = false;
};

// Answers the waiting reader of the running system's last frame; called by the drawing thread.
void ServeLastFrameReaders();

}  // namespace yel
