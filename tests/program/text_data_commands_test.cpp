// The text commands on the line's data, the read flags, the history line without a window
// line, the in-text tips, and the set-up commands' refusal of indexes outside their tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/picture_codecs.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_records.h"
#include "program/script/command_table.h"
#include "program/script/script_names.h"
#include "program/script/script_run.h"
#include "program/script/value_stores.h"
#include "program/startup/yel_import.h"
#include "program/text/text_window.h"
#include "tests/program/temp_folder.h"
#include "tests/program/text_fixture.h"

namespace {

using adv::ValueStackPush;

// Calls command handlers directly by their command code on a machine loaded by the fixture, and
// reads each handler's answer back from variable 0.
class TextDataCommands : public test::TextFixture {
 protected:
  // Pushes the arguments (first argument first in the list) and calls the handler.
  int Call(uint32_t code, std::initializer_list<int32_t> args) {
    // Walks the list from its end, so {a, b, c} pushes c, then b, then a, and the first argument
    // sits on top of the stack.
    for (auto it = args.end(); it != args.begin();) ValueStackPush(context(), *--it);
    // Sends the handler's answer to variable 0, which Result reads.
    context().values.result_index = 0;
    // A code with no handler fails the expectation and gives -1 instead of calling a null pointer.
    const adv::CommandHandler handler = adv::CommandFor(*context().script.commands, code);
    EXPECT_NE(handler, nullptr) << code;
    return handler ? handler(context()) : -1;
  }
  int32_t Result() { return context().values.variables[0]; }
};

// Marks n as a string-variable reference: S(5) names string variable 5, while a plain 5 is only a
// number.
constexpr uint32_t S(uint32_t n) {
  return adv::kStringVariableBit | n;
}

// Text 10 of "Text.dat" is the eleventh text: bit 2 of byte 1 of the read bitmap.
TEST_F(TextDataCommands, TextIsReadGivesTheBitsValue) {
  std::string source;
  // Eleven lines, so the script's texts include one numbered 10.
  for (int i = 0; i <= 10; ++i) source += "  cmd text_set_read(\"t" + std::to_string(i) + "\")\n";
  ASSERT_TRUE(Load(source));
  const auto offset = static_cast<int32_t>(machine_->TextOffset(10));
  uint8_t record[8] = {};
  // The first four bytes of the record at the text's offset hold its number, and the assert below
  // checks that it is 10.
  adv::AdvGetString(context(), record, sizeof record, static_cast<uint32_t>(offset));
  uint32_t number = 0;
  std::memcpy(&number, record, 4);
  ASSERT_EQ(number, 10u);
  // Four zero bytes, so any set bit comes from the command and not from the earlier run.
  machine_->data().system.text_read_bitmap.assign(4, 0);
  // Starts at -1, so a 0 proves the query wrote its answer.
  context().values.variables[0] = -1;
  // 0x020035 reads the flag and 0x020036 sets it; text 10 is byte 10/8 = 1, bit 10%8 = 2, whose
  // value is 1<<2 = 4.
  Call(0x020035, {offset});
  EXPECT_EQ(Result(), 0) << "unread";
  Call(0x020036, {offset});
  Call(0x020035, {offset});
  EXPECT_EQ(Result(), 4);
  EXPECT_EQ(machine_->data().system.text_read_bitmap.at(1), 4);
}

// get_text cuts each field to whole characters of a 2,047-byte variable, and refuses a target
// that is no string variable (nothing is written).
TEST_F(TextDataCommands, GetTextStaysInsideItsVariables) {
  ASSERT_TRUE(Load("  mov v1, 1\n"));
  adv::TextLine& line = context().text_window.line;
  // The odd leading "a" puts each double-byte character across the cut: 1 + 1022*2 = 2045 bytes
  // fit, and one more character would need 2047.
  std::string text = "a";
  while (text.size() + 2 <= 4095) text += "\x82\xA0";
  ASSERT_EQ(text.size(), 4095u);
  std::memcpy(line.text.data(), text.data(), text.size());
  std::strcpy(line.name.data(), "\x96\xBC");
  std::strcpy(line.voice.data(), "V001");
  auto& strings = context().values.string_variables;
  // A 0x55 pattern in the next variable shows whether the text written to variable 3 ran past its
  // end.
  std::memset(strings[4].data(), 0x55, strings[4].size());
  // The three targets receive name, voice and text, in that order, as the checks below show.
  EXPECT_EQ(Call(0x020023, {static_cast<int32_t>(S(1)), static_cast<int32_t>(S(2)),
                            static_cast<int32_t>(S(3))}),
            1);
  EXPECT_EQ(Result(), 1);
  EXPECT_STREQ(strings[1].data(), "\x96\xBC");
  EXPECT_STREQ(strings[2].data(), "V001");
  EXPECT_EQ(std::strlen(strings[3].data()), 2045u) << "a double-byte character is not split";
  EXPECT_EQ(static_cast<uint8_t>(strings[4][0]), 0x55) << "the next variable is untouched";
  strings[1].fill(0);
  // A plain 7 in place of a string variable makes the whole call refuse, so the name target keeps
  // its cleared bytes.
  EXPECT_EQ(Call(0x020023, {static_cast<int32_t>(S(1)), 7, static_cast<int32_t>(S(3))}), 0);
  EXPECT_EQ(Result(), 0);
  EXPECT_TRUE(machine_->Logged("Get Tex : string型以外の型を指定しました。", adv::kLogError));
  EXPECT_EQ(strings[1][0], 0);
  // String variable 16 is refused too, as the answer 0 shows.
  EXPECT_EQ(Call(0x020023, {static_cast<int32_t>(S(16)), static_cast<int32_t>(S(2)),
                            static_cast<int32_t>(S(3))}),
            0);
}

// set_history records a line without showing it; with recording off only the save text and
// the set-history text word change.
TEST_F(TextDataCommands, SetHistoryRecordsALineWithoutShowingIt) {
  // Two lines are recorded, the third is sent while recording is off, and recording is then
  // switched on again.
  ASSERT_TRUE(
      Load("  cmd set_history(NONE, \"名前\", \"あいう\")\n"
           "  cmd set_history_ex(f\"V01\", NONE, \"か\")\n"
           "  cmd text_history_enable(0)\n"
           "  cmd set_history(NONE, NONE, \"えお\")\n"
           "  cmd text_history_enable(1)\n"));
  adv::AdvContext& c = context();
  machine_->Run();
  EXPECT_EQ(c.history.count, 2) << "the line recorded while recording was off is not there";
  // Entry 0 is the newest, so the first line recorded has moved to entry 1.
  const adv::HistoryEntry& named = c.history.entries[1];
  EXPECT_STREQ(named.name.data(), "\x96\xBC\x91\x4F");
  EXPECT_STREQ(named.text.data(), "\x82\xA0\x82\xA2\x82\xA4");
  EXPECT_EQ(named.voice[0], 0) << "no voice";
  const adv::HistoryEntry& voiced = c.history.entries[0];
  EXPECT_STREQ(voiced.text.data(), "\x82\xA9");
  EXPECT_STREQ(voiced.voice.data(), "V01");
  // Byte 0 is zero, so the name reads as empty, and byte 1 holds the marker.
  EXPECT_EQ(voiced.name[1], static_cast<char>(0x81)) << "the no-name marker";
  EXPECT_STREQ(c.text_window.line.voice.data(), "V01");
  // Recording off: no entry, but the save text and the set-history text word still change.
  EXPECT_STREQ(c.save.save_text.data(), "\x82\xA6\x82\xA8");
  EXPECT_EQ(c.text_window.set_history_text, machine_->TextOffset(3));
  // text_history_enable(1) cleared the off flag.
  EXPECT_EQ(c.history.off, 0);
}

// Checks that tip lookups and reads stay within the tips' count and tables, and how the flag and
// reset commands answer.
TEST_F(TextDataCommands, TipsCommandsKeepToTheirEntries) {
  ASSERT_TRUE(Load("  mov v1, 1\n"));
  adv::TipsArea& tips = context().tips;
  auto& strings = context().values.string_variables;
  std::strcpy(strings[0].data(), "key");
  // With no tips counted, the key lookup answers -1.
  Call(0x020029, {static_cast<int32_t>(S(0))});
  EXPECT_EQ(Result(), -1) << "no tips met";
  // Entries 0 and 2 share the key; only entry 2 carries word 77 and the string "part".
  tips.count = 3;
  for (int i : {0, 2}) std::strcpy(tips.entries[i].strings[0].data(), "key");
  tips.entries[2].words[0] = 77;
  std::strcpy(tips.entries[2].strings[1].data(), "part");
  Call(0x020029, {static_cast<int32_t>(S(0))});
  EXPECT_EQ(Result(), 2) << "the later of two equal keys";
  // A plain number in place of the key's string variable still answers 1, but finds nothing.
  EXPECT_EQ(Call(0x020029, {5}), 1);
  EXPECT_EQ(Result(), -1);
  // Entry 2's string 1 goes to string variable 5, and its word 0 is the answer.
  EXPECT_EQ(Call(0x020026, {2, static_cast<int32_t>(S(5)), 1}), 1);
  EXPECT_EQ(Result(), 77);
  EXPECT_STREQ(strings[5].data(), "part");
  struct Bad {
    int32_t entry;
    int32_t variable;
    int32_t index;
  } bad[] = {{32, static_cast<int32_t>(S(5)), 0},
             {-1, static_cast<int32_t>(S(5)), 0},
             {0, 5, 0},
             {0, static_cast<int32_t>(S(5)), 3}};
  for (const Bad& b : bad) {
    context().values.variables[0] = -9;
    EXPECT_EQ(Call(0x020026, {b.entry, b.variable, b.index}), 0) << b.entry;
    EXPECT_EQ(Result(), 0);
  }
  // Entry 40 is refused.
  EXPECT_EQ(Call(0x020027, {40, 1}), 0);
  tips.entries[1].words[9] = 20;
  // With font effect 3 the stored word 20 reads back as 24; the effect is set back to 0
  // afterwards.
  yel::YelFontSetEffect(3);
  Call(0x020027, {1, 10});
  EXPECT_EQ(Result(), 24);
  yel::YelFontSetEffect(0);
  // Two calls in a row answer 0 and then 1, while tips.pause stays 0.
  Call(0x02002E, {});
  EXPECT_EQ(Result(), 0);
  Call(0x02002E, {});
  EXPECT_EQ(Result(), 1);
  EXPECT_EQ(tips.pause, 0);
  Call(0x020025, {});
  EXPECT_EQ(Result(), 2);
  // Resetting the tips clears the count and sets the state to 1; after that the query at 0x020025
  // answers 0 where it first answered 2.
  Call(0x020028, {});
  EXPECT_EQ(tips.count, 0u);
  EXPECT_EQ(tips.state, 1u);
  Call(0x020025, {});
  EXPECT_EQ(Result(), 0);
}

// Indexes outside the tables are refused with a message; nothing outside them is written.
TEST_F(TextDataCommands, SetUpCommandsRefuseIndexesOutsideTheirTables) {
  // The window must be set up before its set-up commands accept anything.
  ASSERT_TRUE(Load("  cmd text_init(24, 0, 0, 400, 96, 0, 0, 0)\n"));
  machine_->Run();
  adv::AdvContext& c = context();
  // A copy that is compared byte for byte after the refused calls.
  const auto settings = machine_->data().system.settings;
  const int32_t name = static_cast<int32_t>(adv::kNoReference);
  // Indexes -1 and 16 are refused, and the settings stay as copied.
  EXPECT_EQ(Call(0x02001C, {-1, name, 0x112233, 0x445566}), 0);
  EXPECT_EQ(Call(0x02001C, {16, name, 0x112233, 0x445566}), 0);
  EXPECT_EQ(std::memcmp(&settings, &machine_->data().system.settings, sizeof settings), 0);
  EXPECT_EQ(Call(0x020005, {16}), 0);
  EXPECT_EQ(Call(0x020005, {-2}), 0);
  EXPECT_EQ(c.text_window.button_group, adv::kNoButtonGroup);
  // A lock on group 3 shows that taking the group clears it.
  c.buttons.groups[3].lock = 1;
  EXPECT_EQ(Call(0x020005, {3}), 1);
  EXPECT_EQ(c.text_window.button_group, 3);
  EXPECT_EQ(c.buttons.groups[3].lock, 0u);
  // The text sprite's slot must stay where it is after icon 3 is refused.
  adv::GraphicSlot* text_slot = c.text_window.text_slot;
  EXPECT_EQ(Call(0x020001, {3, name, 0, 0}), 0);
  EXPECT_EQ(c.text_window.text_slot, text_slot) << "icon 3 would take the text sprite's slot";
  EXPECT_EQ(Call(0x02001E, {3}), 0);
  EXPECT_EQ(Call(0x020007, {4, 1, 1, 1, 1}), 0);
  // Icon 1 answers 1 even though it was never set up, while icon 4 answers 0.
  EXPECT_EQ(Call(0x020007, {1, 1, 1, 1, 1}), 1) << "an icon not set up";
  Call(0x02003A, {5});
  Call(0x02003B, {});
  EXPECT_EQ(Result(), 1);
  c.text_window.line_kind = 0x10002;
  // The answer is the line kind from before the call; 0x020040 then reads back the 0x8 that was
  // given.
  Call(0x020037, {0x8});
  EXPECT_EQ(Result(), 0x10002);
  Call(0x020040, {});
  EXPECT_EQ(Result(), 0x8);
  Call(0x020041, {});
  EXPECT_EQ(c.text_window.line_kind, 0u);
}

// An icon or base image that does not load answers 0 and leaves its slot empty; text_uninit
// hands the icons' sprites to the display queue, which releases them at its next run.
TEST_F(TextDataCommands, WindowImagesAnswerTheirLoadAndGoWithTheQueue) {
  // A transparent 4x4 PNG that the icon command can load.
  std::vector<uint8_t> png;
  const uint32_t pixels[16] = {};
  ASSERT_TRUE(os::PngEncode(pixels, 4, 4, 4, png));
  test::TempFolder folder;
  folder.Write("ICON.png", std::string(png.begin(), png.end()));
  yel::YelSystemPathInit();
  // The search path points at the folder, so f"ICON" finds ICON.png; it is dropped again after the
  // run.
  yel::YelSystemPathSet(folder.path().c_str());
  ASSERT_TRUE(
      Load("  cmd text_init(24, 0, 0, 400, 96, 0, 0, 0)\n"
           "  cmd text_set_icon(0, f\"ICON\", 0, 0)\n"));
  machine_->Run();
  yel::YelSystemPathUninit();
  adv::AdvContext& c = context();
  const int32_t none = static_cast<int32_t>(adv::kNoReference);
  struct Case {
    uint32_t code;  // text_set_icon, text_set_base
    std::initializer_list<int32_t> args;
    // Points at the slot field itself, so the loop sees what the call left in it.
    adv::GraphicSlot* const* slot;
  } cases[] = {{0x020001, {1, none, 0, 0}, &c.text_window.icons[1].slot},
               {0x020016, {none, 0, 0, 0}, &c.text_window.base_slot}};
  // With no image named, both the icon and the base answer 0 and leave their slot null.
  for (const Case& k : cases) {
    EXPECT_EQ(Call(k.code, k.args), 0) << std::hex << k.code;
    EXPECT_EQ(*k.slot, nullptr) << std::hex << k.code;
  }
  ASSERT_NE(c.text_window.icons[0].slot, nullptr);
  // Kept so the queued operation can be matched to this sprite.
  YelSprite* icon = c.text_window.icons[0].slot->sprite;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(Call(0x020006, {}), 1);
  EXPECT_EQ(c.text_window.initialised, 0);
  // Exactly one operation is queued: the loaded icon's sprite handed to the queue.
  ASSERT_EQ(yel::YelListGetDataCount(c.display_queue, adv::kListDisplayOp), 1);
  const auto* op = reinterpret_cast<const adv::DisplayOp*>(
      yel::YelListGetData(c.display_queue, adv::kListDisplayOp, 0));
  EXPECT_EQ(op->code, 0x30005u);
  EXPECT_EQ(op->sprite, icon);
  // Clears the queue so the handed-over sprite is dealt with before the fixture ends.
  adv::DisplayQueueClear(c);
}

}  // namespace
