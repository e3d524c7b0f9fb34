// The bits of the platform's key words (pushed, held, released) that the game reads.
#pragma once

#include <cstdint>

namespace adv {

inline constexpr uint32_t kKeyEscape = 1u << 0;
inline constexpr uint32_t kKeyCtrl = 1u << 3;
inline constexpr uint32_t kKeyAlt = 1u << 5;
inline constexpr uint32_t kKeyUp = 1u << 7;
inline constexpr uint32_t kKeyDown = 1u << 8;
inline constexpr uint32_t kArrowKeys = 0x780;  // Up, Down, Left, Right
inline constexpr uint32_t kKeyF1 = 1u << 11;
inline constexpr uint32_t kPrimaryMouseButton = 0x800000;
// Space, Return and the primary mouse button: the keys that advance a text or take a choice.
inline constexpr uint32_t kDecideKeys = 0x800006;

}  // namespace adv
