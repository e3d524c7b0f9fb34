// The font state: beginning and ending the font of the current type and size, the glyph fetch
// for both kinds of font, and the exports that set and read colours, effect, size and type.
#include <string>

#include "YEL/fonts/font_state.h"
#include "os/byte_order.h"
#include "os/encoding.h"

namespace yel {
namespace {

// More outline fonts or glyphs than this empty the cache at the next begin.
constexpr size_t kMaxCachedFonts = 8;
// The tests are strict, so the caches can hold one more font or glyph than these counts before
// they are emptied.
constexpr size_t kMaxCachedGlyphs = 8192;

// Types 1 to 3 pick their faces; 0 and every other value, 4 included, fall back to gothic.
os::FaceKind KindOf(uint16_t type) {
  switch (type) {
    case 1:
      return os::FaceKind::kMincho;
    case 2:
      return os::FaceKind::kProportionalGothic;
    case 3:
      return os::FaceKind::kProportionalMincho;
    default:
      return os::FaceKind::kGothic;
  }
}

// The Unicode character of a CP932 code; 0 when it has none.
char32_t ToUnicode(uint16_t code) {
  // A code above 0xFF is passed as its lead byte, then its trail byte; a lower code as a single
  // byte.
  std::string bytes;
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  const std::string utf8 = os::Convert(bytes, os::Encoding::kCp932, os::Encoding::kUtf8);
  // The converter's '?' is taken as a failed conversion unless the code was '?' itself.
  if (utf8.empty() || (utf8 == "?" && code != '?')) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  // Decodes one UTF-8 sequence of up to 3 bytes: E3 81 82 gives 3 << 12 | 1 << 6 | 2 = 0x3042.
  // Longer sequences yield 0, so those characters draw nothing.
  if (u[0] < 0x80) return u[0];
  if ((u[0] & 0xE0) == 0xC0 && utf8.size() >= 2) return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
  if ((u[0] & 0xF0) == 0xE0 && utf8.size() >= 3) {
    return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
  }
  return 0;
}

// Types 0 to 3 (and any other but 4): the outline font of the face kind at the cell rule, width
// half the size, bold for the mincho type.
void BeginOutline(FontState& state) {
  // Type and size share one key: type 2 at size 24 is 0x20018.
  const uint32_t key = uint32_t{state.type} << 16 | state.size;
  // Clearing destroys every cached font and glyph; `cached` and `outline` are set anew just below,
  // so no pointer into the old entries survives the begin.
  if (state.fonts.size() > kMaxCachedFonts) state.fonts.clear();
  FontState::CachedFont& entry = state.fonts[key];
  // Sizes over kMaxGlyphSide open no font, leaving `outline` null so every fetch fails.
  if (!entry.font && state.size <= kMaxGlyphSide) {
    entry.font =
        os::GlyphFont::Open(KindOf(state.type), state.size, state.size / 2, state.type == 1);
  }
  if (entry.glyphs.size() > kMaxCachedGlyphs) entry.glyphs.clear();
  state.cached = &entry;
  // Entries of a std::map keep their address as others are added, so this pointer holds until the
  // map is cleared.
  state.outline = entry.font.get();
  // Without a font, the ascent falls back to the full size.
  state.metrics = TextMetrics{state.size, state.outline ? state.outline->Ascent() : state.size};
}

void BeginFontSet(FontState& state) {
  // The set is chosen anew at each begin, so a size change between drawings can switch sets.
  state.current_set = ChooseFontSet(state.sets, state.size);
  state.set_scale = 1.0f;
  if (state.current_set < 0) {
    YelDebugPrintf(0, os::Sjis("フォント選択エラー"), "font size=%d / mOrgFontListCount == 0",
                   state.size);
    state.metrics = TextMetrics{state.size, state.size};
    return;
  }
  const FontSet& set = state.sets[state.current_set];
  const uint8_t* metrics = set.bytes.data() + set.bytes.size() - kTextMetricsSize;
  state.metrics.height = static_cast<int32_t>(os::LoadLe32(metrics));
  state.metrics.ascent = static_cast<int32_t>(os::LoadLe32(metrics + 4));
  // A set used at another size scales its metrics and glyphs by size over height: a 16-pixel set
  // at size 24 gives 1.5, so height 16 becomes 24.
  if (state.size != set.height) {
    state.set_scale = static_cast<float>(state.size) / static_cast<float>(set.height);
    state.metrics.height = static_cast<int32_t>(state.metrics.height * state.set_scale);
    state.metrics.ascent = static_cast<int32_t>(state.metrics.ascent * state.set_scale);
  }
  state.set_ascent = state.metrics.ascent;
}

}  // namespace

FontState& Fonts() {
  static FontState* state = new FontState();  // process-wide; lives as long as the process
  return *state;
}

// Type and size are only read when not begun; changes made while begun wait for FontEnd and the
// next begin.
bool FontBeginIfNeeded(FontState& state) {
  if (state.begun) return false;
  if (state.type == 4) {
    BeginFontSet(state);
  } else {
    BeginOutline(state);
  }
  state.begun = 1;
  return true;
}

void FontEnd(FontState& state) {
  if (!state.begun) return;
  state.begun = 0;
  // The outline pointers are cleared so a later outline fetch fails instead of using them; the
  // caches stay for the next begin.
  state.outline = nullptr;
  state.cached = nullptr;
  state.metrics = TextMetrics{};
}

bool FetchGlyph(FontState& state, uint16_t code, Glyph& glyph) {
  // Type 4 fetches from the set even when not begun, using the current set left by the last begin.
  if (state.type == 4) return FetchSetGlyph(state, code, glyph);
  if (!state.outline || !state.cached) return false;
  auto found = state.cached->glyphs.find(code);
  if (found == state.cached->glyphs.end()) {
    os::GlyphImage image;
    const char32_t unicode = ToUnicode(code);
    // Codes with no Unicode character or no rendering are not cached, so they are tried again at
    // each fetch.
    if (unicode == 0 || !state.outline->Render(unicode, image)) return false;
    found = state.cached->glyphs.emplace(code, std::move(image)).first;
  }
  const os::GlyphImage& image = found->second;
  // The bits point into the cached image, which stays in place as others are added, until the
  // cache is emptied at a later begin.
  glyph = Glyph{image.black_width, image.black_height, image.origin_x,        image.origin_y,
                image.advance_x,   image.advance_y,    image.coverage.data(), image.Pitch()};
  return true;
}

}  // namespace yel

extern "C" {

YEL_API int YelFontBegin(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  yel::FontBeginIfNeeded(state);
  // Always reports success, whether or not this call began the font.
  return 1;
}

YEL_API void YelFontEnd(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  yel::FontEnd(state);
}

YEL_API int32_t YelDrawTextStepX(int32_t effect) {
  // Only the low 16 bits count: effects 0 to 2 step 1, 3 steps 2, and any other steps 0, so
  // 0x10003 steps 2.
  const auto value = static_cast<int16_t>(effect);
  if (value >= 0 && value <= 2) return 1;
  return value == 3 ? 2 : 0;
}

YEL_API int32_t YelFontGetDrawTextRect(YelFontDrawnCell* out) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  if (out) {
    out->rect = state.last_cell.rect;
    out->width = state.last_cell.width;
  }
  // The width is returned even when `out` is null.
  return state.last_cell.width;
}

YEL_API int YelFontHasDrawTextRect(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  return state.last_cell.held;
}

YEL_API void YelFontSetColor(uint32_t text_colour, uint32_t effect_colour) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  state.text_colour = text_colour;
  state.effect_colour = effect_colour;
}

YEL_API void YelFontGetColor(uint32_t* text_colour, uint32_t* effect_colour) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  if (text_colour) *text_colour = state.text_colour;
  if (effect_colour) *effect_colour = state.effect_colour;
}

YEL_API void YelFontSetEffect(int32_t effect) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  state.effect = static_cast<uint16_t>(effect);
}

YEL_API int32_t YelFontGetEffect(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  return state.effect;
}

YEL_API void YelFontSetFontSize(int32_t size) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  // Truncated to 16 bits, so 70000 stores 4464; the size is used from the next begin.
  state.size = static_cast<uint16_t>(size);
}

YEL_API int32_t YelFontGetFontSize(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  return state.size;
}

YEL_API int YelFontSetType(int32_t type) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  // Type 4 is refused while no set is loaded. Other values are kept as given, so any type but 1 to
  // 4 begins as a gothic outline font.
  if (static_cast<uint16_t>(type) == 4 && state.sets.empty()) return 0;
  state.type = static_cast<uint16_t>(type);
  return 1;
}

YEL_API int32_t YelFontGetType(void) {
  yel::FontState& state = yel::Fonts();
  std::lock_guard guard(state.lock);
  return state.type;
}

}  // extern "C"
