// Font sets (pre-rendered glyphs) and the icon sheet, loaded through the file layer as the font
// commands load them, then a line of text drawn with them into a small buffer.
#include <string>

#include "YEL/fonts/font_state.h"
#include "YEL/yel.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/yel/font_test_support.h"
#include "tools/font_set_builder/font_set_writer.h"

namespace fuzz {
namespace {

// Single bytes, double-byte characters, an icon escape and a line break.
constexpr const char kDrawnText[] = "Ab \x82\xA0\x88\x9F\n#\x81\x40z\xFF\x80";

void DrawLine() {
  std::vector<uint32_t> pixels(96 * 40);
  for (int32_t size : {16, 7, 40}) {
    YelFontSetFontSize(size);
    YelFontDrawText(pixels.data(), kDrawnText, 2, 2, 96, 40);
    int32_t measured[2];
    YelFontGetSize(kDrawnText, measured);
  }
}

void ResetFonts() {
  YelFontEnd();
  YelFontUnload();
  YelExFontUnload();
  YelFontSetType(0);
  YelFontSetFontSize(16);
}

void RunFontSet(const uint8_t* data, size_t size) {
  const std::string path = WriteScratch("FUZZ.FNT", data, size);
  if (YelFontOrgSetLoad(path.c_str()) && YelFontSetType(4)) DrawLine();
  ResetFonts();
}

std::vector<Bytes> FontSetSeeds() {
  const fonttest::TestGlyph a{3, 2, 0, 2, 5, std::vector<uint8_t>(8, 0xFF)};
  const fonttest::TestGlyph b{5, 4, 1, 3, 6, std::vector<uint8_t>(32, 0x80)};
  std::vector<Bytes> seeds = {ToBytes(fonttest::FontSetBytes(16, 13, {{'A', a}, {'b', b}})),
                              ToBytes(fonttest::FontSetBytes(8, 6, {{' ', a}}))};
  // A set the font tool renders, when the machine has a face for it.
  std::vector<uint8_t> file;
  std::string error;
  if (fontset::BuildFontSet(os::FaceKind::kGothic, 12, false, fontset::PrintableAscii(), file,
                            error)) {
    seeds.push_back(file);
  }
  return seeds;
}

void RunIconSheet(const uint8_t* data, size_t size) {
  const std::string path = WriteScratch("ICONS.TGA", data, size);
  if (YelExFontLoad(path.c_str())) {
    YelFontSetType(0);
    DrawLine();
  }
  ResetFonts();
}

std::vector<Bytes> IconSheetSeeds() {
  std::vector<uint8_t> values(4 * 2);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i * 40);
  return {ToBytes(fonttest::IconSheetBytes(4, 2, values))};
}

}  // namespace

std::vector<Target> FontTargets() {
  return {
      {"font_set", "font set", RunFontSet, FontSetSeeds, 5000},
      {"icon_sheet", "icon sheet (font icons)", RunIconSheet, IconSheetSeeds, 5000},
  };
}

}  // namespace fuzz
