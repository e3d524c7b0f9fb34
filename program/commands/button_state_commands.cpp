// Command group 0x08 (`CmdGroupButton`), its state half: buttons are shown, hidden, placed,
// styled, enabled and locked, special buttons are marked, and the input switches of the button
// manager are set. Shows, hides and toggles are queued and take effect at the next `run`.
#include "program/buttons/button_display.h"
#include "program/buttons/button_manager.h"
#include "program/commands/button_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/layers/layer_records.h"
#include "program/script/command_args.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// Sprite priority given to a button marked with style 4 or style 8 by `CmdBtnExpansion`.
constexpr int32_t kNamePriority = 4870;
// Sprite priority given to the button marked with style 10 by `CmdBtnExpansion`.
constexpr int32_t kVoicePriority = 4869;

// Packs the group, the index and the value (0 unless given) into the first three words of a
// display op and appends it. The button itself is not touched here.
void Queue(AdvContext& context, uint32_t code, int32_t group, int32_t index, int32_t value = 0) {
  DisplayOp op;
  op.code = code;
  op.words[0] = group;
  op.words[1] = index;
  op.words[2] = value;
  DisplayQueueAppend(context, op);
}

// Each button addressed by an index or -1 (every button of the group) that exists.
template <typename Fn>
void ForAddressed(AdvContext& context, int32_t group, int32_t index, Fn fn) {
  // Every index in range is visited and all but the addressed one are skipped. So -1 reaches each
  // slot, while an index outside 0 to kButtonsPerGroup-1 reaches none. Slots with no record are
  // passed over silently.
  for (int32_t i = 0; i < kButtonsPerGroup; ++i) {
    if (index != -1 && i != index) continue;
    if (ButtonRecord* record = ButtonFind(context, group, i)) fn(*record);
  }
}

// Marks a special button; for a button that exists its priority may change.
void MarkSpecial(AdvContext& context, int32_t group, int32_t index, int32_t word, int32_t priority,
                 const char* missing) {
  // A negative index is stored as the mark directly, with no lookup and no priority change.
  if (index < 0) {
    context.buttons.groups[group].special[word] = index;
    return;
  }
  ButtonRecord* record = ButtonFind(context, group, index);
  // For a missing button the error text is printed and the earlier mark in that word is left as it
  // was.
  if (!record) {
    AdvDebugPrint(kLogError, "%s", missing);
    return;
  }
  context.buttons.groups[group].special[word] = index;
  // A priority of 0 keeps the sprite's current priority; style 9 relies on this.
  if (priority) yel::YelSpriteChangePriority(record->slot->sprite, priority);
}

}  // namespace

int CmdBtnHide(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "btn_hide  %d, %d", group, index);
  // Out-of-range addresses still return 1, so the script goes on; a missing button is likewise
  // ignored without a message.
  if (!ButtonOverChecked(group, index, "btn_hide  %d, %d over ID", "btn_hide  %d, %d over NO")) return 1;
  if (ButtonFind(context, group, index)) Queue(context, kCodeBtnHide, group, index);
  return 1;
}

int CmdBtnShow(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "btn_show  %d, %d", group, index);
  if (!ButtonOverChecked(group, index, "btn_show  %d, %d over ID", "btn_show  %d, %d over NO")) return 1;
  if (ButtonFind(context, group, index)) Queue(context, kCodeBtnShow, group, index);
  return 1;
}

int CmdBtnSetPos(AdvContext& context) {
  const auto [group, index, x, y] = PopArgs<4>(context);
  AdvDebugPrint(kLogTrace, "btn_set_pos  %d, %d, %d, %d", group, index, x, y);
  if (!ButtonOverChecked(group, index, "btn_set_pos  %d, %d over ID", "btn_set_pos  %d, %d over NO")) {
    return 1;
  }
  // The integer and float copies of the position are both written so they stay equal. The change
  // is made on the slot at once, not queued.
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    record->slot->position[0] = x;
    record->slot->position[1] = y;
    record->slot->float_position[0] = static_cast<float>(x);
    record->slot->float_position[1] = static_cast<float>(y);
  }
  return 1;
}

int CmdBtnSetRect(AdvContext& context) {
  const auto [group, index, width, height, step_x, step_y] = PopArgs<6>(context);
  AdvDebugPrint(kLogTrace, "btn_set_rect %d, %d, %d, %d, %d, %d", group, index, width, height,
                step_x, step_y);
  if (!ButtonOverChecked(group, index, "btn_set_rect  %d, %d over ID", "btn_set_rect  %d, %d over NO")) {
    return 1;
  }
  ButtonRecord* record = ButtonFind(context, group, index);
  // Unlike `btn_set_pos`, a missing button is reported here.
  if (!record) {
    AdvDebugPrint(kLogError, "NG btn_set_rect %d, %d, %d, %d, %d, %d", group, index, width, height,
                  step_x, step_y);
    return 1;
  }
  // The sprite's rect becomes (0, 0, width, height), and step_x and step_y go to its offset rect
  // unchanged.
  const YelRect cell{0, 0, width, height};
  yel::YelSpriteSetRect(record->slot->sprite, &cell);
  yel::YelSpriteSetOffsetRect(record->slot->sprite, step_x, step_y);
  return 1;
}

int CmdBtnSetAlpha(AdvContext& context) {
  const auto [group, index, alpha] = PopArgs<3>(context);
  // Only the index check is used here, and no trace line is printed.
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn_set_alpha  %d, %d, %d over ID", group, index, alpha);
    return 1;
  }
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    GraphicSlot& slot = *record->slot;
    // Only the low byte of alpha is kept and placed in the top byte; the colour bits stay. For
    // example, alpha 0x140 on colour 0x12345678 gives 0x40345678.
    slot.colour = (slot.colour & 0x00FFFFFF) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
    // The first offset colour word is reset whenever the alpha is set.
    slot.offset_colour[0] = 0;
  }
  return 1;
}

int CmdBtnEnable(AdvContext& context) {
  const auto [group, index, enabled] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "btn_enable  %d, %d, %d", group, index, enabled);
  // -1 is checked as index 0, so "every button" passes while the group is still range-checked.
  if (!ButtonOverChecked(group, index == -1 ? 0 : index, "btn_enable  %d, %d, %d over ID",
                   "btn_enable  %d, %d, %d over NO", enabled)) {
    return 1;
  }
  // The group's button object is read once and used for every addressed button.
  YelButton* object = context.buttons.groups[group].object;
  ForAddressed(context, group, index, [&](ButtonRecord& record) {
    yel::YelButtonCtrl(object, record.slot->sprite, enabled);
    // The raw enabled value goes to `YelButtonCtrl`, but the lock flag only distinguishes 0
    // (locked) from any other value (unlocked).
    if (enabled == 0) {
      record.flags |= kButtonLocked;
    } else {
      record.flags &= ~kButtonLocked;
    }
  });
  return 1;
}

int CmdBtnSetState(AdvContext& context) {
  const auto [group, index, enabled, row] = PopArgs<4>(context);
  AdvDebugPrint(kLogTrace, "btn_set_state  %d, %d, %d, %d", group, index, enabled, row);
  // Unlike most commands in this file, a failed check returns 0 here.
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn group over error : %d", group);
    return 0;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn count over error : %d", index);
    return 0;
  }
  // The result of `AdvButtonSetState` becomes the command's return value unchanged.
  return AdvButtonSetState(context, group, index, enabled, row);
}

int CmdBtnSetToggle(AdvContext& context) {
  const auto [group, index, value] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "btn_set_toggle  %d, %d, %d", group, index, value);
  if (!ButtonOverChecked(group, index, "btn_set_toggle  %d, %d, %d over ID",
                   "btn_set_toggle  %d, %d, %d over NO", value)) {
    return 1;
  }
  // If the button is missing, nothing is stored or queued. The toggle value is kept once per
  // group, while the queued op also carries the index.
  if (!ButtonFind(context, group, index)) return 1;
  context.buttons.groups[group].toggle = value;
  Queue(context, kCodeBtnSetToggle, group, index, value);
  return 1;
}

int CmdBtnLock(AdvContext& context) {
  const auto [group, time] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "btn_lock %d, %d", group, time);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "***btn_lock %d, %d over ID", group, time);
    return 1;
  }
  ButtonGroup& owner = context.buttons.groups[group];
  owner.lock = 1;
  // A time of 0 means the lock has no end: the length is set to 0xFFFFFFFF and no start time is
  // taken. Otherwise, time 500 gives a length of 500 counted from now. A negative time wraps
  // through the unsigned cast, so -1 also becomes 0xFFFFFFFF.
  owner.lock_time = time == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(time);
  owner.lock_start = time == 0 ? 0 : yel::YeltimeGetTime();
  return 1;
}

int CmdBtnUnlock(AdvContext& context) {
  const int32_t group = PopArg(context);
  AdvDebugPrint(kLogTrace, "btn_unlock %d", group);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "***btn_unlock %d over ID", group);
    return 1;
  }
  ButtonGroup& owner = context.buttons.groups[group];
  // All three lock fields are cleared, whichever way the lock was set.
  owner.lock = 0;
  owner.lock_time = 0;
  owner.lock_start = 0;
  return 1;
}

int CmdBtnExpansion(AdvContext& context) {
  const auto [group, index, style] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "btn_expansion %d, %d, %d", group, index, style);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "error : btn_expansion %d %d over ID", group, index);
    return 1;
  }
  auto& special = context.buttons.groups[group].special;
  // Styles 1, 2 and 3 store the index straight into words 0, 2 and 1 respectively. There is no
  // existence check and no priority change for them.
  switch (style) {
    case 1:
      special[0] = index;
      return 1;
    case 2:
      special[2] = index;
      return 1;
    case 3:
      special[1] = index;
      return 1;
    case 4:
      // Style 4 goes through MarkSpecial, so the mark is set only for an existing button or a
      // negative index.
      MarkSpecial(context, group, index, 3, kNamePriority, "error : btn_expansion BTN_STYLE_NAME");
      return 1;
    case 8:
    // Styles 8 and 9 share special word 4; only style 8 raises the priority.
    case 9:
      MarkSpecial(context, group, index, 4, style == 8 ? kNamePriority : 0,
                  "error : btn_expansion BTN_STYLE_REC/REC2");
      return 1;
    case 10:
      // Unlike MarkSpecial, the mark is stored before the lookup, so it stays set even when the
      // button is missing.
      special[5] = index;
      if (ButtonRecord* record = ButtonFind(context, group, index)) {
        yel::YelSpriteChangePriority(record->slot->sprite, kVoicePriority);
      } else {
        AdvDebugPrint(kLogError, "error : btn_expansion BTN_STYLE_VOICE2");
      }
      return 1;
    // An unknown style returns 0 and leaves every special word unchanged.
    default:
      AdvDebugPrint(kLogError, "error : btn_expansion");
      return 0;
  }
}

int CmdBtnMode(AdvContext& context) {
  const int32_t mode = PopArg(context);
  AdvDebugPrint(kLogTrace, "btn_mode  %d", mode);
  // Any nonzero mode is reduced to 1, both in the stored value and in the call.
  context.buttons.input_mode = mode != 0 ? 1 : 0;
  yel::YelButtonMode(mode != 0 ? 1 : 0);
  return 1;
}

int CmdBtnSetInvalidTime(AdvContext& context) {
  const int32_t ms = PopArg(context);
  AdvDebugPrint(kLogTrace, "btn_set_invalid_time  %d", ms);
  // The milliseconds go through an unsigned cast, so a negative value wraps.
  AdvButtonPauseStart(context, static_cast<uint32_t>(ms));
  return 1;
}

int CmdBtnRunSkip(AdvContext& context) {
  const int32_t value = PopArg(context);
  AdvDebugPrint(kLogTrace, "btn_run_skip %d", value);
  // The value is stored as given, without normalising.
  context.buttons.run_skip = value;
  return 1;
}

int CmdBtnSetHit(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "btn_set_hit %d, %d", group, index);
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "***btn_set_hit %d, %d over ID", group, index);
    return 1;
  }
  if (ButtonRecord* record = ButtonFind(context, group, index)) {
    // The reaction is set on the group's button object for this button's sprite; a missing button
    // is ignored without a message.
    yel::YelButtonSetReaction(context.buttons.groups[group].object, record->slot->sprite);
  }
  return 1;
}

int CmdBtnOnmouseClear(AdvContext& context) {
  const int32_t group = PopArg(context);
  AdvDebugPrint(kLogTrace, "btn_onmouse_clear %d", group);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "*** btn_onmouse_clear %d over ID", group);
    return 1;
  }
  // Leaving is handled by `AdvButtonLeave` for the whole group.
  AdvButtonLeave(context, group);
  return 1;
}

}  // namespace adv
