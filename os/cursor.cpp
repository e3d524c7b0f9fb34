// Cursors through SDL.
#include "os/cursor.h"

#include <SDL.h>

#include "os/window.h"

namespace os {
namespace {

SDL_Cursor* SdlCursor(void* cursor) { return static_cast<SDL_Cursor*>(cursor); }

struct SystemCursorRow {
  uint32_t id;
  SDL_SystemCursor cursor;
};

// The system cursors by the resource numbers that name them.
constexpr SystemCursorRow kSystemCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},
    {32514, SDL_SYSTEM_CURSOR_WAIT},     {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},   {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},  {32648, SDL_SYSTEM_CURSOR_NO},
    {32649, SDL_SYSTEM_CURSOR_HAND},     {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

}  // namespace

// Wraps the caller's pixels as a 32-bit ARGB surface with a pitch of four bytes per pixel (a width
// of 32 gives 128 bytes per row). A null pointer, a width or height of zero or less, or any SDL
// failure gives null. The hot spot is passed on unchecked.
std::unique_ptr<Cursor> Cursor::FromPixels(const uint32_t* pixels, int width, int height,
                                           int hot_x, int hot_y) {
  if (!pixels || width <= 0 || height <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  // The cursor keeps a copy of the pixels; the surface only lends them.
  SDL_Cursor* sdl = SDL_CreateColorCursor(surface, hot_x, hot_y);
  // The surface only borrowed the pixels, so freeing it leaves the caller's buffer alone.
  SDL_FreeSurface(surface);
  if (!sdl) return nullptr;
  std::unique_ptr<Cursor> cursor(new Cursor());
  cursor->cursor_ = sdl;
  return cursor;
}

// Scans the table in order and uses the first row whose id matches. An id not in the table gives
// null, and so does an SDL failure for an id that is in it.
std::unique_ptr<Cursor> Cursor::FromSystemId(uint32_t id) {
  for (const SystemCursorRow& row : kSystemCursors) {
    if (row.id != id) continue;
    SDL_Cursor* sdl = SDL_CreateSystemCursor(row.cursor);
    if (!sdl) return nullptr;
    std::unique_ptr<Cursor> cursor(new Cursor());
    cursor->cursor_ = sdl;
    return cursor;
  }
  return nullptr;
}

Cursor::~Cursor() {
  // Freeing the cursor on show puts the default cursor back.
  SDL_FreeCursor(SdlCursor(cursor_));
}

// The cursor stays current until another Show, ShowDefaultCursor or the destructor replaces it.
void Cursor::Show() const { SDL_SetCursor(SdlCursor(cursor_)); }

// Does nothing before the SDL video subsystem is initialized.
void ShowDefaultCursor() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetCursor(SDL_GetDefaultCursor());
}

// The window's native handle is cast to an SDL window, and the coordinates are relative to that
// window.
void WarpMouse(const Window& window, int x, int y) {
  SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window.NativeHandle()), x, y);
}

}  // namespace os
