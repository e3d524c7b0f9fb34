// Random calls of every command of the catalog with edge values for its arguments (0, -1,
// INT_MIN, INT_MAX, 1 << 30, empty texts and texts of 2,047 bytes, file names that fill or
// overflow a list name, numbers out of every list's range), a few calls of each command in
// sequence in one script machine, so that what one call leaves meets the next. Whatever the
// arguments, nothing may crash or read outside a buffer (the sanitizer builds check every
// access), and the stacks stay within their sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "os/message_box.h"
#include "program/data/command_catalog.h"
#include "program/game/game_task.h"
#include "program/layers/graphic_slots.h"
#include "program/layers/layer_services.h"
#include "program/script/command_table.h"
#include "program/script/script_run.h"
#include "program/script/value_stores.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/program/script_machine.h"
#include "tests/program/started_library.h"

namespace {

// Commands the run leaves out, and why.
const std::set<std::string_view> kSkippedCommands = {
    // Starts a program of the desktop (a browser, a file manager) for a path or an address.
    "app_exec",
    // Sleeps the calling thread for up to ten seconds a call.
    "sleep",
    // Open a modal dialog that stays until the player answers it (the dialog tests drive them).
    "edit",
    "stand_edit",
    "open_file_dialog",
    "save_file_dialog",
};

constexpr int kCallsPerCommand = 6;
constexpr int kStepsPerCall = 60;

// Each command runs in a machine of its own, whose context the sanitizers shadow anew every time:
// the plain build runs every command from four argument seeds, AddressSanitizer every command from
// two (the second found a fault the first does not reach), ThreadSanitizer (slower still) every
// fourth command from the first.
#if defined(__SANITIZE_THREAD__)
constexpr int kCommandStride = 4;
constexpr uint32_t kArgumentSeeds[] = {44};
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kCommandStride = 1;
constexpr uint32_t kArgumentSeeds[] = {44, 124};
#else
constexpr int kCommandStride = 1;
constexpr uint32_t kArgumentSeeds[] = {44, 45, 46, 124};
#endif

class ArgumentSource {
 public:
  explicit ArgumentSource(uint32_t seed) : random_(seed) {}

  std::string For(const adv::CommandArgument& argument) {
    switch (argument.kind) {
      case adv::ArgumentKind::kText:
        return Pick({"\"\"", "\"t\"", "s0", "s1", "NONE", kLongText, "2147483647", "-1"});
      case adv::ArgumentKind::kFile:
        return Pick({"f\"BG01.MKT\"", "f\"CHARA01B.MKT\"", "f\"SNOW.PNG\"", "f\"MASK01.TGA\"",
                     "f\"CLICK.WAV\"", "f\"VOICE01.OGG\"", "f\"BOW\"", "f\"#FF000000\"", kFullName,
                     "s0", "s1", "s2", "NONE", "2147483647", "-1", "0x7FFF"});
      case adv::ArgumentKind::kLabel:
        return Pick({"0", "@target", "-1", "2147483647", "0x40000000"});
      case adv::ArgumentKind::kStringVariable:
        return Pick({"s1", "s15", "0x10000010", "-1", "0"});
      case adv::ArgumentKind::kNumber:
        break;
    }
    return Pick(
        {"0", "-1", "-2147483648", "2147483647", "0x40000000", "1", "2", "100", "640", "0xFFFF"});
  }

 private:
  static inline const std::string kLongText = "\"" + std::string(2047, 'L') + "\"";
  // 31 bytes: the longest name File.dat holds.
  static inline const std::string kFullName = "f\"" + std::string(31, 'N') + "\"";

  std::string Pick(std::initializer_list<std::string_view> values) {
    return std::string(values.begin()[random_() % values.size()]);
  }

  std::mt19937 random_;
};

// The context of the machine that runs, for the frame steps.
adv::AdvContext* g_machine_context = nullptr;

// The folders the commands write in, message boxes answered at once and the engine's lines
// dropped, for the time of the run.
class CommandCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_program_folder_ = adv::Startup().program_folder;
    kept_save_folder_ = adv::Startup().save_folder;
    const std::string root = fuzz::ScratchFolder() + "/commands";
    std::filesystem::create_directories(root + "/game");
    std::filesystem::create_directories(root + "/save");
    adv::Startup().program_folder = root + "/game";
    adv::Startup().save_folder = root + "/save";
    os::SetMessageBoxHook(
        [](const std::string&, const std::string&, os::BoxButtons) { return os::BoxAnswer::kOk; });
  }
  void TearDown() override {
    os::SetMessageBoxHook({});
    adv::Startup().program_folder = kept_program_folder_;
    adv::Startup().save_folder = kept_save_folder_;
  }

  std::string kept_program_folder_, kept_save_folder_;
};

// The calls of one command: a value pushed before them (so that a command popping more than it
// should finds something), a label some calls jump to, each call's result in v9.
std::string CallScript(const adv::CommandInfo& command, ArgumentSource& source) {
  std::string script = "push 77\n";
  const auto arguments = adv::CommandArguments(command);
  for (int call = 0; call < kCallsPerCommand; ++call) {
    script += "cmd " + std::string(command.name) + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
      script += (i ? ", " : "") + source.For(arguments[i]);
    }
    script += ") -> v9\n";
  }
  return script + "target:\n  nop\n";
}

// Steps through the calls; a call that waits (for a click, a sound, a time) or stops the pass is
// let go on at once, as if the wait had ended, after `frame_end` (the game task's frame).
void RunCalls(test::ScriptMachine& machine, const std::function<void()>& frame_end) {
  adv::AdvContext& c = machine.context();
  for (int step = 0; step < kCallsPerCommand * kStepsPerCall; ++step) {
    if (c.script.pc >= c.script.code.size()) break;
    if (adv::ScriptStep(c) != adv::ScriptStepResult::kGoOn) {
      c.script.stop = 0;
      adv::AdvSetAsyncFunction(nullptr);
      frame_end();
    }
  }
  frame_end();
}

// The started library has no work thread (the game's loop runs it), so a background sp_load
// would wait in its queue for ever: here every sp_load loads at once, through the same handler.
int SpLoadAtOnce(adv::AdvContext& context) {
  static const adv::CommandHandler handler =
      adv::CommandFor(adv::FindCommandByName("sp_load")->code);
  adv::ValueStores& values = context.values;
  if (values.value_count >= 3) values.value_stack[values.value_count - 3] = 1;  // immediate
  return handler(context);
}

// The commands but the skipped ones (every kCommandStride-th), each in a machine of its own that
// `finish` clears before it goes (as the game's end releases what the calls made), with the
// arguments of one seed; the number run.
int CallEveryCommandOnce(uint32_t seed, const std::function<void()>& frame_end,
                         const std::function<void(adv::AdvContext&)>& finish, bool loads_at_once) {
  int index = 0, ran = 0;
  for (const adv::CommandInfo& command : adv::CommandCatalog()) {
    if (!adv::CommandFor(command.code) || command.name.empty()) continue;
    if (kSkippedCommands.contains(command.name)) continue;
    if (index++ % kCommandStride != 0) continue;
    ArgumentSource source(seed + command.code);
    const std::string script = CallScript(command, source);
    test::ScriptMachine machine(script);
    EXPECT_TRUE(machine.loaded()) << script;
    if (!machine.loaded()) continue;
    if (loads_at_once) machine.SetCommand(adv::FindCommandByName("sp_load")->code, SpLoadAtOnce);
    adv::AdvContext& c = machine.context();
    std::strcpy(c.values.string_variables[1].data(), std::string(2046, 'S').c_str());
    std::strcpy(c.values.string_variables[2].data(), std::string(40, 'F').c_str());
    SCOPED_TRACE(std::string(command.name));
    g_machine_context = &c;
    RunCalls(machine, frame_end);
    // The stack commands may move the stacks anywhere within them, never beyond.
    EXPECT_GE(c.values.value_count, 0);
    EXPECT_LE(c.values.value_count, adv::kValueStackSize);
    EXPECT_GE(c.values.frame_top, 0);
    EXPECT_LE(c.values.frame_top, adv::kFrameStackSize);
    finish(c);
    g_machine_context = nullptr;
    ++ran;
  }
  return ran;
}

// CallEveryCommandOnce for each argument seed; the number of command runs.
int CallEveryCommand(const std::function<void()>& frame_end,
                     const std::function<void(adv::AdvContext&)>& finish, bool loads_at_once) {
  int ran = 0;
  for (uint32_t seed : kArgumentSeeds)
    ran += CallEveryCommandOnce(seed, frame_end, finish, loads_at_once);
  std::printf("%d command runs of %d calls each\n", ran, kCallsPerCommand);
  return ran;
}

// Without the platform library running: every command that needs a window, a renderer or the
// sound system refuses, the others run whole.
TEST_F(CommandCalls, EdgeValuesNeverHurtTheEngine) {
  EXPECT_GT(CallEveryCommand([] {}, adv::AdvRelease, false), 50);
}

// The platform library started headless with its render lock held, the sample game's images and
// sounds in its search folder, and a frame of the game task after every pass: the layer, sprite
// and sound commands now make what they are asked for.
class CommandCallsStarted : public CommandCalls {
 protected:
  void SetUp() override {
    CommandCalls::SetUp();
    ASSERT_TRUE(fuzz::LoadEngineLibrary());
    render_ = test::StartLibraryHidden();
    ASSERT_NE(render_, nullptr);
    yel::YelRenderLockEnter();
    kept_width_ = adv::AdvWindowWidth;
    kept_height_ = adv::AdvWindowHeight;
    adv::AdvWindowWidth = 320;
    adv::AdvWindowHeight = 240;
    yel::YelSystemPathSet(SAMPLE_PACK_DIR);
  }
  void TearDown() override {
    if (render_) {
      yel::YelSystemPathClear();
      adv::AdvWindowWidth = kept_width_;
      adv::AdvWindowHeight = kept_height_;
      yel::YelRenderLockLeave();
      yel::YelRenderSetActive(nullptr);
      yel::YelRenderUninit(render_);
      yel::YelUninit();
    }
    CommandCalls::TearDown();
  }

  YelRender* render_ = nullptr;
  int32_t kept_width_ = 0, kept_height_ = 0;
};

TEST_F(CommandCallsStarted, EdgeValuesNeverHurtTheEngine) {
  const auto frame_end = [] {
    adv::AdvContext& c = *g_machine_context;
    adv::AdvLayerUpdate(c);
    adv::AdvGraphicSlotApplyAll(c);
    adv::RunDisplayQueue(c);
  };
  EXPECT_GT(CallEveryCommand(frame_end, adv::AdvRelease, true), 50);
}

}  // namespace

namespace {

// What the runs above found, each as the calls that showed it: none may fault, and a refused call
// says so in its report line.
constexpr int64_t kAnyResult = INT64_MIN;

struct FoundInput {
  const char* calls;
  const char* logged;       // a line the refusal writes, or null
  int64_t v9 = kAnyResult;  // the last call's result, where it shows the refusal
};

void PrintTo(const FoundInput& row, std::ostream* os) {
  *os << row.calls;
}

const FoundInput kFoundInputs[] = {
    // A number with the string variable bit but beyond the variables was taken as a negative slot
    // and written far before them.
    {"cmd download_text(\"t\", -1) -> v9\n", "download_text dest not str type error"},
    {"cmd get_dialog_file_name(-1)\n", "文字列の番号が異常です"},
    {"cmd str_indexof(-1, \"a\", 0, 1) -> v9\n", "overflow"},
    // Script numbers scaled or summed past the 32-bit range (undefined in C++): they wrap as the
    // script's own arithmetic does, or are held at the range's end.
    {"cmd voice_set_volume(2147483647)\n", nullptr},
    {"cmd set_bgv_volume(-2147483648)\n", nullptr},
    {"cmd voice_autopan_initialize(0x40000000)\n", nullptr},
    {"cmd select_set_offset(0, 0x40000000)\n", nullptr},
    {"cmd face_init(0, 0, 0, 0, 0x40000000)\n", nullptr},
    {"cmd action_wait_random(0, -2147483648, 100)\n", nullptr},
    {"cmd action_wait_random(0, 2147483647, -1)\n", nullptr},
    {"cmd player_name_set_begin(\"\", 2147483647, 2147483647, 2147483647, 0x40000000, 1, 16)\n"
     "cmd player_name_set_end()\n",
     nullptr},
    {"cmd text_set_line_interval(2147483647, 2147483647, 2147483647) -> v9\n"
     "cmd text_time_check_begin(\"abc\\ndef\\nghi\", 0, 0, 64, 64)\n"
     "cmd text_time_check_end()\n",
     nullptr},
    {"cmd text_set_line_interval(0x40000000, 0, 0) -> v9\n"
     "cmd text_time_check_begin(\"abcdefghijklmnopqrstuvwxyz\", 0, 0, 8, 64)\n",
     nullptr},
    // Past the largest number there is no next one: the add is refused (-1).
    {"cmd favsetmax(10)\ncmd favadd(2147483647, \"a\", \"b\", \"c\") -> v8\n"
     "cmd favadd(-1, \"a\", \"b\", \"c\") -> v9\ncmd favinit(NONE)\ncmd favsetmax(0)\n",
     nullptr, -1},
    // A history page left open at the game's end: its highlight sprite was never released (the
    // leak check at exit shows it).
    {"cmd history_begin()\n", nullptr},
};

TEST_F(CommandCallsStarted, FoundInputsAreRefusedOrHeld) {
  for (const FoundInput& row : kFoundInputs) {
    SCOPED_TRACE(row.calls);
    test::ScriptMachine machine(std::string(row.calls) + "target:\n  nop\n");
    ASSERT_TRUE(machine.loaded());
    g_machine_context = &machine.context();
    machine.SetCommand(adv::FindCommandByName("sp_load")->code, SpLoadAtOnce);
    RunCalls(machine, [] {
      adv::AdvLayerUpdate(*g_machine_context);
      adv::AdvGraphicSlotApplyAll(*g_machine_context);
    });
    if (row.logged) EXPECT_GT(machine.CountLogged(row.logged), 0);
    if (row.v9 != kAnyResult) EXPECT_EQ(machine.V(9), row.v9);
    adv::AdvRelease(machine.context());
    g_machine_context = nullptr;
  }
}

// Found by the calls above: a button set in a group the script never initialised stayed behind
// the game's end (and every reset), its sprite drawn by a render that was gone.
TEST_F(CommandCallsStarted, AButtonOfAGroupNeverInitialisedGoesAtTheEnd) {
  test::ScriptMachine machine(
      "cmd btn_set_ex(3, 0, f\"#FF000000\", 0, 0, 0, 0, 0, 0, 0, 0, 8, 8)\n");
  ASSERT_TRUE(machine.loaded());
  machine.Run();
  adv::GraphicSlot* slot = machine.context().buttons.groups[3].buttons[0].slot;
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->sprite, nullptr);
  adv::AdvRelease(machine.context());
  EXPECT_EQ(slot->sprite, nullptr);
}

}  // namespace
