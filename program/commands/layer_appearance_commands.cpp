// Layer appearance commands (group 3): position, rotation, scale, colour, alpha, source
// rectangle, centre, blend mode, texture filter, aspect position type, the layer shake and the
// option words of a sprite's settings. Most write the base of the slot, which the frame end hands
// to the sprite; a few call the sprite directly.
#include <iterator>

#include "program/commands/layer_targets.h"
#include "program/commands/sprite_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_records.h"
#include "program/script/command_args.h"
#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

constexpr int32_t kFilterCount = 14;
// Indexed by the set_filter argument. Filters 0 to 4 pass through unchanged, 5 to 12 send 0x105 to
// 0x805, and 13 sends -1; filter 7, for example, sends 0x305.
constexpr int32_t kFilterOptions[kFilterCount] = {
    0, 1, 2, 3, 4, 0x105, 0x205, 0x305, 0x405, 0x505, 0x605, 0x705, 0x805, -1,
};
constexpr int32_t kHexImageNumbers = 4096;  // sp_set_alpha traces larger numbers in hex
// set_aspect_position_type accepts types 0 to 4.
constexpr int32_t kAspectTypeCount = 5;

// Indexes without a check; callers must have passed the layer through AdvCheckLayer.
GraphicSlot* LayerSlot(AdvContext& context, int32_t layer) {
  return context.layers.layers[layer].slot;
}

int CmdSpSetAlpha(AdvContext& context) {
  const auto [image, alpha] = PopArgs<2>(context);
  if (GraphicSlot* slot = FindImage(image).slot) {
    // The alpha goes into the top byte and the colour bytes stay: colour 0x80112233 with alpha
    // 0x40 becomes 0x40112233. The first offset colour is cleared too.
    slot->colour = (slot->colour & 0x00FFFFFF) | static_cast<uint32_t>(alpha) << 24;
    slot->offset_colour[0] = 0;
  }
  AdvDebugPrint(kLogTrace,
                image >= kHexImageNumbers ? "sp_set_alpha  0x%x, %d" : "sp_set_alpha  %d, %d",
                image, alpha);
  return 1;
}

int CmdSpSetCenter(AdvContext& context) {
  const auto [layer, cx, cy] = PopArgs<3>(context);
  if (!CheckLayerOrAny(layer)) return 0;
  // The centre offset goes straight to the sprite rather than to the slot's base.
  if (GraphicSlot* slot = FindImage(layer).slot)
    yel::YelSpriteSetCenterOffset(slot->sprite, cx, cy);
  AdvDebugPrint(kLogTrace, "sp_set_center  %d, %d, %d", layer, cx, cy);
  return 1;
}

void ApplyFilter(AdvContext& context, LayerRecord& record, int32_t filter) {
  if (!record.slot) return;
  const int32_t option = kFilterOptions[filter];
  AdvLayerSetOption(context, record.slot->sprite, option);
  // Filter 0 resets the whole flag word (lock, shake, movie, child links go too). Only a load
  // still running keeps its mark: without it the layer's next release would not forget the load,
  // and the loaded sprite would land in whatever slot the layer holds by then.
  if (option != 0) {
    // Each non-zero option records its filter index as a flag bit: filter 3 sets bit 3 (0x8), and
    // filter 13, whose option is -1, sets bit 13.
    record.flags |= 1u << filter;
  } else {
    record.flags &= kLayerLoadPending;
  }
}

int CmdSetFilter(AdvContext& context) {
  auto [layer, filter] = PopArgs<2>(context);
  if (!CheckLayerOrAny(layer)) return 0;
  // An out-of-range filter becomes 0, which resets the flag word as ApplyFilter describes.
  if (filter < 0 || filter >= kFilterCount) filter = 0;
  if (layer == kAnyLayer) {
    // kAnyLayer applies the filter to every record; records without a slot are skipped inside
    // ApplyFilter.
    for (LayerRecord& record : context.layers.layers) ApplyFilter(context, record, filter);
  } else {
    ApplyFilter(context, context.layers.layers[layer], filter);
  }
  AdvDebugPrint(kLogTrace, "set_filter  %d, %d", layer, filter);
  return 1;
}

int CmdSpSetRectPos(AdvContext& context) {
  const auto [layer, x, y] = PopArgs<3>(context);
  if (!AdvCheckLayer(layer)) return 0;
  if (GraphicSlot* slot = LayerSlot(context, layer)) {
    slot->rect_enabled = 1;
    // The sprite moves its rectangle, and reading the rectangle back keeps the slot's copy equal
    // to the sprite's.
    yel::YelSpriteRectSetPos(slot->sprite, x, y);
    YelRect rect{};
    yel::YelSpriteGetRect(slot->sprite, &rect);
    slot->rect = {rect.left, rect.top, rect.right, rect.bottom};
  }
  AdvDebugPrint(kLogTrace, "sp_set_rect_pos %d, %d, %d", layer, x, y);
  return 1;
}

int CmdSpSetRenderMode(AdvContext& context) {
  const auto [layer, mode] = PopArgs<2>(context);
  if (!AdvCheckLayer(layer)) return 0;
  if (GraphicSlot* slot = LayerSlot(context, layer)) {
    // The script's mode is shifted by one: mode 0 reaches the sprite as 1.
    yel::YelSpriteSetRenderMode(slot->sprite, mode + 1);
  }
  return 1;
}

void SetScale(GraphicSlot& slot, int32_t x_percent, int32_t y_percent) {
  slot.offset_scale = {0, 0};
  // Percent becomes a factor: 150 gives 1.5 and 50 gives 0.5. The offset scale is zeroed so the
  // base applies alone.
  slot.scale = {static_cast<float>(x_percent) / 100.0f, static_cast<float>(y_percent) / 100.0f};
}

int CmdSpSetScale(AdvContext& context) {
  const auto [image, percent] = PopArgs<2>(context);
  if (GraphicSlot* slot = FindImage(image).slot) SetScale(*slot, percent, percent);
  AdvDebugPrint(kLogTrace, "sp_set_scale  %d, %d", image, percent);
  return 1;
}

int CmdSpSetScaleXy(AdvContext& context) {
  const auto [layer, sx, sy] = PopArgs<3>(context);
  if (!CheckLayerOrAny(layer)) return 0;
  if (GraphicSlot* slot = FindImage(layer).slot) SetScale(*slot, sx, sy);
  // The trace shows only the x percentage.
  AdvDebugPrint(kLogTrace, "sp_set_scale_xy  %d, %d", layer, sx);
  return 1;
}

int CmdSpSetRotate(AdvContext& context) {
  const auto [image, rx, ry, rz] = PopArgs<4>(context);
  if (GraphicSlot* slot = FindImage(image).slot) {
    slot->rotation = {rx, ry, rz};
    // The integer and float rotations are both set and their offsets cleared, so neither copy
    // keeps an old angle.
    slot->float_rotation = {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz)};
    slot->offset_rotation = {};
    slot->offset_float_rotation = {};
  }
  AdvDebugPrint(kLogTrace, "sp_set_rotate  %d, %d, %d, %d", image, rx, ry, rz);
  return 1;
}

int CmdSpSetRect(AdvContext& context) {
  const auto [layer, left, top, right, bottom] = PopArgs<5>(context);
  if (!AdvCheckLayer(layer)) return 0;
  if (GraphicSlot* slot = LayerSlot(context, layer)) {
    slot->rect_enabled = 1;
    slot->rect = {left, top, right, bottom};
  }
  AdvDebugPrint(kLogTrace, "sp_set_rect  %d, %d, %d, %d, %d", layer, left, top, right, bottom);
  return 1;
}

int CmdSpSetPosMove(AdvContext& context) {
  const auto [image, dx, dy, dz] = PopArgs<4>(context);
  if (GraphicSlot* slot = FindImage(image).slot) {
    const int32_t delta[] = {dx, dy, dz};
    for (int axis = 0; axis < 3; ++axis) {
      // Adds to the base position in both forms; the offsets are not touched.
      slot->position[axis] += delta[axis];
      slot->float_position[axis] += static_cast<float>(delta[axis]);
    }
  }
  AdvDebugPrint(kLogTrace, "sp_set_pos_move  %d, %d, %d, %d", image, dx, dy, dz);
  return 1;
}

int CmdSpSetColor(AdvContext& context) {
  const auto [image, rgb] = PopArgs<2>(context);
  if (GraphicSlot* slot = FindImage(image).slot) {
    // The alpha byte is kept and the argument fills the rest: 0x80112233 with 0x445566 becomes
    // 0x80445566. The first offset colour is cleared.
    slot->colour = (slot->colour & 0xFF000000) | static_cast<uint32_t>(rgb);
    slot->offset_colour[0] = 0;
  }
  AdvDebugPrint(kLogTrace, "sp_set_color  %d, 0x%08X", image, rgb);
  return 1;
}

void StopShake(LayerRecord& record) {
  // Clears the shake fields, the shake flag and the frame's shake offsets; record.slot must not be
  // null here.
  record.shake_mode = 0, record.shake_amplitude = 0, record.shake_duration = 0;
  record.shake_start = 0;
  record.flags &= ~kLayerShake;
  record.slot->frame.shake_x = 0, record.slot->frame.shake_y = 0;
}

int CmdSpSetShake(AdvContext& context) {
  const auto [layer, direction, amplitude, duration] = PopArgs<4>(context);
  if (!AdvCheckLayer(layer)) return 0;
  AdvDebugPrint(kLogTrace, "sp_set_shake %d, %d, %d, %d", layer, direction, amplitude, duration);
  LayerRecord& record = context.layers.layers[layer];
  // A layer with no slot takes no shake, and the command still succeeds.
  if (!record.slot) return 1;
  const uint32_t length = static_cast<uint32_t>(duration);
  // A duration of 0 stops a shake in progress.
  if (length == 0) {
    StopShake(record);
    return 1;
  }
  // A timed shake is an effect that skipping and the effect switch leave out; an endless one is
  // part of the scene.
  if (length != kShakeForever && (AdvSkipState(context) != 0 || !yel::YelEffectEnableIs())) {
    return 1;
  }
  record.shake_mode = static_cast<uint32_t>(direction);
  record.flags |= kLayerShake;
  // An amplitude of 0 becomes 1.
  record.shake_amplitude = amplitude != 0 ? amplitude : 1;
  record.shake_duration = length;
  // The start time comes from the platform clock and is the base for the duration.
  record.shake_start = yel::YeltimeGetTime();
  return 1;
}

int CmdSetAspectPositionType(AdvContext& context) {
  const auto [image, type] = PopArgs<2>(context);
  // The type is checked before the image is looked up; 5 or a negative type fails the command.
  if (type < 0 || type >= kAspectTypeCount) {
    AdvDebugPrint(kLogError, "graph error : 範囲外の値を指定しています。no = %d", type);
    return 0;
  }
  const int32_t index = AdvImageNoToSlot(static_cast<uint32_t>(image));
  // An image number with no slot is ignored, and the command succeeds.
  if (index < 0) return 1;
  if (GraphicSlot* slot = AdvImageNoSlot(static_cast<uint32_t>(image))) {
    slot->aspect_type = static_cast<uint32_t>(type);
  }
  AdvDebugPrint(kLogTrace, "set_aspect_position_type %d, %d", index, type);
  return 1;
}

int CmdSpSetOffsetPos(AdvContext& context) {
  const auto [image, x, y] = PopArgs<3>(context);
  const ImageTarget target = FindImage(image);
  // An image number that FindImage could not convert fails the command; a converted one with no
  // slot succeeds and changes nothing.
  if (!target.converted) return 0;
  if (GraphicSlot* slot = target.slot) {
    // Only the x and y offsets are written; the third axis is left as it is.
    slot->offset_position[0] = x, slot->offset_position[1] = y;
    slot->offset_float_position[0] = static_cast<float>(x);
    slot->offset_float_position[1] = static_cast<float>(y);
  }
  return 1;
}

// The option words of the sprite's settings: read, changed by `change`, written back.
template <typename Change>
int SetInfoOption(int32_t image, Change change) {
  // The image must pass CheckLayerOrAny and convert; either failure returns 0.
  if (!CheckLayerOrAny(image)) return 0;
  const ImageTarget target = FindImage(image);
  if (!target.converted) return 0;
  YelSpriteInfo info{};
  // When the settings cannot be read, nothing is written back and the command still succeeds.
  if (target.slot && yel::YelSpriteGetInfo(target.slot->sprite, &info)) {
    change(info);
    yel::YelSpriteSetInfo(target.slot->sprite, &info);
  }
  return 1;
}

int CmdSpSetInfoOption(AdvContext& context) {
  const auto [image, value] = PopArgs<2>(context);
  // The structured binding is copied into an init-capture, because a lambda cannot name one
  // directly before C++20.
  return SetInfoOption(image, [value = value](YelSpriteInfo& info) { info.address_mode = value; });
}

int CmdSpSetInfoOptionFloat(AdvContext& context) {
  const auto [image, a, b] = PopArgs<3>(context);
  return SetInfoOption(image, [a = a, b = b](YelSpriteInfo& info) {
    info.skew_x = static_cast<float>(a);
    info.skew_y = static_cast<float>(b);
  });
}

int CmdSpSetInfoOption4(AdvContext& context) {
  const auto [image, value] = PopArgs<2>(context);
  return SetInfoOption(image, [value = value](YelSpriteInfo& info) { info.perspective = value; });
}

// Slot numbers within group 3; sp_set_scale_xy (0x57) sits apart from sp_set_scale (0x11).
constexpr CommandSlot kLayerAppearanceSlots[] = {
    {0x06, CmdSpSetAlpha},     {0x09, CmdSpSetCenter},      {0x0C, CmdSetFilter},
    {0x0F, CmdSpSetRectPos},   {0x10, CmdSpSetRenderMode},  {0x11, CmdSpSetScale},
    {0x12, CmdSpSetRotate},    {0x18, CmdSpSetRect},        {0x19, CmdSpSetPosMove},
    {0x25, CmdSpSetColor},     {0x27, CmdSpSetShake},       {0x35, CmdSetAspectPositionType},
    {0x3E, CmdSpSetOffsetPos}, {0x4A, CmdSpSetInfoOption},  {0x55, CmdSpSetInfoOptionFloat},
    {0x57, CmdSpSetScaleXy},   {0x5A, CmdSpSetInfoOption4},
};

}  // namespace

const CommandSlotList kLayerAppearanceCommandSlots = {kLayerAppearanceSlots,
                                                      std::size(kLayerAppearanceSlots)};

}  // namespace adv
