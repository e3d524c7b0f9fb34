// What the game task and the interpreter call of text and interaction each frame, at start and
// at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace adv {

struct AdvContext;

// The click carry bytes, shared by the waits and the game task.
void TextClickCarryReset();

// The text reveal and the click wait; pops the script point when the line is done.
void AdvTextWaitUpdate(AdvContext& context);
void AdvTextWindowRelease(AdvContext& context);
// Ends a text wait of the message window (the scene reset).
void AdvTextClearWait(AdvContext& context);
// When a text wait ends (and at a scene reset): once a tip has been laid out, calls the tips end
// label and lets the begin label run again (text_tips.cpp).
void AdvTipsEndHook(AdvContext& context);
// Expands a script text (name and variable references, tags) into `out`, at most size - 1
// bytes and a terminator, cut at a character boundary.
void AdvTextExpand(AdvContext& context, char* out, size_t size, const char* text);
// The text without its tags ("<" to ">"), for the save text drawn on a save screen: at most
// size - 1 bytes and a terminator.
void AdvTextStripTags(AdvContext& context, char* out, size_t size, const char* text, int32_t width,
                      int32_t height, int32_t font_size);
// The message window's calls into voices, tips and the auto mode (the voice hooks'
// AdvVoiceMixRunEnd is in program/sound/sound_calls.h).
// With voice cut on: the voices stopped and the paused background voices resumed.
void AdvTextVoiceCut(AdvContext& context);
// Starts the line's voice; true, with its name in `name`, when one belongs to the line.
bool AdvTextVoiceStart(AdvContext& context, uint32_t voice_operand, char* name, size_t size);
// A voice channel 0-7 plays; and whether the voices can be heard.
bool AdvVoicePlaying(AdvContext& context);
bool AdvVoiceAudible(AdvContext& context);
// The name, voice and record buttons of the window's group follow the line
// (text_window_buttons.cpp).
void AdvTextSpecialButtonsUpdate(AdvContext& context, uint16_t group, bool name_shown,
                                 bool has_voice, bool voice_belongs);
bool AdvAutoModeOn(AdvContext& context);
// While a line waits: calls the tips begin label once a page holds a finished tip, then not
// again until the end hook or tips_pause clears the pause flag (text_tips.cpp).
void AdvTipsBeginHook(AdvContext& context);
bool AdvClickThrough();
// Clears what the scene reset clears of the history, waits, child links and voice hooks.
void AdvTextStateReset(AdvContext& context);

}  // namespace adv
