/*
 * Counts nested text-input captures, starts SDL text input when the count goes from zero to one
 * and stops it when the count returns to zero. It also queues posted text events for a consumer
 * that polls or waits for them. A clipboard falls back to a process-local string when SDL video is
 * not up or refuses the text. One mutex guards the count, the queue and that string, and a
 * condition variable wakes waiters on each post. SDL is touched only once its video subsystem is
 * initialized.
 */
#include "os/text_input.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace os {
namespace {

std::mutex g_text_input_mutex;  // guards g_captures, g_events and g_own_clipboard
// Notified after every PostTextInput, outside the lock.
std::condition_variable g_event_posted;
// Nesting depth of BeginTextInput calls. It never drops below zero because unmatched EndTextInput
// calls are ignored.
int g_captures = 0;
std::deque<TextInputEvent> g_events;
std::string g_own_clipboard;

bool VideoReady() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void PlaceCandidates(const Rect& area) {
  if (!VideoReady()) return;
  // Converts the edges to SDL's x, y, width and height through Width and Height.
  SDL_Rect rect{area.left, area.top, area.Width(), area.Height()};
  SDL_SetTextInputRect(&rect);
}

}  // namespace

void BeginTextInput(const Rect& area) {
  bool first = false;
  {
    std::lock_guard lock(g_text_input_mutex);
    first = g_captures++ == 0;
  }
  PlaceCandidates(area);
  // SDL text input starts only on the zero-to-one step, so if video is not ready then, it stays
  // off for this whole run of captures even if video comes up later.
  if (first && VideoReady()) SDL_StartTextInput();
}

void SetTextInputArea(const Rect& area) {
  PlaceCandidates(area);
}

void EndTextInput() {
  bool last = false;
  {
    std::lock_guard lock(g_text_input_mutex);
    // An End without a matching Begin does nothing.
    if (g_captures == 0) return;
    last = --g_captures == 0;
    // Events still queued when the last capture ends are dropped, so the next capture never sees
    // old text.
    if (last) g_events.clear();
  }
  if (last && VideoReady()) SDL_StopTextInput();
}

bool TextInputCaptured() {
  std::lock_guard lock(g_text_input_mutex);
  return g_captures > 0;
}

void PostTextInput(TextInputEvent event) {
  {
    std::lock_guard lock(g_text_input_mutex);
    g_events.push_back(std::move(event));
  }
  // Every waiter wakes, but each event goes to only one TakeTextInput call.
  g_event_posted.notify_all();
}

// Events come out in the order they were posted.
std::optional<TextInputEvent> TakeTextInput() {
  std::lock_guard lock(g_text_input_mutex);
  if (g_events.empty()) return std::nullopt;
  TextInputEvent event = std::move(g_events.front());
  g_events.pop_front();
  return event;
}

// Returns true at once if an event is queued, otherwise waits up to `ms` (0 only checks). It
// removes nothing, so another thread may take the event first.
bool WaitTextInput(uint32_t ms) {
  std::unique_lock lock(g_text_input_mutex);
  return g_event_posted.wait_for(lock, std::chrono::milliseconds(ms),
                                 [] { return !g_events.empty(); });
}

// Uses the SDL clipboard when video is up and holds text. Otherwise it returns the private copy,
// which holds only what SetClipboardText stored when SDL could not take it.
std::string ClipboardText() {
  if (VideoReady() && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
  std::lock_guard lock(g_text_input_mutex);
  return g_own_clipboard;
}

void SetClipboardText(const std::string& utf8) {
  // A successful SDL set leaves the private copy as it was.
  if (VideoReady() && SDL_SetClipboardText(utf8.c_str()) == 0) return;
  std::lock_guard lock(g_text_input_mutex);
  g_own_clipboard = utf8;
}

// Ctrl+V and Shift+Insert both paste. For V and Insert `key` is written even when the modifier is
// missing and false is returned. Other unlisted scancodes leave it untouched.
bool TextKeyForScancode(uint32_t scancode, bool ctrl, bool shift, TextKey& key) {
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
      key = TextKey::kBackspace;
      return true;
    case SDL_SCANCODE_DELETE:
      key = TextKey::kDelete;
      return true;
    case SDL_SCANCODE_LEFT:
      key = TextKey::kLeft;
      return true;
    case SDL_SCANCODE_RIGHT:
      key = TextKey::kRight;
      return true;
    case SDL_SCANCODE_UP:
      key = TextKey::kUp;
      return true;
    case SDL_SCANCODE_DOWN:
      key = TextKey::kDown;
      return true;
    case SDL_SCANCODE_HOME:
      key = TextKey::kHome;
      return true;
    case SDL_SCANCODE_END:
      key = TextKey::kEnd;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      key = TextKey::kReturn;
      return true;
    case SDL_SCANCODE_ESCAPE:
      key = TextKey::kEscape;
      return true;
    case SDL_SCANCODE_TAB:
      key = TextKey::kTab;
      return true;
    case SDL_SCANCODE_V:
      key = TextKey::kPaste;
      return ctrl;
    case SDL_SCANCODE_INSERT:
      key = TextKey::kPaste;
      return shift;
    default:
      return false;
  }
}

}  // namespace os
