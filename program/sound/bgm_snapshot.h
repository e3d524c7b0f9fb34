// The BGM block of a snapshot: the two channel records, each without its platform handle.
#pragma once

#include <array>

#include "program/sound/sound_state.h"

namespace adv {

struct AdvContext;
class SnapshotReader;
class SnapshotWriter;

using SavedBgm = std::array<BgmChannel, 2>;

// A channel without a file, or one that is fading out, is stored empty; a running volume fade is
// stored as finished, at the volume it is heading for.
void AdvBgmSave(const AdvContext& context, SnapshotWriter& out);
bool AdvBgmRead(SnapshotReader& in, SavedBgm& saved);
// Loads each saved channel again and resumes it (a history load leaves it stopped).
void AdvBgmLoad(AdvContext& context, const SavedBgm& saved);

}  // namespace adv
