// The keys the game reads together from the platform's key words (pushed, held, released); a
// single key is read by its bit in YEL/yel.h.
#pragma once

#include <cstdint>

#include "YEL/yel.h"

namespace adv {

inline constexpr uint32_t kArrowKeys = YEL_KEY_UP | YEL_KEY_DOWN | YEL_KEY_LEFT | YEL_KEY_RIGHT;
// Space, Return and the primary mouse button: the keys that advance a text or take a choice.
inline constexpr uint32_t kDecideKeys = YEL_KEY_SPACE | YEL_KEY_ENTER | YEL_KEY_MOUSE_LEFT;

}  // namespace adv
