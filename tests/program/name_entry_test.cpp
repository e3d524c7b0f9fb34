// The player-name field: typing arrives through the text input channel as the window posts it,
// and the commands open, check, store and close the field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "os/encoding.h"
#include "os/message_box.h"
#include "os/text_input.h"
#include "program/dialogs/player_name_field.h"
#include "program/script/engine_log.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"
#include "tests/program/library_fixture.h"
#include "tests/program/script_machine.h"

namespace {

using os::TextInputEvent;
using os::TextKey;
using test::ScriptMachine;

// `wait_frame` runs this yield: the script stops there until the test's next Run.
constexpr uint32_t kYieldCode = 0x070005;

// Setting stop ends the current Run pass at this command, so every wait_frame splits the script
// into passes that the test drives one Run at a time, typing between them.
int YieldFrame(adv::AdvContext& context) {
  context.script.stop = 1;
  return 1;
}

// The stored name and the field's text are compared as code page 932 bytes, so the expected names
// are written in UTF-8 and converted here first.
std::string Sjis(const char* utf8) {
  return os::Utf8ToCp932(utf8);
}

// The library started, its render lock held as the main thread holds it in the task walk; the
// test thread is the UI thread, so jobs for it run at once.
class NameEntry : public test::StartedLibrary {
 protected:
  // The base set-up must come first and stop everything on failure, or the hook and window size
  // would be set on a library that never started.
  void SetUp() override {
    StartedLibrary::SetUp();
    if (HasFatalFailure()) return;
    adv::AdvWindowWidth = 320;
    adv::AdvWindowHeight = 240;
    // The hook records each box as "caption: text" and answers OK, so no dialog waits for a user;
    // the refusal test reads boxes_ afterwards.
    os::SetMessageBoxHook(
        [this](const std::string& text, const std::string& caption, os::BoxButtons) {
          boxes_.push_back(caption + ": " + text);
          return os::BoxAnswer::kOk;
        });
  }
  // The machine ends before the hook is removed and before the base tear-down ends the library, so
  // its end still runs against a started library.
  void TearDown() override {
    machine_.reset();
    os::SetMessageBoxHook(nullptr);
    StartedLibrary::TearDown();
  }

  // Each new machine gets the yield bound, so its wait_frame lines stop the pass; a failed load is
  // only an EXPECT, so the machine is still returned.
  ScriptMachine& Load(const std::string& source) {
    // The old machine goes first: its end removes the log observer the new one sets.
    machine_.reset();
    machine_ = std::make_unique<ScriptMachine>(source);
    EXPECT_TRUE(machine_->loaded());
    machine_->SetCommand(kYieldCode, YieldFrame);
    return *machine_;
  }
  adv::AdvContext& context() { return machine_->context(); }
  // The name is cut by name_length, not by a terminator: for example, "花子" is 4 bytes in 932, so
  // the string holds those 4 bytes.
  std::string Name() {
    const adv::PlayerNameState& block = context().player_name;
    return std::string(block.name.data(), static_cast<size_t>(block.name_length));
  }
  // The tests treat nullptr as "no field open", both after player_name_set_end and after a refused
  // begin.
  adv::PlayerNameWindow* Field() { return adv::NameWindow(context().player_name); }
  // Events are posted in order; every test follows them with a Run that reaches the check, update
  // or end.
  static void Type(const std::vector<TextInputEvent>& events) {
    for (const TextInputEvent& event : events) os::PostTextInput(event);
  }

  std::unique_ptr<ScriptMachine> machine_;
  std::vector<std::string> boxes_;
};

// Opens the field, lets the test type, checks (v1), stores, and reads back (v2, v3, s0).
constexpr const char* kEntryScript =
    "cmd player_name_set_begin(\"\", 8, 10, 20, 200, 24, 20)\n"
    "cmd wait_frame\n"
    "cmd player_name_set_check -> v1\n"
    "cmd player_name_set_end\n"
    "cmd is_playername -> v2\n"
    "cmd player_name_get_str(s0) -> v3\n";

// accepted is the expected result of both the check (v1) and is_playername (v2); stored_utf8 is
// the expected name and s0, empty when the check refuses.
struct EntryCase {
  const char* what;
  std::vector<TextInputEvent> typing;
  int32_t accepted;
  const char* stored_utf8;
};

TEST_F(NameEntry, TypedNamesAreCheckedAndStored) {
  const EntryCase cases[] = {
      {"full-width name", {TextInputEvent::Text("太郎")}, 1, "太郎"},
      {"edited",
       {TextInputEvent::Text("太郎"), TextInputEvent::Key(TextKey::kBackspace),
        TextInputEvent::Text("子")},
       1,
       "太子"},
      {"caret moves",
       {TextInputEvent::Text("太郎"), TextInputEvent::Key(TextKey::kHome),
        TextInputEvent::Text("山"), TextInputEvent::Key(TextKey::kEnd),
        TextInputEvent::Key(TextKey::kDelete)},
       1,
       "山太郎"},
      {"no code in 932 is refused, the rest kept",
       {TextInputEvent::Text("太\xF0\x9F\x98\x80郎")},
       1,
       "太郎"},
      {"composition committed",
       {TextInputEvent::Composition("たろう", 3), TextInputEvent::Text("太郎")},
       1,
       "太郎"},
      {"a half-width letter", {TextInputEvent::Text("太郎a")}, 0, ""},
      {"half-width katakana", {TextInputEvent::Text("ﾀﾛｳ")}, 0, ""},
      {"only full-width spaces", {TextInputEvent::Text("　　")}, 0, ""},
      {"nothing typed", {}, 0, ""},
      {"longer than the limit of 8 characters",
       {TextInputEvent::Text("一二三四五六七八九十")},
       1,
       "一二三四五六七八"},
  };
  // Each row loads a fresh machine, so the name starts empty; the first Run stops at wait_frame
  // with the field open, and the second runs the check, end and read-back.
  for (const EntryCase& row : cases) {
    SCOPED_TRACE(row.what);
    ScriptMachine& m = Load(kEntryScript);
    m.Run();
    ASSERT_NE(Field(), nullptr);
    EXPECT_TRUE(os::TextInputCaptured());
    Type(row.typing);
    m.Run();
    EXPECT_EQ(m.V(1), row.accepted);
    EXPECT_EQ(Name(), Sjis(row.stored_utf8));
    EXPECT_EQ(m.V(2), row.accepted);  // changed from the empty name
    // 0 is what player_name_get_str returns into a string variable; the direct-name test shows -1
    // for a non-string target.
    EXPECT_EQ(m.V(3), 0);
    EXPECT_EQ(std::string(context().values.string_variables[0].data()), Sjis(row.stored_utf8));
    EXPECT_EQ(Field(), nullptr);
    EXPECT_FALSE(os::TextInputCaptured()) << "the keyboard goes back to the game";
    EXPECT_TRUE(m.Logged(row.accepted ? "[1]player_name_set_check" : "[0]player_name_set_check",
                         adv::kLogTrace));
  }
}

// The typed "花A" is refused (v1 0): the field text returns to the stored 花子 and stays open. The
// next check on that same name is accepted, but is_playername stays 0 because nothing changed.
TEST_F(NameEntry, RefusedCheckPutsTheStoredNameBackAndStaysOpen) {
  ScriptMachine& m = Load(
      "cmd player_name_set_direct(\"花子\")\n"
      "cmd player_name_set_begin(\"花子\", 8, 10, 20, 200, 24, 20)\n"
      "cmd wait_frame\n"
      "cmd player_name_set_check -> v1\n"
      "cmd wait_frame\n"
      "cmd player_name_set_check -> v2\n"
      "cmd player_name_set_end\n"
      "cmd is_playername -> v3\n");
  m.Run();
  Type({TextInputEvent::Key(TextKey::kBackspace), TextInputEvent::Text("A")});
  m.Run();
  EXPECT_EQ(m.V(1), 0);
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->field.text(), Sjis("花子"));
  EXPECT_EQ(Field()->state, adv::kNameFieldOpen);
  m.Run();  // the same name again: accepted, not changed
  EXPECT_EQ(m.V(2), 1);
  EXPECT_EQ(m.V(3), 0);
  EXPECT_EQ(Name(), Sjis("花子"));
}

// The end stores the name the last accepted check saw, so "abc", typed after that check and never
// checked, is dropped.
TEST_F(NameEntry, TypingAfterAnAcceptedCheckIsNotStored) {
  ScriptMachine& m = Load(
      "cmd player_name_set_begin(\"\", 8, 10, 20, 200, 24, 20)\n"
      "cmd wait_frame\n"
      "cmd player_name_set_check -> v1\n"
      "cmd wait_frame\n"
      "cmd player_name_set_end\n");
  m.Run();
  Type({TextInputEvent::Text("太郎")});
  m.Run();
  ASSERT_EQ(m.V(1), 1);
  Type({TextInputEvent::Text("abc")});  // never checked
  m.Run();
  EXPECT_EQ(Name(), Sjis("太郎"));
}

// The begin's second and third arguments place the sprite at 10, 20, and the 24-row height bounds
// the scan. inked counts non-white pixels from column 4, so a drawn composition must add more than
// 50 over the caret alone.
TEST_F(NameEntry, CompositionIsDrawnInTheFieldOverTheGame) {
  ScriptMachine& m = Load(
      "cmd player_name_set_begin(\"\", 8, 10, 20, 200, 24, 20)\n"
      "cmd wait_frame\n"
      "cmd player_name_update\n"
      "cmd wait_frame\n"
      "cmd player_name_set_end\n");
  m.Run();
  ASSERT_NE(Field(), nullptr);
  YelSprite* sprite = Field()->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(yel::YelSpriteViewIs(sprite), 1);
  YelSpriteInfo info{};
  yel::YelSpriteGetInfo(sprite, &info);
  EXPECT_EQ(info.x, 10.0f);
  EXPECT_EQ(info.y, 20.0f);
  auto inked = [&] {
    int count = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 4; x < 200; ++x) count += yel::YelGetPixel(sprite, x, y) != 0xFFFFFFFFu;
    }
    return count;
  };
  const int empty = inked();  // the caret only
  Type({TextInputEvent::Composition("たろう", 3)});
  m.Run();
  EXPECT_EQ(Field()->field.composition(), "たろう");
  EXPECT_TRUE(Field()->field.text().empty()) << "not committed yet";
  EXPECT_GT(inked(), empty + 50);
  m.Run();
  EXPECT_EQ(Name(), "") << "an uncommitted composition is not a name";
}

// The first begin replaces the direct 10-byte name with 花子, whose length is 4. The second begin
// builds a new field at y 60 with its own text, and a single end closes it.
TEST_F(NameEntry, BeginStoresTheNameWithItsLengthAndASecondBeginReplacesTheField) {
  ScriptMachine& m = Load(
      "cmd player_name_set_direct(\"一二三四五\")\n"
      "cmd player_name_set_begin(\"花子\", 8, 10, 20, 200, 24, 20)\n"
      "cmd wait_frame\n"
      "cmd player_name_set_begin(\"次郎\", 8, 10, 60, 200, 24, 20)\n"
      "cmd wait_frame\n"
      "cmd player_name_set_end\n");
  m.Run();
  EXPECT_EQ(Name(), Sjis("花子"));
  EXPECT_EQ(context().player_name.name_length, 4);
  m.Run();
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->game_y, 60);
  EXPECT_EQ(Field()->field.text(), Sjis("次郎"));
  m.Run();
  EXPECT_EQ(Field(), nullptr);
  EXPECT_FALSE(os::TextInputCaptured()) << "the first field let the keyboard go too";
}

// The 16 characters give v1 0 when read back. byte_limit follows the last direct name: 山 is 2
// bytes, so 2. get_str(5) names a non-string and yields -1 with an error. Check, end and reset
// with no field open only log "not run", and the check returns 0.
TEST_F(NameEntry, DirectNamesAndTheirLimits) {
  // 16 full-width characters fill the 32 bytes; the string variable still ends after them.
  ScriptMachine& m = Load(
      "cmd player_name_set_direct(\"一二三四五六七八九十一二三四五六\")\n"
      "cmd player_name_get_str(s1) -> v1\n"
      "cmd player_name_set_direct(\"山\")\n"
      "cmd player_name_get_str(s2) -> v2\n"
      "cmd player_name_get_str(5) -> v3\n"
      "cmd player_name_set_check -> v4\n"
      "cmd player_name_set_end\n"
      "cmd player_name_reset\n");
  m.Run();
  EXPECT_EQ(std::string(context().values.string_variables[1].data()),
            Sjis("一二三四五六七八九十一二三四五六"));
  EXPECT_EQ(m.V(1), 0);
  EXPECT_EQ(std::string(context().values.string_variables[2].data()), Sjis("山"));
  EXPECT_EQ(Name(), Sjis("山"));
  EXPECT_EQ(context().player_name.byte_limit, 2);
  EXPECT_EQ(m.V(3), -1);
  EXPECT_TRUE(m.Logged("player_name_get_str : string型以外の型を指定しました。", adv::kLogError));
  EXPECT_EQ(m.V(4), 0);
  EXPECT_TRUE(m.Logged("player_name_set_check not run", adv::kLogTrace));
  EXPECT_TRUE(m.Logged("player_name_set_end not run", adv::kLogTrace));
  EXPECT_TRUE(m.Logged("player_name_reset not run", adv::kLogTrace));
}

// 16 full-width characters plus "a" make 33 bytes, one past the 32. Both commands refuse with one
// box and one internal error, leaving no field and an empty name.
TEST_F(NameEntry, TextsOverThirtyTwoBytesAreRefusedWithTheBox) {
  for (const char* command : {"player_name_set_direct(\"一二三四五六七八九十一二三四五六a\")",
                              "player_name_set_begin(\"一二三四五六七八九十一二三四五六a\", 20, "
                              "0, 0, 100, 20, 16)"}) {
    // Cleared each round, so the size of 1 counts only this command's box.
    boxes_.clear();
    ScriptMachine& m = Load(std::string("cmd ") + command + "\n");
    m.Run();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("バッファオーバー"), std::string::npos);
    EXPECT_EQ(Field(), nullptr);
    EXPECT_EQ(context().player_name.name_length, 0);
    EXPECT_EQ(m.CountLogged("内部エラー"), 1);
  }
}

// A single line keeps the paste up to its first break. A multi-line field turns \n into \r\n,
// drops the tab and reports kRefused. A 3-byte field holds 太 (2 bytes); 郎 would make 4, so it is
// refused whole rather than cut.
TEST(EditField, PasteTakesTheClipboardAsTyping) {
  os::SetClipboardText("太\n郎\tx");
  adv::EditField line(32, false);
  EXPECT_EQ(line.Apply(TextInputEvent::Key(TextKey::kPaste)), adv::EditField::Outcome::kChanged);
  EXPECT_EQ(line.text(), Sjis("太")) << "a single line takes the text up to its first break";
  adv::EditField lines(32, true);
  EXPECT_EQ(lines.Apply(TextInputEvent::Key(TextKey::kPaste)), adv::EditField::Outcome::kRefused);
  EXPECT_EQ(lines.text(), Sjis("太\r\n郎x")) << "the tab has no place in a field";
  adv::EditField small(3, false);
  EXPECT_EQ(small.Apply(TextInputEvent::Text("太郎")), adv::EditField::Outcome::kRefused);
  EXPECT_EQ(small.text(), Sjis("太")) << "no half character at the end";
}

}  // namespace
