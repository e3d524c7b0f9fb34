// The kind table and what every kind shares: its target slot, its state memory, and the record
// of what each set has settled.
#include "program/actions/action_kinds.h"

#include "program/game/adv_context.h"
#include "program/script/engine_log.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// The empty row: all four functions null. Row 3 and any kind not below kActionKindCount get it,
// and their sections only take their time.
constexpr ActionKind kNoFunctions{};

// Row 3 (the wait) has no functions: its sections only take their time.
constexpr const ActionKind* kKindTable[kActionKindCount] = {
    &kActionStraight,    &kActionShake,          &kActionAlpha,    &kNoFunctions,
    &kActionRotate,      &kActionScale,          &kActionMovepos,  &kActionDecele,
    &kActionAccele,      &kActionSound,          &kActionShake2,   &kActionAnimation,
    &kActionAnimationEx, &kActionScaleEx,        &kActionRotateEx, &kActionStraight2,
    &kActionMoveRect,    &kActionColor,          &kActionCircle,   &kActionCircle,
    &kActionSetMask,     &kActionSetMask2,       &kActionShow,     &kActionHide,
    &kActionSetAlpha,    &kActionStraightDecele, &kActionEaseMove, &kActionEaseAlpha,
};

// Only its address is used, as the marker ActionNoState returns; it is never read or written.
char g_no_state;

}  // namespace

void* ActionNoState() {
  return &g_no_state;
}

const ActionKind& ActionKindFor(uint32_t kind) {
  // Kind 3 and any kind from kActionKindCount upward yield the empty row.
  return kind < kActionKindCount ? *kKindTable[kind] : kNoFunctions;
}

bool AdvActionKindMovesLayer(uint32_t kind) {
  // Only these nine kinds count as moving the layer; every other kind, including 3, gives false.
  switch (kind) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 8:
    case 10:
    case 15:
    case 18:
    case 19:
      return true;
    default:
      return false;
  }
}

GraphicSlot* ActionTargetSlot(uint32_t parameter) {
  // The unsigned compare sends negative indices cast to 32 bits out of range too, so they also
  // give null.
  if (parameter == kActionNoSlot || parameter >= static_cast<uint32_t>(kGraphicSlotCount)) {
    return nullptr;
  }
  return AdvGraphicSlotFromIndex(static_cast<int32_t>(parameter));
}

void SettleChange(SettledChanges& settled, uint32_t slot_parameter,
                  const SlotSettledGroup& change) {
  GraphicSlot* slot = ActionTargetSlot(slot_parameter);
  if (!slot) return;
  // The slot's delta group takes the change even when the record already holds an entry for it.
  AdvSettledGroupAdd(slot->action_delta, change, 1);
  const auto index = static_cast<int32_t>(slot_parameter);
  // Entries are keyed by slot and allocation: after a slot takes a new image, its changes go into
  // a new entry and the old image's entry stays apart.
  for (SettledChange& entry : settled) {
    if (entry.slot == index && entry.allocation == slot->allocation) {
      AdvSettledGroupAdd(entry.change, change, 1);
      return;
    }
  }
  settled.push_back(SettledChange{index, slot->allocation, change});
}

void CommitActionDeltas(ActionManager& actions, SettledChanges& ending) {
  // Emptying the ending set's record first means none of its changes are held back below.
  ending.clear();
  for (GraphicSlot* slot = AdvGraphicSlotFirst(); slot; slot = slot->next) {
    SlotSettledGroup part = slot->action_delta;
    bool held = false;
    // A change recorded for an image the slot no longer holds went with that image.
    auto hold = [&](const SettledChanges& settled) {
      for (const SettledChange& entry : settled) {
        if (entry.slot != static_cast<int32_t>(slot->index) ||
            entry.allocation != slot->allocation) {
          continue;
        }
        // Example: a slot's delta holds alpha 40 and a set still going recorded 15 for its image,
        // so 25 is committed and 15 stays pending.
        AdvSettledGroupAdd(part, entry.change, -1);
        held = true;
      }
    };
    for (const SettledChanges& settled : actions.settled) hold(settled);
    hold(actions.pushed_settled);
    if (held) {
      AdvGraphicSlotCommitPart(*slot, part);
    } else {
      AdvGraphicSlotCommitPart(*slot, slot->action_delta);
    }
  }
}

void ReportMissingSprite(AdvContext& context, const char* message) {
  // The message is passed as an argument to "%s", so any percent signs in it are printed, not read
  // as formats.
  AdvDebugPrint(kLogError, "%s", message);
  AdvPrintCurrentText(context);
}

void DropSettledAlpha(AdvContext& context, int32_t slot_index) {
  GraphicSlot* slot = AdvGraphicSlotFromIndex(slot_index);
  if (!slot) return;
  // Only the alpha channel is zeroed; the other colour channels and the position, rect and float
  // parts stay.
  slot->action_delta.colour[0] = 0;
  auto drop = [slot_index](SettledChanges& settled) {
    for (SettledChange& entry : settled) {
      // Matches the slot index alone, so entries for earlier images in the slot lose their alpha
      // too.
      if (entry.slot == slot_index) entry.change.colour[0] = 0;
    }
  };
  for (SettledChanges& settled : context.actions.settled) drop(settled);
  drop(context.actions.pushed_settled);
}

void* ActionStateAlloc(uint32_t size) {
  // Paired with ActionStateFree, which FinishRunning and FreeSetStates use for states a kind does
  // not free itself.
  return yel::YelMemoryAlloc(size, 1);
}

void ActionStateFree(void* state) {
  yel::YelMemoryFree(state);
}

}  // namespace adv
