// The player-name commands of group 0x12: the entry field over the game (begin, update, check,
// reset, end), the name set directly, and its queries. The field is created, placed and
// destroyed on the UI thread through YelAttachProcess; its picture and its text belong to the
// script's thread.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>
#include <string>

#include "os/encoding.h"
#include "program/commands/extra_commands.h"
#include "program/dialogs/modal_dialog.h"
#include "program/dialogs/player_name_field.h"
#include "program/game/adv_context.h"
#include "program/script/arithmetic.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/script/text_arguments.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// Length limit for resolving the name text argument.
constexpr size_t kNameTextBuffer = 260;

// Shows the overflow warning on the UI thread, carrying the name of the command that refused its
// text.
void BufferOverBox(const char* command) {
  ShowBoxOnUiThread(os::Sjis("バッファオーバー"), command, os::BoxButtons::kOk,
                    os::BoxIcon::kWarning);
}

// The length is clamped to 0..32 so a stray name_length never reads past the 32-byte array: a
// length of 40 reads 32 bytes, and -3 reads none.
std::string StoredName(const PlayerNameState& block) {
  const size_t length = static_cast<size_t>(std::clamp<int32_t>(block.name_length, 0, 32));
  return std::string(block.name.data(), length);
}

// The name and its length together, so the two never disagree; the rest of the field is zero.
void StoreName(PlayerNameState& block, std::string_view text) {
  // WholeCharacterPrefix keeps at most kPlayerNameBytes of the text.
  const size_t length = WholeCharacterPrefix(text, kPlayerNameBytes);
  block.name.fill(0);
  std::memcpy(block.name.data(), text.data(), length);
  block.name_length = static_cast<int32_t>(length);
}

// The result is the changed flag that the last accepted check set.
int CmdIsPlayername(AdvContext& context) {
  SetCommandResult(context, context.player_name.changed);
  AdvDebugPrint(kLogTrace, "[%d]is_playername", context.player_name.changed);
  return 1;
}

// The window is created here and kept in block.window. The game and client geometry start out
// equal, and the width and height are at least 1.
void OpenField(AdvContext& context, const std::string& text, int32_t limit,
               const std::array<int32_t, 5>& rect) {
  PlayerNameState& block = context.player_name;
  // The typed name never grows past the script's limit or the stored name's 32 bytes.
  const size_t capacity = limit > 0 ? std::min<size_t>(2 * static_cast<size_t>(limit), 32) : 32;
  auto* window = new PlayerNameWindow(capacity);
  block.window = window;
  window->window_mode = yel::YelCheckWindowMode();
  window->client_width = AdvWindowWidth;
  window->client_height = AdvWindowHeight;
  window->game_x = window->client_x = rect[0];
  window->game_y = window->client_y = rect[1];
  window->game_width = window->client_w = std::max(rect[2], 1);
  window->game_height = window->client_h = std::max(rect[3], 1);
  window->game_font_height = window->client_font_height = rect[4];
  // The layout runs before the text is set, so the field already has its geometry.
  PlayerNameWindowLayout(block);
  window->field.SetText(text);
}

// The steps run in this order: the length check, closing any open field, the byte limit, the
// stored name, building the window, creating it on the UI thread, catching up, and only then
// checking for its picture.
int CmdPlayerNameSetBegin(AdvContext& context) {
  const auto [text_ref, limit, x, y, width, height, font_height] = PopArgs<7>(context);
  const std::string text =
      AdvGetStringText(context, static_cast<uint32_t>(text_ref), kNameTextBuffer);
  // Text longer than a name can hold shows the warning and returns 0, and nothing is changed.
  if (text.size() > kPlayerNameBytes) {
    BufferOverBox("player_name_set_begin");
    return 0;
  }
  // A second begin replaces the open field rather than leaving it behind.
  PlayerNameWindowClose(context);
  PlayerNameState& block = context.player_name;
  // Two bytes a character; a limit beyond any name is held, not wrapped round to a negative one.
  block.byte_limit = arithmetic::Held(int64_t{2} * limit);
  // The stored name is cut to the byte limit, clamped to 0..32; a limit of 3 keeps at most 6
  // bytes. The field itself still shows the whole text.
  StoreName(block, std::string_view(text).substr(
                       0, static_cast<size_t>(std::clamp<int32_t>(block.byte_limit, 0, 32))));
  OpenField(context, text, limit, {x, y, width, height, font_height});
  // The block's address travels as an integer to PlayerNameWindowCreate, which runs on the UI
  // thread.
  yel::YelAttachProcess(PlayerNameWindowCreate, reinterpret_cast<uintptr_t>(&block));
  AdvDebugPrint(kLogTrace, "player_name_set_begin %s, %d, %d, %d, %d, %d, %d", text.c_str(), limit,
                x, y, width, height, font_height);
  PlayerNameFieldCatchUp(context);
  // A field without a picture shows an error box but is still marked open below.
  if (!NameWindow(block)->sprite) {
    ShowBoxOnUiThread(os::Sjis("名前変更に失敗"), os::Sjis("エラー"), os::BoxButtons::kOk,
                      os::BoxIcon::kWarning);
  }
  NameWindow(block)->state = kNameFieldOpen;
  return 1;
}

// Without a window nothing happens and the command still returns 1. The field is closed whether or
// not a check accepted it; typing that was never accepted is dropped.
int CmdPlayerNameSetEnd(AdvContext& context) {
  PlayerNameState& block = context.player_name;
  PlayerNameWindow* window = NameWindow(block);
  if (!window) {
    AdvDebugPrint(kLogTrace, "player_name_set_end not run");
    return 1;
  }
  // An accepted field takes no more typing, so what is stored is the text the check accepted.
  if (window->state == kNameFieldAccepted) StoreName(block, window->field.text());
  PlayerNameWindowClose(context);
  AdvDebugPrint(kLogTrace, "player_name_set_end");
  return 1;
}

int CmdPlayerNameSetCheck(AdvContext& context) {
  PlayerNameState& block = context.player_name;
  PlayerNameWindow* window = NameWindow(block);
  // Only an open field is checked; one that was already accepted or was never opened gives result
  // 0.
  if (!window || window->state != kNameFieldOpen) {
    SetCommandResult(context, 0);
    AdvDebugPrint(kLogTrace, "player_name_set_check not run");
    return 1;
  }
  PlayerNameFieldCatchUp(context);
  const std::string text = window->field.text();
  int32_t result = 0;
  // A rejected name puts the stored name back into the field and redraws it. The result stays 0
  // and the field stays open for more typing.
  if (NameHasSingleByteChar(text) || !NameHasVisibleChar(text)) {
    window->field.SetText(StoredName(block));
    window->picture_stale = true;
    PlayerNameFieldCatchUp(context);
  } else {
    // The comparison is with the stored name, which does not take the new text until set_end.
    block.changed = text != StoredName(block) ? 1 : 0;
    window->state = kNameFieldAccepted;
    result = 1;
  }
  SetCommandResult(context, result);
  AdvDebugPrint(kLogTrace, "[%d]player_name_set_check", result);
  return 1;
}

int CmdPlayerNameUpdate(AdvContext& context) {
  PlayerNameState& block = context.player_name;
  PlayerNameWindow* window = NameWindow(block);
  if (!window || window->state != kNameFieldOpen) return 1;
  PlayerNameFieldCatchUp(context);
  // The window is moved on the UI thread only when the layout reports that its placement changed.
  if (PlayerNameWindowLayout(block)) {
    yel::YelAttachProcess(PlayerNameWindowPlace, reinterpret_cast<uintptr_t>(&block));
  }
  return 1;
}

int CmdPlayerNameReset(AdvContext& context) {
  PlayerNameWindow* window = NameWindow(context.player_name);
  if (!window || window->state != kNameFieldOpen) {
    AdvDebugPrint(kLogTrace, "player_name_reset not run");
    return 1;
  }
  PlayerNameFieldCatchUp(context);
  // Typing is thrown away in favour of the stored name, and the picture is redrawn through the
  // second catch-up.
  window->field.SetText(StoredName(context.player_name));
  window->picture_stale = true;
  PlayerNameFieldCatchUp(context);
  AdvDebugPrint(kLogTrace, "player_name_reset");
  return 1;
}

// The name is set without any field. The byte limit then becomes the length just stored.
int CmdPlayerNameSetDirect(AdvContext& context) {
  const std::string text =
      AdvGetStringText(context, static_cast<uint32_t>(PopArg(context)), kNameTextBuffer);
  if (text.size() > kPlayerNameBytes) {
    BufferOverBox("player_name_set_direct");
    return 0;
  }
  PlayerNameState& block = context.player_name;
  StoreName(block, text);
  block.byte_limit = block.name_length;
  AdvDebugPrint(kLogTrace, "player_name_set_direct %s", StoredName(block).c_str());
  return 1;
}

int CmdPlayerNameGetStr(AdvContext& context) {
  const std::span<char> slot =
      StringVariableFor(context, static_cast<uint32_t>(PopArg(context)), "player_name_get_str");
  if (slot.empty()) {
    SetCommandResult(context, -1);
    return 1;
  }
  const std::array<char, 32>& name = context.player_name.name;
  // The name is read up to its first zero byte within the 32-byte array, not up to name_length.
  // The result is -1 when there is no variable and 0 otherwise.
  StoreStringVariable(slot, std::string_view(name.data(), strnlen(name.data(), name.size())));
  SetCommandResult(context, 0);
  return 1;
}

constexpr CommandSlot kPlayerNameSlots[] = {
    {0x02, CmdIsPlayername},        {0x16, CmdPlayerNameSetBegin}, {0x17, CmdPlayerNameSetEnd},
    {0x18, CmdPlayerNameSetCheck},  {0x19, CmdPlayerNameUpdate},   {0x1A, CmdPlayerNameReset},
    {0x1B, CmdPlayerNameSetDirect}, {0xA4, CmdPlayerNameGetStr},
};

}  // namespace

const CommandSlotList kPlayerNameCommandSlots = {kPlayerNameSlots, std::size(kPlayerNameSlots)};

}  // namespace adv
