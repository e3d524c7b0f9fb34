// Starting a line in the message window: the scene-skip stop at unread text, the name, the text
// (fetched, marked read, expanded, laid out, drawn and hidden for its reveal), appended text,
// and the line's time.
#include "program/text/text_window.h"

#include <algorithm>
#include <cstring>

#include "program/game/adv_context.h"
#include "program/game/game_task.h"
#include "program/layers/graphic_slots.h"
#include "program/savedata/snapshot_services.h"
#include "program/script/engine_log.h"
#include "program/script/script_names.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"
#include "program/text/text_layout.h"
#include "program/text/text_services.h"
#include "program/text/text_units.h"
#include "program/text/timed_text.h"

namespace adv {
namespace {

// The number of bytes fetched for a name record, which is also the size of the name buffers.
constexpr size_t kNameRecordBytes = 256;
// History text is cut to this many bytes plus a terminator.
constexpr size_t kHistoryTextBytes = 383;

YelSprite* SpriteOf(const GraphicSlot* slot) {
  return slot ? slot->sprite : nullptr;
}

// A "Text.dat" record: its number and its text.
struct TextRecord {
  // Filled by FetchText from the record's first 4 bytes; text() skips those 4 bytes.
  uint32_t number = 0;
  std::array<char, kTextBytes + 4> bytes{};
  const char* text() const { return bytes.data() + 4; }
};
// Fetches `size` bytes of the record and forces the last of them to 0, so text() always ends
// within that size. Names fetch only 256 bytes and the page-mode name check fetches 1024.
void FetchText(AdvContext& context, uint32_t operand, TextRecord& record, size_t size) {
  AdvGetString(context, reinterpret_cast<uint8_t*>(record.bytes.data()), size, operand);
  record.bytes[size - 1] = 0;
  std::memcpy(&record.number, record.bytes.data(), 4);
}

// Copies whole characters of `text` into `out` of `size` bytes, terminated.
void CopyWhole(char* out, size_t size, const char* text) {
  // One byte is kept back for the terminator, and the rest of `out` is zero-filled. For example,
  // with size 8 and a two-byte character at bytes 6-7, only 6 bytes are copied and bytes 6 and 7
  // are zero.
  const size_t n = WholeCharacterBytes(text, size - 1);
  std::memcpy(out, text, n);
  std::memset(out + n, 0, size - n);
}

// line_read is 1 only for a line that AdvTextMarkRead found already read.
bool ReadColoursWanted(const TextWindow& window) {
  return TextLayout().read_colour_on && window.line_read == 1;
}

// The colours the line's text is drawn in: the read-text colours for a line read before.
std::array<uint32_t, 2> LineColours(const TextWindow& window) {
  // The font colour is also set as a side effect; RestoreWindowColours undoes it under the same
  // test, so the two calls must stay paired around the drawing.
  if (!ReadColoursWanted(window)) return window.colours;
  const auto& read = TextLayout().read_colours;
  yel::YelFontSetColor(read[0], read[1]);
  return read;
}

void RestoreWindowColours(const TextWindow& window) {
  if (ReadColoursWanted(window)) yel::YelFontSetColor(window.colours[0], window.colours[1]);
}

int32_t TextSpeed(AdvContext& context) {
  return context.task_data ? context.task_data->system.settings.text_speed : 0;
}

// Writes history entry 0; nothing is recorded while history is off.
void RecordHistoryText(AdvContext& context, const char* text) {
  if (context.history.off) return;
  auto& entry = context.history.entries[0].text;
  CopyWhole(entry.data(), std::min(entry.size(), kHistoryTextBytes + 1), text);
}

// One 48-byte entry of the speaker colour table in the settings' words 12-203.
struct SpeakerColour {
  // 48 bytes are 12 words, so the 16 entries take 192 words, starting at word 12 of the reserved
  // settings.
  int32_t in_use;
  uint32_t first, second;
  int32_t name_length;
  char name[32];
};
static_assert(sizeof(SpeakerColour) == 48);
constexpr int32_t kSpeakerColourCount = 16;

}  // namespace

// Paints the whole sprite in the layout's paint colour, clearing the old text. Nothing is painted
// during a forced skip.
void TextSlotPaint(AdvContext& context, const GraphicSlot* slot) {
  if (!ForcedSkip(context) && slot && slot->sprite) {
    yel::YelSpritePaint(slot->sprite, nullptr, TextLayout().paint_colour);
  }
}

// Uses integer division: a length of 130 with a unit of 24 at 30 ms gives 5 × 30 = 150 ms. A unit
// below 1 or a negative length gives 0.
uint32_t TextTimeFor(int32_t length, int32_t unit, int32_t ms_per_character) {
  if (unit < 1 || length < 0) return 0;
  return static_cast<uint32_t>(length / unit) * static_cast<uint32_t>(ms_per_character);
}

// Stops a scene skip at unread text. A read line returns 0 and the skip goes on. For an unread
// line, the operands are pushed back and pc is moved back by 12 so the text command runs again;
// then the skip is turned off and a save point is taken and reloaded. Returns 1 when it stopped.
int AdvTextSceneSkipStop(AdvContext& context, TextWindow& window) {
  if (!context.skip.scene_skip || context.skip.scene_skip_past_unread != 0) return 0;
  TextRecord record;
  FetchText(context, window.text_operand, record, sizeof record.bytes);
  if (context.task_data &&
      TextReadFlagTest(context.task_data->system.text_read_bitmap, record.number)) {
    return 0;
  }
  const uint32_t kind = window.line_kind >> 16;
  // Only kinds 1, 2 and 8 (the upper 16 bits of line_kind) carry a time word, which is pushed
  // under the three operands.
  if (kind == 1 || kind == 2 || kind == 8) ValueStackPush(context, window.time_word);
  ValueStackPush(context, static_cast<int32_t>(window.text_operand));
  ValueStackPush(context, static_cast<int32_t>(window.name_operand));
  ValueStackPush(context, static_cast<int32_t>(window.voice_operand));
  if (!ForcedSkip(context)) context.script.pc -= 12;
  AdvDebugPrint(kLogTrace, "cancel scene skip text\n");
  context.skip.scene_skip = 0;
  TakeSavePoint(context, context.script.pc - 12);
  ReloadSnapshot(context);
  return 1;
}

// Scans the 16 entries in order; the first entry in use whose name matches exactly sets both the
// window colours and the font colour. When no entry matches, the colours are left unchanged.
void AdvTextSpeakerColor(AdvContext& context, TextWindow& window, const char* name) {
  if (!context.task_data) return;
  const auto& words = context.task_data->system.settings.reserved;
  const size_t length = std::strlen(name);
  for (int32_t i = 0; i < kSpeakerColourCount; ++i) {
    SpeakerColour entry;
    // Each entry is copied out of the settings words rather than read in place.
    std::memcpy(&entry, words.data() + i * 12, sizeof entry);
    // Names of 32 bytes or more never match, because the entry's name field is only 32 bytes.
    if (!entry.in_use || entry.name_length < 0 ||
        static_cast<size_t>(entry.name_length) != length || length >= sizeof entry.name ||
        std::memcmp(entry.name, name, length) != 0) {
      continue;
    }
    window.colours = {entry.first, entry.second};
    yel::YelFontSetColor(entry.first, entry.second);
    return;
  }
}

// Returns false when there is no operand or the name is empty. The speaker colour is looked up
// with the raw name, before a "/n" name is replaced by the player's name.
bool AdvTextGetName(AdvContext& context, TextWindow& window, uint32_t operand, char* name) {
  if (operand == kNoTextOperand) return false;
  TextRecord record;
  FetchText(context, operand, record, kNameRecordBytes);
  CopyWhole(name, kNameRecordBytes, record.text());
  if (name[0] == 0) return false;
  AdvTextSpeakerColor(context, window, name);
  if (name[0] == '/' && name[1] == 'n') {
    const PlayerNameState& player = context.player_name;
    // A negative name_length counts as 0, and one longer than the array is cut to the array size.
    const size_t length = std::min<size_t>(std::max(player.name_length, 0), player.name.size());
    std::memset(name, 0, kNameRecordBytes);
    std::memcpy(name, player.name.data(), WholeCharacterBytes(player.name.data(), length));
  }
  return true;
}

void AdvTextLayoutName(AdvContext& context, TextWindow& window, uint32_t operand) {
  TextSlotPaint(context, window.name_slot);
  window.line.name.fill(0);
  char name[kNameRecordBytes] = {};
  if (!AdvTextGetName(context, window, operand, name)) {
    // With no name, the history name entry gets an empty string with 0x81 as its second byte.
    if (!context.history.off) {
      auto& entry = context.history.entries[0].name;
      entry[0] = 0;
      entry[1] = static_cast<char>(0x81);
    }
    return;
  }
  CopyWhole(window.line.name.data(), window.line.name.size(), name);
  std::array<uint32_t, 2> colours = window.colours;
  int32_t y = 2;
  // In text mode 1 the name is drawn at y 0 and takes the read-text colours when the line's own
  // text record is flagged read; the flag is tested directly from that record's number.
  if (window.text_mode == 1) {
    y = 0;
    TextRecord record;
    FetchText(context, window.text_operand, record, 1024);
    if (TextLayout().read_colour_on && context.task_data &&
        TextReadFlagTest(context.task_data->system.text_read_bitmap, record.number)) {
      colours = TextLayout().read_colours;
      yel::YelFontSetColor(colours[0], colours[1]);
    }
  }
  int32_t x = 0;
  AdvDrawText(context, SpriteOf(window.name_slot), name, &x, &y, kNameSpriteWidth,
              kNameSpriteHeight, window.font_size, 0, colours, nullptr);
  if (colours != window.colours) yel::YelFontSetColor(window.colours[0], window.colours[1]);
  window.line_state |= 1;
  if (!context.history.off) {
    auto& entry = context.history.entries[0].name;
    CopyWhole(entry.data(), entry.size(), name);
  }
}

// Without task data the line counts as unread. A line read for the first time gets its flag set.
// In that case, when skip mode is on and skip_switch is 0, auto is cleared and an event is queued
// in slot 1.
void AdvTextMarkRead(AdvContext& context, TextWindow& window, uint32_t number) {
  if (!context.task_data) {
    window.line_read = 0;
    return;
  }
  SystemData& system = context.task_data->system;
  if (TextReadFlagTest(system.text_read_bitmap, number)) {
    window.line_read = 1;
    return;
  }
  TextReadFlagSet(system.text_read_bitmap, number);
  window.line_read = 0;
  if (system.settings.skip_switch == 0 && context.skip.skip_mode) {
    window.auto_word = 0;
    context.events.slots[1] = {1, 0};
    context.events.pending = 1;
  }
}

// Mark-read must come before LineColours, which reads line_read. The cursor and reveal head are
// reset so the line starts fresh. The reveal map is built only when the line is timed (a time word
// or a nonzero text speed); otherwise the text stays fully drawn.
void AdvTextLayoutLine(AdvContext& context, TextWindow& window, uint32_t operand) {
  TextSlotPaint(context, window.text_slot);
  AdvRevealMapReset(window.reveal_map);
  TextRecord record;
  FetchText(context, operand, record, sizeof record.bytes);
  AdvTextMarkRead(context, window, record.number);
  const std::array<uint32_t, 2> colours = LineColours(window);
  AdvTextExpand(context, window.line.text.data(), window.line.text.size(), record.text());
  window.cursor_x = 0;
  window.cursor_y = 0;
  window.reveal_head_start = 0;
  window.laid_out_length =
      AdvDrawText(context, SpriteOf(window.text_slot), window.line.text.data(), &window.cursor_x,
                  &window.cursor_y, window.text_width, window.text_height, window.font_size,
                  window.ruby_size, colours, &window.reveal_map);
  RestoreWindowColours(window);
  // Adds the 64 keys of one fade to the length used for the line's time and for the end of its
  // reveal.
  if (TextLayout().space_skip) window.laid_out_length += 64;
  if ((window.time_word != 0 || TextSpeed(context) != 0) && SpriteOf(window.text_slot)) {
    AdvRevealMapBuild(AdvSkipState(context), window.text_slot->sprite, window.reveal_map);
  }
  RecordHistoryText(context, window.line.text.data());
}

// Continues at the current cursor. reveal_head_start is the time the text already shown would have
// taken: 240 laid-out units at font size 24 and speed 40 give 10 × 40 = 400 ms, so the reveal
// resumes after it. The map is rebuilt whenever the sprite exists.
void AdvTextAppendLine(AdvContext& context, TextWindow& window, uint32_t operand) {
  TextRecord record;
  FetchText(context, operand, record, sizeof record.bytes);
  AdvTextMarkRead(context, window, record.number);
  const std::array<uint32_t, 2> colours = LineColours(window);
  std::array<char, kTextBytes> expanded{};
  AdvTextExpand(context, expanded.data(), expanded.size(), record.text());
  window.reveal_head_start =
      TextTimeFor(window.laid_out_length, window.font_size, TextSpeed(context));
  window.laid_out_length +=
      AdvDrawText(context, SpriteOf(window.text_slot), expanded.data(), &window.cursor_x,
                  &window.cursor_y, window.text_width, window.text_height, window.font_size,
                  window.ruby_size, colours, &window.reveal_map);
  RestoreWindowColours(window);
  if (SpriteOf(window.text_slot)) {
    AdvRevealMapBuild(AdvSkipState(context), window.text_slot->sprite, window.reveal_map);
  }
  // The page text keeps what fits, in whole characters.
  char* text = window.line.text.data();
  // used is at most kTextBytes - 1, so at least one byte is left for CopyWhole's terminator.
  const size_t used = strnlen(text, kTextBytes - 1);
  CopyWhole(text + used, kTextBytes - used, expanded.data());
  RecordHistoryText(context, text);
}

// The voice start names the line's voice itself: the voice of the previous line stays named
// until its hooks have ended.
void AdvTextLineVoice(AdvContext& context, TextWindow& window, uint32_t operand) {
  // Bit 2 of line_state is set only when a voice belongs to the line.
  if (AdvTextVoiceStart(context, operand, window.line.voice.data(), window.line.voice.size())) {
    window.line_state |= 2;
  }
}

// A zero time word takes the time from the length and the text speed. A negative one sets
// kLineAtOnce; its cast gives a huge wait_time, for example 4294967295 ms for -1.
void AdvTextSetTime(AdvContext& context, TextWindow& window, int32_t time_word, uint32_t now) {
  if (time_word == 0) {
    window.wait_time = TextTimeFor(window.laid_out_length, window.font_size, TextSpeed(context));
  } else {
    if (time_word < 0) window.line_kind |= kLineAtOnce;
    window.wait_time = static_cast<uint32_t>(time_word);
  }
  window.wait_start = now;
}

// Each icon's animation is released before its slot. The map and glyph lists are cleared, and then
// the window goes back to its defaults.
void AdvTextWindowRelease(AdvContext& context) {
  TextWindow& window = context.text_window;
  AdvTextTimeCheckEnd(window);
  AdvGraphicSlotFreeNow(window.base_slot);
  for (TextIcon& icon : window.icons) {
    if (icon.animation) yel::YelAnimationRelease(icon.animation);
    AdvGraphicSlotFreeNow(icon.slot);
  }
  AdvGraphicSlotFreeNow(window.name_slot);
  AdvGraphicSlotFreeNow(window.text_slot);
  AdvGraphicSlotFreeNow(window.page_slot);
  AdvRevealMapRelease(window.reveal_map);
  ShownGlyphList().clear();
  NewGlyphList().clear();
  window = TextWindow{};
}

}  // namespace adv
