// The shake, the flush, the screen-wide raster wave, `effect_stop`, the per-frame step of every
// screen effect, their release and their snapshot part. The particle sets are in
// particle_effects.cpp.
#include "program/layers/screen_effects.h"

#include <algorithm>

#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/layers/layer_services.h"
#include "program/layers/layer_table.h"
#include "program/script/arithmetic.h"
#include "program/script/engine_log.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/script/value_stores.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// Only layer numbers 0 to 63 take shake offsets, since ShakeTargets walks exactly this many
// records; higher layers stay still.
constexpr int32_t kShakenLayers = 64;
// A shake time of -1 runs until effect_stop. Cast to uint32_t it becomes 0xFFFFFFFF, so the cap in
// AdvShakeUpdate never cuts an endless shake short.
constexpr int32_t kEndless = -1;
// The id given with the screen-wide wave. The mask below is the value passed whenever the platform
// calls release or query screen effects.
constexpr uint32_t kScreenFx = 0x10000000;
constexpr uint32_t kAnyScreenFx = 0x1FFFFFFF;
// Command codes for YelSetFxEffect: 1 starts the wave with a parameter block, and 2 fades it out
// over a time with no block.
constexpr int32_t kFxStart = 1;
constexpr int32_t kFxFadeOut = 2;

// Effects are treated as off when the platform has them disabled or the script is skipping. A
// timed shake and a flush then only pass, without drawing.
bool EffectsSkipped(AdvContext& context) {
  return yel::YelEffectEnableIs() == 0 || AdvSkipState(context) != 0;
}

// Releases the script point an effect holds, when it holds one.
void DropHeldPoint(AdvContext& context, uint32_t held_bit) {
  // The held bit lets each effect pop at most the one script point it pushed. Clearing it before
  // the pop means a second call for the same bit does nothing.
  ScreenEffectState& effects = context.effects;
  if (!(effects.held & held_bit)) return;
  effects.held &= ~held_bit;
  ScriptPointPop(context);
}

// A slot's shake part by direction: 0 y only, 1 x only, 2 x and y from two random values.
void ShakeSlot(GraphicSlot& slot, int32_t direction, int32_t range) {
  // Direction 2 calls ShakeOffset twice, drawing x and y independently. Any direction other than 1
  // sets y, so a value such as 3 acts like 0.
  if (direction == 1 || direction == 2) slot.frame.shake_x = ShakeOffset(range);
  if (direction != 1) slot.frame.shake_y = ShakeOffset(range);
}

// The range of the random offsets at `t` ms: twice the amplitude, falling linearly to 0 over a
// timed shake. Never below 1, so that an offset can always be drawn, also for amplitude 0.
int32_t ShakeRange(const ScreenEffectState& effects, uint32_t t) {
  // Widening to 64 bits keeps 2 x amplitude from overflowing, and the clamp turns a negative
  // amplitude into 0. Example: amplitude 10 gives range 20; at t = 250 of a 1000 ms shake, left =
  // 0.75 and the range is 15.
  const int64_t full = std::clamp<int64_t>(int64_t{2} * effects.shake_amplitude, 0, INT32_MAX);
  int32_t range = static_cast<int32_t>(full);
  const auto duration = static_cast<uint32_t>(effects.shake_duration);
  // A duration of 0 skips the fall so nothing divides by zero. AdvShakeUpdate ends such a shake on
  // its first step anyway.
  if (effects.shake_duration != kEndless && duration != 0) {
    const float left = 1.0f - static_cast<float>(t) / static_cast<float>(duration);
    range = static_cast<int32_t>(left * static_cast<float>(range));
  }
  return std::max(range, 1);
}

// Calls fn on every layer below kShakenLayers that has a slot. With skip_locked set, layers
// flagged kLayerLocked keep their current offsets.
void ShakeTargets(AdvContext& context, void (*fn)(GraphicSlot& slot, int32_t a, int32_t b),
                  int32_t a, int32_t b, bool skip_locked) {
  for (int32_t layer = 0; layer < kShakenLayers; ++layer) {
    LayerRecord& record = context.layers.layers[layer];
    if (!record.slot || (skip_locked && (record.flags & kLayerLocked))) continue;
    fn(*record.slot, a, b);
  }
}

// Runs with skip_locked false so locked layers are reset as well. It zeroes every shake field, so
// a later AdvEffectSave records no shake.
void ShakeEnd(AdvContext& context) {
  ScreenEffectState& effects = context.effects;
  auto still = [](GraphicSlot& slot, int32_t, int32_t) {
    slot.frame.shake_x = slot.frame.shake_y = 0;
  };
  ShakeTargets(context, still, 0, 0, false);
  GraphicSlot* window = context.text_window.base_slot;
  // Bit 0 of the targets brings the text window's base slot into the shake.
  if (window && (effects.shake_targets & 1)) still(*window, 0, 0);
  DropHeldPoint(context, kHeldShake);
  effects.shake_state = kEffectNone;
  effects.shake_start = 0;
  effects.shake_duration = 0;
  effects.shake_direction = effects.shake_amplitude = effects.shake_time = 0;
  effects.shake_targets = 0;
}

}  // namespace

// The arguments are recorded before the skip check. A timed shake under skip returns at once
// without running, while an endless one (time -1) always starts.
int ScreenShakeStart(AdvContext& context, int32_t direction, int32_t amplitude, int32_t time,
                     int32_t targets) {
  ScreenEffectState& effects = context.effects;
  effects.shake_direction = direction;
  effects.shake_amplitude = amplitude;
  effects.shake_time = time;
  effects.shake_targets = targets;
  if (time != kEndless && EffectsSkipped(context)) {
    AdvDebugPrint(kLogTrace, "shake off");
    return 1;
  }
  effects.shake_start = yel::YeltimeGetTime();
  effects.shake_duration = time;
  effects.shake_state = kEffectRunning;
  effects.active |= kEffectShake;
  // Only a timed shake holds a script point and stops the script; an endless one lets the script
  // go on.
  if (time != kEndless) {
    // Starting over a running timed shake pops its old point first, so the shake never holds two.
    DropHeldPoint(context, kHeldShake);
    effects.held |= kHeldShake;
    ScriptPointPush(context);
    context.script.stop = 1;
  }
  AdvDebugPrint(kLogTrace, "shake %d, %d, %d, %d", direction, amplitude, time, targets);
  return 1;
}

// When skipped, the script still stops once but no plane is drawn or held. Each channel keeps its
// low byte: red 255, green 128, blue 0 gives 0xFFFF8000, and 256 would become 0.
int ScreenFlushStart(AdvContext& context, int32_t red, int32_t green, int32_t blue, int32_t time) {
  if (EffectsSkipped(context)) {
    AdvDebugPrint(kLogTrace, "flush off");
    context.script.stop = 1;
    return 1;
  }
  ScreenEffectState& effects = context.effects;
  const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(red) & 0xFF) << 16 |
                          (static_cast<uint32_t>(green) & 0xFF) << 8 |
                          (static_cast<uint32_t>(blue) & 0xFF);
  YelRender* render = yel::YelRenderGetActive();
  // A new flush replaces the plane of one still showing.
  if (effects.flush_sprite) yel::YelSpriteRelease(render, effects.flush_sprite);
  // Priority 0 lies in front of every other sprite.
  effects.flush_sprite = yel::YelSpriteCreate(render, AdvWindowWidth, AdvWindowHeight, 0);
  // When the sprite cannot be created, the timer and the script hold are still set up below.
  if (effects.flush_sprite) {
    yel::YelSpriteViewCtrl(effects.flush_sprite, 1);
    yel::YelSpritePaint(effects.flush_sprite, nullptr, colour);
  }
  effects.flush_time = static_cast<uint32_t>(time);
  effects.flush_start = yel::YeltimeGetTime();
  effects.flush_state = 1;
  DropHeldPoint(context, kHeldFlush);
  effects.active |= kEffectFlush;
  effects.held |= kHeldFlush;
  ScriptPointPush(context);
  AdvDebugPrint(kLogTrace, "flush 0x%06X", colour);
  context.script.stop = 1;
  return 1;
}

// The priority is worked out in 64 bits: for example, base 100 and layer 5 give 95 +
// kLayerPriorityOffset. Amplitudes are percentages, so b = 150 becomes 1.5f.
int ScreenRasterStart(AdvContext& context, int32_t layer, int32_t b, int32_t c, int32_t d) {
  ScreenEffectState& effects = context.effects;
  // The platform keeps one screen-wide wave: a new start replaces the one that runs, so that
  // what runs is always what the record (and so a snapshot) says.
  if (effects.active & kEffectRaster) yel::YelReleaseFxEffect(nullptr, kAnyScreenFx);
  effects.raster_args = {layer, b, c, d};
  effects.raster_state = kEffectRunning;
  effects.active |= kEffectRaster;
  const int64_t priority = int64_t{context.skip.priority_base} - layer + kLayerPriorityOffset;
  ScreenRasterBlock& block = effects.raster_block;
  block.priority = arithmetic::Held(priority);
  block.param.period = static_cast<uint32_t>(d);
  block.param.amplitude_x = static_cast<float>(static_cast<uint32_t>(b)) * 0.01f;
  block.param.amplitude_y = static_cast<float>(static_cast<uint32_t>(c)) * 0.01f;
  // The block lives in context.effects, and ScreenEffectStop passes the same address for the
  // fade-out.
  yel::YelSetFxEffect(&block.priority, kScreenFx, kFxStart, static_cast<uint32_t>(d), &block.param);
  AdvDebugPrint(kLogTrace, "raster %d, %d, %d, %d", layer, b, c, d);
  context.script.stop = 1;
  return 1;
}

// Under skip, the time is forced to 0, so every stopped effect ends on its next step.
int ScreenEffectStop(AdvContext& context, int32_t mask, int32_t time) {
  if (AdvSkipState(context) != 0) {
    time = 0;
    AdvDebugPrint(kLogTrace, "effect_stop skip");
  } else {
    AdvDebugPrint(kLogTrace, "effect_stop %d, %d", mask, time);
  }
  ScreenEffectState& effects = context.effects;
  const uint32_t now = yel::YeltimeGetTime();
  if (mask & kEffectShake) {
    // The flush plane stays for its time; only its hold on the script ends.
    DropHeldPoint(context, kHeldFlush);
    if (effects.shake_state == kEffectRunning) {
      effects.shake_state = kEffectStopping;
      // Restarting the clock with the stop time makes ShakeRange fall from the full range to 1
      // over `time` ms. With time 0, the next step ends the shake.
      effects.shake_start = now;
      effects.shake_duration = time;
      DropHeldPoint(context, kHeldShake);
    }
  }
  // Only running particle sets move to stopping, and each records when and how long its stop
  // lasts. A null pointer skips a set the mask leaves out.
  for (ParticleTail* tail : {mask & kEffectSnow ? &effects.snow.tail : nullptr,
                             mask & kEffectSakura ? &effects.sakura.tail : nullptr}) {
    if (!tail || tail->state != kEffectRunning) continue;
    tail->state = kEffectStopping;
    tail->stop_start = now;
    tail->stop_duration = static_cast<uint32_t>(time);
  }
  // The entry stays active while fading; ScreenEffectsStep frees it once the platform reports no
  // screen effect left.
  if ((mask & kEffectRaster) && effects.raster_state == kEffectRunning) {
    effects.raster_state = kEffectStopping;
    yel::YelSetFxEffect(&effects.raster_block.priority, kScreenFx, kFxFadeOut,
                        static_cast<uint32_t>(time), nullptr);
  }
  return 1;
}

// Returns true when the shake has ended. The unsigned difference survives a clock wrap, and t is
// capped at the duration, which for an endless shake is 0xFFFFFFFF.
bool AdvShakeUpdate(AdvContext& context, uint32_t now) {
  ScreenEffectState& effects = context.effects;
  const auto duration = static_cast<uint32_t>(effects.shake_duration);
  const uint32_t t = std::min(now - effects.shake_start, duration);
  const int32_t range = ShakeRange(effects, t);
  if (effects.shake_duration != kEndless &&
      (duration == 0 || t >= duration || AdvSkipState(context) != 0)) {
    ShakeEnd(context);
    return true;
  }
  const int32_t direction = effects.shake_direction;
  GraphicSlot* window = context.text_window.base_slot;
  if (window && (effects.shake_targets & 1)) ShakeSlot(*window, direction, range);
  // Without bit 1, each layer draws its own random offsets; with it, all layers move together.
  if (!(effects.shake_targets & 2)) {
    ShakeTargets(context, ShakeSlot, direction, range, true);
    return false;
  }
  // One offset for every layer.
  GraphicSlot shared;
  ShakeSlot(shared, direction, range);
  auto same = [](GraphicSlot& slot, int32_t x, int32_t y) {
    slot.frame.shake_x = x;
    slot.frame.shake_y = y;
  };
  ShakeTargets(context, same, shared.frame.shake_x, shared.frame.shake_y, true);
  return false;
}

// True once flush_time ms have passed. Unsigned subtraction keeps this right across a clock wrap.
bool AdvFlushUpdate(AdvContext& context, uint32_t now) {
  ScreenEffectState& effects = context.effects;
  if (now - effects.flush_start < effects.flush_time) return false;
  yel::YelSpriteRelease(yel::YelRenderGetActive(), effects.flush_sprite);
  effects.flush_sprite = nullptr;
  effects.flush_state = effects.flush_start = effects.flush_time = 0;
  DropHeldPoint(context, kHeldFlush);
  return true;
}

// Releases every screen effect, then returns 1 if the platform reports none left, else 0.
int AdvFxEffectIdle() {
  yel::YelReleaseFxEffect(nullptr, kAnyScreenFx);
  return yel::YelGetFxEffectState(nullptr, kAnyScreenFx) == 0 ? 1 : 0;
}

// Steps shake, flush, snow, sakura and raster in that order. Only a flush that ends this frame
// returns true, and it skips the remaining steps until the next call.
bool ScreenEffectsStep(AdvContext& context, uint32_t now) {
  ScreenEffectState& effects = context.effects;
  if ((effects.active & kEffectShake) && AdvShakeUpdate(context, now)) {
    effects.active &= ~kEffectShake;
  }
  if ((effects.active & kEffectFlush) && AdvFlushUpdate(context, now)) {
    effects.active &= ~kEffectFlush;
    return true;
  }
  if ((effects.active & kEffectSnow) && AdvSnowUpdate(context, now)) {
    effects.active &= ~kEffectSnow;
  }
  if ((effects.active & kEffectSakura) && AdvSakuraUpdate(context, now)) {
    effects.active &= ~kEffectSakura;
  }
  // A stopping wave keeps its bit until the platform's state reads 0. Only then is it released, so
  // a fade is never cut short.
  if ((effects.active & kEffectRaster) && effects.raster_state == kEffectStopping &&
      yel::YelGetFxEffectState(nullptr, kAnyScreenFx) == 0) {
    yel::YelReleaseFxEffect(nullptr, kAnyScreenFx);
    effects.raster_state = kEffectNone;
    effects.active &= ~kEffectRaster;
  }
  return false;
}

bool AdvEffectUpdate(AdvContext& context) {
  return ScreenEffectsStep(context, yel::YeltimeGetTime());
}

// Releases the particle sets, the flush plane, the wave and a held script point. It then resets
// every field, active and held included.
void AdvEffectRelease(AdvContext& context) {
  ScreenEffectState& effects = context.effects;
  SnowRelease(context);
  SakuraRelease(context);
  if (effects.flush_sprite) yel::YelSpriteRelease(yel::YelRenderGetActive(), effects.flush_sprite);
  if (effects.active & kEffectRaster) yel::YelReleaseFxEffect(nullptr, kAnyScreenFx);
  if (effects.held != 0) ScriptPointPop(context);
  effects = ScreenEffectState{};
}

// Only running effects are saved, so effects in their stop phase are not restored. Parts 0 to 3
// hold shake, snow, sakura and raster.
EffectSnapshot AdvEffectSave(const AdvContext& context) {
  const ScreenEffectState& e = context.effects;
  EffectSnapshot saved;
  if (e.shake_state == kEffectRunning) {
    saved.flags |= kEffectShake;
    saved.parts[0] = {e.shake_direction, e.shake_amplitude, e.shake_time, e.shake_targets};
  }
  const ParticleTail* tails[] = {&e.snow.tail, &e.sakura.tail};
  const uint32_t bits[] = {kEffectSnow, kEffectSakura};
  for (int i = 0; i < 2; ++i) {
    if (tails[i]->state != kEffectRunning) continue;
    saved.flags |= bits[i];
    saved.parts[1 + i] = {tails[i]->file, tails[i]->placement, tails[i]->count, tails[i]->drift};
  }
  if (e.raster_state == kEffectRunning) {
    saved.flags |= kEffectRaster;
    saved.parts[3] = e.raster_args;
  }
  return saved;
}

// Restores by calling the same starts the script uses, so the skip rules apply again. A timed
// shake stops the script once more, as does a restored wave.
void AdvEffectLoad(AdvContext& context, const EffectSnapshot& saved) {
  if (saved.flags & kEffectShake) {
    const std::array<int32_t, 4>& part = saved.parts[0];
    ScreenShakeStart(context, part[0], part[1], part[2], part[3]);
  }
  // The particle parts keep count before drift; the starts take drift first.
  using ParticleStart = int (*)(AdvContext&, int32_t, int32_t, int32_t, int32_t);
  const uint32_t bits[] = {kEffectSnow, kEffectSakura};
  const ParticleStart starts[] = {ScreenSnowStart, ScreenSakuraStart};
  for (int i = 0; i < 2; ++i) {
    if (!(saved.flags & bits[i])) continue;
    const std::array<int32_t, 4>& part = saved.parts[1 + i];
    // Index 3 (drift) is passed before index 2 (count), matching the order the start functions
    // take.
    starts[i](context, part[0], part[1], part[3], part[2]);
  }
  if (saved.flags & kEffectRaster) {
    const std::array<int32_t, 4>& part = saved.parts[3];
    ScreenRasterStart(context, part[0], part[1], part[2], part[3]);
  }
}

}  // namespace adv
