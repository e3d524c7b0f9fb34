/*
 * Resolves a 32-bit command code to its handler and builds the handler arrays that resolution
 * reads. The high 16 bits pick an entry of the group table, and the low 16 bits pick a slot,
 * checked against the entry's declared index range and its handler count. MergeCommandSlots fills
 * each group's array from per-concern slot lists and returns faults as text rather than logging
 * them. OpCallCommand reads its operands from the instruction stream and dispatches through the
 * table the script state holds, not necessarily the game's own.
 */
#include "program/script/command_table.h"

#include <cstdio>

#include "program/game/adv_context.h"
#include "program/script/instructions.h"

namespace adv {
namespace {

constexpr uint16_t kNoIndex = 0xFFFF;

// Entry 0x00 has first 0xFFFF above last 0, so its range is empty. Entry 0x01 has a range but null
// handlers. CommandFor gives null for every code of either.
constexpr CommandGroupTable kCommandTable = {{
    {"", kNoIndex, 0, nullptr},  // 0x00: no commands
    // The run loops read the instructions directly; a command call never reaches them.
    {"CmdGroupVm", 0x01, 0x21, nullptr},
    {"CmdGroupText", 0x00, 0x43, &kCmdGroupTextHandlers},
    {"CmdGroupSprite", 0x02, 0x5F, &kCmdGroupSpriteHandlers},
    {"CmdGroupBgm", 0x00, 0x14, &kCmdGroupBgmHandlers},
    {"CmdGroupSe", 0x00, 0x12, &kCmdGroupSeHandlers},
    {"CmdGroupSelect", 0x00, 0x0A, &kCmdGroupSelectHandlers},
    {"CmdGroupWait", 0x00, 0x0C, &kCmdGroupWaitHandlers},
    {"CmdGroupButton", 0x00, 0x30, &kCmdGroupButtonHandlers},
    {"CmdGroupSystem", 0x00, 0x3F, &kCmdGroupSystemHandlers},
    {"CmdGroupSave", 0x00, 0x28, &kCmdGroupSaveHandlers},
    {"CmdGroupMovie", 0x00, 0x0D, &kCmdGroupMovieHandlers},
    {"CmdGroupSystemButton", 0x00, 0x02, &kCmdGroupSystemButtonHandlers},
    {"CmdGroupVoice", 0x00, 0x1E, &kCmdGroupVoiceHandlers},
    {"CmdGroupHistory", 0x00, 0x19, &kCmdGroupHistoryHandlers},
    {"CmdGroupDebug", 0x00, 0x0D, &kCmdGroupDebugHandlers},
    {"CmdGroupEffect", 0x00, 0x05, &kCmdGroupEffectHandlers},
    {"CmdGroupAction", 0x00, 0x2E, &kCmdGroupActionHandlers},
    {"CmdGroupExtra", 0x01, 0xA4, &kCmdGroupExtraHandlers},
    {"CmdGroupFx", 0x00, 0x03, &kCmdGroupFxHandlers},
    {"CmdGroupMath", 0x00, 0x0B, &kCmdGroupMathHandlers},
    {"CmdGroupThread", 0x00, 0x04, &kCmdGroupThreadHandlers},
    {"CmdGroupRun", 0x00, 0x02, &kCmdGroupRunHandlers},
    {"CmdGroupMessage", 0x00, 0x02, &kCmdGroupMessageHandlers},
}};

}  // namespace

std::vector<std::string> MergeCommandSlots(uint32_t group,
                                           std::initializer_list<const CommandSlotList*> lists,
                                           CommandHandler* table, uint32_t count) {
  std::vector<std::string> faults;
  char text[80];
  for (const CommandSlotList* list : lists) {
    for (size_t i = 0; i < list->count; ++i) {
      const CommandSlot& slot = list->slots[i];
      // The bound is tested before the table is read, so table[slot.index] never reads past
      // `count`. A slot already set keeps its first handler, so the table must start all null, as
      // MergedCommandSlots makes it, or a leftover entry counts as a clash.
      const char* fault = slot.index >= count ? "lies outside its group"
                          : table[slot.index] ? "is claimed by two commands"
                                              : nullptr;
      if (!fault) {
        table[slot.index] = slot.handler;
        continue;
      }
      // The code is rebuilt as CommandFor splits it: group 0x12 with slot 0x00A4 prints "command
      // 0x1200A4 ...". The longest message, about 43 characters, fits the 80-byte buffer.
      std::snprintf(text, sizeof text, "command 0x%06X %s", group << 16 | slot.index, fault);
      faults.emplace_back(text);
    }
  }
  return faults;
}

// A function-local static is constructed on first use, so it exists when other files' group tables
// are merged during static initialisation, whatever order those files initialise in.
std::vector<std::string>& CommandSlotFaults() {
  static std::vector<std::string> faults;
  return faults;
}

const CommandGroupTable& CommandTable() {
  return kCommandTable;
}

CommandHandler CommandFor(const CommandGroupTable& table, uint32_t code) {
  const uint32_t group = code >> 16;
  const uint32_t index = code & 0xFFFF;
  if (group >= kCommandGroupCount) return nullptr;
  const CommandGroup& entry = table[group];
  // The range is the group's declared span, while `count` bounds the slots array. Both are tested:
  // for CmdGroupExtra (0x01 to 0xA4), code 0x120000 gives null even if slot 0 is filled.
  if (!entry.handlers || entry.first > index || index > entry.last) return nullptr;
  if (index >= entry.handlers->count) return nullptr;
  return entry.handlers->slots[index];
}

CommandHandler CommandFor(uint32_t code) {
  return CommandFor(kCommandTable, code);
}

int OpCallCommand(AdvContext& context) {
  const uint32_t code = FetchWord(context);
  context.values.result_index = static_cast<int32_t>(FetchWord(context));
  context.script.current_word = code;
  const CommandHandler handler = CommandFor(*context.script.commands, code);
  return handler ? handler(context) : 0;
}

}  // namespace adv
