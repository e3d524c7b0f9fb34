// The record of a frame's draws and its comparison with the last composed frame.
#include "YEL/render/frame_record.h"

#include <bit>
#include <utility>

namespace yel {
namespace {

// Process-wide: a change reported while no system exists only costs one composed frame.
std::atomic<bool> g_frame_changed{true};

// Compares bit patterns rather than values, so a NaN equals itself and 0.0 differs from -0.0; a
// frame holding a NaN coordinate still matches its repeat, where == would make it differ every
// time.
bool SameFloat(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameRect(const YelRect& a, const YelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An effect is its type and its first three parameters, each float compared by its bits.
bool SameFx(const FxEffect& a, const FxEffect& b) {
  return a.type == b.type && SameFloat(a.params[0], b.params[0]) &&
         SameFloat(a.params[1], b.params[1]) && SameFloat(a.params[2], b.params[2]);
}

// Every field the back-ends read; the effect pointers are compared by whether they are set (the
// effects themselves are compared apart).
bool SameQuad(const SpriteQuad& a, const SpriteQuad& b) {
  // The texture is compared by pointer only; whether its pixels changed is judged apart, by the
  // images and generations that Seal reads.
  return a.texture == b.texture && SameFloat(a.x, b.x) && SameFloat(a.y, b.y) &&
         SameFloat(a.z, b.z) && a.offset_x == b.offset_x && a.offset_y == b.offset_y &&
         SameFloat(a.rotation_x, b.rotation_x) && SameFloat(a.rotation_y, b.rotation_y) &&
         SameFloat(a.angle, b.angle) && SameFloat(a.scale_x, b.scale_x) &&
         SameFloat(a.scale_y, b.scale_y) && SameRect(a.rect, b.rect) && a.colour == b.colour &&
         a.render_mode == b.render_mode && a.centre_x == b.centre_x && a.centre_y == b.centre_y &&
         a.address_mode == b.address_mode && SameFloat(a.skew_x, b.skew_x) &&
         SameFloat(a.skew_y, b.skew_y) && a.perspective == b.perspective &&
         (a.fx != nullptr) == (b.fx != nullptr);
}

// With no texture or no slot, `image` and `generation` are left as they are, so a draw keeps its
// defaults of null and 0.
void ReadPixelState(const YelTexture* texture, const SoftImage*& image, uint32_t& generation) {
  if (!texture || !texture->slot) return;
  // The generation first: a write that lands in between makes the next frame differ.
  generation = texture->slot->generation.load();
  image = texture->slot->image;
}

}  // namespace

// Checks run from the kind down: a screen effect is only its effect, a sprite adds its quad and
// pixel state, and a pair adds its second quad and factor.
bool SameRecordedDraw(const RecordedDraw& a, const RecordedDraw& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == RecordedDraw::Kind::kScreenFx) return SameFx(a.fx, b.fx);
  // The effect is compared only when the quad has one; SameQuad has already checked that both or
  // neither do.
  if (!SameQuad(a.first, b.first) || (a.first.fx && !SameFx(a.fx, b.fx))) return false;
  // Both pixel slots are compared for every kind; a sprite's second slot stays null and 0 in both
  // records, so it always matches.
  for (int i = 0; i < 2; ++i) {
    if (a.images[i] != b.images[i] || a.generations[i] != b.generations[i]) return false;
  }
  // A sprite never sets `second` or `factor`, so they are not compared.
  if (a.kind == RecordedDraw::Kind::kSprite) return true;
  return SameQuad(a.second, b.second) && SameFloat(a.factor, b.factor);
}

void MarkFrameChanged() {
  // Release pairs with the acquire in TakeFrameChanged: what a thread wrote before marking is seen
  // by the thread that takes the mark.
  g_frame_changed.store(true, std::memory_order_release);
}

bool TakeFrameChanged() {
  // Reading and clearing in one exchange means a mark set by another thread between a separate
  // read and clear cannot be lost.
  return g_frame_changed.exchange(false, std::memory_order_acq_rel);
}

// Clearing keeps the vector's capacity, so the draws of later frames reuse its storage; Seal must
// run after the callbacks and before SameAs.
void FrameRecorder::Begin(YelCore* core, const YelRender* render, uint32_t clear_colour) {
  core_ = core;
  render_ = render;
  clear_colour_ = clear_colour;
  draws_.clear();
}

// The vectors trade buffers, so no draw is copied.
void FrameRecorder::SwapWith(FrameRecorder& other) {
  std::swap(core_, other.core_);
  std::swap(render_, other.render_);
  std::swap(clear_colour_, other.clear_colour_);
  draws_.swap(other.draws_);
}

void FrameRecorder::Seal() {
  for (RecordedDraw& draw : draws_) {
    // A screen effect draws no texture and has no pixel state to read; only a pair fills the
    // second slot.
    if (draw.kind == RecordedDraw::Kind::kScreenFx) continue;
    ReadPixelState(draw.first.texture, draw.images[0], draw.generations[0]);
    if (draw.kind == RecordedDraw::Kind::kPair) {
      ReadPixelState(draw.second.texture, draw.images[1], draw.generations[1]);
    }
  }
}

bool FrameRecorder::SameAs(const FrameRecorder& other) const {
  // The list and clear colour are checked first, then the count, then each draw by index, so the
  // same draws in another order differ.
  if (!SameListAs(other) || draws_.size() != other.draws_.size()) return false;
  for (size_t i = 0; i < draws_.size(); ++i) {
    if (!SameRecordedDraw(draws_[i], other.draws_[i])) return false;
  }
  return true;
}

void FrameRecorder::Replay(YelCore& core) const {
  for (const RecordedDraw& draw : draws_) {
    switch (draw.kind) {
      case RecordedDraw::Kind::kSprite: {
        SpriteQuad quad = draw.first;
        // The copy leaves the record untouched; its effect pointer, taken from the caller while
        // recording, is pointed at the effect this draw keeps.
        if (quad.fx) quad.fx = &draw.fx;
        core.DrawSprite(quad);
        break;
      }
      case RecordedDraw::Kind::kPair:
        core.DrawSpritePair(draw.first, draw.second, draw.factor);
        break;
      case RecordedDraw::Kind::kScreenFx:
        core.DrawScreenFx(draw.fx);
        break;
    }
  }
}

void FrameRecorder::DrawSprite(const SpriteQuad& quad) {
  // The kind stays kSprite from the default, and `fx` keeps its default when the quad has no
  // effect.
  RecordedDraw& draw = draws_.emplace_back();
  draw.first = quad;
  // The record's vector may move: the effect is kept by value and pointed at again by Replay.
  if (quad.fx) draw.fx = *quad.fx;
}

// The back-ends draw nothing for a pair of different heights; the record keeps it all the same,
// as the caller does not look at the answer.
bool FrameRecorder::DrawSpritePair(const SpriteQuad& incoming, const SpriteQuad& outgoing,
                                   float factor) {
  RecordedDraw& draw = draws_.emplace_back();
  draw.kind = RecordedDraw::Kind::kPair;
  draw.first = incoming;
  // With both effect pointers cleared, SameQuad sees them unset and Replay passes none, so a
  // pair's effects are neither kept nor drawn.
  draw.first.fx = nullptr;
  draw.second = outgoing;
  draw.second.fx = nullptr;
  draw.factor = factor;
  return true;
}

bool FrameRecorder::DrawScreenFx(const FxEffect& effect) {
  RecordedDraw& draw = draws_.emplace_back();
  draw.kind = RecordedDraw::Kind::kScreenFx;
  draw.fx = effect;
  return true;
}

// Each forwarding call works only once Begin has given a core; before that it answers null, false,
// an empty rect or 0.
YelTexture* FrameRecorder::TextureFromImage(const char* name, const uint8_t* bytes, size_t size) {
  return core_ ? core_->TextureFromImage(name, bytes, size) : nullptr;
}

YelTexture* FrameRecorder::TextureCreate(int32_t width, int32_t height) {
  return core_ ? core_->TextureCreate(width, height) : nullptr;
}

bool FrameRecorder::TextureRelease(YelTexture* texture) {
  return core_ && core_->TextureRelease(texture);
}

bool FrameRecorder::CaptureFrame(YelTexture* texture) {
  return core_ && core_->CaptureFrame(texture);
}

bool FrameRecorder::ReadFrame(uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
  return core_ && core_->ReadFrame(pixels, width, height, stride);
}

bool FrameRecorder::Resize(int32_t width, int32_t height) {
  return core_ && core_->Resize(width, height);
}

os::Rect FrameRecorder::SetAspect(int32_t aspect_mode, bool full_screen, const os::Rect& monitor) {
  return core_ ? core_->SetAspect(aspect_mode, full_screen, monitor) : os::Rect{};
}

int FrameRecorder::Restore() {
  return core_ ? core_->Restore() : 0;
}

YelTextureCaps FrameRecorder::TextureCaps() const {
  // With no core, the base class's own caps are returned.
  return core_ ? core_->TextureCaps() : YelCore::TextureCaps();
}

}  // namespace yel
