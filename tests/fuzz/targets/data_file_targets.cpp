// Game data files the engine reads besides the script: ".ani" frame animations (loaded and run
// for some frames), the image index "graphic.dat", the tips CSV with its access digits, the
// favourites file, "System.ini" through the profile reader and INI files through the settings
// reader.
#include <string>

#include "os/encoding.h"
#include "os/ini_file.h"
#include "program/data/graphic_dat.h"
#include "program/data/profile_reader.h"
#include "program/animations/frame_animation.h"
#include "program/layers/graphic_slots.h"
#include "program/sound/favourite_voices.h"
#include "program/text/tips_dictionary.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tools/ani_assembler/ani_assembler.h"

namespace fuzz {
namespace {

// A source the assembler rejects gives empty Bytes rather than failing here; the reader test then
// reports the empty seed.
Bytes AssembledAni(const std::string& source) {
  const aniasm::AssembleResult result = aniasm::Assemble(source);
  return result.ok ? Bytes(result.file.begin(), result.file.end()) : Bytes();
}

// Loaded through the game's file layer and run for three seconds of frames, a second with the
// animation started, then released.
void RunAni(const uint8_t* data, size_t size) {
  // Without the engine library the input is dropped unrun.
  if (!LoadEngineLibrary()) return;
  const std::string path = WriteScratch("fuzz.ani", data, size);
  adv::GraphicSlot slot;
  adv::FrameAnimations& animations = adv::Animations();
  // Cuts the four-byte ".ani" from the scratch path, e.g. ".../fuzz.ani" becomes ".../fuzz".
  const std::string name = path.substr(0, path.size() - 4);
  // Only a result of exactly 1 counts as loaded; any other result goes straight to the release.
  if (animations.Load(nullptr, name.c_str(), slot, 0) == 1) {
    uint32_t now = 0;
    // Thirty frames 100 ms apart: the clock ends at 3000. At frame 10 the start gets now = 1000,
    // before that frame's update moves it to 1100.
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 10) animations.Start(nullptr, slot.animation_id, now);
      // Each update starts from an empty frame group on the slot.
      slot.frame = adv::SlotFrameGroup{};
      animations.UpdateAll(nullptr, now += 100);
    }
  }
  // Runs whether or not the load succeeded, so nothing stays in the shared store returned by
  // Animations() for the next input.
  animations.ReleaseAll(nullptr);
}

// Two sample animations and one assembled script with a prologue, a loop back through jump top and
// a child branch ending in wait -1.
std::vector<Bytes> AniSeeds() {
  return {SamplePackFile("BOW.ani"), SamplePackFile("FLOAT.ani"),
          AssembledAni("prologue\n  alpha 0, 255\nprologue_end\n"
                       "top:\n  move 100, 0, 0, 1000\n  child 1, side\n  wait_random 10, 200\n"
                       "  scale 50, 300\n  rotate 0, 0, 90, 200\n  shift 1, 2, 3\n"
                       "  rect 0, 0, 10, 10\n  jump top\n"
                       "side:\n  circle 0, 0, 100, 100, 512, 512, 0, 0, 100\n  walk 5, 5, 100\n"
                       "  keep\n  wait -1\n")};
}

void RunGraphicDat(const uint8_t* data, size_t size) {
  adv::GraphicDatIndex index;
  std::string error;
  // An index the loader rejects ends the input; the error text is not looked at.
  if (!index.Load(Bytes(data, data + size), &error)) return;
  adv::GraphicDatRecord record;
  for (const char* name : {"BG01", "CHARA01", "BUTTON", "A", "", "\xFE\xFF", "\xFF"}) {
    index.Find(name, &record);
  }
  // A name of 40 bytes, beside the empty and one-byte names above.
  index.Find(std::string(40, 'B'), &record);
}

// Parsed, sorted, marked from the same bytes and the marks written back.
void RunTipsCsv(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  adv::TipsDictionary dictionary;
  dictionary.records = adv::TipsParseCsv(text);
  for (const adv::TipsRecord& record : dictionary.records) adv::TipsKanaGroup(record.columns[1]);
  adv::TipsSort(dictionary);
  // The access digits come from the first half of the same bytes, e.g. 9 bytes give the first 4.
  adv::TipsApplyAccess(dictionary, text.substr(0, text.size() / 2));
  adv::TipsAccessBytes(dictionary);
}

std::vector<Bytes> TipsSeeds() {
  return {ToBytes(os::Utf8ToCp932(
              "// 用語集\nりんご,りんご,赤い果物,\"秋\"\r\nみかん,みかん,黄色,冬\r\n"
              "  Apple , あっぷる ,fruit,x\r\nワ,わ,z,w\r\nB,,c,d\r\n")),
          ToBytes("A,a,1,2\r\nB,b,3,4")};
}

// The table as the script's favourites file fills it; the table is left empty.
void RunFavourites(const uint8_t* data, size_t size) {
  adv::FavParse(std::string_view(reinterpret_cast<const char*>(data), size));
  adv::FavFormat();
  // Asks one index below and one past the table: with 3 entries, i runs -1, 0, 1, 2, 3.
  for (int32_t i = -1; i <= adv::FavCount(); ++i) {
    adv::FavGet(i);
    adv::FavGetFlag(i);
  }
  // With an empty table this swaps 0 with -1.
  adv::FavSwap(0, adv::FavCount() - 1);
  adv::FavDelete(0);
  adv::FavFindNumber(1);
  // Empties the shared table so the next input starts from nothing.
  adv::FavClearAll();
}

std::vector<Bytes> FavouriteSeeds() {
  // Starts from an empty table, with the maximum raised to the capacity while the entries are
  // added. The maximum is restored and the table emptied afterwards, so building seeds changes no
  // state.
  adv::FavClearAll();
  int32_t& maximum = adv::FavouriteMaximum();
  const int32_t kept = maximum;
  maximum = adv::kFavouriteCapacity;
  adv::FavAdd(1, os::Utf8ToCp932("花子"), "VOICE01", os::Utf8ToCp932("<b>こんにちは</b>"));
  adv::FavAdd(-1, "Taro", "set|VOICE02|VOICE03", "Hello, \"world\"");
  adv::FavAdd(7, "", "", "");
  const std::string file = adv::FavFormat();
  maximum = kept;
  adv::FavClearAll();
  return {ToBytes(file)};
}

void RunSystemIni(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const adv::GameFileRead read = [&](const std::string&, uint64_t offset,
                                     size_t length) -> std::optional<std::string> {
    // Serves the input as the file. An offset at or past its end gives an empty string, while
    // substr clamps the length, e.g. 10 bytes, offset 8, length 5 give 2 bytes.
    if (offset >= text.size()) return std::string();
    return text.substr(offset, length);
  };
  std::string out;
  for (const char* key : {"PRODUCT_NAME", "COMPANY_NAME", "", "="}) {
    adv::ProfileGetString("initialize", key, "fallback", out, "System.ini", read);
    // The same keys read straight from the text, under the section name in upper case.
    adv::ProfileReadText("INITIALIZE", key, out, text);
  }
  adv::ProfileFindSection("", text);
}

// Read, then a key set (the file is rewritten) and read again.
void RunIni(const uint8_t* data, size_t size) {
  // The settings reader takes a path, so the input is written to the scratch folder first.
  const std::string path = WriteScratch("fuzz.ini", data, size);
  os::ReadIniString(path, "initialize", "PRODUCT_NAME", "");
  os::ReadIniInt(path, "initialize", "COMPANY_NAME", -1);
  os::ReadIniInt(path, "", "", 0);
  // The second read runs only when the rewrite succeeded.
  if (os::WriteIniString(path, "initialize", "PRODUCT_NAME", "x")) {
    os::ReadIniString(path, "initialize", "PRODUCT_NAME", "");
  }
}

std::vector<Bytes> IniSeeds() {
  return {SamplePackFile("System.ini"),
          ToBytes("; settings\r\n[Window]\r\nwidth = 800\r\nheight=-1\r\n\r\n[initialize]\r\n"
                  "PRODUCT_NAME=\"Game\"\r\nCOMPANY_NAME=2147483647\r\n[]\r\n=\r\n")};
}

}  // namespace

// Only ani and ini give an input count here (3000 and 300). graphic_dat's seed function is a
// captureless lambda turned into a function pointer by the unary plus.
std::vector<Target> DataFileTargets() {
  return {
      {"ani", ".ani frame animation", RunAni, AniSeeds, 3000},
      {"graphic_dat", "graphic.dat", RunGraphicDat,
       +[] { return std::vector<Bytes>{SamplePackFile("graphic.dat")}; }},
      {"tips_csv", "tips CSV and access digits", RunTipsCsv, TipsSeeds},
      {"favourites", "favourites file", RunFavourites, FavouriteSeeds},
      {"system_ini", "System.ini (profile reader)", RunSystemIni, IniSeeds},
      {"ini", "INI settings reader", RunIni, IniSeeds, 300},
  };
}

}  // namespace fuzz
