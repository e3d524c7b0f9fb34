// Command group 0x08 (`CmdGroupButton`), its query half: what the button manager knows of a
// group and its buttons, slider thumbs that follow the pointer, links and free values between
// buttons, the frame animation bound to a button's image, and child buttons that move with a
// parent. Several values go into consecutive TempMemory cells from an index the script gives.
#include <algorithm>

#include "YEL/yel.h"
#include "program/animations/frame_animation.h"
#include "program/buttons/button_children.h"
#include "program/buttons/button_manager.h"
#include "program/commands/button_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/layers/layer_records.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// The display-queue code that a deferred btn_set_anim uses to ask for its animation to start. The
// entry's first word carries the animation id.
constexpr uint32_t kStartAnimation = 0xF0000001;
// btn_get_wh writes six cells; scripts keep their first cell at 120 or below.
constexpr uint32_t kLastSizeCell = 120;
// btn_get_wh fills this many consecutive cells, in this order: x, y, cell width, cell height,
// image width, image height.
constexpr int32_t kSizeCells = 6;

// A TempMemory cell of a getter: -1 (not written) or a cell of the table.
bool CellValid(int32_t cell) {
  // Both sides are cast to unsigned, so a negative cell other than -1 compares as huge and fails,
  // and one test covers both ends. For example, -2 becomes 4294967294, far past the table.
  return cell == -1 || static_cast<uint32_t>(cell) < static_cast<uint32_t>(kTempMemoryCells);
}

void WriteCell(AdvContext& context, int32_t cell, int32_t value) {
  // A -1 cell means the script does not want that value. Any other cell must already have passed
  // CellValid, because it is written without a check here.
  if (cell != -1) context.values.temp_memory[static_cast<size_t>(cell)] = value;
}

bool PrimaryHeld() {
  // The left button counts as held either on the frame it goes down (push) or while it stays down
  // (on), so the first frame of a drag is also seen.
  return ((yel::YelInputGetKeyPush() | yel::YelInputGetKeyOn()) & YEL_KEY_MOUSE_LEFT) != 0;
}

bool PrimaryReleased() {
  // The pull bit marks the frame on which the left button is let go. The slider commands use it to
  // end a drag.
  return (yel::YelInputGetKeyPull() & YEL_KEY_MOUSE_LEFT) != 0;
}

// The clicked, on-mouse and off-mouse queries share their shape: the index the group keeps.
int GroupIndexQuery(AdvContext& context, int32_t ButtonGroup::*field, const char* trace,
                    const char* error) {
  // The member pointer `field` lets one body serve the clicked, on_mouse and off_mouse queries. An
  // invalid group gives result -1 but still returns 1, so the script carries on.
  const int32_t group = PopArg(context);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, error, group);
    SetCommandResult(context, -1);
    return 1;
  }
  // The chosen member is read as it is stored, without looking at the group's in_use flag.
  const int32_t index = context.buttons.groups[group].*field;
  AdvDebugPrint(kLogTrace, trace, index, group);
  SetCommandResult(context, index);
  return 1;
}

}  // namespace

// The group is checked before the index because ButtonIndexValid takes the group. Only the first
// failing check is logged.
bool ButtonCountChecked(int32_t group, int32_t index) {
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn group over error : %d", group);
    return false;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn count over error : %d", index);
    return false;
  }
  return true;
}

// Both message strings are printf formats, and each one is given group, index, third and fourth in
// that order. A format may therefore use any leading part of those four values.
bool ButtonOverChecked(int32_t group, int32_t index, const char* over_id, const char* over_no,
                       int32_t third, int32_t fourth) {
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, over_id, group, index, third, fourth);
    return false;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, over_no, group, index, third, fourth);
    return false;
  }
  return true;
}

int CmdBtnGetPush(AdvContext& context) {
  // The result is the group's stored clicked value. Only an invalid group number makes it -1 here.
  return GroupIndexQuery(context, &ButtonGroup::clicked, "[%d] btn_get_push %d", "btn_get_push %d");
}

int CmdBtnGetOnmouse(AdvContext& context) {
  return GroupIndexQuery(context, &ButtonGroup::on_mouse, "[%d] btn_get_onmouse %d",
                         "***btn_get_onmouse %d over ID");
}

int CmdBtnGetOffmouse(AdvContext& context) {
  return GroupIndexQuery(context, &ButtonGroup::off_mouse, "[%d] btn_get_offmouse %d",
                         "***btn_get_offmouse %d");
}

int CmdBtnOnmouseNo(AdvContext& context) {
  const int32_t group = PopArg(context);
  // The result is set to -1 before anything else. An invalid group, an unused group, a missing
  // group object, no sprite under the pointer or no matching record all leave it at -1.
  SetCommandResult(context, -1);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn_get_onmouse_btn_no %d", group);
    return 1;
  }
  const ButtonGroup& owner = context.buttons.groups[group];
  if (!owner.in_use || !owner.object) return 1;
  // The platform names the sprite under the current mouse position. The loop below maps that
  // sprite back to a button index.
  YelSprite* hit =
      yel::YelButtonGetHitSprite(owner.object, yel::YelInputGetMouseX(), yel::YelInputGetMouseY());
  if (!hit) return 1;
  // A linear search over every record of the group. Records without a slot are skipped, and the
  // first slot whose sprite matches wins.
  for (int32_t i = 0; i < kButtonsPerGroup; ++i) {
    const ButtonRecord& record = owner.buttons[i];
    if (record.slot && record.slot->sprite == hit) {
      SetCommandResult(context, i);
      break;
    }
  }
  return 1;
}

// Polls the group's platform reactions once more: a decision seen here is this frame's, and the
// button manager does not see it again.
int CmdBtnOnCheck(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  // An invalid group or index returns 0 without setting a result.
  if (!ButtonCountChecked(group, index)) return 0;
  int32_t result = 0;
  // Only a button that ButtonFind returns is polled; otherwise the result stays 0. The reaction
  // belongs to the group object, so any decision there gives 1 for whichever index is asked.
  if (ButtonFind(context, group, index)) {
    YelButtonReaction reaction{};
    yel::YelButtonGetReaction(context.buttons.groups[group].object, &reaction);
    result = reaction.decided ? 1 : 0;
  }
  AdvDebugPrint(kLogTrace, "[%d]btn_on_check  %d, %d", result, group, index);
  SetCommandResult(context, result);
  return 1;
}

int CmdBtnIsProcessing(AdvContext& context) {
  const int32_t group = PopArg(context);
  // With -1, every group is asked. The result is 1 if any group in use reports that it is
  // processing, and 0 otherwise.
  if (group == -1) {
    int32_t result = 0;
    for (const ButtonGroup& owner : context.buttons.groups) {
      if (owner.in_use && yel::YelButtonIsProcessing(owner.object)) result = 1;
    }
    SetCommandResult(context, result);
    return 1;
  }
  // An invalid group sets 0 and returns 0. A valid group is asked whether or not it is in use.
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "***btn_is_processing group %d error", group);
    SetCommandResult(context, 0);
    return 0;
  }
  SetCommandResult(context,
                   yel::YelButtonIsProcessing(context.buttons.groups[group].object) != 0 ? 1 : 0);
  return 1;
}

int CmdBtnIsLock(AdvContext& context) {
  const int32_t group = PopArg(context);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn_is_lock  %d over ID", group);
    SetCommandResult(context, -1);
    return 1;
  }
  // The lock value goes to the script exactly as it is stored, so any nonzero value a setter left
  // reaches the script unchanged.
  const int32_t lock = static_cast<int32_t>(context.buttons.groups[group].lock);
  AdvDebugPrint(kLogTrace, "btn_is_lock %d => %d", group, lock);
  SetCommandResult(context, lock);
  return 1;
}

namespace {

// Bits of btn_get_status, OR-ed together. For example, an unused group whose record has no slot
// gives 2 | 16 = 18. A result of 0 means a live, unlocked button while input is not blocked.
enum ButtonStatus : int32_t {
  kStatusPaused = 1,
  kStatusGroupFree = 2,
  kStatusGroupLocked = 4,
  kStatusButtonLocked = 8,
  kStatusNoButton = 16,
};

}  // namespace

int CmdBtnGetStatus(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonGroupValid(group)) {
    // Both range errors give -1, which the trace prints in the place where the status would go.
    AdvDebugPrint(kLogError, "btn_get_status  %d, %d, %d over group", -1, group, index);
    SetCommandResult(context, -1);
    return 1;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn_get_status  %d, %d, %d over NO", -1, group, index);
    SetCommandResult(context, -1);
    return 1;
  }
  const ButtonGroup& owner = context.buttons.groups[group];
  const ButtonRecord& record = owner.buttons[index];
  int32_t status = 0;
  // Paused means the manager's input block still has a nonzero duration.
  if (context.buttons.input_block.duration != 0) status |= kStatusPaused;
  if (!owner.in_use) status |= kStatusGroupFree;
  if (owner.lock) status |= kStatusGroupLocked;
  if (record.flags & kButtonLocked) status |= kStatusButtonLocked;
  if (!record.slot) status |= kStatusNoButton;
  AdvDebugPrint(kLogTrace, "btn_get_status [%d]  %d, %d", status, group, index);
  SetCommandResult(context, status);
  return 1;
}

int CmdBtnGetAlpha(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  const ButtonRecord* record = ButtonFind(context, group, index);
  // Alpha is the top 8 bits of the slot's 32-bit colour; for example, 0x80FFFFFF gives 128. A
  // missing button gives -1.
  const int32_t alpha = record ? static_cast<int32_t>(record->slot->colour >> 24) : -1;
  AdvDebugPrint(kLogTrace, "[%d]btn_get_alpha  %d, %d", alpha, group, index);
  SetCommandResult(context, alpha);
  return 1;
}

int CmdBtnGetToggle(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) {
    SetCommandResult(context, 0);
    return 0;
  }
  // Toggle is kept per group, so every button of a group reports the same value. A missing button
  // reports 0.
  const int32_t toggle =
      ButtonFind(context, group, index) ? context.buttons.groups[group].toggle : 0;
  AdvDebugPrint(kLogTrace, "[%d]btn_get_toggle  %d, %d", toggle, group, index);
  SetCommandResult(context, toggle);
  return 1;
}

// The button's place as shown: base, offset, the running actions' part and the finished
// actions' delta.
int CmdBtnGetPos(AdvContext& context) {
  // Every failure returns 1 without setting a result or writing a cell, so the script's cells keep
  // their old values.
  const auto [group, index, x_cell, y_cell] = PopArgs<4>(context);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn_get_pos  %d, %d, over ID", group, index);
    return 1;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn_get_pos  %d, %d over ID", group, index);
    return 1;
  }
  if (!CellValid(x_cell) || !CellValid(y_cell)) {
    AdvDebugPrint(kLogError, "btn_get_pos  %d, %d : cell %d, %d out of range", group, index, x_cell,
                  y_cell);
    return 1;
  }
  const ButtonRecord* record = ButtonFind(context, group, index);
  if (!record) return 1;
  const GraphicSlot& slot = *record->slot;
  // The four parts are summed separately for each axis. For example, base 100, offset 20, running
  // action 5 and finished delta -3 give x = 122.
  for (int axis = 0; axis < 2; ++axis) {
    const int32_t value = slot.position[axis] + slot.offset_position[axis] +
                          slot.frame.action.position[axis] + slot.action_delta.position[axis];
    WriteCell(context, axis == 0 ? x_cell : y_cell, value);
  }
  return 1;
}

int CmdBtnGetWh(AdvContext& context) {
  const auto [group, index, first] = PopArgs<3>(context);
  if (!ButtonGroupValid(group)) {
    AdvDebugPrint(kLogError, "btn_get_wh  %d, %d, over ID", group, index);
    SetCommandResult(context, 0);
    return 1;
  }
  if (!ButtonIndexValid(group, index)) {
    AdvDebugPrint(kLogError, "btn_get_wh  %d, %d over NO", group, index);
    SetCommandResult(context, 0);
    return 1;
  }
  const ButtonRecord* record = ButtonFind(context, group, index);
  // A missing button returns 1 with no result set. The invalid group and index cases, by contrast,
  // set 0.
  if (!record) return 1;
  // Compared unsigned, so that a negative cell is refused as one past the end.
  if (static_cast<uint32_t>(first) > kLastSizeCell) {
    AdvDebugPrint(kLogError, "btn_get_wh  %d, %d : cell %d out of range", group, index, first);
    SetCommandResult(context, 0);
    return 1;
  }
  YelSpriteInfo info{};
  yel::YelSpriteGetInfo(record->slot->sprite, &info);
  // The position is the slot's base alone, without the offset that btn_get_pos adds. The sizes are
  // those the platform reports for the sprite.
  const int32_t values[kSizeCells] = {record->slot->position[0], record->slot->position[1],
                                      info.cell_width,           info.cell_height,
                                      info.image_width,          info.image_height};
  // The six values fill cells first through first+5; for example, first = 120 fills cells 120 to
  // 125.
  std::copy(values, values + kSizeCells, context.values.temp_memory.begin() + first);
  SetCommandResult(context, 1);
  return 1;
}

// The thumb follows the pointer along one axis, from its base position up to `maximum`, the
// thumb's cell centred on the pointer; the result is that place before the step flag moves the
// thumb onto its step. Outside the window the thumb stays where it is.
int CmdBtnSlideGet(AdvContext& context) {
  const auto [group, index, maximum, axis, step] = PopArgs<5>(context);
  if (!ButtonOverChecked(group, index, "btn_slide_get  %d, %d over ID",
                         "btn_slide_get  %d, %d over NO")) {
    return 1;
  }
  const ButtonRecord* record = ButtonFind(context, group, index);
  // A missing button, or an axis other than 0 or 1, ends with no result set and the thumb left
  // where it is.
  if (!record || (axis != 0 && axis != 1)) return 1;
  GraphicSlot& slot = *record->slot;
  const int32_t mouse = axis == 0 ? yel::YelInputGetMouseX() : yel::YelInputGetMouseY();
  // The input layer reports -1 when there is no pointer position. The result is then the thumb's
  // current offset on that axis.
  if (mouse == -1) {
    SetCommandResult(context, slot.offset_position[axis]);
    return 1;
  }
  YelSpriteInfo info{};
  yel::YelSpriteGetInfo(slot.sprite, &info);
  const int32_t half = (axis == 0 ? info.cell_width : info.cell_height) >> 1;
  // The sum is done in 64 bits so that pointer minus half the cell minus the base cannot overflow
  // before the clamp. For example, cell width 20, base x 100 and pointer 150 give 150 - 10 - 100 =
  // 40; with maximum 30 the value is 30, and a pointer at 105 gives -5, clamped to 0.
  const int64_t along = static_cast<int64_t>(mouse) - half - slot.position[axis];
  // A negative maximum makes the clamp give 0.
  const auto value = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(along, maximum)));
  SetCommandResult(context, value);
  // Snapping happens only on axis 1 with step set. On axis 0 the step flag has no effect.
  const int32_t placed = axis == 1 && step ? ButtonSliderSnap(maximum, value) : value;
  // The integer and float offsets are kept equal, so readers of either see the same place.
  slot.offset_position[axis] = placed;
  slot.offset_float_position[axis] = static_cast<float>(placed);
  return 1;
}

int CmdBtnSlideSet(AdvContext& context) {
  const auto [group, index, percent, axis, range] = PopArgs<5>(context);
  if (!ButtonOverChecked(group, index, "btn_slide_set  %d, %d over ID",
                         "btn_slide_set  %d, %d over NO")) {
    return 1;
  }
  const ButtonRecord* record = ButtonFind(context, group, index);
  if (!record) return 1;
  // Any axis other than 0 is taken as 1 here, whereas btn_slide_get refuses such an axis.
  const int a = axis == 0 ? 0 : 1;
  // Offset = range * percent / 100, worked in 64 bits and truncated toward zero. For example,
  // range 250 and percent 33 give 82 for the integer offset and 82.5 for the float one.
  record->slot->offset_position[a] =
      static_cast<int32_t>(static_cast<int64_t>(range) * percent / 100);
  record->slot->offset_float_position[a] =
      static_cast<float>(static_cast<double>(range) * percent / 100.0);
  return 1;
}

int CmdBtnSlideBegin(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonOverChecked(group, index, "btn_slide_begin  %d, %d over ID",
                         "btn_slide_begin  %d, %d over NO")) {
    return 1;
  }
  // The flag becomes 1 when the left button is not held or was let go this frame, and 0 when a
  // drag is under way. btn_slide_end reads it.
  context.buttons.groups[group].slide_released = !PrimaryHeld() || PrimaryReleased() ? 1 : 0;
  return 1;
}

// While the drag goes on the script pauses to the next frame and then goes on after this
// command, so that its loop moves the thumb once a frame.
int CmdBtnSlideEnd(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonOverChecked(group, index, "btn_slide_end  %d, %d over ID",
                         "btn_slide_end  %d, %d over NO")) {
    return 1;
  }
  ButtonGroup& owner = context.buttons.groups[group];
  // The drag goes on while no release is seen this frame and none was recorded earlier. The result
  // is then 0 and the script's stop flag is set.
  if (!PrimaryReleased() && owner.slide_released == 0) {
    SetCommandResult(context, 0);
    context.script.stop = 1;
    return 1;
  }
  // Once set to 1, the flag makes every later btn_slide_end return -1 at once, until
  // btn_slide_begin sets it again.
  owner.slide_released = 1;
  SetCommandResult(context, -1);
  return 1;
}

int CmdBtnLink(AdvContext& context) {
  const auto [group, a, b] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "btn_link  %d, %d, %d", group, a, b);
  // Both indices are checked before either link is written, so an invalid b leaves a's link
  // unchanged. The link goes both ways, and a == b links a button to itself.
  if (!ButtonCountChecked(group, a) || !ButtonCountChecked(group, b)) return 0;
  auto& buttons = context.buttons.groups[group].buttons;
  buttons[a].link = b;
  buttons[b].link = a;
  return 1;
}

int CmdBtnGetLink(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  // The link is read from the record even when the button has no slot.
  const int32_t link = context.buttons.groups[group].buttons[index].link;
  AdvDebugPrint(kLogTrace, "btn_get_link  %d(%d, %d)", link, group, index);
  SetCommandResult(context, link);
  return 1;
}

int CmdBtnSetTips(AdvContext& context) {
  const auto [group, index, value] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "btn_set_tips  %d(%d, %d)", group, index, value);
  if (!ButtonCountChecked(group, index)) return 0;
  // tips is a free value stored on the record without any check. btn_get_tips hands it back as it
  // was set.
  context.buttons.groups[group].buttons[index].tips = value;
  return 1;
}

int CmdBtnGetTips(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  const int32_t tips = context.buttons.groups[group].buttons[index].tips;
  AdvDebugPrint(kLogTrace, "btn_get_tips  %d(%d, %d)", tips, group, index);
  SetCommandResult(context, tips);
  return 1;
}

// A new ".ani" for the button's image: the old animation goes, the new one starts now or, when
// deferred, with the next commit of the display queue.
int CmdBtnSetAnim(AdvContext& context) {
  const auto [group, index, file, deferred] = PopArgs<4>(context);
  uint8_t name[33] = {};
  AdvGetFileName(context, name, static_cast<uint32_t>(file), true);
  // The file name is read before the group and index checks, so the trace line shows it even for
  // an invalid group or index.
  AdvDebugPrint(kLogTrace, "btn_set_anim %d, %d, %s, %d", group, index,
                reinterpret_cast<const char*>(name), deferred);
  if (!ButtonOverChecked(group, index, "***btn_set_anim %d, %d, %d, %d over ID",
                         "***btn_set_anim %d, %d, %d, %d over NO", file, deferred)) {
    return 1;
  }
  ButtonRecord* record = ButtonFind(context, group, index);
  if (!record) return 1;
  GraphicSlot& slot = *record->slot;
  // The old animation is unloaded before the new one loads into the same slot. Success is judged
  // afterwards by slot.animation_id, where 0 means the load failed.
  AdvAnimUnload(slot.animation_id);
  AdvAnimLoad(reinterpret_cast<const char*>(name), slot);
  if (slot.animation_id == 0) return 1;  // the load logged why
  // Not deferred means the animation starts at once. Deferred means the start waits in the display
  // queue behind the entries queued before it.
  if (deferred) {
    DisplayOp start;
    start.code = kStartAnimation;
    start.words[0] = static_cast<int32_t>(slot.animation_id);
    DisplayQueueAppend(context, start);
  } else {
    AdvAnimStart(slot.animation_id);
  }
  return 1;
}

int CmdBtnAnimClear(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "btn_anim_clear %d, %d", group, index);
  if (!ButtonOverChecked(group, index, "***btn_anim_clear %d, %d over ID",
                         "***btn_anim_clear %d, %d over NO")) {
    return 1;
  }
  // Only the animation is removed; the button and its image stay.
  if (const ButtonRecord* record = ButtonFind(context, group, index)) {
    AdvAnimUnload(record->slot->animation_id);
  }
  return 1;
}

int CmdBtnAnimeIs(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  const ButtonRecord* record = ButtonFind(context, group, index);
  // A missing button gives 0, meaning not running, and returns 1.
  if (!record) {
    SetCommandResult(context, 0);
    return 1;
  }
  const bool running = IsAnim(record->slot->animation_id) != 0;
  AdvDebugPrint(kLogTrace, running ? "btn_anime_is  %d, %d TRUE" : "btn_anime_is  %d, %d FALSE",
                group, index);
  SetCommandResult(context, running ? 1 : 0);
  return 1;
}

int CmdBtnAnimeGetStatus(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  const ButtonRecord* record = ButtonFind(context, group, index);
  // A missing button leaves the result unset.
  if (!record) return 1;
  const int32_t status = static_cast<int32_t>(AdvAnimGetStatus(record->slot->animation_id));
  AdvDebugPrint(kLogTrace, "btn_anime_get_status  %d, %d %d", group, index, status);
  SetCommandResult(context, status);
  return 1;
}

int CmdBtnAnimeFinish(AdvContext& context) {
  const auto [group, index] = PopArgs<2>(context);
  if (!ButtonCountChecked(group, index)) return 0;
  AdvDebugPrint(kLogTrace, "btn_anime_finish  %d, %d", group, index);
  // btn_anime_finish sets no result, whether or not the button exists.
  if (const ButtonRecord* record = ButtonFind(context, group, index)) {
    AdvAnimFinish(record->slot->animation_id);
  }
  return 1;
}

int CmdBtnSetChild(AdvContext& context) {
  const auto [group, parent, child, x, y] = PopArgs<5>(context);
  AdvDebugPrint(kLogTrace, "btn_set_child  %d, %d, %d, %d, %d", group, parent, child, x, y);
  // No checks are made here. The arguments go straight to AdvButtonSetChild, and the result is 1
  // whatever that call does.
  AdvButtonSetChild(group, parent, child, x, y);
  SetCommandResult(context, 1);
  return 1;
}

}  // namespace adv
