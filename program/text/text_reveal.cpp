// The glyph lists and the reveal map. Every pixel access is clipped to both the map and the
// locked surface, and rows of the surface are addressed by the pitch the lock reports.
#include "program/text/text_reveal.h"

#include <algorithm>
#include <cstring>

#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"
#include "program/text/text_layout.h"

namespace adv {

// One list for the whole program, held in a function-local static: the glyphs already on screen,
// which AdvRevealKeyGlyphs keys at 0.
GlyphList& ShownGlyphList() {
  static GlyphList list;
  return list;
}

// A second static list, apart from ShownGlyphList: the glyphs of the new text, keyed after the
// shown ones in list order.
GlyphList& NewGlyphList() {
  static GlyphList list;
  return list;
}

namespace {

// The span of keys over which a pixel fades in under AdvRevealApply, and the gap between the shown
// glyphs' key 0 and the first new glyph's key.
constexpr int32_t kFadeKeys = 64;

// Both pointers are nulled after freeing, so a second call frees nothing and ClipFor then yields
// an empty clip.
void FreeBlocks(RevealMap& map) {
  if (map.saved_alpha) yel::YelMemoryFree(map.saved_alpha);
  if (map.keys) yel::YelMemoryFree(map.keys);
  map.saved_alpha = nullptr;
  map.keys = nullptr;
  map.areas.clear();
}

// The part of the map that the surface has.
struct Clip {
  int32_t columns = 0;
  int32_t rows = 0;
};
// Zero columns and rows while either block is missing, so every keying and applying loop does
// nothing. Otherwise it is the smaller of map and surface: stride 648 against pitch 640 gives 640
// columns.
Clip ClipFor(const RevealMap& map, const RevealSurface& surface) {
  if (!map.saved_alpha || !map.keys) return {};
  return {std::clamp(std::min(map.stride, surface.pitch), 0, map.stride),
          std::clamp(std::min(map.rows, surface.rows), 0, map.rows)};
}

uint8_t AlphaOf(uint32_t pixel) {
  return static_cast<uint8_t>(pixel >> 24);
}
uint32_t WithAlpha(uint32_t pixel, uint32_t alpha) {
  return (pixel & 0xFFFFFF) | alpha << 24;
}

struct Margins {
  int32_t left = 0, bottom = 0, right = 0;
};
// How far the font's outline or shadow reaches past a glyph's cell.
Margins EffectMargins() {
  // Left is negative, so a line's first glyph widens leftward. An effect outside the listed cases
  // widens nothing.
  switch (yel::YelFontGetEffect()) {
    case 0:
      return {-1, 1, 4};
    case 1:
    case 2:
      return {-2, 2, 4};
    case 3:
      return {-3, 4, 4};
    default:
      return {};
  }
}

// A glyph starts a line when its top is at least one previous glyph's height below the previous
// top: previous top 10 and bottom 34, glyph top 40, gives 30 >= 24.
bool StartsLine(const GlyphRecord& glyph, const GlyphRecord* previous) {
  return !previous || glyph.top - previous->top >= previous->bottom - previous->top;
}

class KeyWriter {
 public:
  KeyWriter(RevealMap& map, const RevealSurface& surface, bool per_glyph)
      : map_(map), surface_(surface), clip_(ClipFor(map, surface)), per_glyph_(per_glyph) {}

  // The rectangle is clipped to the map first, and an empty one adds no area. Each covered pixel's
  // alpha is saved and then zeroed on the surface, so the glyph stays hidden until AdvRevealApply
  // restores it.
  void Write(GlyphRecord r, int64_t key) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    const int32_t right = std::min(r.right, clip_.columns);
    const int32_t bottom = std::min(r.bottom, clip_.rows);
    if (r.left >= right || r.top >= bottom) return;
    map_.areas.push_back(GlyphRecord{r.left, r.top, right, bottom});
    for (int32_t y = r.top; y < bottom; ++y) {
      uint32_t* row = surface_.pixels + static_cast<size_t>(y) * surface_.pitch;
      const size_t base = static_cast<size_t>(y) * map_.stride;
      for (int32_t x = r.left; x < right; ++x) {
        map_.saved_alpha[base + x] = AlphaOf(row[x]);
        row[x] = WithAlpha(row[x], 0);
        // Per glyph, all of a glyph's pixels share one key. Otherwise the key grows by one per
        // column from the clipped left edge, so the glyph wipes in from left to right.
        const int64_t k = per_glyph_ ? key : key + x - r.left;
        map_.keys[base + x] = static_cast<uint16_t>(std::clamp<int64_t>(k, 0, 0xFFFF));
      }
    }
  }

 private:
  RevealMap& map_;
  const RevealSurface& surface_;
  Clip clip_;
  bool per_glyph_;
};

}  // namespace

void AdvRevealMapInit(int32_t width, int32_t height, int32_t font_size, int32_t ruby_size,
                      RevealMap& map) {
  FreeBlocks(map);
  // The width is rounded up to a multiple of four, plus eight columns: width 637 gives 648. Both
  // sides are capped at 16384, so the size fits in int32.
  const int64_t stride = (std::max<int64_t>(width, 0) + 3) / 4 * 4 + 8;
  map.stride = static_cast<int32_t>(std::min<int64_t>(stride, 1 << 14));
  map.rows = std::clamp(height, 0, 1 << 14);
  map.size = map.stride * map.rows;
  // At least one cell is allocated, so a zero-sized map still has both blocks and ClipFor does not
  // treat it as missing.
  const uint32_t cells = static_cast<uint32_t>(std::max(map.size, 1));
  map.saved_alpha = static_cast<uint8_t*>(yel::YelMemoryAlloc(cells, 1));
  map.keys = static_cast<uint16_t*>(yel::YelMemoryAlloc(cells * 2, 1));
  map.line_pitch = LinePitch(font_size, ruby_size);
  map.band_height = map.line_pitch;
  map.ready = 0;
}

void AdvRevealMapFitTexture(RevealMap& map, int32_t texture_width, int32_t texture_height) {
  // This only narrows the map to the texture. The blocks keep their allocated size.
  map.stride = std::clamp(texture_width, 0, map.stride);
  map.rows = std::clamp(texture_height, 0, map.rows);
  map.size = map.stride * map.rows;
}

void AdvRevealMapReset(RevealMap& map) {
  map.band_height = map.line_pitch;
  map.ready = 0;
}

void AdvRevealMapRelease(RevealMap& map) {
  FreeBlocks(map);
}

void AdvRevealKeyGlyphs(RevealMap& map, const RevealSurface& surface, bool per_glyph) {
  map.areas.clear();
  if (!map.saved_alpha || !map.keys) return;
  const Margins margins = EffectMargins();
  KeyWriter writer(map, surface, per_glyph);
  const GlyphRecord* previous = nullptr;
  // Glyphs that start a line get the left margin; every glyph gets the bottom margin.
  const auto adjust = [&](GlyphRecord r) {
    if (StartsLine(r, previous)) r.left += margins.left;
    r.bottom += margins.bottom;
    return r;
  };
  for (const GlyphRecord& glyph : ShownGlyphList()) {
    writer.Write(adjust(glyph), 0);
    // previous carries over into the new list, so the first new glyph starts a line only if it
    // sits below the last shown glyph.
    previous = &glyph;
  }
  const GlyphList& fresh = NewGlyphList();
  // Glyphs already shown keep key 0; new ones follow one fade length later.
  int64_t key = ShownGlyphList().empty() ? 0 : kFadeKeys;
  for (size_t i = 0; i < fresh.size(); ++i) {
    GlyphRecord r = adjust(fresh[i]);
    // The right margin goes on the last new glyph and on each glyph followed by a line break.
    if (i + 1 == fresh.size() || StartsLine(fresh[i + 1], &fresh[i])) r.right += margins.right;
    writer.Write(r, key);
    // Keys advance by the glyph's width before margins, so keys count columns of new text: a
    // 20-column glyph at key 64 puts the next glyph at 84.
    key += fresh[i].right - fresh[i].left;
    previous = &fresh[i];
  }
}

namespace {

// Whether any of a row's pixels has alpha; one pass the compiler vectorises.
bool AnyAlpha(const uint32_t* row, int32_t count) {
  uint32_t any = 0;
  for (int32_t x = 0; x < count; ++x) any |= row[x];
  return (any >> 24) != 0;
}

// The whole map, band by band, keys growing left to right and by one stride per band. A pixel
// of alpha 0 is neither hidden nor shown, so a band is keyed between the first and the last
// column where one of its rows has alpha, and a band without any is left out.
void KeyBlocks(RevealMap& map, const RevealSurface& surface) {
  const Clip clip = ClipFor(map, surface);
  map.areas.clear();
  // A band height that is not positive makes the whole map a single band.
  const int32_t band = map.band_height > 0 ? map.band_height : std::max(map.rows, 1);
  for (int32_t top = 0; top < clip.rows; top += band) {
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{top} + band, clip.rows));
    int32_t left = clip.columns, right = 0;
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
      if (!AnyAlpha(row, clip.columns)) continue;
      // Both scans below stop, because AnyAlpha proved that this row has a pixel with alpha.
      int32_t first = 0, end = clip.columns;
      while (AlphaOf(row[first]) == 0) ++first;
      while (AlphaOf(row[end - 1]) == 0) --end;
      left = std::min(left, first);
      right = std::max(right, end);
    }
    if (left >= right) continue;
    map.areas.push_back(GlyphRecord{left, top, right, bottom});
    // Each band's keys start one stride after the previous band's, so band 2 at column 10 with
    // stride 648 gets key 1306. Keys are capped at 65535.
    const int64_t base = int64_t{top / band} * map.stride;
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
      const size_t at = static_cast<size_t>(y) * map.stride;
      for (int32_t x = left; x < right; ++x) {
        map.saved_alpha[at + x] = AlphaOf(row[x]);
        row[x] = WithAlpha(row[x], 0);
        map.keys[at + x] = static_cast<uint16_t>(std::min<int64_t>(base + x, 0xFFFF));
      }
    }
  }
}

}  // namespace

int AdvRevealMapBuild(int32_t skip_state, YelSprite* sprite, RevealMap& map) {
  // Under a forced skip nothing is hidden and ready is left as it was, so the text stays at full
  // alpha.
  if (skip_state & SKIP_MASK_FORCED) return 1;
  RevealSurface surface;
  surface.pixels = yel::YelSpriteLock(sprite, &surface.pitch, &surface.rows);
  // A failed lock returns 0 and leaves the map untouched.
  if (!surface.pixels) return 0;
  if (BlockRevealMode()) {
    KeyBlocks(map, surface);
  } else {
    AdvRevealKeyGlyphs(map, surface, TextLayout().animation_type != 0);
  }
  yel::YelSpriteUnlock(sprite);
  // AdvRevealApply does nothing until this is set, which happens only after the sprite is
  // unlocked.
  map.ready = 1;
  return 1;
}

int AdvRevealApply(YelSprite* sprite, RevealMap& map, int32_t position) {
  // Before a build, or after Init or Reset, nothing is changed and 1 is returned.
  if (!map.ready) return 1;
  RevealSurface surface;
  surface.pixels = yel::YelSpriteLock(sprite, &surface.pitch, &surface.rows);
  if (!surface.pixels) return 0;
  const Clip clip = ClipFor(map, surface);
  // Keys below low are shown fully, keys from low up to position are fading, and keys at or past
  // position stay at the alpha 0 the build gave them.
  const int64_t low = std::max<int64_t>(int64_t{position} - kFadeKeys, 0);
  const bool fade = TextLayout().animation_fade != 0;
  for (const GlyphRecord& area : map.areas) {
    // Areas are clipped again, because this lock may report a smaller surface than the build's
    // lock did.
    const int32_t right = std::min(area.right, clip.columns);
    const int32_t bottom = std::min(area.bottom, clip.rows);
    for (int32_t y = area.top; y < bottom; ++y) {
      uint32_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
      const size_t at = static_cast<size_t>(y) * map.stride;
      for (int32_t x = area.left; x < right; ++x) {
        const int64_t key = map.keys[at + x];
        const uint32_t alpha = map.saved_alpha[at + x];
        if (key < low) {
          row[x] = WithAlpha(row[x], alpha);
        } else if (key < position && alpha != 0) {
          // With position at least 64, the factor is position minus key over 64: alpha 255,
          // position 100 and key 68 give 32 * 255 * 4 >> 8 = 127.
          const uint32_t shown =
              fade ? static_cast<uint32_t>(((low - key + kFadeKeys) * alpha * 4) >> 8) : alpha;
          row[x] = WithAlpha(row[x], shown);
        }
      }
    }
  }
  yel::YelSpriteUnlock(sprite);
  return 1;
}

}  // namespace adv
