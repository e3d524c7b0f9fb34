/*
 * Assembles a source text, loads the script and its file, text, table and point lists into a fresh
 * context backed by the machine's own task data, and lets tests drive it by pass (Run) or by
 * single step (Steps). Label names map to program counters and label numbers taken from the
 * assembler's result. Engine log lines reach one process-wide, mutex-guarded vector through an
 * observer that every machine installs and clears, so only one machine's lines can be read at a
 * time. SetCommand points the context at the machine's own command groups, in which test handlers
 * sit beside the group's existing ones.
 */
#include "tests/program/script_machine.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <mutex>

#include "program/game/scene_release.h"
#include "program/layers/layer_services.h"
#include "program/savedata/snapshot_services.h"
#include "program/script/engine_log.h"
#include "program/script/script_run.h"
#include "program/startup/yel_import.h"
#include "program/text/history_page.h"
#include "program/text/text_services.h"
#include "tools/assembler/assembler.h"

namespace test {
namespace {

// Shared by every machine: each constructor empties it, so it holds the lines of the latest
// machine only.
std::mutex g_log_mutex;
std::vector<LogLine> g_log;

// Log observer; it takes the lock so Log and ClearLog never see the vector while it grows.
void Collect(int32_t key, const char* line) {
  std::lock_guard lock(g_log_mutex);
  g_log.push_back({key, line});
}

}  // namespace

// The early returns leave the context without a script, so tests check loaded() before using it.
ScriptMachine::ScriptMachine(std::string_view source) : data_(new adv::AdvTaskData()) {
  if (!yel::LoadLibraryFrom(YEL_LIBRARY)) {
    ADD_FAILURE() << "the platform library does not load";
    return;
  }
  ClearLog();
  adv::SetLogObserver(Collect);
  const advasm::AssembleResult result = advasm::Assemble(source, "test.asm");
  if (!result.ok) {
    ADD_FAILURE() << result.ErrorText();
    return;
  }
  adv::AdvContext& c = context();
  c.task_data = data_.get();
  std::string error;
  // The && chain stops at the first loader that fails, and error then holds that loader's text.
  loaded_ = adv::ScriptLoad(c.script.code, result.files.script, &error) &&
            adv::LoadFileList(c.lists, result.files.file_list, &error) &&
            adv::LoadTextList(c.lists, result.files.text_list, &error) &&
            adv::LoadTableList(c.lists, result.files.table_list, &error) &&
            adv::LoadPointList(c.lists, result.files.point_list, &error);
  EXPECT_TRUE(loaded_) << error;
  c.script.entry = c.script.code.entry;
  c.script.pc = c.script.entry;
  c.display_queue = yel::YelListCreate();
  EXPECT_TRUE(adv::SaveStateInit(c));
  for (const advasm::LabelInfo& label : result.script.labels) {
    label_offsets_.emplace_back(label.name, label.offset);
    label_numbers_.emplace_back(label.name, label.number);
  }
  text_offsets_ = result.script.text_offsets;
  // Commands that ask for the thread id see a main-script run unless a test sets another.
  adv::SetScriptThreadId(adv::kRunMain);
}

// The code's upper bits pick the group and its low 16 bits the slot: 0x0A0001 is group 0x0A, slot
// 1.
void ScriptMachine::SetCommand(uint32_t code, adv::CommandHandler handler) {
  const uint32_t group = code >> 16;
  const uint16_t index = static_cast<uint16_t>(code & 0xFFFF);
  ASSERT_LT(group, adv::kCommandGroupCount);
  adv::CommandGroup& entry = commands_[group];
  if (entry.handlers != &test_handlers_) {
    // The group's own handlers stay reachable beside the test's.
    test_slots_.clear();
    if (entry.handlers) {
      test_slots_.assign(entry.handlers->slots, entry.handlers->slots + entry.handlers->count);
    }
    // first above last marks a group with no codes, so the range starts at this one slot.
    if (entry.first > entry.last) entry.first = entry.last = index;
  }
  // Growing fills the new slots with null handlers, which reach no command.
  if (test_slots_.size() <= index) test_slots_.resize(size_t{index} + 1);
  test_slots_[index] = handler;
  // Rebuilt after every change, since the resize may have moved the vector's storage.
  test_handlers_ = {test_slots_.data(), static_cast<uint32_t>(test_slots_.size())};
  entry.handlers = &test_handlers_;
  entry.first = std::min(entry.first, index);
  entry.last = std::max(entry.last, index);
  context().script.commands = &commands_;
}

ScriptMachine::~ScriptMachine() {
  adv::AdvContext& c = context();
  // What a script may have made, released as the game's end releases it; the sprites the
  // release queued go at once, as no render object's end takes them here.
  adv::AdvSceneRelease(c);
  adv::RunDisplayQueue(c);
  adv::DisplayQueueClear(c);
  if (c.display_queue) yel::YelListRelease(c.display_queue);
  adv::SetLogObserver(nullptr);
  adv::AdvSetAsyncFunction(nullptr);
}

int ScriptMachine::Run() {
  return adv::ScriptRunUntilWait(context());
}

// Returns how many steps ran, counting the one that stopped: three steps that all go on return 3,
// a stop on the second returns 2.
int ScriptMachine::Steps(int limit) {
  for (int i = 0; i < limit; ++i) {
    if (adv::ScriptStep(context()) != adv::ScriptStepResult::kGoOn) return i + 1;
  }
  return limit;
}

// Adds kCodeOrigin so the result compares directly with script.pc; an unknown label fails the test
// and gives 0.
uint32_t ScriptMachine::LabelPc(const std::string& name) const {
  for (const auto& [label, offset] : label_offsets_) {
    if (label == name) return adv::kCodeOrigin + offset;
  }
  ADD_FAILURE() << "no label " << name;
  return 0;
}

uint32_t ScriptMachine::LabelNumber(const std::string& name) const {
  for (const auto& [label, number] : label_numbers_) {
    if (label == name) return number;
  }
  ADD_FAILURE() << "no label " << name;
  return 0;
}

// Returns a copy, taken under the lock.
std::vector<LogLine> ScriptMachine::Log() const {
  std::lock_guard lock(g_log_mutex);
  return g_log;
}

bool ScriptMachine::Logged(std::string_view text, int32_t key) const {
  for (const LogLine& line : Log()) {
    if (line.key == key && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// Unlike Logged, matches the text at any log level.
int ScriptMachine::CountLogged(std::string_view text) const {
  int count = 0;
  for (const LogLine& line : Log()) count += line.text.find(text) != std::string::npos;
  return count;
}

void ScriptMachine::ClearLog() {
  std::lock_guard lock(g_log_mutex);
  g_log.clear();
}

// Counts the entries the display queue holds in the list with this id.
int32_t ReturnRecordCount(adv::AdvContext& context, int32_t list_id) {
  return yel::YelListGetDataCount(context.display_queue, list_id);
}

}  // namespace test
