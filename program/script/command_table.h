// The command table: every command code names a group (high 16 bits) and a slot of that group
// (low 16 bits). The table has an entry for each group 0x00 to 0x17 with the range of indexes its
// commands take; a group's handlers are declared in the file of that group. A code with a group
// beyond the table, an index outside its group's handlers or an empty slot names no handler, and
// the command call reports it like any failed command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace adv {

struct AdvContext;

// Runs one command with the context; 1 = go on, 0 = failure (reported by the run loop).
using CommandHandler = int (*)(AdvContext& context);

// The handlers of one group, indexed by the low 16 bits of the code; a slot may be null.
struct CommandHandlers {
  const CommandHandler* slots;
  uint32_t count;
};

// One command of a group: its index (the low 16 bits of its code) and its handler.
struct CommandSlot {
  uint16_t index;
  CommandHandler handler;
};

// The slots of one concern of a group, defined beside its commands.
struct CommandSlotList {
  const CommandSlot* slots;
  size_t count;
};

// Fills a group's handler table (`count` slots) from the slot lists of its concerns; returns the
// faults found: a slot outside the group or claimed by two commands (the first claim stays).
std::vector<std::string> MergeCommandSlots(uint32_t group,
                                           std::initializer_list<const CommandSlotList*> lists,
                                           CommandHandler* table, uint32_t count);
// The faults the game's own group tables were merged with. The tables are put together before
// main runs, when nothing can be logged yet, so the start reports these and refuses to run.
std::vector<std::string>& CommandSlotFaults();

// A group's handler table merged from its concerns' lists, its faults kept for the start.
template <uint32_t N>
std::array<CommandHandler, N> MergedCommandSlots(
    uint32_t group, std::initializer_list<const CommandSlotList*> lists) {
  std::array<CommandHandler, N> table{};
  for (std::string& fault : MergeCommandSlots(group, lists, table.data(), N)) {
    CommandSlotFaults().push_back(std::move(fault));
  }
  return table;
}

struct CommandGroup {
  const char* name;
  uint16_t first;  // lowest and highest index the group's commands take (first > last: none)
  uint16_t last;
  const CommandHandlers* handlers;  // null for a group without handlers
};

inline constexpr uint32_t kCommandGroupCount = 0x18;
using CommandGroupTable = std::array<CommandGroup, kCommandGroupCount>;

// The game's commands.
const CommandGroupTable& CommandTable();
// The handler of a code in a table, or null.
CommandHandler CommandFor(const CommandGroupTable& table, uint32_t code);
// The handler of a code among the game's commands, or null.
CommandHandler CommandFor(uint32_t code);

// The handlers of each group, defined beside its commands.
extern const CommandHandlers kCmdGroupSpriteHandlers;   // 0x03
extern const CommandHandlers kCmdGroupSaveHandlers;     // 0x0A
extern const CommandHandlers kCmdGroupVoiceHandlers;    // 0x0D
extern const CommandHandlers kCmdGroupDebugHandlers;    // 0x0F
extern const CommandHandlers kCmdGroupActionHandlers;   // 0x11
extern const CommandHandlers kCmdGroupExtraHandlers;    // 0x12
extern const CommandHandlers kCmdGroupMathHandlers;     // 0x14
extern const CommandHandlers kCmdGroupThreadHandlers;   // 0x15
extern const CommandHandlers kCmdGroupRunHandlers;      // 0x16
extern const CommandHandlers kCmdGroupMessageHandlers;  // 0x17
extern const CommandHandlers kCmdGroupTextHandlers;     // 0x02
extern const CommandHandlers kCmdGroupSelectHandlers;   // 0x06
extern const CommandHandlers kCmdGroupButtonHandlers;   // 0x08
extern const CommandHandlers kCmdGroupBgmHandlers;      // 0x04
extern const CommandHandlers kCmdGroupSeHandlers;       // 0x05
extern const CommandHandlers kCmdGroupMovieHandlers;    // 0x0B
extern const CommandHandlers kCmdGroupEffectHandlers;   // 0x10
extern const CommandHandlers kCmdGroupFxHandlers;       // 0x13
// 0x0C
extern const CommandHandlers kCmdGroupSystemButtonHandlers;
extern const CommandHandlers kCmdGroupWaitHandlers;     // 0x07
extern const CommandHandlers kCmdGroupHistoryHandlers;  // 0x0E
extern const CommandHandlers kCmdGroupSystemHandlers;   // 0x09

// The command-call instruction {0x00010017, code, result index}: the result index and the
// current word (the code, so a failure report names the command) are set, then the code's
// handler in the script state's command table runs; its result is the instruction's, 0 when the
// code names no handler.
int OpCallCommand(AdvContext& context);

}  // namespace adv
