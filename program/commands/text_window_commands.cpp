// Command group 0x02: the rest of the message window's set-up and display: its button group, the
// cells of its base image and icons, the window alpha, the timed text, redrawing the line, the
// text modes and the visual-novel page.
#include <algorithm>
#include <array>
#include <cstring>

#include "program/commands/text_data_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"
#include "program/text/text_layout.h"
#include "program/text/text_line.h"
#include "program/text/text_reveal.h"
#include "program/text/text_window.h"
#include "program/text/timed_text.h"

namespace adv {
namespace {

// The page fields from the page name flag to the end of the page text.
void ClearPage(TextWindow& window) {
  window.page_name_flag = 0;
  window.page_line_x = window.page_end_y = 0;
  window.page_icon_x = window.page_icon_y = 0;
  window.page_text.fill(0);
}

YelInitParam GameSize() {
  YelInitParam system{};
  yel::YelGetSystemParameters(&system);
  return system;
}

}  // namespace

// The group -1 is tested before the range check because it is negative: any other value below 0,
// or kButtonGroupCount and above, is an error that returns 0 and leaves the window's group as it
// was.
int CmdTextSetBtn(AdvContext& context) {
  const int32_t group = PopArg(context);
  if (!AdvTextWindowReady(context, "text_set_btn")) return 0;
  TextWindow& window = context.text_window;
  if (group == -1) {  // the window without buttons
    window.button_group = kNoButtonGroup;
  } else if (group < 0 || group >= kButtonGroupCount) {
    AdvDebugPrint(kLogError, "text_set_btn : [%d]範囲外のボタングループです", group);
    return 0;
  } else {
    window.button_group = static_cast<uint16_t>(group);
    // Choosing a group also clears that group's lock, so a group locked earlier is usable again
    // once the window takes it.
    context.buttons.groups[group].lock = 0;
  }
  AdvDebugPrint(kLogTrace, "text_set_btn %d", group);
  return 1;
}

// a[0] picks the sprite (0 is the base image, 1 to 3 are icons[a[0] - 1], so 2 gives icons[1]),
// a[1] and a[2] are the width and height of a rect at the origin, and a[3] and a[4] are its
// offset.
int CmdTextSetRect(AdvContext& context) {
  const auto a = PopArgs<5>(context);
  if (!AdvTextWindowReady(context, "text_set_rect")) return 0;
  TextWindow& window = context.text_window;
  if (a[0] < 0 || a[0] > 3) {
    AdvDebugPrint(kLogError, "text_set_rect : invalid param");
    return 0;
  }
  const GraphicSlot* slot = a[0] == 0 ? window.base_slot : window.icons[a[0] - 1].slot;
  // A missing slot or sprite counts as done with no error, so scripts may set cells the window has
  // not loaded.
  if (!slot || !slot->sprite) return 1;
  const YelRect rect{0, 0, a[1], a[2]};
  yel::YelSpriteSetRect(slot->sprite, &rect);
  yel::YelSpriteSetOffsetRect(slot->sprite, a[3], a[4]);
  return 1;
}

int CmdTextWindowSetAlpha(AdvContext& context) {
  const auto [alpha, keep] = PopArgs<2>(context);
  if (!AdvTextWindowReady(context, "text_window_set_alpha")) return 0;
  // keep only stores the alpha in the task's settings, and only when task data exists; the base
  // image gets the alpha either way.
  if (keep && context.task_data) context.task_data->system.settings.window_alpha = alpha;
  AdvDebugPrint(kLogTrace, "text_window_set_alpha %d, %d", alpha, keep);
  GraphicSlot* base = context.text_window.base_slot;
  if (!base) {
    AdvDebugPrint(kLogError, "text_window_set_alpha : no base image");
    return 1;
  }
  // The alpha replaces the top byte and the low 24 colour bits stay: colour 0x80FF0000 with alpha
  // 0x40 becomes 0x40FF0000.
  base->colour = (base->colour & 0xFFFFFF) | static_cast<uint32_t>(alpha) << 24;
  base->offset_colour[0] = 0;
  return 1;
}

int CmdTextTimeCheckBegin(AdvContext& context) {
  const auto a = PopArgs<5>(context);
  TextWindow& window = context.text_window;
  // A second begin ends the first task: its handle would be lost with its sprite on screen.
  AdvTextTimeCheckEnd(window);
  ShownGlyphList().clear();
  // The record buffer has four bytes more than the timed text. Its last byte is zeroed so the text
  // is terminated even when the string fills the buffer, and the task gets the text from the fifth
  // byte on.
  std::array<uint8_t, kTimedTextBytes + 4> record{};
  AdvGetString(context, record.data(), record.size(), static_cast<uint32_t>(a[0]));
  record.back() = 0;
  window.time_check_task = AdvTextTimeCheckStart(
      context, reinterpret_cast<const char*>(record.data() + 4), a[1], a[2], a[3], a[4]);
  return 1;
}

int CmdTextTimeCheckEnd(AdvContext& context) {
  AdvTextTimeCheckEnd(context.text_window);
  return 1;
}

int CmdTextTimeCheckClear(AdvContext& context) {
  AdvTextTimeCheckClear(context.text_window);
  return 1;
}

int CmdTextRedraw(AdvContext& context) {
  TextWindow& window = context.text_window;
  // history.off stays 1 for the whole redraw and is set back to 0 on both return paths.
  context.history.off = 1;
  ShownGlyphList().clear();
  // With no text operand there is nothing to lay out again, so only the shown glyphs are dropped.
  if (window.text_operand == 0) {
    context.history.off = 0;
    return 1;
  }
  window.wait_time = 0;
  // Modes other than 1 lay out the name and line again from the stored operands, and mode 1, the
  // page mode, repaints the slots and draws the page text.
  if (window.text_mode != 1) {
    // The font colours are saved before the layout and put back after it, so the layout's colour
    // changes do not reach later drawing. The window also keeps them for page drawing.
    std::array<uint32_t, 2> colours{};
    yel::YelFontGetColor(&colours[0], &colours[1]);
    window.colours = colours;
    AdvTextLayoutName(context, window, window.name_operand);
    AdvTextLayoutLine(context, window, window.text_operand);
    yel::YelFontSetColor(colours[0], colours[1]);
    if (window.text_slot && window.text_slot->sprite) {
      AdvRevealApply(window.text_slot->sprite, window.reveal_map, window.laid_out_length + 64);
    }
  } else {
    window.line_kind = kLineClickWait;
    TextSlotPaint(context, window.name_slot);
    TextSlotPaint(context, window.text_slot);
    TextSlotPaint(context, window.page_slot);
    AdvDrawText(context, window.page_slot ? window.page_slot->sprite : nullptr,
                window.page_text.data(), nullptr, nullptr, window.text_width,
                GameSize().game_height, window.font_size, window.ruby_size, window.colours,
                nullptr);
  }
  // Both modes place the icons again after drawing.
  AdvTextIconPlace(context, window);
  AdvDebugPrint(kLogTrace, "text_redraw");
  context.history.off = 0;
  return 1;
}

int CmdSetTextMode(AdvContext& context) {
  const int32_t mode = PopArg(context);
  if (mode < 0 || mode > 2) {
    AdvDebugPrint(kLogError, "set_text_mode : [%d]範囲外のモードです", mode);
    return 0;
  }
  TextWindow& window = context.text_window;
  window.text_mode = mode;
  // The old page slot is freed on every mode change, so setting mode 1 twice does not keep the
  // first page sprite.
  AdvGraphicSlotFreeNow(window.page_slot);
  window.page_slot = nullptr;
  if (mode != 1) {
    window.page_rect = {};
    ClearPage(window);
    TextSlotPlace(window.name_slot, window.name_x, window.name_y);
    TextSlotPlace(window.text_slot, window.text_x, window.text_y);
  } else {
    const YelInitParam size = GameSize();
    // The page sprite covers the whole game size at page_rect[0] and page_rect[1], so
    // text_init_visualnovelmode has to set the rect before mode 1 is chosen.
    window.page_slot = AdvTextSpriteSlot(context, 6, size.game_width, size.game_height,
                                         window.page_rect[0], window.page_rect[1]);
    if (!window.page_slot) return 0;
  }
  AdvDebugPrint(kLogTrace, "set_text_mode %d", mode);
  return 1;
}

int CmdTextInitVisualNovelMode(AdvContext& context) {
  const auto a = PopArgs<4>(context);
  TextWindow& window = context.text_window;
  ClearPage(window);
  // Only the rect is stored here; the page sprite is made by set_text_mode 1.
  window.page_rect = {a[0], a[1], a[2], a[3]};
  AdvDebugPrint(kLogTrace, "text_init_visualnovelmode %d, %d, %d, %d", a[0], a[1], a[2], a[3]);
  return 1;
}

// The break goes in only when its four characters and the terminator fit: used may be at most
// kTextBytes - 5, which puts the last written byte at index kTextBytes - 1. On a fuller page the
// break is dropped without an error.
int CmdTextVnBr(AdvContext& context) {
  char* page = context.text_window.page_text.data();
  const size_t used = strnlen(page, kTextBytes - 1);
  if (used + 4 <= kTextBytes - 1) std::memcpy(page + used, "<br>", 5);
  AdvDebugPrint(kLogTrace, "text_vn_br");
  return 1;
}

}  // namespace adv
