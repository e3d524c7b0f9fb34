/*
 * Answers a message box from the first source that can give an answer: an installed hook, then the
 * next usable word in OS_MESSAGEBOX_ANSWERS, then an SDL box when a display seems present. When
 * none of these answers, it returns the answer that cancels the given buttons and reports it on
 * stderr. Scripted answers are reported the same way. The hook and the scripted list are shared
 * state under one mutex, and the SDL box is shown after that lock is released. The three
 * conversion functions at the end map numeric type and answer codes to and from these enums.
 */
#include "os/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace os {
namespace {

std::mutex g_message_box_mutex;  // guards g_hook and g_scripted
MessageBoxHook g_hook;
// The environment variable is parsed once, on the first call that reaches ScriptedAnswer, so later
// changes to it are not seen.
bool g_scripted_loaded = false;
std::vector<std::string> g_scripted;
// Index of the next scripted item. It moves past every item taken, including words that match no
// answer, and it is never reset.
size_t g_scripted_next = 0;

// The answer that stands for a box nobody answered. Where ShowSdlBox gives a button the Escape
// flag, this is that button.
BoxAnswer CancellingAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk:
      return BoxAnswer::kOk;
    case BoxButtons::kOkCancel:
      return BoxAnswer::kCancel;
    case BoxButtons::kYesNo:
      return BoxAnswer::kNo;
    case BoxButtons::kYesNoCancel:
      return BoxAnswer::kCancel;
    case BoxButtons::kAbortRetryIgnore:
      return BoxAnswer::kAbort;  // the box has no Cancel
    case BoxButtons::kRetryCancel:
      return BoxAnswer::kCancel;
    case BoxButtons::kCancelTryContinue:
      return BoxAnswer::kCancel;
  }
  // A value outside the enumerators counts as Cancel.
  return BoxAnswer::kCancel;
}

// These words are used both in the stderr report and as the spellings OS_MESSAGEBOX_ANSWERS
// accepts, so renaming one changes both.
const char* AnswerName(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::kOk:
      return "ok";
    case BoxAnswer::kCancel:
      return "cancel";
    case BoxAnswer::kYes:
      return "yes";
    case BoxAnswer::kNo:
      return "no";
    case BoxAnswer::kAbort:
      return "abort";
    case BoxAnswer::kRetry:
      return "retry";
    case BoxAnswer::kIgnore:
      return "ignore";
    case BoxAnswer::kTryAgain:
      return "tryagain";
    case BoxAnswer::kContinue:
      return "continue";
  }
  return "cancel";
}

// The next answer from OS_MESSAGEBOX_ANSWERS, if one is left.
bool ScriptedAnswer(BoxAnswer& answer) {
  if (!g_scripted_loaded) {
    g_scripted_loaded = true;
    if (const char* env = std::getenv("OS_MESSAGEBOX_ANSWERS")) {
      // Splits on commas with no trimming. "yes,,cancel" gives the items "yes", "" and "cancel",
      // and " no" would match nothing.
      std::stringstream list(env);
      for (std::string item; std::getline(list, item, ',');) g_scripted.push_back(item);
    }
  }
  if (g_scripted_next >= g_scripted.size()) return false;
  const std::string& word = g_scripted[g_scripted_next++];
  for (BoxAnswer candidate :
       {BoxAnswer::kOk, BoxAnswer::kCancel, BoxAnswer::kYes, BoxAnswer::kNo, BoxAnswer::kAbort,
        BoxAnswer::kRetry, BoxAnswer::kIgnore, BoxAnswer::kTryAgain, BoxAnswer::kContinue}) {
    // The match is exact and case-sensitive.
    if (word == AnswerName(candidate)) {
      answer = candidate;
      return true;
    }
  }
  // An unknown word still uses up its turn and leaves `answer` untouched, so the caller goes on to
  // the SDL box.
  return false;
}

}  // namespace

// Only the environment is checked. Offscreen and dummy drivers count as no display, and otherwise
// DISPLAY or WAYLAND_DISPLAY just has to be set.
bool DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    return false;
  }
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

namespace {

// Prints, for example, "[message box] Caption: text -> cancel", and flushes so the line appears
// even if the process ends soon after.
void Report(const std::string& text, const std::string& caption, BoxAnswer answer) {
  std::fprintf(stderr, "[message box] %s: %s -> %s\n", caption.c_str(), text.c_str(),
               AnswerName(answer));
  std::fflush(stderr);
}

// kQuestion, kInformation and kNone all get the information icon.
Uint32 SdlIconFlags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kError:
      return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::kWarning:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// Each button id is the BoxAnswer value cast to int, so the id SDL reports casts straight back. It
// returns false when SDL fails or no button id comes back (pressed stays below zero).
bool ShowSdlBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon icon, BoxAnswer& answer) {
  std::vector<SDL_MessageBoxButtonData> data;
  auto add = [&](BoxAnswer a, const char* label, Uint32 flags) {
    data.push_back({flags, static_cast<int>(a), label});
  };
  // These flags choose the buttons Enter and Escape press. The single OK button takes both.
  const Uint32 kReturn = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (buttons) {
    case BoxButtons::kOk:
      add(BoxAnswer::kOk, "OK", kReturn | kEscape);
      break;
    case BoxButtons::kOkCancel:
      add(BoxAnswer::kOk, "OK", kReturn);
      add(BoxAnswer::kCancel, "Cancel", kEscape);
      break;
    case BoxButtons::kYesNo:
      add(BoxAnswer::kYes, "Yes", kReturn);
      add(BoxAnswer::kNo, "No", kEscape);
      break;
    case BoxButtons::kYesNoCancel:
      add(BoxAnswer::kYes, "Yes", kReturn);
      add(BoxAnswer::kNo, "No", 0);
      add(BoxAnswer::kCancel, "Cancel", kEscape);
      break;
    case BoxButtons::kAbortRetryIgnore:
      add(BoxAnswer::kAbort, "Abort", 0);
      add(BoxAnswer::kRetry, "Retry", kReturn);
      add(BoxAnswer::kIgnore, "Ignore", 0);
      break;
    case BoxButtons::kRetryCancel:
      add(BoxAnswer::kRetry, "Retry", kReturn);
      add(BoxAnswer::kCancel, "Cancel", kEscape);
      break;
    case BoxButtons::kCancelTryContinue:
      add(BoxAnswer::kCancel, "Cancel", kEscape);
      add(BoxAnswer::kTryAgain, "Try Again", kReturn);
      add(BoxAnswer::kContinue, "Continue", 0);
      break;
  }
  // No parent window and no colour scheme are given. The string pointers only have to live through
  // the call.
  SDL_MessageBoxData box{
      SdlIconFlags(icon), nullptr, caption.c_str(), text.c_str(), static_cast<int>(data.size()),
      data.data(),        nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return false;
  answer = static_cast<BoxAnswer>(pressed);
  return true;
}

}  // namespace

// Replaces any earlier hook. A hook that tests false turns the hook path off again.
void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(g_message_box_mutex);
  g_hook = std::move(hook);
}

BoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                         BoxIcon icon) {
  // Preset because ScriptedAnswer and ShowSdlBox write `answer` only on success.
  BoxAnswer answer = CancellingAnswer(buttons);
  {
    std::lock_guard lock(g_message_box_mutex);
    // The hook runs with the mutex held, so it must not call ShowMessageBox or SetMessageBoxHook.
    // It gets no icon and its answer is not reported.
    if (g_hook) return g_hook(text, caption, buttons);
    if (ScriptedAnswer(answer)) {
      Report(text, caption, answer);
      return answer;
    }
  }
  if (DisplayAvailable() && ShowSdlBox(text, caption, buttons, icon, answer)) return answer;
  answer = CancellingAnswer(buttons);
  // Only the fallback and scripted paths report. A box that was shown, or a hook, leaves no stderr
  // line.
  Report(text, caption, answer);
  return answer;
}

// Only the low four bits count, and 0 and 7 to 15 give kOk. For example, 0x34 gives 4, which is
// kYesNo.
BoxButtons BoxButtonsOfType(uint32_t type) {
  switch (type & 0xF) {
    case 1:
      return BoxButtons::kOkCancel;
    case 2:
      return BoxButtons::kAbortRetryIgnore;
    case 3:
      return BoxButtons::kYesNoCancel;
    case 4:
      return BoxButtons::kYesNo;
    case 5:
      return BoxButtons::kRetryCancel;
    case 6:
      return BoxButtons::kCancelTryContinue;
    default:
      return BoxButtons::kOk;
  }
}

// Only bits 4 to 7 count. 0x34 gives 0x30, which is kWarning, and unlisted values give kNone.
BoxIcon BoxIconOfType(uint32_t type) {
  switch (type & 0xF0) {
    case 0x10:
      return BoxIcon::kError;
    case 0x20:
      return BoxIcon::kQuestion;
    case 0x30:
      return BoxIcon::kWarning;
    case 0x40:
      return BoxIcon::kInformation;
    default:
      return BoxIcon::kNone;
  }
}

// A value outside the enumerators gives 2, the same as kCancel.
int32_t BoxAnswerId(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::kOk:
      return 1;
    case BoxAnswer::kCancel:
      return 2;
    case BoxAnswer::kAbort:
      return 3;
    case BoxAnswer::kRetry:
      return 4;
    case BoxAnswer::kIgnore:
      return 5;
    case BoxAnswer::kYes:
      return 6;
    case BoxAnswer::kNo:
      return 7;
    case BoxAnswer::kTryAgain:
      return 10;
    case BoxAnswer::kContinue:
      return 11;
  }
  return 2;
}

}  // namespace os
