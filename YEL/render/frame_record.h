// What a frame draws, recorded before it is composed, so that a frame that would draw exactly
// what the last composed frame drew is neither composed nor presented.
//
// Present runs the render list's draw callbacks every frame against a FrameRecorder, which keeps
// each draw (the whole quad, the pair's factor, the screen effect's parameters) and hands every
// other call to the back-end. The record is then compared with the one of the last composed frame,
// together with what each drawn texture's pixels are (the slot's image and its generation, which
// every write bumps). Whatever changes outside the draws (texture slots taken or given back, the
// window's size, mode or exposure, the camera, a frame drawn into the target) calls
// MarkFrameChanged, and the next present composes whatever the record says. A change cannot be
// missed: the draws are compared whole rather than trusting each setter to report itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "YEL/render/backend.h"

namespace yel {

// Something outside the render list's draws changed what the next frame shows. Any thread.
void MarkFrameChanged();
// True when MarkFrameChanged was called since the last call; clears the mark.
bool TakeFrameChanged();

// One draw call of a frame as the back-end would have received it.
struct RecordedDraw {
  enum class Kind : uint8_t { kSprite, kPair, kScreenFx };
  Kind kind = Kind::kSprite;
  SpriteQuad first;   // the sprite, or the pair's incoming image (fx set: see `fx`)
  SpriteQuad second;  // the pair's outgoing image
  FxEffect fx;        // the sprite's own effect when first.fx is set; the screen effect
  float factor = 0;
  // The drawn textures' pixels when the record was sealed.
  const SoftImage* images[2] = {nullptr, nullptr};
  uint32_t generations[2] = {0, 0};
};

// True when both draws draw the same things from the same pixels.
bool SameRecordedDraw(const RecordedDraw& a, const RecordedDraw& b);

// The draws of one frame. Main thread, under the render lock.
class FrameRecorder final : public YelCore {
 public:
  // Starts an empty record whose other calls go to `core`.
  void Begin(YelCore* core, const YelRender* render, uint32_t clear_colour);
  // Reads the pixel state of every drawn texture; called once the draw callbacks have run.
  void Seal();
  // True when both records draw the same things from the same pixels.
  bool SameAs(const FrameRecorder& other) const;
  // True when both records draw the same render list over the same clear colour.
  bool SameListAs(const FrameRecorder& other) const {
    return render_ == other.render_ && clear_colour_ == other.clear_colour_;
  }
  const std::vector<RecordedDraw>& Draws() const { return draws_; }
  // Draws the record on `core`, in order.
  void Replay(YelCore& core) const;
  void SwapWith(FrameRecorder& other);

  YelTexture* TextureFromImage(const char* name, const uint8_t* bytes, size_t size) override;
  YelTexture* TextureCreate(int32_t width, int32_t height) override;
  bool TextureRelease(YelTexture* texture) override;
  // The frame is begun by present, not by a draw callback.
  bool BeginFrame(uint32_t) override { return false; }
  void DrawSprite(const SpriteQuad& quad) override;
  bool DrawSpritePair(const SpriteQuad& incoming, const SpriteQuad& outgoing,
                      float factor) override;
  void EndFrame() override {}
  bool DrawScreenFx(const FxEffect& effect) override;
  bool CaptureFrame(YelTexture* texture) override;
  bool ReadFrame(uint32_t* pixels, int32_t width, int32_t height, int32_t stride) override;
  bool Resize(int32_t width, int32_t height) override;
  os::Rect SetAspect(int32_t aspect_mode, bool full_screen, const os::Rect& monitor) override;
  int Restore() override;
  YelTextureCaps TextureCaps() const override;
  // The draw callbacks follow the rules of the back-end the record is made for.
  bool DrawsInHardware() const override { return core_ && core_->DrawsInHardware(); }

 private:
  YelCore* core_ = nullptr;
  const YelRender* render_ = nullptr;
  uint32_t clear_colour_ = 0;
  std::vector<RecordedDraw> draws_;
};

// The record being made and the one of the last composed frame. Main thread.
struct FrameRecords {
  FrameRecorder next;
  FrameRecorder last;
  bool has_last = false;  // false until a frame was composed
  // The back-end's frame shows `last` alone, with no screen effect drawn over it.
  bool last_kept = false;
};

}  // namespace yel
