/*
 * Writes and reads the sound-effect part of a snapshot in one fixed order: next pan, class prefix
 * entries, channel settings, then channel records. AdvSeRead must keep the order AdvSeSave uses.
 * Reading fills a separate SavedSe and stops at the first bad name or value that is out of range.
 * AdvSeLoad copies that block into the live state and leaves getting new handles to AdvSeRestore.
 */
#include "program/sound/se_snapshot.h"

#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"
#include "program/sound/sound_effects.h"

namespace adv {
namespace {

// Fields come in the order AdvSeSave writes them; the handle read here is the stored 0.
bool ReadSeChannel(SnapshotReader& in, SeChannel& channel) {
  channel.handle = in.U32();
  channel.file_id = in.U32();
  channel.flags = in.U32();
  channel.kind = in.U32();
  in.Words(channel.reserved);
  channel.pan = in.I32();
  // The kind picks a row of the three-row type table.
  return ReadSnapshotName(in, channel.name, "SE name without an end") &&
         in.Bounded(channel.kind, 0, kSeKindCount - 1, "SE kind");
}

}  // namespace

void AdvSeSave(const AdvContext& context, SnapshotWriter& out) {
  const SoundState& sound = context.sound;
  out.I32(sound.next_se_pan);
  for (const SeInfoEntry& entry : sound.se_info) {
    out.I32(entry.in_use);
    out.I32(entry.enable);
    out.I32(entry.volume);
    out.Chars(entry.name);
  }
  for (const SeChannelSetting& setting : sound.se_settings) {
    out.U32(setting.flags);
    out.I32(setting.volume);
    out.I32(setting.frequency);
  }
  for (const SeChannel& channel : sound.se) {
    // Written as 0 because a handle is only valid in the run that made it.
    out.U32(0);  // handle
    out.U32(channel.file_id);
    out.U32(channel.flags);
    out.U32(channel.kind);
    out.Words(channel.reserved);
    out.I32(channel.pan);
    out.Chars(channel.name);
  }
}

bool AdvSeRead(SnapshotReader& in, SavedSe& saved) {
  saved.next_se_pan = in.I32();
  for (SeInfoEntry& entry : saved.se_info) {
    entry.in_use = in.I32();
    entry.enable = in.I32();
    entry.volume = in.I32();
    if (!ReadSnapshotName(in, entry.name, "SE class prefix without an end")) return false;
  }
  for (SeChannelSetting& setting : saved.se_settings) {
    setting.flags = in.U32();
    setting.volume = in.I32();
    setting.frequency = in.I32();
    // The commands never store a negative setting; the frequency goes to the platform unsigned.
    if (!in.Bounded(setting.volume, 0, INT32_MAX, "SE channel volume") ||
        !in.Bounded(setting.frequency, 0, INT32_MAX, "SE channel frequency")) {
      return false;
    }
  }
  for (SeChannel& channel : saved.se) {
    if (!ReadSeChannel(in, channel)) return false;
  }
  // Also catches a short read that none of the checks above noticed.
  return in.ok();
}

void AdvSeLoad(AdvContext& context, const SavedSe& saved) {
  SoundState& sound = context.sound;
  sound.next_se_pan = saved.next_se_pan;
  sound.se_info = saved.se_info;
  sound.se_settings = saved.se_settings;
  sound.se = saved.se;
  AdvSeRestore(context);
}

}  // namespace adv
