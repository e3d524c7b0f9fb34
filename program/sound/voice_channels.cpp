/*
 * Loads, starts, waits on, stops and releases the voice channels kept in SoundState. Each load
 * first looks for a ".mix" voice set under the name and falls back to a single voice; LoadSingle
 * and LoadSet share StoreHandle and ShapeVoice. AdvVoicePlay loads and starts at once on the main
 * thread. VoiceLoadInto only loads, and VoiceStartLoaded later starts the channels from the mask
 * it returned. Each frame, AdvVoiceUpdate releases voices that ended, and AdvVoiceWaitUpdate holds
 * the script until every waited channel has ended or been cut by a key or a skip.
 */
#include "program/sound/voice_channels.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <span>

#include "program/data/string_helpers.h"
#include "program/game/adv_context.h"
#include "program/game/input_keys.h"
#include "program/script/engine_log.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/sound/sound_calls.h"
#include "program/sound/sound_services.h"
#include "program/sound/voice_load_worker.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// Loading on this channel does not duck the BGM. When it is stopped or ends, AdvBgvPauseForVoice
// is not called with null.
constexpr int32_t kLoneVoiceChannel = 8;
// AdvVoicePackProbe tries this name with each sound extension.
constexpr char kVoicePackProbeName[] = "VO_VOICEPACK_0001";

// Main thread only: set by the voiced line around its voice load.
std::atomic<bool> g_load_pending{false};
// Written once at start-up.
std::atomic<bool> g_voice_pack{false};

// A platform channel is never dropped while it holds a sound: the old one is released first.
void StoreHandle(VoiceChannel& channel, uint32_t handle) {
  // Storing the handle the channel already holds does not release it. An empty channel (0) has
  // nothing to release.
  if (channel.handle != 0 && channel.handle != handle) yel::YelSoundRelease(channel.handle);
  channel.handle = handle;
}

void ReleaseChannel(VoiceChannel& channel) {
  if (channel.handle != 0) yel::YelSoundRelease(channel.handle);
  // Resets the whole record, including the name and the pan block, which AdvVoiceUpdate keeps when
  // a voice ends.
  channel = VoiceChannel{};
}

void CopyName(VoiceChannel& channel, const char* name) {
  channel.name.fill(0);
  // The array is zeroed and at most size minus one bytes are copied, so the name stays terminated;
  // a longer name is cut.
  std::memcpy(channel.name.data(), name, strnlen(name, channel.name.size() - 1));
}

void StartChannel(uint32_t handle, uint32_t flags, uint32_t fade) {
  // Any nonzero kVoiceLoop bit becomes loop 1.
  const int32_t loop = (flags & kVoiceLoop) ? 1 : 0;
  if (flags & kVoiceFadeIn) {
    yel::YelSoundPlayFade(handle, loop, fade);
  } else {
    yel::YelSoundPlay(handle, loop);
  }
}

void LogUnreadable(const SoundState& state, const char* name) {
  if (state.voice_check) AdvDebugPrint(kLogError, "voice file read : %s", name);
}

// Speaker volume and autopan of a voice that loaded.
void ShapeVoice(SoundState& state, VoiceChannel& channel, const char* name, uint32_t flags) {
  if (!(flags & kVoiceNoSpeakerVolume)) AdvSpeakerVolumeApply(state, channel.handle, name);
  if (!(flags & kVoiceNoAutopan) && state.autopan_enable &&
      AdvAutopanMatch(state, name, channel.pan)) {
    AdvVoiceAutopanUpdate(state, channel.handle, channel.pan);
  }
}

// How a voice start loads: while a scene or history skip rebuilds the scene nothing loads.
struct VoiceLoading {
  bool rebuilding = false;
  bool fill_names = false;  // the channels keep the names they were started with
  uint32_t Load(const char* name) const {
    // A rebuild returns 0, just like a failed load, so callers take the same not-loaded path and
    // may log it.
    return rebuilding ? 0 : SoundLoadFile(name, kSoundTypeVoice, nullptr, 0.0f);
  }
};

int32_t LoadSingle(SoundState& state, int32_t ch, const char* name, uint32_t flags,
                   const VoiceLoading& loading) {
  const uint32_t handle = loading.Load(name);
  // On failure the channel's record is left untouched and nothing is ducked or paused.
  if (handle == 0) {
    LogUnreadable(state, name);
    return kVoiceNotLoaded;
  }
  VoiceChannel& channel = state.voice[ch];
  StoreHandle(channel, handle);
  // The name is stored before ShapeVoice and the duck, so the channel record is complete by the
  // time they run.
  if (loading.fill_names) CopyName(channel, name);
  ShapeVoice(state, channel, name, flags);
  // A single voice ducks whether or not auto_volume is enabled; a set ducks only when it is.
  if (!(flags & kVoiceNoDucking) && ch != kLoneVoiceChannel) AdvBgmDuck(state, 1);
  AdvBgvPauseForVoice(state, name);
  // The wait bit is set only for a voice that loaded; a failed load returns before reaching it.
  if (flags & kVoiceWait) state.voice_wait_mask |= 1u << ch;
  return kVoiceStarted;
}

// The members of a set on channels 0-7, which are emptied first; the background voices are not
// paused for a set. The mask of the channels that got a sound.
uint32_t LoadSet(SoundState& state, const VoiceSet& set, uint32_t flags,
                 const VoiceLoading& loading) {
  // All eight set channels are emptied, even when the set names fewer members.
  for (int32_t i = 0; i < kVoiceSetChannelCount; ++i) ReleaseChannel(state.voice[i]);
  AdvBgvPauseForVoice(state, nullptr);
  uint32_t loaded = 0;
  for (int32_t i = 0; i < set.count; ++i) {
    const char* name = set.names[i].data();
    VoiceChannel& channel = state.voice[i];
    // Plain assignment is enough here because the loop above already released these channels.
    channel.handle = loading.Load(name);
    if (channel.handle != 0) {
      loaded |= 1u << i;
      ShapeVoice(state, channel, name, flags);
    } else {
      LogUnreadable(state, name);
    }
    // The name is copied even when the member failed to load, so an empty channel can still carry
    // a name.
    if (loading.fill_names) CopyName(channel, name);
    // A waited member that failed to load is dropped from the wait by AdvVoiceWaitUpdate on its
    // next step, since its handle is 0.
    if (flags & kVoiceWait) state.voice_wait_mask |= 1u << i;
  }
  if (!(flags & kVoiceNoDucking) && state.auto_volume.enable) AdvBgmDuck(state, 1);
  return loaded;
}

bool ValidChannel(int32_t ch) {
  return ch >= 0 && ch < kVoiceChannelCount;
}

}  // namespace

bool VoiceSetRead(const char* name, VoiceSet& set) {
  char path[64];
  // snprintf returns the untruncated length, so a name of 60 or more characters does not fit with
  // ".mix" (64 ≥ 64). It is then treated as having no set, and a single voice loads instead.
  if (std::snprintf(path, sizeof(path), "%s.mix", name) >= static_cast<int>(sizeof(path))) {
    return false;
  }
  YelFileEntry entry{};
  YelFile* file = yel::YelFileCreate(path, &entry);
  if (!file) return false;
  // The set is cleared only once the file opens, so a false return leaves the caller's set as it
  // was.
  set = VoiceSet{};
  uint32_t consumed = 0;
  // With a 70-byte file, two records consume 64 bytes. The third read gets only 6 bytes, so it is
  // zeroed and reading stops with count 2.
  while (set.count < kVoiceSetChannelCount && consumed < entry.size) {
    auto& record = set.names[set.count];
    uint32_t got = 0;
    if (!yel::YelFileRead(file, record.data(), kVoiceSetRecordSize, &got) ||
        got < static_cast<uint32_t>(kVoiceSetRecordSize)) {
      record.fill(0);
      break;
    }
    // Byte 32 is the extra cell of each record array and always ends the 32 bytes read.
    record[kVoiceSetRecordSize] = 0;
    StrUpper(std::span<char>(record));
    consumed += kVoiceSetRecordSize;
    ++set.count;
  }
  yel::YelFileClose(file);
  return true;
}

int32_t AdvVoiceSkipCheck(AdvContext& context, const char* name) {
  if (!(AdvSkipState(context) & kNoVoiceLoadSkipBits)) return kVoiceStarted;
  // Compares only the 13-character prefix, so any name that begins with it counts as part of the
  // pack.
  const bool of_pack = std::strncmp(name, kVoicePackPrefix, kVoicePackPrefixLength) == 0;
  return of_pack && !AdvVoicePackIs() ? kVoiceNotLoaded : kVoiceSkipped;
}

int32_t AdvVoicePlay(AdvContext& context, int32_t ch, const char* name, uint32_t flags,
                     uint32_t fade, bool skip_check) {
  SoundState& state = context.sound;
  // The previous wait is dropped on every call, including calls rejected just below.
  state.voice_wait_mask = 0;
  if (!name || name[0] == 0 || !ValidChannel(ch)) return kVoiceNotLoaded;
  if (skip_check) {
    const int32_t rule = AdvVoiceSkipCheck(context, name);
    // For a skipped voice, AdvVoiceCheck mode 1 reads its set, and only while voice checking is
    // on.
    if (rule == kVoiceSkipped) AdvVoiceCheck(state, name, 1);
    if (rule != kVoiceStarted) return rule;
  }
  // During a forced skip the load yields 0. The channel names are still filled, because this path
  // starts at once.
  const VoiceLoading loading{(AdvSkipState(context) & SKIP_MASK_FORCED) != 0, true};
  VoiceSet set;
  if (!VoiceSetRead(name, set)) {
    const int32_t result = LoadSingle(state, ch, name, flags, loading);
    // Only a single voice that loaded is started; a failed one returns kVoiceNotLoaded and starts
    // nothing.
    if (result == kVoiceStarted) StartChannel(state.voice[ch].handle, flags, fade);
    return result;
  }
  // The voices a set replaces are gone before their hook's end label is asked for.
  for (int32_t i = 0; i < kVoiceSetChannelCount; ++i) ReleaseChannel(state.voice[i]);
  // The end-label query runs after the release and before LoadSet fills the channels again.
  AdvVoiceMixRunEnd(context);
  VoiceStartLoaded(state, LoadSet(state, set, flags, loading), flags, fade);
  // A set reports kVoiceStarted even when none of its members loaded.
  return kVoiceStarted;
}

int32_t VoiceLoadInto(SoundState& state, int32_t ch, const char* name, uint32_t flags,
                      uint32_t& loaded) {
  // Cleared first, so every early return leaves an empty mask.
  loaded = 0;
  if (!name || name[0] == 0 || !ValidChannel(ch)) return kVoiceNotLoaded;
  // The voiced line posts no load while skipping, so the job loads what it is given.
  const VoiceLoading loading{false, false};
  VoiceSet set;
  if (VoiceSetRead(name, set)) {
    loaded = LoadSet(state, set, flags, loading);
    return kVoiceStarted;
  }
  const int32_t result = LoadSingle(state, ch, name, flags, loading);
  // A single voice loaded into channel 3 gives mask 0x8.
  if (result == kVoiceStarted) loaded = 1u << ch;
  return result;
}

void VoiceStartLoaded(SoundState& state, uint32_t loaded, uint32_t flags, uint32_t fade) {
  for (int32_t ch = 0; ch < kVoiceChannelCount; ++ch) {
    // The handle is checked again because a channel can be emptied between the load and the start.
    if ((loaded & (1u << ch)) && state.voice[ch].handle != 0) {
      StartChannel(state.voice[ch].handle, flags, fade);
    }
  }
}

void AdvVoiceStop(AdvContext& context, int32_t n) {
  // n = -1 covers channels 0 to 7 and never channel 8; n = 8 stops only channel 8; -2 and 9 return
  // at once.
  if (n < -1 || n >= kVoiceChannelCount) return;
  SoundState& state = context.sound;
  const int32_t first = n < 0 ? 0 : n;
  const int32_t last = n < 0 ? kVoiceSetChannelCount - 1 : n;
  for (int32_t ch = first; ch <= last; ++ch) {
    if (state.voice[ch].handle != 0) ReleaseChannel(state.voice[ch]);
  }
  // Asked while the stopped voices still played, the hook would see them and never end.
  AdvVoiceMixRunEnd(context);
  if (n != kLoneVoiceChannel) AdvBgvPauseForVoice(state, nullptr);
}

void AdvVoiceUpdate(SoundState& state) {
  // Counts a voice playing on any of the nine channels, channel 8 included.
  bool any_playing = false;
  for (int32_t ch = 0; ch < kVoiceChannelCount; ++ch) {
    VoiceChannel& channel = state.voice[ch];
    if (channel.handle == 0) continue;
    if (yel::YelSoundPlayIs(channel.handle)) {
      any_playing = true;
      if (state.autopan_enable && channel.pan.state == 2) {
        AdvVoiceAutopanUpdate(state, channel.handle, channel.pan);
      }
      continue;
    }
    if (ch != kLoneVoiceChannel) AdvBgvPauseForVoice(state, nullptr);
    yel::YelSoundRelease(channel.handle);
    // Only the handle is cleared; the name and pan block stay for later use.
    channel.handle = 0;  // the name and the pan block stay
  }
  if (!any_playing && state.auto_volume.enable) {
    // While no voice plays and auto volume is on, this sets the BGM back to volumes.bgm ×
    // switches.bgm on every frame, which undoes the duck.
    yel::YelSoundSetVolume(state.volumes.bgm * state.switches.bgm, kSoundTypeBgm);
  }
  // The background voices are updated even in a frame where no voice channel holds anything.
  AdvBgvUpdate(state);
}

int32_t AdvVoiceWaitUpdate(AdvContext& context) {
  SoundState& state = context.sound;
  if (state.voice_wait_mask == 0) return 0;
  // The input mode decides whether a key counts on its release (pull) or on its press (push).
  const uint32_t keys =
      context.buttons.input_mode ? yel::YelInputGetKeyPull() : yel::YelInputGetKeyPush();
  const int32_t skip = AdvSkipState(context);
  // Any decide key or any nonzero skip state cuts every waited voice in the same step.
  const bool cut = (keys & kDecideKeys) != 0 || skip != 0;
  for (int32_t ch = 0; ch < kVoiceChannelCount; ++ch) {
    const uint32_t bit = 1u << ch;
    if (!(state.voice_wait_mask & bit)) continue;
    VoiceChannel& channel = state.voice[ch];
    if (channel.handle != 0 && yel::YelSoundPlayIs(channel.handle)) {
      if (!cut) continue;
      state.voice_wait_mask &= ~bit;
      // A cut voice only fades out; its channel is released by AdvVoiceUpdate once it stops
      // playing.
      yel::YelSoundStopFade(channel.handle, kVoiceFadeOutMs);
    } else {
      state.voice_wait_mask &= ~bit;
      // A waited channel that ended, or that never loaded, leaves the wait and is emptied at once.
      ReleaseChannel(channel);
    }
  }
  // Once the wait is over the input block is cleared. Otherwise the command is retried, so the
  // wait runs again on the next frame.
  if (state.voice_wait_mask == 0) {
    context.buttons.input_block.duration = 0;
  } else {
    AdvRetryCommand(context);
  }
  // The script stops in both cases, including the step that ends the wait.
  context.script.stop = 1;
  return 1;
}

void AdvVoiceStopWaited(SoundState& state) {
  for (int32_t ch = 0; ch < kVoiceChannelCount; ++ch) {
    const uint32_t handle = state.voice[ch].handle;
    // Only waited channels that are still playing fade; the others stay loaded until
    // AdvVoiceUpdate or a release.
    if ((state.voice_wait_mask & (1u << ch)) && handle != 0 && yel::YelSoundPlayIs(handle)) {
      yel::YelSoundStopFade(handle, kVoiceFadeOutMs);
    }
  }
  state.voice_wait_mask = 0;
}

void AdvVoiceReleaseAll(AdvContext& context) {
  // The load job writes the same voice records cleared below, so it has to finish before they are
  // reset.
  VoiceLoadSettle();
  AdvVoiceLoadPendingSet(false);
  SoundState& state = context.sound;
  for (BgvChannel& channel : state.bgv) {
    if (channel.handle != 0) yel::YelSoundRelease(channel.handle);
    channel = BgvChannel{};
  }
  // Re-enables all background voices once every one of their channels is emptied.
  AdvBgvEnableAll(state);
  for (VoiceChannel& channel : state.voice) ReleaseChannel(channel);
  state.voice_wait_mask = 0;
  // Autopan state is reset together with the voices it follows.
  state.autopan = {};
}

int32_t AdvVoicePackProbe() {
  // Tries ".ogg" before ".wav"; the first file that opens ends the probe with 1.
  for (const char* extension : kSoundExtensions) {
    char path[32];
    std::snprintf(path, sizeof(path), "%s%s", kVoicePackProbeName, extension);
    if (YelFile* file = yel::YelFileCreate(path, nullptr)) {
      yel::YelFileClose(file);
      return 1;
    }
  }
  return 0;
}

void AdvVoiceInitialize(SoundState& state) {
  // Probed once here; AdvVoicePackIs only reads the stored result.
  g_voice_pack.store(AdvVoicePackProbe() != 0);
  state.bgv = {};
  AdvBgvEnableAll(state);
}

bool AdvVoicePackIs() {
  return g_voice_pack.load();
}
void AdvVoiceLoadPendingSet(bool pending) {
  g_load_pending.store(pending);
}
bool AdvVoiceLoadPendingGet() {
  return g_load_pending.load();
}

void AdvVoiceCheck(const SoundState& state, const char* name, int32_t mode) {
  if (!state.voice_check) return;
  if (mode == 0) {
    AdvDebugPrint(kLogError, "voice file read : %s", name);
  } else if (mode == 1) {
    VoiceSet set;
    // The result and the set read are discarded; only the reading itself is done. Modes other than
    // 0 and 1 do nothing.
    VoiceSetRead(name, set);
  }
}

int32_t AdvVoiceFindFree(const SoundState& state) {
  // Searches only channels 0 to 7; -1 when all eight hold a sound.
  for (int32_t ch = 0; ch < kVoiceSetChannelCount; ++ch) {
    if (state.voice[ch].handle == 0) return ch;
  }
  return -1;
}

bool AdvVoiceIsPlaying(const SoundState& state) {
  // Channel 8 is not counted as playing here.
  for (int32_t ch = 0; ch < kVoiceSetChannelCount; ++ch) {
    const uint32_t handle = state.voice[ch].handle;
    if (handle != 0 && yel::YelSoundPlayIs(handle)) return true;
  }
  return false;
}

bool AdvVoiceIsAudible(const SoundState& state) {
  // Audible only when both master and voice, each multiplied by its switch, reach 1.
  if (state.volumes.master * state.switches.master < 1 ||
      state.volumes.voice * state.switches.voice < 1) {
    return false;
  }
  for (int32_t ch = 0; ch < kVoiceSetChannelCount; ++ch) {
    const uint32_t handle = state.voice[ch].handle;
    // Checks channel volume, not playback, so a loaded but stopped voice with a volume above 0
    // counts as audible.
    if (handle != 0 && yel::YelSoundGetVolumeChannel(handle) > 0) return true;
  }
  return false;
}

}  // namespace adv
