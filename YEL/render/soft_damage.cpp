// The changed area between two frame records, from where the software blit puts each sprite.
#include "YEL/render/soft_damage.h"

#include <algorithm>

#include "YEL/render/soft_blit.h"
#include "YEL/render/soft_renderer.h"

namespace yel {
namespace {

// Only a plain sprite writes no pixel outside its place.
bool KnownPlace(const RecordedDraw& draw) {
  return draw.kind == RecordedDraw::Kind::kSprite && draw.first.fx == nullptr;
}

// Empty rectangles are ignored, and an empty area takes the first real one. After that the area
// grows to the bounding box: {0,0,10,10} with {20,5,30,15} gives {0,0,30,15}.
void AddArea(YelRect& area, const YelRect& more) {
  if (more.left >= more.right || more.top >= more.bottom) return;
  if (area.left >= area.right || area.top >= area.bottom) {
    area = more;
    return;
  }
  area = YelRect{std::min(area.left, more.left), std::min(area.top, more.top),
                 std::max(area.right, more.right), std::max(area.bottom, more.bottom)};
}

}  // namespace

bool SoftFrameDamage(const FrameRecorder& kept, const FrameRecorder& next, int32_t width,
                     int32_t height, YelRect& area) {
  const std::vector<RecordedDraw>& before = kept.Draws();
  const std::vector<RecordedDraw>& after = next.Draws();
  // Draws are paired by index, so both records must come from the same list and have the same
  // count.
  if (!kept.SameListAs(next) || before.size() != after.size()) return false;
  // The target has no pixels because SoftBlitBounds reads only its width and height.
  const SoftTarget frame{nullptr, width, height};
  area = YelRect{};
  for (size_t i = 0; i < after.size(); ++i) {
    // A single draw without a known place makes the whole frame unknown, even when the other draws
    // match.
    if (!KnownPlace(before[i]) || !KnownPlace(after[i])) return false;
    if (SameRecordedDraw(before[i], after[i])) continue;
    // The old place is added so its leftover pixels are cleared, and the new place so the draw is
    // composed there. If no draw differs, the area stays empty and true is still returned.
    AddArea(area, SoftBlitBounds(frame, SoftBlitParamsOf(before[i].first)));
    AddArea(area, SoftBlitBounds(frame, SoftBlitParamsOf(after[i].first)));
  }
  return true;
}

}  // namespace yel
