// Saved games and history snapshots: the file put in the save folder and loaded by the script's
// load and history_load commands in a script machine, as a player's slot file or history file
// would be. The machine lives for the whole run, so a load that succeeds leaves its state for the
// next input to meet.
#include <cstring>
#include <memory>
#include <string>

#include "os/message_box.h"
#include "program/game/game_task.h"
#include "program/savedata/save_files.h"
#include "program/savedata/snapshot_services.h"
#include "program/startup/startup_names.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/program/script_machine.h"

namespace fuzz {
namespace {

constexpr const char* kSnapshotScript =
    "start:\n"
    "  cmd save_point(0)\n"
    "resume:\n"
    "  jmp done\n"
    "writer:\n"
    "  cmd save(3, 1)\n"
    "  cmd history_save()\n"
    "  jmp done\n"
    "slot_loader:\n"
    "  cmd load(3)\n"
    "  jmp done\n"
    "history_loader:\n"
    "  cmd history_load(0x17)\n"
    "done:\n";

constexpr uint32_t kHistoryCounter = 0x17;

// The save folder, message boxes answered at once, and the engine's lines dropped, for the
// time of one load.
class SnapshotScope {
 public:
  SnapshotScope() : kept_folder_(adv::Startup().save_folder) {
    adv::Startup().save_folder = Folder();
    os::SetMessageBoxHook(
        [](const std::string&, const std::string&, os::BoxButtons) { return os::BoxAnswer::kOk; });
  }
  ~SnapshotScope() {
    os::SetMessageBoxHook({});
    adv::Startup().save_folder = kept_folder_;
  }
  SnapshotScope(const SnapshotScope&) = delete;
  SnapshotScope& operator=(const SnapshotScope&) = delete;

  static std::string Folder() { return ScratchFolder(); }

 private:
  std::string kept_folder_;
};

test::ScriptMachine* Machine() {
  static std::unique_ptr<test::ScriptMachine> machine;
  if (!machine && LoadEngineLibrary()) {
    machine = std::make_unique<test::ScriptMachine>(kSnapshotScript);
    if (!machine->loaded()) machine.reset();
  }
  return machine.get();
}

// A state in which the blocks of the image hold something of their own.
void FillState(adv::AdvContext& c) {
  adv::ValueStores& v = c.values;
  v.user_memory[5] = 1234;
  v.memory_stack_depth = 2;
  v.memory_stack[1][3] = 9;
  v.string_cursor = 4;
  std::strcpy(v.string_variables[2].data(), "abc");
  v.value_count = 2;
  v.value_stack[0] = 77;
  v.frame_top = 3;
  v.frame_stack[2] = 5;
  v.system_memory[adv::kHistoryCounterCell] = kHistoryCounter - 1;
  c.history.count = 2;
  std::strcpy(c.history.entries[0].text.data(), "hello");
  c.history.entries[0].file_number = 7;
  c.history.save_files = 1;
  const char kText[] = "\x83\x5A\x81\x5B\x83\x75";
  adv::SaveTextSet(c, kText, sizeof kText - 1);
}

// Runs the loader at `label` over a file of the save folder holding the input.
void Load(const char* file, const char* label, const uint8_t* data, size_t size) {
  test::ScriptMachine* machine = Machine();
  if (!machine) return;
  SnapshotScope scope;
  WriteFileBytes(SnapshotScope::Folder() + "/" + file, data, size);
  adv::SetLogObserver([](int32_t, const char*) {});
  adv::AdvContext& c = machine->context();
  c.script.pc = machine->LabelPc(label);
  machine->Steps(200);
}

void RunSaveFile(const uint8_t* data, size_t size) {
  Load("save003.dat", "slot_loader", data, size);
}

void RunHistoryFile(const uint8_t* data, size_t size) {
  Load("hist00000017.dat", "history_loader", data, size);
}

// The slot file and the history file the machine writes from a filled state.
std::vector<Bytes> SnapshotSeeds(const char* file) {
  test::ScriptMachine* machine = Machine();
  if (!machine) return {};
  SnapshotScope scope;
  adv::AdvContext& c = machine->context();
  adv::AdvResetState(c);
  FillState(c);
  c.script.pc = machine->LabelPc("start");
  machine->Run();
  c.script.pc = machine->LabelPc("writer");
  machine->Run();
  return {ReadFileBytes(SnapshotScope::Folder() + "/" + file)};
}

}  // namespace

std::vector<Target> SnapshotTargets() {
  return {
      {"save_file", "save slot (snapshot reader)", RunSaveFile,
       +[] { return SnapshotSeeds("save003.dat"); }, 3000},
      {"history_file", "history snapshot (snapshot reader)", RunHistoryFile,
       +[] { return SnapshotSeeds("hist00000017.dat"); }, 3000},
  };
}

}  // namespace fuzz
