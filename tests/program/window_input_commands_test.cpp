// The window, input, font, memory, return-list and clock commands of group 0x09, each called
// from an assembled script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "os/local_clock.h"
#include "os/window.h"
#include "program/commands/clock_commands.h"
#include "program/script/script_run.h"
#include "program/startup/yel_import.h"
#include "tests/program/script_machine.h"
#include "tests/program/started_library.h"

namespace {

using test::ScriptMachine;

// Every temp cell is filled with this marker before a run, so a cell that still holds it was not
// written. A command that happened to write this exact value would look unwritten.
constexpr int32_t kUntouched = 0x5A5A5A5A;

// Zero-fills the whole fixed-size string variable, then copies at most size - 1 bytes. The last
// byte therefore stays 0 and the text is always terminated. n indexes string_variables directly,
// so it must lie within that array.
void SetWindowTestString(adv::AdvContext& context, int n, const char* text) {
  auto& variable = context.values.string_variables[static_cast<size_t>(n)];
  variable.fill(0);
  std::strncpy(variable.data(), text, variable.size() - 1);
}

// The platform library started hidden for one test, ended with it.
class StartedLibrary {
 public:
  // render_ is null when the hidden start fails, and started() reports that.
  StartedLibrary() : render_(test::StartLibraryHidden()) {}
  // Teardown runs only after a successful start: it clears the active render before releasing it,
  // then ends the library.
  ~StartedLibrary() {
    if (!render_) return;
    yel::YelRenderSetActive(nullptr);
    yel::YelRenderUninit(render_);
    yel::YelUninit();
  }
  bool started() const { return render_ != nullptr; }

 private:
  YelRender* render_;
};

// ---- TempMemory cells ------------------------------------------------------------------------

struct CellCase {
  // Script text placed after "cmd " to form the one-line script.
  const char* call;
  std::vector<int> written;  // the cells the call writes; all others keep their value
  bool refused;              // a cell out of range: nothing written, logged
};

// GoogleTest uses this to print a row in test names and failures, showing only the call text.
void PrintTo(const CellCase& row, std::ostream* os) {
  *os << row.call;
}

// Going by these rows, a cell index of -1 means "skip this cell", so get_mouse_pos(-1, 4) writes
// only cell 4. Any other negative index, or one of 256 and above, refuses the whole call:
// get_window_pos(256, 4) leaves even cell 4 untouched.
const CellCase kCellCases[] = {
    {"get_mouse_pos(3, 4)", {3, 4}, false},  // -1 outside the window (no window here)
    {"get_mouse_pos(-1, 4)", {4}, false},     {"get_mouse_pos(3, -1)", {3}, false},
    {"get_mouse_pos(-1, -1)", {}, false},     {"get_monitor_size(0, 255)", {0, 255}, false},
    {"get_monitor_size(-1, 7)", {7}, false},  {"get_date(10, 11, 12)", {10, 11, 12}, false},
    {"get_date(-1, 11, -1)", {11}, false},    {"get_window_pos(256, 4)", {}, true},
    {"get_mouse_pos(3, -2)", {}, true},       {"get_monitor_size(-3, 1)", {}, true},
    {"get_date(1, 2, 0x7FFFFFFF)", {}, true}, {"get_date(0x80000000, 2, 3)", {}, true},
};

class CellWrites : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellWrites, WriteOnlyTheNamedCells) {
  const CellCase& row = GetParam();
  ScriptMachine machine(std::string("cmd ") + row.call + "\n");
  ASSERT_TRUE(machine.loaded());
  auto& temp = machine.context().values.temp_memory;
  temp.fill(kUntouched);
  machine.Run();
  // Named cells must have changed. For any other cell, ASSERT stops at the first stray write
  // instead of reporting every cell.
  for (int cell = 0; cell < static_cast<int>(temp.size()); ++cell) {
    const bool named = std::find(row.written.begin(), row.written.end(), cell) != row.written.end();
    if (named) {
      EXPECT_NE(temp[cell], kUntouched) << "cell " << cell;
    } else {
      ASSERT_EQ(temp[cell], kUntouched) << "cell " << cell;
    }
  }
  // A refused call logs exactly one range message, and an accepted one logs none.
  EXPECT_EQ(machine.CountLogged("is out of range"), row.refused ? 1 : 0);
  // value_count back at 0 shows the arguments were popped even when the call was refused.
  EXPECT_EQ(machine.context().values.value_count, 0) << "every argument popped";
  // No row may end with the interpreter reporting the command as failed.
  EXPECT_EQ(machine.CountLogged("内部エラー"), 0);
}

INSTANTIATE_TEST_SUITE_P(SystemGroup, CellWrites, ::testing::ValuesIn(kCellCases));

// ---- Window, display and settings ------------------------------------------------------------

// Each switch goes into the settings kept in "system.dat" and reads back through its getter.
TEST(SystemGroup, SwitchesAreKeptInTheSettings) {
  // field is a pointer to the SystemSettings member that the setter stores into, so one loop can
  // check every switch.
  struct Case {
    const char* set;
    const char* get;  // empty: none
    int32_t adv::SystemSettings::*field;
  };
  const Case cases[] = {
      {"set_window_mode", "get_window_mode", &adv::SystemSettings::full_screen},
      {"set_effect_enable", "", &adv::SystemSettings::effects_on},
      {"set_allmosaicthumbnail", "", &adv::SystemSettings::thumbnail_mosaic},
      {"aspect_position_enable", "get_aspect_position", &adv::SystemSettings::aspect_position},
      {"set_hide_cursor_time", "get_hide_cursor_time", &adv::SystemSettings::cursor_hide_time},
  };
  for (const Case& row : cases) {
    for (const int32_t value : {0, 1}) {
      std::string source = std::string("cmd ") + row.set + "(" + std::to_string(value) + ")\n";
      // A getter line is appended only when get is non-empty, reading the value back into v1.
      if (*row.get) source += std::string("cmd ") + row.get + " -> v1\n";
      ScriptMachine machine(source);
      ASSERT_TRUE(machine.loaded());
      // The field starts at the opposite value (1 for value 0, 0 for value 1), so the run must
      // actually change it.
      machine.data().system.settings.*row.field = 1 - value;
      // 12345 is neither 0 nor 1, so a getter that writes nothing fails.
      machine.context().values.variables[1] = 12345;
      machine.Run();
      EXPECT_EQ(machine.data().system.settings.*row.field, value) << row.set;
      if (*row.get) {
        EXPECT_EQ(machine.V(1), value) << row.get;
      }
      EXPECT_EQ(machine.CountLogged("内部エラー"), 0) << row.set;
    }
  }
}

TEST(SystemGroup, AspectModesOutsideTheTableAreRefused) {
  // Modes 0 through 3 are accepted and traced once as "change_aspect_mode <mode>". 4, -1 and
  // 0x80000000 are refused with one range message and no trace.
  const std::pair<const char*, bool> cases[] = {
      {"0", false}, {"3", false}, {"4", true}, {"-1", true}, {"0x80000000", true}};
  for (const auto& [mode, refused] : cases) {
    ScriptMachine machine(std::string("cmd change_aspect_mode(") + mode + ")\n");
    ASSERT_TRUE(machine.loaded());
    machine.Run();
    EXPECT_EQ(machine.CountLogged("is out of range"), refused ? 1 : 0) << mode;
    EXPECT_EQ(machine.CountLogged("change_aspect_mode " + std::string(mode)), refused ? 0 : 1)
        << mode;
    EXPECT_EQ(machine.CountLogged("内部エラー"), 0) << mode;
  }
}

TEST(SystemGroup, SystemMetricsAnswerWhatTheDisplaysTell) {
  const os::Rect primary = os::DesktopRect();
  const os::Rect all = os::VirtualScreenRect();
  // Indices 0 and 1 give the desktop width and height, and 76 to 79 the virtual screen's left,
  // top, width and height. Any other index, such as 2, -1 or 4096, answers 0.
  const std::pair<int32_t, int32_t> cases[] = {
      {0, primary.Width()},
      {1, primary.Height()},
      {76, all.left},
      {77, all.top},
      {78, all.Width()},
      {79, all.Height()},
      {2, 0},
      {-1, 0},
      {4096, 0},
  };
  for (const auto& [index, value] : cases) {
    ScriptMachine machine("cmd get_system_metrics(" + std::to_string(index) + ") -> v1\n");
    ASSERT_TRUE(machine.loaded());
    machine.Run();
    EXPECT_EQ(machine.V(1), value) << index;
  }
}

// The offscreen video driver has one display; the window's centre lies on it.
TEST(SystemGroup, MonitorSizeIsTheDisplayOfTheWindow) {
  // The monitor size goes into cells 5 and 6, and the window position into cells 7 and 8.
  ScriptMachine machine("cmd get_monitor_size(5, 6)\ncmd get_window_pos(7, 8)\n");
  ASSERT_TRUE(machine.loaded());
  // The library is started after loading and before Run, so both commands see the real hidden
  // window.
  StartedLibrary library;
  ASSERT_TRUE(library.started());
  machine.Run();
  const auto& temp = machine.context().values.temp_memory;
  int32_t width = 0;
  int32_t height = 0;
  yel::YelGetWindowSize(&width, &height);
  // The window centre is its position plus half its size. For example, at (100, 50) a 640 x 480
  // window is centred at (420, 290), and the display found there is the one expected.
  const os::Rect display = os::DisplayRectAt(temp[7] + width / 2, temp[8] + height / 2, nullptr);
  EXPECT_GT(display.Width(), 0);
  EXPECT_EQ(temp[5], display.Width());
  EXPECT_EQ(temp[6], display.Height());
  EXPECT_TRUE(machine.Logged("get_monitor_size " + std::to_string(display.Width()) + ", " +
                                 std::to_string(display.Height()),
                             adv::kLogTrace));
}

// A mount that fails still leaves no search folder; the interpreter reports the command.
TEST(SystemGroup, SystemPathThatDoesNotMountFails) {
  // Path 9999 is still traced before the failure. The interpreter then reports the command once
  // with code 0x0009002C.
  ScriptMachine machine("cmd set_system_path(9999)\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  EXPECT_TRUE(machine.Logged("set_system_path 9999", adv::kLogTrace));
  EXPECT_EQ(machine.CountLogged("内部エラー code = [0x0009002C]"), 1);
}

// The empty reference and an empty string variable both ask for the system arrow; a name gets
// ".tga".
TEST(SystemGroup, CursorWithoutANameIsTheSystemArrow) {
  // NONE and the empty s3 both trace "set_cursor NULL". The literal "hand" is traced upper-cased
  // with ".tga" and the two numbers.
  const std::pair<const char*, const char*> cases[] = {
      {"NONE", "set_cursor NULL"},
      {"s3", "set_cursor NULL"},
      {"f\"hand\"", "set_cursor HAND.tga, 1, 2"},
  };
  for (const auto& [image, line] : cases) {
    ScriptMachine machine(std::string("cmd set_cursor(") + image + ", 1, 2)\n");
    ASSERT_TRUE(machine.loaded());
    // Set for every row but read only by the s3 row; it leaves string variable 3 empty.
    SetWindowTestString(machine.context(), 3, "");
    machine.Run();
    EXPECT_TRUE(machine.Logged(line, adv::kLogTrace)) << image;
    // Exactly one set_cursor trace, so the NULL case does not also log a named form.
    EXPECT_EQ(machine.CountLogged("set_cursor"), 1) << image;
    EXPECT_EQ(machine.context().values.value_count, 0) << image;
  }
}

// ---- Input -----------------------------------------------------------------------------------

// The hidden window of the test never has the focus: every key reads as up, without a trace.
TEST(SystemGroup, AsyncKeyIsUpWhileTheWindowIsInactive) {
  // v1 and v2 start at 7, so the zeros must come from get_async_key itself.
  ScriptMachine machine(
      "mov v1, 7\nmov v2, 7\ncmd get_async_key(0x41) -> v1\ncmd get_async_key(1) -> v2\n"
      "cmd is_active -> v3\n");
  ASSERT_TRUE(machine.loaded());
  StartedLibrary library;
  ASSERT_TRUE(library.started());
  // The test means something only while the hidden window is inactive, so this is checked before
  // running.
  ASSERT_EQ(yel::IsActive(), 0);
  machine.Run();
  EXPECT_EQ(machine.V(1), 0);
  EXPECT_EQ(machine.V(2), 0);
  EXPECT_EQ(machine.V(3), 0);
  EXPECT_EQ(machine.CountLogged("get_async_key"), 0);
  EXPECT_TRUE(machine.Logged("is_active 0H", adv::kLogTrace));
}

TEST(SystemGroup, InputClearEndsTheAutoAdvance) {
  ScriptMachine machine("cmd input_clear\n");
  ASSERT_TRUE(machine.loaded());
  machine.context().text_window.auto_word = 1;
  machine.Run();
  EXPECT_EQ(machine.context().text_window.auto_word, 0);
  EXPECT_TRUE(machine.Logged("input_clear", adv::kLogTrace));
}

// ---- Font ------------------------------------------------------------------------------------

TEST(SystemGroup, SetFontSizeAnswersTheSizeBefore) {
  // set_font_size answers the previous size: v2 receives 20 and get_font_size gives 30. The last
  // line restores the starting size kept in v1.
  ScriptMachine machine(
      "cmd set_font_size(20) -> v1\ncmd set_font_size(30) -> v2\ncmd get_font_size -> v3\n"
      "cmd set_font_size(v1)\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  EXPECT_EQ(machine.V(2), 20);
  EXPECT_EQ(machine.V(3), 30);
}

// ---- Memory stack ----------------------------------------------------------------------------

TEST(SystemGroup, MemoryStackHoldsThirtyTwoLevels) {
  // After push k, v1 is k and v2 is k < 33. The loop therefore ends after the 33rd push, which is
  // refused. Temp[0] is then overwritten with 9, and memory_pop brings back the 7 saved on the top
  // level.
  ScriptMachine machine(
      "mov v1, 0\nloop:\ncmd memory_push\nadd v1, 1\nmov v2, v1\nlt v2, 33\n"
      "jz done, v2\njmp loop\ndone:\nmov v9, 0\nmov temp[v9], 9\ncmd memory_pop\n"
      "mov v3, temp[v9]\n");
  ASSERT_TRUE(machine.loaded());
  // Temp[0] is 7 during every push, so each stored level holds 7.
  machine.context().values.temp_memory[0] = 7;
  machine.Run();
  const adv::ValueStores& v = machine.context().values;
  EXPECT_EQ(machine.CountLogged("push memory stack over"), 1) << "the 33rd push only";
  EXPECT_EQ(machine.V(3), 7);
  // 32 levels were kept and one was popped, leaving depth 31. Level 30 still holding 7 shows the
  // levels below the popped one are untouched.
  EXPECT_EQ(v.memory_stack_depth, 31);
  EXPECT_EQ(v.memory_stack[31][0], 0) << "the level popped is cleared";
  EXPECT_EQ(v.memory_stack[30][0], 7);
}

TEST(SystemGroup, ClearUserMemoryZeroesEveryCell) {
  ScriptMachine machine("cmd clear_user_memory\n");
  ASSERT_TRUE(machine.loaded());
  // Every cell starts at 3, so each zero proves a write.
  machine.context().values.user_memory.fill(3);
  machine.Run();
  for (const int32_t cell : machine.context().values.user_memory) ASSERT_EQ(cell, 0);
}

// ---- Return list -----------------------------------------------------------------------------

struct LpopCase {
  int pushes;     // lpush calls before the lpop
  int32_t count;  // lpop's argument
  int32_t left;   // return records after it
  int errors;     // "error : lpop non stack"
  int32_t frame_pairs;
};

TEST(SystemGroup, LpopRemovesUpToItsCount) {
  // Count 0 removes one record, just as count 1 does. A count above the stack size empties it and
  // logs one error, so 2 pushes with count 5 leave 0. A negative count removes nothing.
  const LpopCase cases[] = {
      {3, 0, 2, 0, 0}, {3, 1, 2, 0, 0}, {3, 3, 0, 0, 2},
      {0, 0, 0, 1, 0}, {2, 5, 0, 1, 4}, {2, -1, 2, 0, -2},
  };
  for (const LpopCase& row : cases) {
    std::string source;
    for (int i = 0; i < row.pushes; ++i) source += "cmd lpush(there)\n";
    // The script ends right after lsize; the label exists only as lpush's target.
    source += "cmd lpop(" + std::to_string(row.count) + ")\ncmd lsize -> v1\nend\nthere:\nend\n";
    ScriptMachine machine(source);
    ASSERT_TRUE(machine.loaded());
    machine.Run();
    EXPECT_EQ(machine.V(1), row.left) << row.pushes << " " << row.count;
    EXPECT_EQ(test::ReturnRecordCount(machine.context(), adv::kListReturnPoint), row.left);
    EXPECT_EQ(machine.CountLogged("error : lpop non stack"), row.errors) << row.count;
    EXPECT_EQ(machine.context().skip.frame_restore_count, row.frame_pairs) << row.count;
    // One "lpop [" trace appears per removed record, so the expected count is pushes minus left.
    EXPECT_EQ(machine.CountLogged("lpop ["), row.pushes - row.left) << row.count;
  }
}

// The pushed record holds the label's offset in the code; ret continues there.
TEST(SystemGroup, LpushMakesRetContinueAtTheLabel) {
  // ret takes the lpush record and skips "mov v1, 1", so v1 stays 0 and v2 becomes 2. v3 counts
  // that one record.
  ScriptMachine machine("cmd lpush(there)\ncmd lsize -> v3\nret\nmov v1, 1\nthere:\nmov v2, 2\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  EXPECT_EQ(machine.V(3), 1);
  EXPECT_EQ(machine.V(1), 0);
  EXPECT_EQ(machine.V(2), 2);
  EXPECT_TRUE(machine.Logged("lpush " + std::to_string(machine.LabelPc("there")), adv::kLogTrace));
}

TEST(SystemGroup, LsizeCountsGosubRecords) {
  // Inside sub, the gosub's own return record is the one lsize counts.
  ScriptMachine machine("gosub sub\nend\nsub:\ncmd lsize -> v1\nret\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  EXPECT_EQ(machine.V(1), 1);
}

// ---- Clock -----------------------------------------------------------------------------------

TEST(SystemGroup, DateAndTimeNumbers) {
  struct Case {
    os::LocalClockTime time;
    int32_t date;
    int32_t clock;
  };
  // Going by these rows, the date number is year x 10000 + month x 100 + day. The time number is
  // hour x 10^7 + minute x 10^5 + second x 1000 + millisecond. For example, 23:59:59.999 gives
  // 230000000 + 5900000 + 59000 + 999 = 235959999.
  const Case cases[] = {
      {{2024, 12, 31, 23, 59, 59, 999}, 20241231, 235959999},
      {{2000, 2, 29, 0, 0, 0, 0}, 20000229, 0},
      {{1999, 1, 2, 12, 3, 4, 5}, 19990102, 120304005},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(adv::DateNumber(row.time), row.date);
    EXPECT_EQ(adv::TimeNumber(row.time), row.clock);
  }
}

// The moment 2024-12-31 23:59:59.999999999 UTC read in the UTC zone: the milliseconds are
// truncated, not rounded into the next day.
TEST(SystemGroup, LocalClockOfAGivenMoment) {
  // TZ is set and applied with tzset so that the local conversion runs in UTC.
  setenv("TZ", "UTC0", 1);
  tzset();
  const os::LocalClockTime time = os::ToLocalClockTime(1735689599, 999999999);
  EXPECT_EQ(adv::DateNumber(time), 20241231);
  EXPECT_EQ(adv::TimeNumber(time), 235959999);
  // Nine hours ahead of UTC, the same second already falls on the next day.
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(adv::DateNumber(os::ToLocalClockTime(1735689599, 0)), 20250101);
  // TZ is unset and applied again, so the zone set here is gone for later tests.
  unsetenv("TZ");
  tzset();
}

TEST(SystemGroup, DateCellsHoldACalendarDate) {
  // get_date writes the year, month and day into cells 0 to 2 from the real clock. Only loose
  // calendar bounds can be checked.
  ScriptMachine machine("cmd get_date(0, 1, 2)\ncmd get_date_number -> v1\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  const auto& temp = machine.context().values.temp_memory;
  EXPECT_GE(temp[0], 2024);
  EXPECT_GE(temp[1], 1);
  EXPECT_LE(temp[1], 12);
  EXPECT_GE(temp[2], 1);
  EXPECT_LE(temp[2], 31);
  EXPECT_GE(machine.V(1), 20240101);
}

}  // namespace
