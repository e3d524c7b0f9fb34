// The part of the software back-end's frame that a new frame's draws change, so that only that
// part is composed again over the frame the back-end keeps.
#pragma once

#include <cstdint>

#include "YEL/render/frame_record.h"
#include "YEL/yel.h"

namespace yel {

// The area of a `width` x `height` frame, holding exactly what `kept` draws, that differs from
// what `next` draws: the old and the new place of every draw that differs, and the whole place of
// a draw whose texture was written. False when the change is not known to an area (a different
// list, clear colour or number of draws; a transition pair, a screen effect or a sprite drawn
// through an effect): the whole frame is composed. The area may be empty.
bool SoftFrameDamage(const FrameRecorder& kept, const FrameRecorder& next, int32_t width,
                     int32_t height, YelRect& area);

}  // namespace yel
