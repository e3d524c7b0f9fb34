// The commit's half of the button display operations: a made button shows (unless the message
// window shows it with itself) and starts its waiting animation; shows, hides and toggles apply.
#include "program/buttons/button_display.h"

#include "program/animations/frame_animation.h"
#include "program/buttons/button_manager.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_records.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

constexpr uint32_t kAnimationWaiting = 4;

}  // namespace

bool AdvButtonDisplayOp(AdvContext& context, const DisplayOp& op) {
  if ((op.code >> 16) != 0x08) return false;
  ButtonRecord* record = ButtonFind(context, op.words[0], op.words[1]);
  if (!record) return true;  // released before the commit
  YelSprite* sprite = record->slot->sprite;
  switch (op.code) {
    case kCodeBtnSet:
    case kCodeBtnSetEx:
      // The message window shows its own buttons with itself.
      if (op.words[0] != context.text_window.button_group) yel::YelSpriteViewCtrl(sprite, 1);
      if (AdvAnimGetStatus(record->slot->animation_id) == kAnimationWaiting) {
        AdvAnimStart(record->slot->animation_id);
      }
      return true;
    case kCodeBtnHide:
    case kCodeBtnShow:
      yel::YelSpriteViewCtrl(sprite, op.code == kCodeBtnShow ? 1 : 0);
      return true;
    case kCodeBtnSetToggle:
      yel::YelButtonSetPos(context.buttons.groups[op.words[0]].object, sprite, op.words[2] * 3);
      return true;
    default:
      return true;
  }
}

}  // namespace adv
