// Text in the installed faces: sizes and advances of half- and full-width characters, Japanese
// looked up through CP932, font sets made by the builder, and text sprites.
#include <gtest/gtest.h>

#include <algorithm>

#include "YEL/fonts/font_state.h"
#include "YEL/sprites/sprite.h"
#include "os/encoding.h"
#include "tests/yel/font_test_support.h"
#include "tools/font_set_builder/font_set_writer.h"

namespace {

using Pixels = std::vector<uint32_t>;

class FontOutlineTest : public fonttest::FontFixture {
 protected:
  void TearDown() override {
    // Each sprite handed to Keep goes back to render_ before the base fixture's own teardown runs.
    for (YelSprite* sprite : made_) YelSpriteRelease(render_, sprite);
    FontFixture::TearDown();
  }
  static std::pair<int32_t, int32_t> Measure(const std::string& text) {
    // Starting at -1 makes a size the call never wrote show up as -1 in the comparison.
    int32_t size[2] = {-1, -1};
    EXPECT_EQ(YelFontGetSize(text.c_str(), size), 1);
    return {size[0], size[1]};
  }
  static Pixels Draw(const std::string& text, int32_t width, int32_t height) {
    // The product is taken in size_t so width times height cannot overflow int, and every pixel
    // starts at 0 so untouched pixels count as undrawn.
    Pixels pixels(static_cast<size_t>(width) * height, 0);
    EXPECT_EQ(YelFontDrawText(pixels.data(), text.c_str(), 0, 0, width, height), 1);
    return pixels;
  }
  static Pixels Read(YelSprite* sprite) {
    int32_t w = 0, h = 0;
    const uint32_t* p = yel::TextureLockPixels(sprite->texture, &w, &h);
    // The pixels are copied out while the texture is locked, so the returned vector stays valid
    // after the unlock.
    Pixels out(p, p + static_cast<size_t>(w) * h);
    yel::TextureUnlockPixels(sprite->texture, false);
    return out;
  }
  YelSprite* Keep(YelSprite* sprite) {
    // A null result is not kept, so TearDown releases only sprites that were actually made.
    if (sprite) made_.push_back(sprite);
    return sprite;
  }
  std::vector<YelSprite*> made_;
};

TEST_F(FontOutlineTest, HalfAndFullWidthCharactersAdvanceByHalfAndWholeSize) {
  YelFontSetFontSize(24);
  struct Case {
    const char* utf8;
    int32_t width, height;
  } cases[] = {
      {"AB", 2 * 12 + 3, 26}, {"あい", 2 * 24 + 3, 26}, {"漢字<br>A", 2 * 24 + 3, 50},
      {"ｱ", 12 + 3, 26},   // a half-width katakana is a single byte
      {"　", 24 + 3, 26},  // the full-width space
  };
  for (const Case& c : cases) {
    // The UTF-8 literal is turned into CP932 bytes before measuring; the failure message shows the
    // UTF-8 form.
    EXPECT_EQ(Measure(os::Utf8ToCp932(c.utf8)), std::make_pair(c.width, c.height)) << c.utf8;
  }
  // The bold type is emboldened by a pixel or so, which its advance takes along.
  YelFontSetType(1);
  // With an advance of 24 + 3 = 27 at regular weight, the bold advance must fall between 27 and
  // 29.
  const int32_t bold = Measure(os::Utf8ToCp932("あ")).first;
  EXPECT_TRUE(bold >= 24 + 3 && bold <= 24 + 3 + 2) << bold;
}

// The CP932 bytes find the Unicode glyph: "あ" drawn from its two bytes matches the glyph the
// face renders for U+3042.
TEST_F(FontOutlineTest, JapaneseTextDrawsTheGlyphsOfItsCharacters) {
  YelFontSetFontSize(24);
  YelFontSetColor(0x00FFFFFF, 0);
  const Pixels drawn = Draw(os::Utf8ToCp932("あ"), 32, 32);
  auto font = os::GlyphFont::Open(os::FaceKind::kGothic, 24, 12, false);
  os::GlyphImage glyph;
  ASSERT_TRUE(font && font->Render(U'\u3042', glyph));
  // Every covered pixel of the face's glyph must equal the drawn pixel, offset by 1 on both axes,
  // with the ascent minus origin_y placing the glyph on the baseline.
  for (uint32_t j = 0; j < glyph.black_height; ++j) {
    for (uint32_t i = 0; i < glyph.black_width; ++i) {
      const uint8_t v = glyph.coverage[j * glyph.Pitch() + i];
      const int32_t x = 1 + glyph.origin_x + static_cast<int32_t>(i);
      const int32_t y = 1 + font->Ascent() - glyph.origin_y + static_cast<int32_t>(j);
      // White text takes its alpha from coverage as 4v - 1, so v = 64 gives 255 and v = 1 gives 3;
      // uncovered pixels stay 0.
      const uint32_t expected = v ? (uint32_t{4u * v - 1} << 24 | 0xFFFFFF) : 0;
      ASSERT_EQ(drawn[y * 32 + x], expected) << i << "," << j;
    }
  }
  const Pixels sample = Draw(os::Utf8ToCp932("日本語のテキスト、ｶﾀｶﾅ"), 400, 32);
  // A longer line mixing kanji, kana, punctuation and half-width katakana only has to light more
  // than 300 pixels.
  EXPECT_GT(std::count_if(sample.begin(), sample.end(), [](uint32_t p) { return p != 0; }), 300);
}

TEST_F(FontOutlineTest, DrawingALineAgainReusesItsRenderedGlyphs) {
  YelFontSetFontSize(20);
  const std::string text = os::Utf8ToCp932("同じ行を二度");
  const Pixels first = Draw(text, 160, 24);
  // Fonts are keyed by type in the high 16 bits and size in the low bits, here type 0 at size 20;
  // the six distinct characters leave six cached glyphs.
  const auto& glyphs = yel::Fonts().fonts.at(uint32_t{0} << 16 | 20).glyphs;
  EXPECT_EQ(glyphs.size(), 6u);
  const uint8_t* same = glyphs.at(0x93AF).coverage.data();  // "同"
  EXPECT_EQ(Draw(text, 160, 24), first);
  EXPECT_EQ(glyphs.size(), 6u);
  // The same coverage buffer address shows the second draw took the cached glyph rather than
  // rendering it again.
  EXPECT_EQ(glyphs.at(0x93AF).coverage.data(), same);
}

// A set built from the gothic face draws exactly as the face does, with every effect.
TEST_F(FontOutlineTest, ABuiltFontSetDrawsLikeItsFace) {
  std::vector<uint16_t> codes = fontset::PrintableAscii();
  // The set holds printable ASCII plus these four characters, which covers every character of the
  // drawn text.
  ASSERT_TRUE(fontset::CodesOfText("あ漢字。", codes));
  std::vector<uint8_t> set;
  std::string error;
  ASSERT_TRUE(fontset::BuildFontSet(os::FaceKind::kGothic, 16, false, codes, set, error)) << error;
  Write("GOTHIC16.FNT", std::string(set.begin(), set.end()));
  const std::string text = os::Utf8ToCp932("Ag あ漢字。");
  YelFontSetFontSize(16);
  YelFontSetColor(0x00F0E0D0, 0x00102030);
  // Type 0 is set at the start of each pass, so every reference draw comes from the face before
  // the set is loaded and type 4 is switched on.
  for (int32_t effect : {0, 1, 2, 3}) {
    YelFontSetEffect(effect);
    YelFontSetType(0);
    const Pixels face = Draw(text, 96, 24);
    const auto face_size = Measure(text);
    // Requiring more than 100 lit pixels keeps two blank images from passing as equal.
    ASSERT_GT(std::count_if(face.begin(), face.end(), [](uint32_t p) { return p != 0; }), 100);
    ASSERT_EQ(YelFontOrgSetLoad("GOTHIC16.FNT"), 1);
    ASSERT_EQ(YelFontSetType(4), 1);
    EXPECT_EQ(Draw(text, 96, 24), face) << "effect " << effect;
    EXPECT_EQ(Measure(text), face_size);
  }
}

TEST_F(FontOutlineTest, TextSpritesTakeTheirTags) {
  // Text that is only a tag, or a null renderer, makes no sprite.
  EXPECT_EQ(YelSpriteCreateText(render_, "<size=20>", 0, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(YelSpriteCreateText(nullptr, "A", 0, 0xFFFFFFFF), nullptr);
  YelFontSetFontSize(16);
  YelFontSetColor(0x00FFFFFF, 0);
  YelSprite* sprite = Keep(YelSpriteCreateText(render_, "<bkcolor=0xff000000 size=24>AB", 3, 7));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(YelFontGetFontSize(), 16);  // the tag's size was for that call only
  EXPECT_EQ(sprite->colour, 7u);
  EXPECT_EQ(sprite->visible, 0);
  // The tag's size 24 applies to this sprite: 2 * 12 + 3 = 27 wide and 24 + 2 = 26 high, while the
  // font size stays 16.
  EXPECT_EQ(sprite->cell_width, 2 * 12 + 3);
  EXPECT_EQ(sprite->cell_height, 24 + 2);
  const Pixels pixels = Read(sprite);
  // The bkcolor tag fills pixels that no glyph covers with opaque black.
  EXPECT_EQ(pixels[0], 0xFF000000u);  // background where no glyph covers
  EXPECT_TRUE(
      std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
  YelFontSetEffect(3);
  YelSprite* outlined = Keep(YelSpriteCreateText(render_, "AB", 0, 0));
  ASSERT_NE(outlined, nullptr);
  // Effect 3 adds 2 on each axis at size 16: 2 * 8 + 3 + 2 = 21 wide and 16 + 2 + 2 = 20 high.
  EXPECT_EQ(outlined->cell_width, 2 * 8 + 3 + 2);
  EXPECT_EQ(outlined->cell_height, 16 + 2 + 2);
  // Redrawing into an existing sprite fails with 0 for tag-only text; real text returns 1 and
  // takes the new colour.
  EXPECT_EQ(YelSpriteCreateTextEx(outlined, "<size=8>", 0, 0, 5), 0);
  EXPECT_EQ(YelSpriteCreateTextEx(outlined, "A", 2, 2, 5), 1);
  EXPECT_EQ(outlined->colour, 5u);
}

TEST_F(FontOutlineTest, SpriteCopiesScaleTheRectangle) {
  const std::string image = spritetest::GeRaw(2, 2, {1, 2, 3, 4});
  YelSprite* source = Keep(
      YelSpriteLoadMemory(render_, "src", image.data(), static_cast<uint32_t>(image.size()), 0));
  ASSERT_NE(source, nullptr);
  // Fields run left, top, right, bottom, so `empty` has zero width because left equals right.
  const YelRect whole{0, 0, 2, 2}, twice{0, 0, 4, 4}, empty{1, 1, 1, 3};
  YelSprite* same = Keep(YelSpriteCopy(render_, source, &whole, &whole, 1));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(Read(same), (Pixels{1, 2, 3, 4}));
  // A destination twice the source scales the 2x2 image to 4x4, and the top-left pixel keeps the
  // value 1.
  YelSprite* doubled = Keep(YelSpriteCopy(render_, source, &whole, &twice, 1));
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->cell_width, 4);
  EXPECT_EQ(doubled->cell_height, 4);
  EXPECT_EQ(Read(doubled)[0], 1u);
  EXPECT_EQ(YelSpriteCopy(render_, source, &empty, &twice, 1), nullptr);
  EXPECT_EQ(YelSpriteCopy(render_, source, &whole, &empty, 1), nullptr);
  // A rectangle reaching past the source reads nothing outside it.
  const YelRect beyond{1, 1, 3, 3};
  YelSprite* corner = Keep(YelSpriteCopy(render_, source, &beyond, &beyond, 1));
  ASSERT_NE(corner, nullptr);
  // Of the 2x2 rectangle starting at (1,1), only (1,1) lies inside the source, so it holds 4 and
  // the other three pixels are 0.
  EXPECT_EQ(Read(corner), (Pixels{4, 0, 0, 0}));
}

}  // namespace
