// The handler table of command group 0x09, put together from the slot lists of its concerns,
// and the TempMemory cells its getters write.
#include "program/commands/system_group_commands.h"

#include <array>

#include "program/game/adv_context.h"
#include "program/script/engine_log.h"

namespace adv {
namespace {

constexpr uint32_t kSystemSlotCount = 0x40;

const auto kSystemSlots = MergedCommandSlots<kSystemSlotCount>(
    0x09, {&kWindowCommandSlots, &kInputCommandSlots, &kFontCommandSlots, &kReturnListCommandSlots,
           &kClockCommandSlots, &kSkipCommandSlots});

}  // namespace

const CommandHandlers kCmdGroupSystemHandlers = {kSystemSlots.data(), kSystemSlotCount};

bool SystemCellsUsable(AdvContext& context, const char* command,
                       std::initializer_list<int32_t> cells) {
  for (const int32_t cell : cells) {
    if (cell == kNoCell || static_cast<uint32_t>(cell) < kSystemCellCount) continue;
    AdvDebugPrint(kLogError, "[%d]%s : TempMemory cell %d is out of range", context.script.pc,
                  command, cell);
    return false;
  }
  return true;
}

void StoreSystemCell(AdvContext& context, int32_t cell, int32_t value) {
  if (cell == kNoCell) return;
  context.values.temp_memory[static_cast<uint32_t>(cell)] = value;
}

}  // namespace adv
