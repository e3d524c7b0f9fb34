// The release of a scene: everything the script made that a reset, the game's end and a test's
// end let go, in one list.
#pragma once

namespace adv {

struct AdvContext;

// Closes the player-name field and releases, users before what they use: the action sets, the
// frame animations, the raster and screen effects, the choices, the message window, the
// buttons, the layers, then the sound effects, the BGM and the voices. Each module is left
// zeroed, as after start-up.
void AdvSceneRelease(AdvContext& context);

}  // namespace adv
