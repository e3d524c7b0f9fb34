// The window procedure for system messages: window bookkeeping, pointer and key events turned
// into input codes for the main thread, the quit question, and the cursor.
#include "YEL/window/window_proc.h"

#include "YEL/core/system.h"
#include "YEL/input/input.h"
#include "YEL/render/frame_record.h"
#include "YEL/window/private_messages.h"
#include "YEL/window/window_modes.h"
#include "os/clock.h"
#include "os/encoding.h"
#include "os/message_box.h"
#include "os/virtual_keys.h"
#include "os/window.h"

namespace yel {
namespace {

// Wraps the code and value in a WM_YEL_CALL thread message on the main thread's queue; every
// click, double click, wheel and mode-switch request in this file reaches the main thread this
// way.
void PostToMain(YelSystem& system, uintptr_t code, intptr_t value = 0) {
  system.main.queue->Post(MakeMessage(ThreadMessage::WM_YEL_CALL, code, value));
}

// A default-constructed std::thread::id stands for no thread, so any other stored id means the
// main thread has been started.
bool MainThreadExists(const YelSystem& system) {
  return system.main_thread_id.load() != std::thread::id();
}

void RequestWindowModeSwitch(YelSystem& system) { PostToMain(system, kInputWindowModeSwitch); }

// The client position from lparam is stored even while minimized. The first move seen while
// maximized copies the window state's rectangle into the saved fields once; maximize_saved keeps
// later maximized moves from overwriting it.
void OnMove(YelSystem& system, intptr_t lparam) {
  WindowGeometry& g = system.geometry;
  g.client_x = os::UnpackX(lparam);
  g.client_y = os::UnpackY(lparam);
  if (!system.window || system.window->IsMinimized()) return;
  if (system.window->IsMaximized() && !g.maximize_saved) {
    const WindowState state = system.window_state.Get();
    g.maximize_saved = true;
    g.saved_x = state.x;
    g.saved_y = state.y;
    g.saved_width = state.width;
    g.saved_height = state.height;
  }
  const os::Rect frame = system.window->ClientRect();
  system.window_state.Update([&](WindowState& w) {
    w.x = frame.left;
    w.y = frame.top;
  });
}

// Restored clears inactive and minimized sets it. A maximize before the main thread runs sets
// full_screen directly, because no one would take the posted switch request yet.
void OnSize(YelSystem& system, uintptr_t kind, intptr_t lparam) {
  if (kind == os::kSizeRestored) system.inactive = 0;
  if (kind == os::kSizeMinimized) system.inactive = 1;
  if (kind == os::kSizeMaximized) {
    if (MainThreadExists(system)) {
      RequestWindowModeSwitch(system);
    } else {
      system.window_state.Update([](WindowState& w) { w.full_screen = 1; });
    }
  }
  // Nothing is resized during an interactive sizing or while minimized. With a fixed desktop
  // rectangle the window takes its size, e.g. left 0 and right 1920 give width 1920.
  if (system.geometry.sizing.load() || kind == os::kSizeMinimized) return;
  if (YelIsDesktopRectFix()) {
    YelRect desktop;
    YelGetDesktopRect(&desktop);
    YelChangeWindowSize(desktop.right - desktop.left, desktop.bottom - desktop.top);
    return;
  }
  const int width = os::UnpackWidth(lparam);
  const int height = os::UnpackHeight(lparam);
  const WindowState state = system.window_state.Get();
  // A size equal to the stored one, e.g. 1280x720 against 1280x720, asks for no change.
  if (width != state.width || height != state.height) {
    YelChangeWindowSize(width, height);
  }
}

// Activation of a minimized window still leaves inactive at 1. On deactivation input is cleared
// before inactive is set.
void OnActivate(YelSystem& system, uintptr_t active) {
  system.active = active ? 1 : 0;
  if (active) {
    system.inactive = system.window && system.window->IsMinimized() ? 1 : 0;
  } else {
    InputClear(system);
    system.inactive = 1;
  }
}

void OnClose(YelSystem& system) {
  ShowCursorNow();
  CursorRestartAutoHide(system);
  // quit_question makes HideCursorNow return at once, so the cursor stays visible while the
  // question is open.
  system.quit_question = 1;
  if (Process().change_mode_disabled.load()) {
    YelEnd();
  } else {
    // A null title gives an empty caption; the title is CP932 and is converted to UTF-8 for the
    // box.
    const std::string caption = os::Cp932ToUtf8(system.param.title ? system.param.title : "");
    if (os::ShowMessageBox("真的要结束了吗？", caption, os::BoxButtons::kYesNo,
                           os::BoxIcon::kQuestion) == os::BoxAnswer::kYes) {
      YelEnd();
    }
  }
  system.quit_question = 0;
  // After the question the cursor is hidden again only while a movie plays with the pointer over
  // the game view.
  if (system.movie.load() && CursorOverGameView(system)) HideCursorNow(system);
}

// Keys pressed with Alt (and F10, which the system treats alike). F10 alone is swallowed.
void OnSysKeyDown(YelSystem& system, uintptr_t scancode, intptr_t flags) {
  // Alt+Enter asks for a window-mode switch unless mode changes are disabled; Alt+F4 goes the same
  // way as a close.
  if (!(flags & os::kKeyAltHeld)) return;
  if (os::ScancodeIsVirtualKey(scancode, os::kVkReturn)) {
    if (!Process().change_mode_disabled.load()) RequestWindowModeSwitch(system);
  } else if (os::ScancodeIsVirtualKey(scancode, os::kVkF4)) {
    OnClose(system);
  }
}

void OnMouseMove(YelSystem& system) {
  if (system.movie.load()) {
    HideCursorNow(system);
  } else {
    ShowCursorNow();
    CursorRestartAutoHide(system);
  }
}

// Touch: points 0 and 1 are tracked; a lift clears every touch bit.
void OnTouch(YelSystem& system, uintptr_t wparam, intptr_t lparam) {
  TouchState& touch = system.touch;
  if (!touch.enabled.load()) return;
  // The finger index sits above the low byte of wparam, e.g. 0x1xx is finger 1. Every finger
  // updates the position, but only fingers 0 and 1 change the down bits.
  const uintptr_t finger = wparam >> 8;
  touch.x = os::UnpackX(lparam);
  touch.y = os::UnpackY(lparam);
  touch.bits |= kTouchPosition;
  if (finger > 1) return;
  if (wparam & os::kTouchUp) touch.bits = 0;
  if (wparam & os::kTouchDown) touch.bits |= finger == 0 ? kTouchPoint0Down : kTouchPoint1Down;
}

intptr_t HandleSystemMessage(YelSystem& system, const os::Message& m) {
  // Input sees every system message before the switch below handles it.
  InputWindowMessage(system, m);
  switch (m.id) {
    case os::kWmCreate: Process().change_mode_time = os::TimeMs(); break;
    // Posting quit to the UI queue ends its message loop.
    case os::kWmDestroy: system.ui_queue->PostQuit(0); break;
    case os::kWmMove: OnMove(system, m.lparam); break;
    case os::kWmSize:
      MarkFrameChanged();
      OnSize(system, m.wparam, m.lparam);
      break;
    // Frames are presented only when they change: the window shows the last one again.
    case os::kWmPaint: MarkFrameChanged(); break;
    case os::kWmActivate: OnActivate(system, m.wparam); break;
    case os::kWmActivateApp:
      // Only the application's deactivation is handled here; activation arrives through
      // kWmActivate.
      if (m.wparam == 0) system.active = 0;
      break;
    case os::kWmClose: OnClose(system); break;
    case os::kWmMouseLeave: ShowCursorNow(); break;
    case os::kWmSysKeyDown: OnSysKeyDown(system, m.wparam, m.lparam); break;
    // The auto-hide timer hides the cursor only when it is over the game view.
    case os::kWmTimer:
      if (CursorOverGameView(system)) HideCursorNow(system);
      break;
    case os::kWmMouseMove: OnMouseMove(system); break;
    case os::kWmLButtonDown: PostToMain(system, kInputLeftClick); break;
    case os::kWmLButtonDblClk: PostToMain(system, kInputLeftDoubleClick); break;
    case os::kWmRButtonDown:
      // While touches are read, a right press counts only as the pen's (touch bit 3).
      if (!system.touch.enabled.load()) PostToMain(system, kInputRightClick);
      break;
    case os::kWmRButtonDblClk: PostToMain(system, kInputRightDoubleClick); break;
    case os::kWmMButtonDown: PostToMain(system, kInputMiddleClick); break;
    case os::kWmMButtonDblClk: PostToMain(system, kInputMiddleDoubleClick); break;
    case os::kWmMouseWheel:
      // Toward the user (a negative delta) is +1.
      PostToMain(system, kInputWheel, static_cast<intptr_t>(m.wparam) < 0 ? 1 : -1);
      break;
    case os::kWmTouch: OnTouch(system, m.wparam, m.lparam); break;
    default: break;
  }
  return 0;
}

}  // namespace

// The loops bring the display count into 0..1, e.g. -3 is raised to 0 and 2 is lowered to 1.
void ShowCursorNow() {
  int count = os::ShowCursorCount(true);
  while (count < 0) count = os::ShowCursorCount(true);
  while (count > 1) count = os::ShowCursorCount(false);
}

// Lowers the count until it is below 0, e.g. 1 then 0 then -1.
void HideCursorNow(const YelSystem& system) {
  if (system.quit_question.load()) return;
  int count = os::ShowCursorCount(false);
  while (count >= 0) count = os::ShowCursorCount(false);
}

// Returns 0 when there is no system. Ids from kFirstPrivateMessage up go to the private handler,
// all others to HandleSystemMessage.
intptr_t YelWindowProc(const os::Message& message) {
  YelSystem* system = System();
  if (!system) return 0;
  if (message.id >= kFirstPrivateMessage) return HandlePrivateWindowMessage(*system, message);
  return HandleSystemMessage(*system, message);
}

}  // namespace yel
