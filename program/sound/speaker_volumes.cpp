/*
 * Sets each voice channel's volume from the per-speaker volume table. A name counts as a speaker
 * voice when it is at least four characters long and begins "vo" in either case, with a third byte
 * from 0x30 to 0x7F. The first in-use entry whose prefix begins the name gives the volume; without
 * one, the default entry stands in. AdvSpeakerVolumeFind reads the raw table volume rather than
 * the channel scale. AdvSpeakerVolumeEntry reaches an entry by index, with -2 and -1 both meaning
 * the default entry.
 */
#include "program/sound/speaker_volumes.h"

#include <cstring>

#include "program/script/arithmetic.h"
#include "program/sound/name_prefix.h"
#include "program/sound/sound_calls.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

constexpr int32_t kDefaultEntryLow = -2;

// The first in-use entry whose prefix begins the name, or null.
const SpeakerVolume* MatchingEntry(const SoundState& state, const char* name) {
  for (const SpeakerVolume& entry : state.speaker_volumes) {
    if (entry.in_use && NamePrefixMatches(FieldText(entry.name), name)) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsSpeakerVoiceName(const char* name) {
  if (!name || std::strlen(name) < 4) return false;
  const auto third = static_cast<uint8_t>(name[2]);
  return (name[0] == 'v' || name[0] == 'V') && (name[1] == 'o' || name[1] == 'O') &&
         third >= 0x30 && third <= 0x7F;
}

int32_t SpeakerEntryChannelVolume(const SpeakerVolume& entry) {
  // Scales the table volume to the channel scale: an enabled volume of 80 gives 8000, and a
  // disabled entry gives 0 whatever its volume.
  return entry.enable ? arithmetic::Mul(entry.volume, 100) : 0;
}

int32_t SpeakerChannelVolume(const SoundState& state, const char* name) {
  // With the switch off, or for a name that is not a speaker voice, the channel plays at full
  // volume.
  if (!state.speaker_volume_switch || !IsSpeakerVoiceName(name)) return kFullChannelVolume;
  const SpeakerVolume* entry = MatchingEntry(state, name);
  // The default entry stands for every speaker without one of its own, in use or not.
  return SpeakerEntryChannelVolume(entry ? *entry : state.default_speaker_volume);
}

void AdvSpeakerVolumeApply(SoundState& state, uint32_t handle, const char* name) {
  // A null name becomes "", which is shorter than four characters, so the channel gets full
  // volume.
  yel::YelSoundSetVolumeChannel(handle, SpeakerChannelVolume(state, name ? name : ""));
}

int32_t AdvSpeakerVolumeFind(const SoundState& state, const char* name) {
  if (const SpeakerVolume* entry = MatchingEntry(state, name ? name : "")) {
    // Gives the unscaled volume, where SpeakerChannelVolume gives the scaled one.
    return entry->enable ? entry->volume : 0;
  }
  const SpeakerVolume& fallback = state.default_speaker_volume;
  // Here the default entry counts only while in use, unlike SpeakerChannelVolume, which uses it
  // regardless.
  return fallback.in_use && fallback.enable ? fallback.volume : 0;
}

SpeakerVolume* AdvSpeakerVolumeEntry(SoundState& state, int32_t n) {
  // Both -2 and -1 give the default entry. n equal to kSpeakerVolumeCount, or below -2, gives
  // null.
  if (n >= kDefaultEntryLow && n < 0) return &state.default_speaker_volume;
  if (n >= 0 && n < kSpeakerVolumeCount) return &state.speaker_volumes[n];
  return nullptr;
}

}  // namespace adv
