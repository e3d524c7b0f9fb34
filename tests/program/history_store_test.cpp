// The history store: name, text and voice are cut back to whole characters within 63, 383 and
// 31 bytes, the store keeps the newest 128 lines, a nameless line carries the no-name marker,
// and a snapshot brings the store back with every field terminated.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "program/game/adv_context.h"
#include "program/savedata/snapshot_services.h"
#include "program/text/history_store.h"
#include "tests/program/script_machine.h"

namespace {

using adv::HistoryPart;

// Each test drives the store only through HistoryAddLine, in the order a line is built: kOpen
// makes entry 0 the line being written, the name, text and voice parts fill it, and a commit part
// stamps its script point, snapshot file number and face flag. The History fixture gives every
// test a fresh AdvTaskData, and Line sends one whole named or nameless line in that order. Field
// reads a fixed array up to its first zero byte or its full size, so a missing terminator still
// gives a string to compare. The snapshot test instead runs the save_point command and reads the
// image back through RestoreSnapshot.
std::string Field(const char* bytes, size_t size) {
  return std::string(bytes, strnlen(bytes, size));
}

class History : public ::testing::Test {
 protected:
  adv::AdvContext& c() { return data_->context; }
  void Line(const char* name, const std::string& text) {
    adv::HistoryAddLine(c(), nullptr, HistoryPart::kOpen);
    adv::HistoryAddLine(c(), name, HistoryPart::kName);
    adv::HistoryAddLine(c(), text.c_str(), HistoryPart::kText);
    adv::HistoryAddLine(c(), nullptr, HistoryPart::kCommit);
  }
  std::unique_ptr<adv::AdvTaskData> data_ = std::make_unique<adv::AdvTaskData>();
};

TEST_F(History, FieldsAreCutAtCharacterBoundaries) {
  struct FieldCase {
    HistoryPart part;
    size_t limit;
  };
  struct Cut {
    const char* what;
    std::string (*input)(size_t limit);
    std::string (*stored)(size_t limit);
  };
  // Worked for the name limit 63: "split" puts a lead byte at index 62 whose second byte would be
  // the 64th, so both go and 62 bytes stay; "ending" gives 61 bytes plus a two-byte character,
  // exactly 63, and only the 'z' goes. 0xEF and 0x80 count as lead bytes, 0xF0 and 0xB1-0xDF as
  // one-byte characters, and a lead byte before a space ends the field there.
  const Cut kCuts[] = {
      {"plain bytes", [](size_t l) { return std::string(l + 10, 'a'); },
       [](size_t l) { return std::string(l, 'a'); }},
      {"a character split by the limit",
       [](size_t l) { return std::string(l - 1, 'a') + "\x82\xA0z"; },
       [](size_t l) { return std::string(l - 1, 'a'); }},
      {"a character ending at the limit",
       [](size_t l) { return std::string(l - 2, 'a') + "\x82\xA0z"; },
       [](size_t l) { return std::string(l - 2, 'a') + "\x82\xA0"; }},
      {"0xF0 is a character of its own",
       [](size_t l) { return std::string(l - 1, 'a') + "\xF0\x40"; },
       [](size_t l) { return std::string(l - 1, 'a') + "\xF0"; }},
      {"0xEF split", [](size_t l) { return std::string(l - 1, 'a') + "\xEF\x40"; },
       [](size_t l) { return std::string(l - 1, 'a'); }},
      {"0x80 split", [](size_t l) { return std::string(l - 1, 'a') + "\x80\x40"; },
       [](size_t l) { return std::string(l - 1, 'a'); }},
      {"a lead byte without a second byte", [](size_t) { return std::string("ab\x82 cd"); },
       [](size_t) { return std::string("ab"); }},
      {"half-width katakana", [](size_t) { return std::string("\xB1\xB2\xDF"); },
       [](size_t) { return std::string("\xB1\xB2\xDF"); }},
  };
  const FieldCase kFields[] = {
      {HistoryPart::kName, 63}, {HistoryPart::kText, 383}, {HistoryPart::kVoice, 31}};
  for (const FieldCase& field : kFields) {
    for (const Cut& cut : kCuts) {
      // No commit follows, so each case's part is read straight from entry 0, the line being
      // written.
      adv::HistoryAddLine(c(), nullptr, HistoryPart::kOpen);
      adv::HistoryAddLine(c(), cut.input(field.limit).c_str(), field.part);
      const adv::HistoryEntry& entry = c().history.entries[0];
      // The arrays are 64, 384 and 32 bytes, one more than each limit.
      const std::string stored = field.part == HistoryPart::kName   ? Field(entry.name.data(), 64)
                                 : field.part == HistoryPart::kText ? Field(entry.text.data(), 384)
                                                                    : Field(entry.voice.data(), 32);
      EXPECT_EQ(stored, cut.stored(field.limit)) << cut.what << ", limit " << field.limit;
    }
  }
}

TEST_F(History, KeepsTheNewest128LinesAndMarksNamelessOnes) {
  for (int i = 1; i <= 129; ++i) Line(i % 2 ? "Kei" : nullptr, "line " + std::to_string(i));
  EXPECT_EQ(c().history.count, 128);
  EXPECT_STREQ(c().history.entries[0].text.data(), "line 129");
  EXPECT_STREQ(c().history.entries[127].text.data(), "line 2");  // line 1 is gone
  EXPECT_STREQ(c().history.entries[0].name.data(), "Kei");
  const adv::HistoryEntry& nameless = c().history.entries[1];
  EXPECT_EQ(nameless.name[0], 0);
  EXPECT_EQ(static_cast<uint8_t>(nameless.name[1]), 0x81);
  EXPECT_EQ(nameless.name[2], 0);
}

TEST_F(History, CommitsRecordTheScriptPointAndTheHistoryFile) {
  c().values.system_memory[509] = 7;  // the current history snapshot
  c().script_position = 0x120;
  c().save.resume_offset = 0x300;
  c().history.face_flag = 1;
  struct Commit {
    int32_t save_files;
    HistoryPart part;
    uint32_t script_point;
    int32_t file_number;
  };
  // With save_files 0 a plain commit stores -1 instead of the snapshot number 7; kCommitAtResume
  // stores the resume offset 0x300 and the file number 7 even with save_files 0.
  const Commit kCommits[] = {
      {0, HistoryPart::kCommit, 0x120, -1},
      {1, HistoryPart::kCommit, 0x120, 7},
      {0, HistoryPart::kCommitAtResume, 0x300, 7},
  };
  for (const Commit& commit : kCommits) {
    c().history.save_files = commit.save_files;
    adv::HistoryAddLine(c(), nullptr, HistoryPart::kOpen);
    adv::HistoryAddLine(c(), nullptr, commit.part);
    EXPECT_EQ(c().history.entries[0].script_point, commit.script_point);
    EXPECT_EQ(c().history.entries[0].file_number, commit.file_number);
    EXPECT_EQ(c().history.entries[0].face_flag, 1u);
  }
  EXPECT_EQ(c().history.count, 3);
  c().history.off = 1;  // recording off: nothing changes
  Line("Kei", "unseen");
  EXPECT_EQ(c().history.count, 3);
  // Entry 0 is still the last commit-only line, whose text was never written.
  EXPECT_EQ(c().history.entries[0].text[0], 0);
}

TEST(HistorySnapshot, ComesBackWithEveryFieldTerminated) {
  test::ScriptMachine machine("cmd save_point(0)\n");
  ASSERT_TRUE(machine.loaded());
  adv::AdvContext& c = machine.context();
  c.history.count = 1;
  // All three fields are filled to their last byte, so the restored copy must cut each to 63, 383
  // and 31 bytes and add the terminator.
  c.history.entries[0].name.fill('n');  // no terminator anywhere
  c.history.entries[0].text.fill('t');
  c.history.entries[0].voice.fill('v');
  c.history.entries[0].file_number = 4;
  machine.Run();
  const std::string image(reinterpret_cast<const char*>(c.save.buffer.data()), c.save.cursor);
  ASSERT_TRUE(adv::RestoreSnapshot(c, image));
  const adv::HistoryEntry& entry = c.history.entries[0];
  EXPECT_EQ(c.history.count, 1);
  EXPECT_EQ(Field(entry.name.data(), 64), std::string(63, 'n'));
  EXPECT_EQ(Field(entry.text.data(), 384), std::string(383, 't'));
  EXPECT_EQ(Field(entry.voice.data(), 32), std::string(31, 'v'));
  EXPECT_EQ(entry.file_number, 4);
}

}  // namespace
