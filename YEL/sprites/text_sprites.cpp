// Sprites made from text (with the leading size and background tags) and scaled copies of a
// sprite's rectangle.
#include <cctype>
#include <cstring>
#include <vector>

#include "YEL/core/system.h"
#include "YEL/fonts/font_state.h"
#include "YEL/pixels/pixel_routines.h"
#include "YEL/render/render.h"
#include "YEL/sprites/sprite_pixels.h"

namespace yel {
namespace {

// What the leading tags of a text sprite ask for, and where the text proper starts.
struct LeadingTags {
  // has_size tells a tag of size=0 apart from no size tag, since size alone would be 0 in both
  // cases.
  bool has_size = false;
  int32_t size = 0;
  // A background of 0 is never painted, so bkcolor=0 acts the same as no bkcolor tag.
  uint32_t background = 0;
  // Points into the caller's string just past the closing '>'. When the tag never closes, it
  // points at the terminating zero, and both creators then give up on the empty text.
  const char* text = nullptr;
};

// Hexadecimal digits of either case; an "x" starts the number again, so a "0x" prefix is
// passed over.
uint32_t ParseHexTag(const char*& at) {
  // Every digit shifts the value left by four bits, so only the last eight digits survive in 32
  // bits. For example, "0xFF8000>" reads 0, resets at 'x', and ends as 0xFF8000 with `at` left on
  // the '>'.
  uint32_t value = 0;
  for (;; ++at) {
    const char c = *at;
    // An 'x' resets the value wherever it appears, so "12x34" reads as 0x34.
    if (c == 'x' || c == 'X') {
      value = 0;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      const int digit = std::isdigit(static_cast<unsigned char>(c))
                            ? c - '0'
                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      value = value << 4 | static_cast<uint32_t>(digit);
    } else {
      return value;
    }
  }
}

// Accepts one optional sign. A sign with no digits after it reads as 0.
int32_t ParseDecimalTag(const char*& at) {
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  int64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*at))) {
    // Clamping at every step keeps the 64-bit value from overflowing, so a negative number bottoms
    // out at -INT32_MAX.
    value = std::min<int64_t>(value * 10 + (*at++ - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

LeadingTags ParseLeadingTags(const char* text) {
  LeadingTags tags;
  tags.text = text;
  if (*text != '<') return tags;
  const char* at = text + 1;
  // Unknown characters, such as spaces between tags, are stepped over one at a time. A tag that
  // appears twice keeps its last value.
  while (*at != 0 && *at != '>') {
    if (std::strncmp(at, "bkcolor=", 8) == 0) {
      at += 8;
      tags.background = ParseHexTag(at);
    } else if (std::strncmp(at, "size=", 5) == 0) {
      at += 5;
      tags.has_size = true;
      tags.size = ParseDecimalTag(at);
    } else {
      ++at;
    }
  }
  tags.text = *at == '>' ? at + 1 : at;
  return tags;
}

// Sets the font size of a size tag for a scope and puts the old one back.
class FontSizeScope {
 public:
  // The old size is saved before anything changes, so the destructor restores it on every return
  // path of both creators.
  explicit FontSizeScope(const LeadingTags& tags) : saved_(YelFontGetFontSize()) {
    if (tags.has_size) YelFontSetFontSize(tags.size);
  }
  ~FontSizeScope() { YelFontSetFontSize(saved_); }
  FontSizeScope(const FontSizeScope&) = delete;
  FontSizeScope& operator=(const FontSizeScope&) = delete;

 private:
  int32_t saved_;
};

void DrawIntoSprite(YelSprite* sprite, const char* text, int32_t x, int32_t y) {
  SpritePixels texture(sprite);
  // The texture's width and height bound the drawing, so text past its edges is dropped.
  if (texture) YelFontDrawText(texture.pixels(), text, x, y, texture.width(), texture.height());
}

// The sprite's pixels of `rect` (cut to its texture; the rest 0) as width x height pixels.
std::vector<uint32_t> CopyOut(YelSprite* sprite, const YelRect& rect, int32_t width,
                              int32_t height) {
  // Zero-filled first, so any part of `rect` that lies outside the source texture stays 0 in the
  // result.
  std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0);
  SpritePixels texture(sprite, false);
  if (!texture) return out;
  // The copy starts at rect.left and rect.top in the source. ClipCopyRect trims it to both the
  // output and the texture sizes; `false` means there is no overlap at all.
  CopyRect cut{0, 0, rect.left, rect.top, width, height};
  if (!ClipCopyRect(cut, width, height, texture.width(), texture.height())) return out;
  for (int32_t j = 0; j < cut.height; ++j) {
    std::memcpy(out.data() + static_cast<size_t>(cut.y + j) * width + cut.x,
                texture.Row(cut.source_y + j) + cut.source_x, size_t{4} * cut.width);
  }
  return out;
}

}  // namespace
}  // namespace yel

extern "C" {

YEL_API YelSprite* YelSpriteCreateText(YelRender* render, const char* text, int32_t priority,
                                       uint32_t colour) {
  // A null render or null text fails with the same error as a failed allocation.
  YelSprite* sprite = render && text ? yel::SpriteAllocate(priority) : nullptr;
  if (!sprite) {
    yel::SetLastError(yel::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const yel::LeadingTags tags = yel::ParseLeadingTags(text);
  // Set before measuring, so that a size tag changes the measured size.
  yel::FontSizeScope size(tags);
  YelCore* core = yel::ActiveCore();
  // Empty text after the tags frees the sprite without setting an error.
  if (*tags.text == 0 || !core) {
    yel::SpriteFree(sprite);
    return nullptr;
  }
  sprite->colour = colour;
  YelFontBegin();
  int32_t measured[2] = {0, 0};
  YelFontGetSize(tags.text, measured);
  const int32_t type = YelFontGetType();
  // Font types 1, 3 and 5 get one more column, and effect 3 gets two more columns and rows. For
  // example, 40x16 text under effect 3 becomes a 42x18 texture.
  if (type == 1 || type == 3 || type == 5) measured[0] += 1;
  if (YelFontGetEffect() == 3) measured[0] += 2, measured[1] += 2;
  sprite->texture = core->TextureCreate(measured[0], measured[1]);
  if (!sprite->texture) {
    YelFontEnd();
    yel::SpriteFree(sprite);
    return nullptr;
  }
  // The sizes come from the texture the core made, not from the measured values.
  sprite->image_width = sprite->cell_width = sprite->texture->width;
  sprite->image_height = sprite->cell_height = sprite->texture->height;
  sprite->rect = YelRect{0, 0, sprite->texture->width, sprite->texture->height};
  // Painting comes before drawing so that the text lies on top of the background.
  if (tags.background != 0) YelSpritePaint(sprite, nullptr, tags.background);
  yel::DrawIntoSprite(sprite, tags.text, 0, 0);
  YelFontEnd();
  return yel::SpriteLink(render, sprite);
}

YEL_API int YelSpriteCreateTextEx(YelSprite* sprite, const char* text, int32_t x, int32_t y,
                                  uint32_t colour) {
  if (!yel::SpriteOrError(sprite) || !sprite->texture || !text) return 0;
  const yel::LeadingTags tags = yel::ParseLeadingTags(text);
  yel::FontSizeScope size(tags);
  // Only the size tag is used here. The text is drawn over the existing pixels, without a
  // background paint.
  if (*tags.text == 0) return 0;
  sprite->colour = colour;
  YelFontBegin();
  yel::DrawIntoSprite(sprite, tags.text, x, y);
  YelFontEnd();
  return 1;
}

YEL_API YelSprite* YelSpriteCopy(YelRender* render, YelSprite* source, const YelRect* source_rect,
                                 const YelRect* target_rect, int32_t priority) {
  YelCore* core = yel::ActiveCore();
  // The differences are taken in 64 bits so that extreme coordinates cannot overflow.
  const int64_t sw = source_rect ? int64_t{source_rect->right} - source_rect->left : 0;
  const int64_t sh = source_rect ? int64_t{source_rect->bottom} - source_rect->top : 0;
  const int64_t tw = target_rect ? int64_t{target_rect->right} - target_rect->left : 0;
  const int64_t th = target_rect ? int64_t{target_rect->bottom} - target_rect->top : 0;
  // Empty or inverted rectangles have nothing to copy or scale by.
  const bool sizes = sw > 0 && sh > 0 && tw > 0 && th > 0 && sw <= 16384 && sh <= 16384;
  // The source is capped at 16384 pixels each way; the target size is not capped.
  YelSprite* sprite = render && source && core && sizes ? yel::SpriteAllocate(priority) : nullptr;
  if (!sprite) {
    yel::SetLastError(yel::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // For example, a 100x50 source with a 200x100 target gives zx = zy = 2, so a 32x32 cell becomes
  // 64x64.
  const float zx = static_cast<float>(tw) / static_cast<float>(sw);
  const float zy = static_cast<float>(th) / static_cast<float>(sh);
  sprite->x = source->x, sprite->y = source->y, sprite->z = source->z;
  sprite->cell_width = yel::TruncateFloat(static_cast<float>(source->cell_width) * zx);
  sprite->cell_height = yel::TruncateFloat(static_cast<float>(source->cell_height) * zy);
  sprite->rect = YelRect{0, 0, sprite->cell_width, sprite->cell_height};
  // The texture takes the target size, and the cell and rect follow the scaled source cell.
  sprite->texture = core->TextureCreate(static_cast<int32_t>(tw), static_cast<int32_t>(th));
  if (!sprite->texture) {
    yel::SpriteFree(sprite);
    yel::SetLastError(yel::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  sprite->image_width = sprite->texture->width;
  sprite->image_height = sprite->texture->height;
  const std::vector<uint32_t> pixels = yel::CopyOut(source, *source_rect, int32_t(sw), int32_t(sh));
  {
    yel::SpritePixels texture(sprite);
    // An exact 1:1 copy takes the plain pixel copy; any other ratio is scaled bilinearly into the
    // whole texture.
    if (texture && zx == 1.0f && zy == 1.0f) {
      yel::CopyPixels(texture.pixels(), pixels.data(), int32_t(sw), int32_t(sh));
    } else if (texture) {
      yel::ScaleBilinear32(texture.pixels(), texture.width(), texture.height(), pixels.data(),
                           int32_t(sw), int32_t(sh), zx, zy);
    }
  }
  return yel::SpriteLink(render, sprite);
}

}  // extern "C"
