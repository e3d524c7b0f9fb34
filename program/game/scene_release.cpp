#include "program/game/scene_release.h"

#include "program/actions/action_manager.h"
#include "program/animations/frame_animation.h"
#include "program/buttons/button_manager.h"
#include "program/buttons/choices.h"
#include "program/dialogs/player_name_field.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_services.h"
#include "program/sound/sound_services.h"
#include "program/sound/voice_channels.h"
#include "program/text/history_page.h"
#include "program/text/text_services.h"

namespace adv {

void AdvSceneRelease(AdvContext& context) {
  PlayerNameWindowClose(context);
  // A scene may end with its history page open: its lines and highlight are sprites too.
  AdvHistoryClose(context);
  // The action sets and animations settle into the slots of layers and buttons, and the raster
  // waves run on layer sprites: they go before what they act on.
  AdvActionReset(context);
  AdvAnimReleaseAll(context);
  AdvFxFreeAll(context);
  AdvEffectRelease(context);
  AdvSelectRelease(context);
  // The message window's buttons are a button group: the window goes first.
  AdvTextWindowRelease(context);
  AdvButtonUnloadAll(context);
  AdvLayerTableReset(context);
  AdvSeReleaseAll(context);
  AdvBgmReleaseAll(context);
  AdvVoiceReleaseAll(context);
}

}  // namespace adv
