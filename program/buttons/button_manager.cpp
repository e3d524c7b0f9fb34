/*
 * Each frame, while no input pause is set, every in-use button group asks its platform button
 * object for a reaction and maps the hovered or decided sprite back to a record by scanning
 * indexes from highest to lowest. A decided sprite runs the record's click label, a newly hovered
 * one its on label, and a lost hover its off label. Each label runs as a subroutine: a return
 * point is pushed and the program counter jumps into the script. Group, record and pause state
 * live in the context. The child-link table is a single process-wide static that every context
 * shares.
 */
#include "program/buttons/button_manager.h"

#include "YEL/yel.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/script/engine_log.h"
#include "program/script/instructions.h"
#include "program/script/script_names.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/sound/sound_services.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// The links of every button, and how many of them link a child to a parent: with none, the
// per-frame update has nothing to walk.
struct ChildLinkTable {
  std::array<ButtonChildLink, kButtonGroupCount * kButtonsPerGroup> links{};
  int32_t linked = 0;
};

// Created on first use and shared by every caller; nothing here ties it to a context.
ChildLinkTable& ChildLinks() {
  static ChildLinkTable table;
  return table;
}

// A link counts only with a child slot and a nonzero parent image number; AdvButtonSetChild always
// gives a set parent the kind bit, so the number is nonzero.
bool Linked(const ButtonChildLink& link) {
  return link.child && link.parent != 0;
}

YelSprite* SpriteOf(const ButtonRecord& record) {
  return record.slot ? record.slot->sprite : nullptr;
}

// The pauses a button starts are left out while the script skips.
void PauseUnlessSkipping(AdvContext& context, uint32_t ms) {
  if (AdvSkipState(context) == 0) AdvButtonPauseStart(context, ms);
}

// A lock ends by itself once its time has passed; either way the group does nothing this frame.
bool GroupLocked(ButtonGroup& group, uint32_t now) {
  if (!group.lock) return false;
  // Unsigned subtraction keeps the elapsed time right across a clock wrap. A lock_time of 0 never
  // expires here. The frame on which a lock expires still reports locked.
  if (group.lock_time != 0 && now - group.lock_start >= group.lock_time) group.lock = 0;
  return true;
}

void Click(AdvContext& context, int32_t g, YelSprite* decided) {
  ButtonGroup& group = context.buttons.groups[g];
  bool cancelled = false;
  // The first match from the top wins, so a sprite shared by several records resolves to the
  // highest index that is not locked.
  for (int32_t i = kButtonsPerGroup - 1; i >= 0; --i) {
    ButtonRecord& record = group.buttons[i];
    if (!decided || SpriteOf(record) != decided) continue;
    // A matching button with no click label cancels the whole click. The hover is then kept, so no
    // off label runs either.
    if (record.click_label == 0) {
      cancelled = true;
      break;
    }
    // A locked match is skipped and the scan goes on to lower indexes.
    if (record.flags & kButtonLocked) continue;
    AdvDebugPrint(kLogTrace, "click btn[%d][%d] [%d] ret / %d", g, i, record.click_label,
                  context.script.pc);
    ButtonCallLabel(context, record.click_label, kReturnClick);
    group.clicked = i;
    PauseUnlessSkipping(context, kClickPauseMs);
    break;
  }
  // The off label runs first and returns into the click label.
  if (group.hovered >= 0 && !cancelled) AdvButtonLeave(context, g);
}

void Enter(AdvContext& context, int32_t g, YelSprite* hovered) {
  ButtonGroup& group = context.buttons.groups[g];
  // Only a record with an on label becomes hovered; with label 0 the group stays unhovered and
  // Enter is tried again next frame.
  for (int32_t i = kButtonsPerGroup - 1; i >= 0; --i) {
    ButtonRecord& record = group.buttons[i];
    if (SpriteOf(record) != hovered) continue;
    if (record.on_label == 0) return;
    if (record.flags & kButtonLocked) continue;
    AdvDebugPrint(kLogTrace, "on btn[%d][%d] [%d] ret / %d / stack(%d)", g, i, record.on_label,
                  context.script.pc, context.values.value_count);
    ButtonCallLabel(context, record.on_label, kReturnContinue);
    group.on_mouse = i;
    group.hovered = i;
    yel::YelSpriteGetInfo(hovered, &group.hovered_info);
    PauseUnlessSkipping(context, kHoverPauseMs);
    return;
  }
}

void Hover(AdvContext& context, int32_t g, YelSprite* hovered) {
  ButtonGroup& group = context.buttons.groups[g];
  // Moving straight from one button to another takes two frames: this frame leaves the old button,
  // and the next one enters the new.
  if (group.hovered >= 0) {
    if (SpriteOf(group.buttons[group.hovered]) != hovered) AdvButtonLeave(context, g);
    return;
  }
  Enter(context, g, hovered);
}

// One group's frame; true when it decided a button or its decide sound still plays.
bool GroupFrame(AdvContext& context, int32_t g, uint32_t now) {
  ButtonGroup& group = context.buttons.groups[g];
  if (!group.in_use || GroupLocked(group, now)) return false;
  YelButtonReaction reaction{};
  yel::YelButtonGetReaction(group.object, &reaction);
  // While the platform is still handling a decision, input is cleared and the frame counts as a
  // decide, so no hover or click is processed.
  if (reaction.processing) {
    yel::YelInputClear();
    return true;
  }
  if (reaction.decided) {
    Click(context, g, reaction.decided);
    return true;
  }
  if (reaction.hovered) {
    Hover(context, g, reaction.hovered);
  } else if (group.hovered >= 0 && SpriteOf(group.buttons[group.hovered])) {
    AdvButtonLeave(context, g);
    PauseUnlessSkipping(context, kHoverPauseMs);
  }
  return false;
}

}  // namespace

bool ButtonGroupValid(int32_t group) {
  return group >= 0 && group < kButtonGroupCount;
}

bool ButtonIndexValid(int32_t group, int32_t index) {
  if (!ButtonGroupValid(group) || index < 0) return false;
  return index < (group == kButtonGroupCount - 1 ? kLastGroupButtons : kButtonsPerGroup);
}

ButtonRecord* ButtonFind(AdvContext& context, int32_t group, int32_t index) {
  if (!ButtonIndexValid(group, index)) return nullptr;
  ButtonRecord& record = context.buttons.groups[group].buttons[index];
  return record.slot ? &record : nullptr;
}

int32_t ButtonSlotEntry(int32_t group, int32_t index) {
  // Group-major order: with 128 buttons per group, group 2 button 5 is entry 261.
  return kButtonsPerGroup * group + index;
}

void ButtonCallLabel(AdvContext& context, uint32_t offset, uint32_t tag) {
  // The return point saves the current pc, so the label's return resumes the interrupted script.
  PushDataEntry(context, kListReturnPoint, context.script.pc, tag);
  context.script.pc = context.script.origin + offset;
}

uint32_t ButtonLabelOffset(AdvContext& context, int32_t label) {
  uint32_t offset = 0;
  // A missing label and label 0 both give 0, so callers cannot tell them apart.
  if (label == 0 || !LabelOffset(context, static_cast<uint32_t>(label), &offset)) return 0;
  return offset;
}

void AdvButtonPauseStart(AdvContext& context, uint32_t ms) {
  context.buttons.input_block = InputBlock{yel::YeltimeGetTime(), ms};
}

void AdvButtonLeave(AdvContext& context, int32_t g) {
  ButtonGroup& group = context.buttons.groups[g];
  // Hovered is cleared even when there is no off label, so the next hover enters afresh.
  if (group.hovered < 0) return;
  const ButtonRecord& record = group.buttons[group.hovered];
  group.off_mouse = group.hovered;
  group.hovered = -1;
  if (record.off_label == 0) return;
  AdvDebugPrint(kLogTrace, "off btn[%d] ret / %d / stack(%d)", record.off_label, context.script.pc,
                context.values.value_count);
  ButtonCallLabel(context, record.off_label, kReturnContinue);
}

bool AdvButtonUpdateFrame(AdvContext& context) {
  // Only a zero duration lets buttons react; the pause is cleared elsewhere.
  if (context.buttons.input_block.duration != 0) return false;
  const uint32_t now = yel::YeltimeGetTime();
  bool result = false;
  // Every group is processed even after one has decided, so several groups can set up labels in
  // the same frame.
  for (int32_t g = 0; g < kButtonGroupCount; ++g) result |= GroupFrame(context, g, now);
  // No auto advance that was pending fires into the click's label.
  if (result) context.text_window.auto_word = 0;
  return result;
}

bool AdvButtonUpdate(AdvContext& context) {
  return AdvButtonUpdateFrame(context);
}

bool AdvButtonHitAny(AdvContext& context) {
  const uint32_t keys =
      context.buttons.input_mode ? yel::YelInputGetKeyPull() : yel::YelInputGetKeyPush();
  if (!(keys & YEL_KEY_MOUSE_LEFT)) return false;
  const int32_t x = yel::YelInputGetMouseX(), y = yel::YelInputGetMouseY();
  for (const ButtonGroup& group : context.buttons.groups) {
    if (group.in_use && group.object && yel::YelButtonHitTest(group.object, x, y)) return true;
  }
  return false;
}

namespace {

// The sound of a file argument as the group keeps it: the argument and its channel, or none.
void GroupSound(AdvContext& context, uint32_t argument, uint32_t* kept, YelSoundHandle* channel) {
  *kept = 0;
  *channel = 0;
  if (argument == 0 || argument == kNoReference) return;
  // Names longer than 32 bytes cannot fit; the final byte keeps the terminator.
  uint8_t name[33] = {};
  AdvGetFileName(context, name, argument, true);
  if (name[0] == 0) return;
  *kept = argument;
  *channel = AdvSoundLoad(context, reinterpret_cast<const char*>(name), kSoundTypeSe0, nullptr);
}

}  // namespace

void AdvButtonGroupInit(AdvContext& context, int32_t g, uint32_t hover_sound,
                        uint32_t decide_sound) {
  ButtonGroup& group = context.buttons.groups[g];
  // The group is fully reset first, so no label, hover or lock from an earlier use survives.
  group = ButtonGroup{};
  GroupSound(context, hover_sound, &group.hover_sound, &group.hover_channel);
  GroupSound(context, decide_sound, &group.decide_sound, &group.decide_channel);
  group.object = yel::YelButtonCreateEx(group.hover_channel, group.decide_channel);
  group.in_use = 1;
}

void AdvButtonRelease(AdvContext& context, int32_t g, int32_t index) {
  ButtonGroup& group = context.buttons.groups[g];
  ButtonRecord& record = group.buttons[index];
  if (!record.slot) return;
  // The platform item is deleted before the slot that owns its sprite is freed.
  yel::YelButtonDelete(group.object, record.slot->sprite);
  AdvGraphicSlotFree(context, record.slot);
  record.link = 0;
  // Leave runs while the record still holds its labels, so the off label is read before the record
  // is wiped on the next line.
  if (group.hovered == index) AdvButtonLeave(context, g);
  record = ButtonRecord{};
}

void AdvButtonGroupUnload(AdvContext& context, int32_t g) {
  ButtonGroup& group = context.buttons.groups[g];
  // The slot goes with its sprite and its frame animation at once: a reset frees everything,
  // also the buttons a script set in a group it never initialised.
  for (ButtonRecord& record : group.buttons) AdvGraphicSlotFreeNow(record.slot);
  // The platform object is released only for a group that was initialised and has one; the freed
  // slots go either way.
  if (group.in_use && group.object) yel::YelButtonRelease(group.object);
  group = ButtonGroup{};
}

void AdvButtonUnloadAll(AdvContext& context) {
  context.buttons.run_skip = 0;
  for (int32_t g = 0; g < kButtonGroupCount; ++g) AdvButtonGroupUnload(context, g);
}

int AdvButtonSetVisible(AdvContext& context, int32_t group, int32_t index, int32_t visible) {
  // Index -1 applies to every button of the group, and a missing button is passed over. Only
  // arguments out of range give 0.
  if (!ButtonGroupValid(group) || index < -1 || index >= kButtonsPerGroup) return 0;
  for (int32_t i = 0; i < kButtonsPerGroup; ++i) {
    if (index != -1 && i != index) continue;
    if (YelSprite* sprite = SpriteOf(context.buttons.groups[group].buttons[i])) {
      yel::YelSpriteViewCtrl(sprite, visible);
    }
  }
  return 1;
}

void AdvTextButtonGroupView(AdvContext& context, uint16_t group, int32_t visible) {
  if (group != kNoButtonGroup) AdvButtonSetVisible(context, group, -1, visible);
}

int AdvButtonSetState(AdvContext& context, int32_t group, int32_t index, int32_t enabled,
                      int32_t row) {
  // A missing button is ignored, and the result is still 1.
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    YelButton* object = context.buttons.groups[group].object;
    yel::YelButtonCtrl(object, record->slot->sprite, enabled);
    yel::YelButtonSetPos(object, record->slot->sprite, row);
  }
  return 1;
}

int AdvButtonReset(AdvContext& context, int32_t group, int32_t index) {
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    YelButton* object = context.buttons.groups[group].object;
    yel::YelButtonReset(object, record->slot->sprite);
    // After the reset the button is put on row 3.
    yel::YelButtonSetPos(object, record->slot->sprite, 3);
  }
  return 1;
}

int AdvButtonSetPos(AdvContext& context, int32_t group, int32_t index, int32_t row) {
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    yel::YelButtonSetPos(context.buttons.groups[group].object, record->slot->sprite, row);
  }
  return 1;
}

int32_t AdvButtonGetSpecial(const AdvContext& context, int32_t group, int32_t style) {
  if (!ButtonGroupValid(group)) return -1;
  const auto& special = context.buttons.groups[group].special;
  // Styles map to fixed entries: for example, style 8 reads special[4] and style 3 reads
  // special[1]; any other style gives -1.
  switch (style) {
    case 1:
      return special[0];
    case 3:
      return special[1];
    case 2:
      return special[2];
    case 4:
      return special[3];
    case 8:
      return special[4];
    case 10:
      return special[5];
    default:
      return -1;
  }
}

void ButtonChildLinkSet(int32_t group, int32_t index, const ButtonChildLink& link) {
  ChildLinkTable& table = ChildLinks();
  ButtonChildLink& entry = table.links[static_cast<size_t>(ButtonSlotEntry(group, index))];
  // The count moves by the difference: a linked entry replaced by an unlinked one gives -1, and
  // one linked link replacing another gives 0.
  table.linked += (Linked(link) ? 1 : 0) - (Linked(entry) ? 1 : 0);
  entry = link;
}

void AdvButtonChildLinkClear() {
  ChildLinkTable& table = ChildLinks();
  table.links.fill(ButtonChildLink{});
  table.linked = 0;
}

void AdvButtonChildLinkUpdate(AdvContext&) {
  ChildLinkTable& table = ChildLinks();
  // With no links at all, the whole table walk is skipped.
  if (table.linked == 0) return;
  for (ButtonChildLink& link : table.links) {
    if (!Linked(link)) continue;
    GraphicSlot* parent = AdvGraphicSlotFromIndex(AdvImageNoToSlot(link.parent));
    // A child or parent whose button is gone has nothing to follow: the child stays put.
    if (!parent || !AdvGraphicSlotListed(*parent) || !AdvGraphicSlotListed(*link.child)) continue;
    // Inheriting from the parent would overwrite the child's colour, so it is saved and put back.
    const uint32_t colour = link.child->colour;
    AdvGraphicSlotInheritParent(*link.child, *parent);
    link.child->colour = colour;
  }
}

}  // namespace adv
