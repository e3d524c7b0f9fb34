// The handler table of command group 3, put together from the slot lists of its concerns.
#include "program/commands/sprite_commands.h"

#include <array>

namespace adv {
namespace {

constexpr uint32_t kSpriteSlotCount = 0x60;

const auto kSpriteSlots = MergedCommandSlots<kSpriteSlotCount>(
    0x03, {&kLayerImageCommandSlots, &kLayerAppearanceCommandSlots, &kLayerQueryCommandSlots,
           &kLayerTransitionCommandSlots, &kLayerCompositionCommandSlots, &kLayerPixelCommandSlots,
           &kLayerTextCommandSlots});

}  // namespace

const CommandHandlers kCmdGroupSpriteHandlers = {kSpriteSlots.data(), kSpriteSlotCount};

}  // namespace adv
