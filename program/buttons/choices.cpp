/*
 * Runs on-screen choices. AdvSelectBuild takes a save point, shows the text window and lets
 * SelectRunItemList call ItemBuilder::Add once per select_item; Add pops six arguments and creates
 * sprites for shown items. AdvSelectFrame runs every frame of end_select: it rewinds pc so the
 * command repeats, moves the key selection on an arrow key, or lets PointerPass recolour the item
 * under the mouse and decide on a decide key, after which RunHooks calls the enter, leave and
 * decide labels. Decide and AdvSelectCancel release the sprites, re-enable the three system
 * buttons and post on the choice event slot. The context's SelectState carries items, count, shown
 * flag and reaction history between calls.
 */
#include "program/buttons/choices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "program/buttons/button_manager.h"
#include "program/game/adv_context.h"
#include "program/game/input_keys.h"
#include "program/layers/sprite_loader.h"
#include "program/savedata/save_files.h"
#include "program/savedata/snapshot_services.h"
#include "program/script/command_args.h"
#include "program/script/engine_log.h"
#include "program/script/instructions.h"
#include "program/script/script_names.h"
#include "program/script/script_run.h"
#include "program/script/select_scan.h"
#include "program/script/skip_state.h"
#include "program/script/value_stores.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"
#include "program/text/text_services.h"
#include "program/text/text_window.h"

namespace adv {
namespace {

// A block holds at most this many select_item calls.
constexpr int32_t kMaxItemCalls = 15;
// Added to the skip priority base for both sprites of every item.
constexpr int32_t kChoicePriorityOffset = 4871;
// The button pause started after a decision or a cancel when no skip is running.
constexpr uint32_t kDecidePauseMs = 100;
// Dimming keeps the low 24 bits of the normal colour and sets the top byte to 0x7F: 0xFF336699
// becomes 0x7F336699.
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kDimmed = 0x7F000000;
constexpr uint32_t kDimmedText = 0x7FFFFFFF;
// Log level of the decision message.
constexpr int32_t kLogSelection = 16;
// The system buttons a running choice keeps to itself, so that their keys reach the choice.
constexpr int32_t kChoiceSystemButtons[] = {3, 17, 18};

// Indexes into select.init_colours.
enum ChoiceColour { kNormal = 0, kHover = 1 };

// The build posts 0; a decision or a cancel posts 1.
void PostChoiceEvent(AdvContext& context, int32_t param) {
  EventMessage::Slot& slot = context.events.slots[kChoiceEventSlot];
  slot.flag = 1;
  slot.param = param;
  context.events.pending = 1;
}

// Stops at item_count; the pointers are nulled, so a second call does nothing and AdvSelectShown
// turns false.
void ReleaseChoiceSprites(AdvContext& context) {
  SelectState& select = context.select;
  YelRender* render = yel::YelRenderGetActive();
  for (int32_t i = 0; i < select.item_count && i < kChoiceCount; ++i) {
    ChoiceItem& item = select.items[i];
    if (item.sprite) yel::YelSpriteRelease(render, item.sprite);
    if (item.text_sprite) yel::YelSpriteRelease(render, item.text_sprite);
    item.sprite = nullptr;
    item.text_sprite = nullptr;
  }
}

// The three come back whatever they were before the choice: a load or a reset during a choice
// rebuilds it over buttons the old one left disabled, so nothing can tell which the script itself
// had disabled.
void RestoreSystemButtons(AdvContext& context) {
  for (int32_t button : kChoiceSystemButtons) context.buttons.system_buttons[button].enabled = 1;
}

void DisableSystemButtons(AdvContext& context) {
  for (int32_t button : kChoiceSystemButtons) context.buttons.system_buttons[button].enabled = 0;
}

void Paint(const ChoiceItem& item, uint32_t colour, uint32_t text_colour) {
  if (item.sprite) yel::YelSpriteSetColor(item.sprite, colour);
  if (item.text_sprite) yel::YelSpriteSetColor(item.text_sprite, text_colour);
}

// The text is centred on the image: an image of 200x40 at (100,300) and a text of 80x20 put the
// text at (160,310). Without an image sprite its info stays zero, so the text's centre lands on
// (x,y).
void PlaceItem(ChoiceItem& item, int32_t x, int32_t y) {
  YelSpriteInfo image{}, text{};
  if (item.sprite) {
    yel::YelSpriteRectSetPos(item.sprite, 0, item.row);
    yel::YelSpriteSetPos(item.sprite, static_cast<float>(x), static_cast<float>(y), 0);
    yel::YelSpriteGetInfo(item.sprite, &image);
  }
  yel::YelSpriteGetInfo(item.text_sprite, &text);
  const int32_t text_x = x + (image.cell_width >> 1) - (text.cell_width >> 1);
  const int32_t text_y = y + (image.cell_height >> 1) - (text.cell_height >> 1);
  yel::YelSpriteSetPos(item.text_sprite, static_cast<float>(text_x), static_cast<float>(text_y), 0);
  if (item.sprite) yel::YelSpriteViewCtrl(item.sprite, 1);
  yel::YelSpriteViewCtrl(item.text_sprite, 1);
}

// Per select_item call: the arguments come off the stack; a shown item gets its sprites.
class ItemBuilder {
 public:
  explicit ItemBuilder(AdvContext& context) : context_(context) {}

  bool Add() {
    // The arguments are popped before the count check, so a rejected call still takes its six
    // arguments off the stack.
    const auto [text, label, x, y, flags, row] = PopArgs<6>(context_);
    // Every call counts, shown or not, so the sixteenth call fails.
    if (++calls_ > kMaxItemCalls) {
      AdvDebugPrint(kLogError, "[%d]select命令が多すぎます。", context_.script.pc);
      return false;
    }
    // Only shown items advance created_, so a hidden item only sets the label of the slot the next
    // shown item reuses.
    ChoiceItem& item = context_.select.items[created_];
    item.label = ButtonLabelOffset(context_, label);
    if (!(flags & kChoiceShown)) return true;
    return Create(item, static_cast<uint32_t>(text), x, y, static_cast<uint32_t>(flags), row);
  }
  int32_t created() const { return created_; }

 private:
  bool Create(ChoiceItem& item, uint32_t text, int32_t x, int32_t y, uint32_t flags, int32_t row) {
    const SelectState& select = context_.select;
    uint8_t name[33] = {};
    // Every item uses the same image, set by the select's init state.
    AdvGetFileName(context_, name, static_cast<uint32_t>(select.init_image), true);
    const int32_t priority = context_.skip.priority_base + kChoicePriorityOffset;
    // Only a missing text sprite fails the item; a null image sprite is let through, and Paint and
    // PlaceItem skip it.
    item.sprite = AdvSpriteLoadUnlocked(context_, reinterpret_cast<const char*>(name),
                                        AdvWindowWidth, AdvWindowHeight, priority);
    item.row = row;
    item.flags = flags;
    const std::string words = AdvGetStringText(context_, text, kChoiceTextBytes);
    item.text_sprite =
        yel::YelSpriteCreateText(yel::YelRenderGetActive(), words.c_str(), priority, 0xFFFFFFFF);
    if (!item.text_sprite) {
      AdvDebugPrint(kLogError, "select CreateText 失敗[%s]", words.c_str());
      return false;
    }
    if (flags & kChoiceSelectable) {
      Paint(item, select.init_colours[kNormal], 0xFFFFFFFF);
    } else {
      Paint(item, (select.init_colours[kNormal] & ~kOpaque) | kDimmed, kDimmedText);
    }
    PlaceItem(item, x, y);
    // The text is kept for the decision log and the trace below.
    std::strncpy(item.text.data(), words.c_str(), item.text.size() - 1);
    AdvDebugPrint(kLogTrace, "select[%d] %s, %d, %d", created_, item.text.data(), x, y);
    // Counted only once it succeeds, so item_count never includes the item that failed.
    ++created_;
    return true;
  }

  AdvContext& context_;
  int32_t calls_ = 0;
  int32_t created_ = 0;
};

// A running scene or history skip stops at a choice: the scene is rebuilt from a save point
// taken on this select, which then runs again without skipping.
bool CancelSkip(AdvContext& context) {
  SkipWords& skip = context.skip;
  if (skip.history_skip) {
    AdvDebugPrint(kLogError, "cancel history skip select\n pont=%x save=%x",
                  skip.history_skip_target, context.save.resume_offset);
    skip.history_skip = 0;
  } else if (skip.scene_skip) {
    // Only a scene skip calls YelEndUpdate before stopping.
    yel::YelEndUpdate();
    AdvDebugPrint(kLogTrace, "cancel scene skip select\n");
    skip.scene_skip = 0;
  } else {
    return false;
  }
  // The save point is the start of this select command, so the reload runs the select again.
  TakeSavePoint(context, context.script.pc - kCommandCallSize);
  ReloadSnapshot(context);
  return true;
}

// key_selection starts at -1, so the first Down selects item 0 and the first Up clamps to 0. With
// 3 items, Down goes 0, 1, 2, then stays at 2. Up wins when both are held, and the cursor moves to
// the item's centre only when the item has an image sprite.
void MoveKeySelection(AdvContext& context, uint32_t keys) {
  SelectState& select = context.select;
  if (keys & YEL_KEY_UP) {
    select.key_selection = select.key_selection <= 0 ? 0 : select.key_selection - 1;
  } else {
    select.key_selection = std::min(select.key_selection + 1, select.item_count - 1);
  }
  const ChoiceItem& item = select.items[select.key_selection];
  if (!item.sprite) return;
  YelSpriteInfo info{};
  yel::YelSpriteGetInfo(item.sprite, &info);
  yel::YelCursorSetPos(static_cast<int32_t>(info.x) + info.cell_width / 2,
                       static_cast<int32_t>(info.y) + info.cell_height / 2);
}

// The decision: the script goes on at the item's label (label 0 is the code's first offset).
void Decide(AdvContext& context, int32_t index) {
  SelectState& select = context.select;
  const ChoiceItem& item = select.items[index];
  // This pc replaces the rewind AdvSelectFrame made earlier in the same frame.
  context.script.pc = context.script.origin + item.label;
  AdvDebugPrint(kLogSelection, "SELECT[%s]", item.text.data());
  ReleaseChoiceSprites(context);
  context.text_window.auto_word = 0;
  if (AdvSkipState(context) == 0) AdvButtonPauseStart(context, kDecidePauseMs);
  RestoreSystemButtons(context);
  yel::YelInputClear();
  SnapshotCompress(context);
  PostChoiceEvent(context, 1);
  HistorySnapshotSave(context);
}

// The pointer over the items: 0, index + 1 for the hovered item, or that OR 0x200 once decided.
uint32_t PointerPass(AdvContext& context) {
  SelectState& select = context.select;
  const int32_t mouse_x = yel::YelInputGetMouseX(), mouse_y = yel::YelInputGetMouseY();
  uint32_t value = 0;
  for (int32_t i = 0; i < select.item_count; ++i) {
    ChoiceItem& item = select.items[i];
    // Unselectable items are never repainted here, so they keep their dimmed colours.
    if (!(item.flags & kChoiceSelectable)) continue;
    // With row_lock, the image rect shows row 0 normally and row 1 on hover, whatever the item's
    // own row.
    const int32_t row = select.row_lock ? 0 : item.row;
    if (!item.sprite || !yel::YelSpriteHit(item.sprite, mouse_x, mouse_y, 0)) {
      Paint(item, select.init_colours[kNormal], select.init_colours[kNormal]);
      if (item.sprite) yel::YelSpriteRectSetPos(item.sprite, 0, row);
      continue;
    }
    Paint(item, select.init_colours[kHover], select.init_colours[kHover]);
    yel::YelSpriteRectSetPos(item.sprite, 0, row + 1);
    // Keys are read only for a hovered item: on release in release input mode, on press otherwise.
    const uint32_t keys =
        context.buttons.input_mode ? yel::YelInputGetKeyPull() : yel::YelInputGetKeyPush();
    if (keys & kDecideKeys) {
      Decide(context, i);
      // The pass ends at the decision, so later items are not repainted this frame.
      return (static_cast<uint32_t>(i) + 1) | kChoiceDecided;
    }
    // When several items are hit, the last one's value is returned.
    value = static_cast<uint32_t>(i) + 1;
  }
  return value;
}

// Hooks run as subroutines in this same pass, so each reaches its ret before the choice goes
// on: the last one called runs first (leave, then enter or decide).
void RunHooks(AdvContext& context, uint32_t value) {
  SelectState& select = context.select;
  // The previous value sits in the low 16 bits; the shift keeps it in the high half. After 2 and
  // then 2 again, nothing is called; 0x202 after 2 calls decide and leave.
  const uint32_t before = select.reaction & 0xFFFF;
  select.reaction = (select.reaction << 16) | value;
  if (value == before) return;
  const uint32_t enter = select.hooks[0], leave = select.hooks[1], decide = select.hooks[2];
  bool called = false;
  if ((value & kChoiceDecided) && decide) {
    ButtonCallLabel(context, decide, kReturnContinue);
    called = true;
  } else if (value != 0 && !(value & kChoiceDecided) && enter) {
    ButtonCallLabel(context, enter, kReturnContinue);
    called = true;
  }
  if (before != 0 && leave) {
    ButtonCallLabel(context, leave, kReturnContinue);
    called = true;
  }
  // Clearing stop lets the called labels run in this pass, overriding the stop AdvSelectFrame set.
  if (called) context.script.stop = 0;
}

}  // namespace

int AdvSelectBuild(AdvContext& context) {
  // A cancelled skip has reloaded the scene, so nothing is built.
  if (CancelSkip(context)) return 1;
  TakeSavePoint(context, context.script.pc - kCommandCallSize);
  // The select's own argument is taken for the text window before the item calls pop theirs.
  AdvTextWindowShow(context, context.text_window, PopArg(context));
  // Sprites a failed block left behind go before the new items take their places.
  ReleaseChoiceSprites(context);
  ItemBuilder builder(context);
  const int result = SelectRunItemList(context, [&builder](AdvContext&) { return builder.Add(); });
  SelectState& select = context.select;
  if (result == 0) {
    // The sprites made so far stay until select_clear, a cancel or a reset releases them.
    select.item_count = builder.created();
    select.shown = 0;
    return 0;
  }
  // -1 means no item has a key selection yet.
  select.key_selection = -1;
  select.item_count = builder.created();
  select.shown = 1;
  // A reset reaction makes the first hover count as a change, so the enter hook runs.
  select.reaction = 0;
  PostChoiceEvent(context, 0);
  return 1;
}

int AdvSelectFrame(AdvContext& context) {
  const uint32_t keys = yel::YelInputGetKeyPush();
  // Disabled again every frame, since a load or reset may have re-enabled them.
  DisableSystemButtons(context);
  // Stepping pc back makes end_select run again next frame; under a forced skip the script moves
  // on.
  if (!ForcedSkipRunning(context)) context.script.pc -= kCommandCallSize;
  context.script.stop = 1;
  SelectState& select = context.select;
  // A choice built hidden, or hidden later, takes no input, but the script stays stopped on it.
  if (!select.shown) return 1;
  if (select.item_count == 0) {
    AdvDebugPrint(kLogError, "[%d]意味のないend_select命令が呼び出されました。", context.script.pc);
    return 1;
  }
  // An arrow key takes the whole frame; the pointer pass is skipped.
  if (keys & (YEL_KEY_UP | YEL_KEY_DOWN)) {
    MoveKeySelection(context, keys);
    return 1;
  }
  RunHooks(context, PointerPass(context));
  return 1;
}

void AdvSelectSetVisible(AdvContext& context, int32_t visible) {
  SelectState& select = context.select;
  select.shown = static_cast<uint32_t>(visible);
  for (int32_t i = 0; i < select.item_count; ++i) {
    const ChoiceItem& item = select.items[i];
    if (!visible) {
      // A hidden item gets colour 0 on both sprites; its sprites stay in view.
      Paint(item, 0, 0);
    } else if (item.flags & kChoiceSelectable) {
      Paint(item, select.init_colours[kNormal], 0xFFFFFFFF);
    } else {
      Paint(item, (select.init_colours[kNormal] & ~kOpaque) | kDimmed, kDimmedText);
    }
  }
}

void AdvSelectCancel(AdvContext& context) {
  SelectState& select = context.select;
  // Only item 0 is checked, as AdvSelectShown does; with no sprites there is nothing to cancel.
  if (!select.items[0].sprite && !select.items[0].text_sprite) return;
  ReleaseChoiceSprites(context);
  if (AdvSkipState(context) == 0) AdvButtonPauseStart(context, kDecidePauseMs);
  RestoreSystemButtons(context);
  yel::YelInputClear();
  PostChoiceEvent(context, 1);
}

// Unlike ReleaseChoiceSprites, this walks every item slot whatever item_count says, then resets
// the state, so every pointer ends up null.
void AdvSelectRelease(AdvContext& context) {
  SelectState& select = context.select;
  YelRender* render = yel::YelRenderGetActive();
  for (ChoiceItem& item : select.items) {
    if (item.sprite) yel::YelSpriteRelease(render, item.sprite);
    if (item.text_sprite) yel::YelSpriteRelease(render, item.text_sprite);
  }
  select = SelectState{};
}

bool AdvSelectShown(const AdvContext& context) {
  return context.select.items[0].sprite || context.select.items[0].text_sprite;
}

void AdvSelectSpritesRelease(AdvContext& context) {
  ReleaseChoiceSprites(context);
}

}  // namespace adv
