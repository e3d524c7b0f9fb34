// The handler table of command group 0x12, put together from the slot lists of its concerns.
#include "program/commands/extra_commands.h"

#include <array>

namespace adv {
namespace {

constexpr uint32_t kExtraSlotCount = 0xA5;

// Filled before main runs: the slot lists it reads are constant-initialised.
const auto kExtraSlots = MergedCommandSlots<kExtraSlotCount>(
    0x12,
    {&kStringCommandSlots, &kProfileCommandSlots, &kFileCommandSlots, &kMemoryBlockCommandSlots,
     &kSystemCommandSlots, &kLayerFileCommandSlots, &kPlayerNameCommandSlots, &kDialogCommandSlots,
     &kFavouriteCommandSlots, &kLayerStretchCommandSlots, &kTipsCommandSlots});

}  // namespace

const CommandHandlers kCmdGroupExtraHandlers = {kExtraSlots.data(), kExtraSlotCount};

}  // namespace adv
