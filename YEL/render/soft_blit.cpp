// Clipping and the rotate-and-scale inverse map of the software back-end.
#include "YEL/render/soft_blit.h"

#include "YEL/render/blend_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace yel {
namespace {

constexpr int32_t kMaxCanvasSide = 4096;

// sin(2 pi k / 512) scaled by 256 and truncated, the fixed-point steps of the inverse map.
const std::array<int32_t, 512>& SineTable() {
  static const std::array<int32_t, 512> table = [] {
    std::array<int32_t, 512> t{};
    for (int k = 0; k < 512; ++k) {
      const float value = static_cast<float>(std::sin(2.0 * M_PI * k / 512.0));
      t[k] = static_cast<int32_t>(value * 256.0f);
    }
    return t;
  }();
  return table;
}

// The source rectangle cut to the image.
YelRect ClipToImage(const YelRect& rect, const SoftImage& image) {
  YelRect r = rect;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, image.width);
  r.bottom = std::min(r.bottom, image.height);
  return r;
}

// A rectangle of the target in 64 bits: a rectangle or position from a script may lie anywhere
// in 32 bits, and the moves below must not wrap.
struct TargetArea {
  int64_t left, top, right, bottom;
};

TargetArea CutToTarget(const SoftTarget& target, const YelRect& clip) {
  return TargetArea{std::max<int64_t>(clip.left, 0), std::max<int64_t>(clip.top, 0),
                    std::min<int64_t>(clip.right, target.width),
                    std::min<int64_t>(clip.bottom, target.height)};
}

YelRect ToRect(const TargetArea& area) {
  if (area.left >= area.right || area.top >= area.bottom) return YelRect{};
  return YelRect{static_cast<int32_t>(area.left), static_cast<int32_t>(area.top),
                 static_cast<int32_t>(area.right), static_cast<int32_t>(area.bottom)};
}

void BlitUnrotated(const SoftTarget& target, const SoftImage& source, const SoftBlitParams& p,
                   BlendMode mode, const TargetArea& clip) {
  const YelRect inside = ClipToImage(p.rect, source);
  // The part of the rectangle outside the image is not drawn, nor does it move the rest.
  int64_t x = int64_t{p.x} + inside.left - p.rect.left;
  int64_t y = int64_t{p.y} + inside.top - p.rect.top;
  int64_t left = inside.left, top = inside.top;
  if (x < clip.left) left += clip.left - x, x = clip.left;
  if (y < clip.top) top += clip.top - y, y = clip.top;
  const int64_t width = std::min<int64_t>(inside.right - left, clip.right - x);
  const int64_t height = std::min<int64_t>(inside.bottom - top, clip.bottom - y);
  if (width <= 0 || height <= 0) return;
  const YelRect r{static_cast<int32_t>(left), static_cast<int32_t>(top), inside.right,
                  inside.bottom};
  for (int32_t row = 0; row < height; ++row) {
    const uint32_t* src = source.pixels + static_cast<size_t>(r.top + row) * source.width + r.left;
    uint32_t* dst = target.pixels + static_cast<size_t>(y + row) * target.width + x;
    SoftBlendRow(dst, src, static_cast<int32_t>(width), p.colour, mode);
  }
}

struct InverseMap {
  int64_t cos_step, sin_step;  // table values
  int64_t inv_x, inv_y;        // 256 / scale, truncated
  int32_t canvas_w, canvas_h;
  int32_t rect_w, rect_h;
};

// Fills one canvas row (canvas columns [from, to)) with the source pixels it maps to.
void MapRow(const InverseMap& m, const SoftImage& source, const YelRect& rect, int32_t canvas_y,
            int32_t from, int32_t to, uint32_t* out) {
  const int64_t dy = canvas_y - m.canvas_h / 2;
  for (int32_t cx = from; cx < to; ++cx) {
    const int64_t dx = cx - m.canvas_w / 2;
    const int64_t u = ((m.cos_step * dx + m.sin_step * dy) * m.inv_x) >> 16;
    const int64_t v = ((m.cos_step * dy - m.sin_step * dx) * m.inv_y) >> 16;
    const int64_t sx = m.rect_w / 2 + u, sy = m.rect_h / 2 + v;
    uint32_t pixel = 0;
    if (sx >= 0 && sx < m.rect_w && sy >= 0 && sy < m.rect_h) {
      const int64_t ix = rect.left + sx, iy = rect.top + sy;
      if (ix >= 0 && ix < source.width && iy >= 0 && iy < source.height) {
        pixel = source.pixels[iy * source.width + ix];
      }
    }
    out[cx - from] = pixel;
  }
}

// Where a rotated or scaled rectangle's canvas lands: a square of the rectangle's diagonal,
// scaled, centred on the rectangle's unrotated place.
struct Canvas {
  int32_t rect_w, rect_h;  // the rectangle, at most kMaxCanvasSide a side
  int32_t width, height;
  int64_t left, top;
};

// False when the blit draws nothing: an empty rectangle, or a scale that is not positive.
bool PlaceCanvas(const SoftBlitParams& p, Canvas& canvas) {
  const int32_t w =
      static_cast<int32_t>(std::min<int64_t>(int64_t{p.rect.right} - p.rect.left, kMaxCanvasSide));
  const int32_t h =
      static_cast<int32_t>(std::min<int64_t>(int64_t{p.rect.bottom} - p.rect.top, kMaxCanvasSide));
  if (w <= 0 || h <= 0) return false;
  const int32_t d =
      static_cast<int32_t>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
  if (!(p.scale_x > 0.0f) || !(p.scale_y > 0.0f)) return false;  // also refuses NaN
  const float side = static_cast<float>(kMaxCanvasSide);
  const int32_t cw = static_cast<int32_t>(std::min(p.scale_x * static_cast<float>(d), side));
  const int32_t ch = static_cast<int32_t>(std::min(p.scale_y * static_cast<float>(d), side));
  if (cw <= 0 || ch <= 0) return false;
  canvas = Canvas{w, h, cw, ch, int64_t{p.x} - ((cw - w) >> 1), int64_t{p.y} - ((ch - h) >> 1)};
  return true;
}

void BlitRotated(const SoftTarget& target, const SoftImage& source, const SoftBlitParams& p,
                 BlendMode mode, const TargetArea& clip) {
  Canvas canvas;
  if (!PlaceCanvas(p, canvas)) return;
  const int32_t cw = canvas.width, ch = canvas.height;
  const int32_t theta = ((-p.rotation) % 512 + 512) % 512;
  const auto& table = SineTable();
  const InverseMap map{table[(theta + 128) & 511],
                       table[theta],
                       static_cast<int64_t>(256.0f / p.scale_x),
                       static_cast<int64_t>(256.0f / p.scale_y),
                       cw,
                       ch,
                       canvas.rect_w,
                       canvas.rect_h};
  const int64_t left = canvas.left, top = canvas.top;
  // Only the canvas pixels that land inside the clip are mapped.
  const int32_t from_x = static_cast<int32_t>(std::clamp<int64_t>(clip.left - left, 0, cw));
  const int32_t to_x = static_cast<int32_t>(std::clamp<int64_t>(clip.right - left, 0, cw));
  const int32_t from_y = static_cast<int32_t>(std::clamp<int64_t>(clip.top - top, 0, ch));
  const int32_t to_y = static_cast<int32_t>(std::clamp<int64_t>(clip.bottom - top, 0, ch));
  if (from_x >= to_x || from_y >= to_y) return;
  std::vector<uint32_t> row(static_cast<size_t>(to_x - from_x));
  // MapRow reads the rectangle's corner only; the rest lies in the map's rect_w and rect_h.
  const YelRect rect{p.rect.left, p.rect.top, p.rect.left, p.rect.top};
  for (int32_t cy = from_y; cy < to_y; ++cy) {
    MapRow(map, source, rect, cy, from_x, to_x, row.data());
    uint32_t* dst = target.pixels + static_cast<size_t>(top + cy) * target.width + left + from_x;
    SoftBlendRow(dst, row.data(), to_x - from_x, p.colour, mode);
  }
}

bool Transformed(const SoftBlitParams& p) {
  return p.rotation != 0 || p.scale_x != 1.0f || p.scale_y != 1.0f;
}

}  // namespace

void SoftBlendRow(uint32_t* target, const uint32_t* source, int32_t count, uint32_t colour,
                  BlendMode mode) {
  if (count <= 0) return;
  if (mode == BlendMode::kCopy) {
    std::copy(source, source + count, target);
    return;
  }
  // The vector kernels read a run of pixels before they write it: rows that overlap apart from
  // being the same row are blended one pixel after the other.
  static const BlendKernels& fastest = UsableBlendKernels().back();
  const auto to = reinterpret_cast<uintptr_t>(target), from = reinterpret_cast<uintptr_t>(source);
  const uintptr_t bytes = sizeof(uint32_t) * static_cast<uintptr_t>(count);
  const bool overlap = to != from && to < from + bytes && from < to + bytes;
  const BlendKernels& kernels = overlap ? UsableBlendKernels().front() : fastest;
  const BlendRowFn blend = mode == BlendMode::kAlpha ? kernels.alpha
                           : mode == BlendMode::kAdd ? kernels.add
                                                     : kernels.multiply;
  blend(target, source, count, colour);
}

void SoftBlit(const SoftTarget& target, const SoftImage& source, const SoftBlitParams& params,
              BlendMode mode) {
  SoftBlit(target, source, params, mode, YelRect{0, 0, target.width, target.height});
}

void SoftBlit(const SoftTarget& target, const SoftImage& source, const SoftBlitParams& params,
              BlendMode mode, const YelRect& clip) {
  if (!target.pixels || !source.pixels) return;
  const TargetArea area = CutToTarget(target, clip);
  if (area.left >= area.right || area.top >= area.bottom) return;
  if (Transformed(params)) {
    BlitRotated(target, source, params, mode, area);
  } else {
    BlitUnrotated(target, source, params, mode, area);
  }
}

YelRect SoftBlitBounds(const SoftTarget& target, const SoftBlitParams& params) {
  const TargetArea whole = CutToTarget(target, YelRect{0, 0, target.width, target.height});
  if (!Transformed(params)) {
    // The rectangle's place holds every pixel the image has of it.
    const int64_t left = params.x, top = params.y;
    return ToRect(TargetArea{std::max(left, whole.left), std::max(top, whole.top),
                             std::min(left + params.rect.right - params.rect.left, whole.right),
                             std::min(top + params.rect.bottom - params.rect.top, whole.bottom)});
  }
  Canvas canvas;
  if (!PlaceCanvas(params, canvas)) return YelRect{};
  return ToRect(TargetArea{std::max(canvas.left, whole.left), std::max(canvas.top, whole.top),
                           std::min(canvas.left + canvas.width, whole.right),
                           std::min(canvas.top + canvas.height, whole.bottom)});
}

}  // namespace yel
