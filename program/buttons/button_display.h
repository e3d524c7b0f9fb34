// The display operations of buttons: the button commands queue them, and the commit of the
// display queue carries them out.
#pragma once

#include <cstdint>

namespace adv {

struct AdvContext;
struct DisplayOp;

// The codes of the display operations that make, hide, show and toggle a button.
inline constexpr uint32_t kCodeBtnSet = 0x080003;
inline constexpr uint32_t kCodeBtnHide = 0x080004;
inline constexpr uint32_t kCodeBtnShow = 0x080005;
inline constexpr uint32_t kCodeBtnSetToggle = 0x08000D;
inline constexpr uint32_t kCodeBtnSetEx = 0x080029;

// The display changes the button commands queue, carried out at the next commit; true when the
// operation was a button's.
bool AdvButtonDisplayOp(AdvContext& context, const DisplayOp& op);

}  // namespace adv
