// The sound-effect block of a snapshot: the next pan, the class prefixes, the channel settings
// and the 16 channel records, each without its platform handle.
#pragma once

#include <array>
#include <cstdint>

#include "program/sound/sound_state.h"

namespace adv {

struct AdvContext;
class SnapshotReader;
class SnapshotWriter;

struct SavedSe {
  int32_t next_se_pan = 0;
  std::array<SeInfoEntry, kSeInfoCount> se_info{};
  std::array<SeChannelSetting, kSeChannelCount> se_settings{};
  std::array<SeChannel, 16> se{};
};

void AdvSeSave(const AdvContext& context, SnapshotWriter& out);
bool AdvSeRead(SnapshotReader& in, SavedSe& saved);
// Looping and loaded effects load again; the others keep their records without a sound.
void AdvSeLoad(AdvContext& context, const SavedSe& saved);

}  // namespace adv
