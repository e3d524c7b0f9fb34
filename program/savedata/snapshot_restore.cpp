// Applying a decoded snapshot image to the game, block by block in image order. The image was
// checked whole before the scene was reset, so nothing here can meet a bad count or length.
#include "program/actions/action_snapshot.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_snapshot.h"
#include "program/layers/raster_effects.h"
#include "program/layers/screen_effects.h"
#include "program/savedata/snapshot_image.h"
#include "program/script/script_run.h"
#include "program/sound/background_voices.h"
#include "program/sound/sound_services.h"
#include "program/startup/yel_import.h"
#include "program/text/text_services.h"
#include "program/text/text_snapshot.h"

namespace adv {
namespace {

void ApplyHead(SaveState& save, SnapshotImage& image) {
  save.title = image.title;
  save.save_text = image.save_text;
  save.save_text.back() = 0;
  save.mosaic = image.mosaic;
  save.resume_offset = image.resume_offset;
  save.load_after = image.load_after;
  // The thumbnail takes the size the image recorded, with its own pixels.
  save.thumbnail_width = image.thumbnail_width;
  save.thumbnail_height = image.thumbnail_height;
  save.capture = image.capture;
  save.thumbnail.swap(image.thumbnail);
}

// A raster effect whose parameters were saved starts again as its command starts it.
void RestartFx(AdvContext& context, const SnapshotImage& image) {
  for (const FxEntry& entry : image.fx) {
    if (entry.kind != 1 || entry.b != 0) continue;
    RasterEffectStartOnLayer(context, entry.a, entry.args[0], entry.args[1], entry.args[2]);
  }
}

// Records come back with tag 0, the most recent at the front.
void ApplyReturnList(AdvContext& context, const SnapshotImage& image) {
  for (uint32_t offset : image.return_offsets) {
    PushDataEntry(context, kListReturnPoint, offset, kReturnContinue);
  }
}

}  // namespace

void ApplySnapshot(AdvContext& context, SnapshotImage& image) {
  ApplyHead(context.save, image);
  AdvValuesLoad(context, image.values);
  AdvButtonLoad(context, image.buttons);
  context.select.init_image = image.select_image;
  context.select.init_colours = image.select_colours;
  context.select.hooks = image.select_hooks;
  context.thread = image.thread;
  AdvGraphicLoad(context, image.layers);
  // A timed shake holds the script at the point it resumes from.
  context.script.pc = image.resume_offset;
  AdvEffectLoad(context, image.effects);
  RestartFx(context, image);
  AdvBgmLoad(context, image.bgm);
  AdvSeLoad(context, image.sound_effects);
  AdvBgvLoad(context, image.autopan, image.bgv);
  context.history.count = image.history_count;
  context.history.entries = image.history;
  AdvTextLoad(context, image.text_window);
  yel::YelUpdateTime();
  AdvActionLoad(context, image.actions, yel::YeltimeGetTime());
  ApplyReturnList(context, image);
  context.script.pc = image.resume_offset;
}

}  // namespace adv
