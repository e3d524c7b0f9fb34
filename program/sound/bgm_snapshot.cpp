#include "program/sound/bgm_snapshot.h"

#include <cstring>

#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"
#include "program/script/engine_log.h"
#include "program/script/script_names.h"
#include "program/sound/bgm_channels.h"
#include "program/sound/sound_calls.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// A platform sound handle belongs to the run that made it: images store 0 in its place, and a
// restore gets a new handle from a new load.
void WriteBgmRecord(const BgmChannel& channel, SnapshotWriter& out) {
  out.U32(0);
  out.U32(channel.file_id);
  out.U32(channel.flags);
  out.I32(channel.volume);
  out.Words(channel.reserved);
  out.Chars(channel.name);
  out.I32(channel.loop_points.use);
  out.I32(channel.loop_points.start);
  out.I32(channel.loop_points.loop);
  out.I32(channel.loop_points.end);
  out.I32(channel.fade_delta);
  out.U32(channel.fade_time);
  out.U32(channel.fade_start);
}

bool ReadBgmRecord(SnapshotReader& in, BgmChannel& channel) {
  channel.handle = in.U32();
  channel.file_id = in.U32();
  channel.flags = in.U32();
  channel.volume = in.I32();
  in.Words(channel.reserved);
  const bool named = ReadSnapshotName(in, channel.name, "BGM name without an end");
  channel.loop_points.use = in.I32();
  channel.loop_points.start = in.I32();
  channel.loop_points.loop = in.I32();
  channel.loop_points.end = in.I32();
  channel.fade_delta = in.I32();
  channel.fade_time = in.U32();
  channel.fade_start = in.U32();
  return named;
}

// The file name of a channel record: kept in the record, or named by "File.dat".
void ChannelName(AdvContext& context, uint32_t file_id, const std::array<char, 32>* own,
                 char (&name)[33]) {
  std::memset(name, 0, sizeof name);
  if ((file_id & kFileIdNameInRecord) && own) {
    std::memcpy(name, own->data(), strnlen(own->data(), own->size()));
    return;
  }
  AdvGetFileName(context, reinterpret_cast<uint8_t*>(name), file_id, true);
}

}  // namespace

void AdvBgmSave(const AdvContext& context, SnapshotWriter& out) {
  constexpr int32_t kFadingOut = 2;
  for (const BgmChannel& channel : context.sound.bgm) {
    BgmChannel copy;
    if (channel.file_id != 0 && yel::YelSoundGetState(channel.handle) != kFadingOut) {
      copy = channel;
      if ((copy.flags & kBgmFadeRunning) == kBgmFadeRunning) {
        copy.flags &= ~kBgmFadeRunning;
        copy.volume += copy.fade_delta;
      }
    }
    WriteBgmRecord(copy, out);
  }
}

bool AdvBgmRead(SnapshotReader& in, SavedBgm& saved) {
  for (BgmChannel& channel : saved) {
    if (!ReadBgmRecord(in, channel)) return false;
  }
  return in.ok();
}

// A handle read from the image belongs to a run that has ended: every channel starts without
// one and gets a new handle only from a load that succeeded.
void AdvBgmLoad(AdvContext& context, const SavedBgm& saved) {
  AdvBgmTypeVolumeApply(context.sound);  // no voice plays now: the ducking ends
  for (size_t i = 0; i < saved.size(); ++i) {
    BgmChannel& channel = context.sound.bgm[i];
    channel = saved[i];
    channel.handle = 0;
    if (channel.file_id == 0) continue;
    char name[33];
    ChannelName(context, channel.file_id, &channel.name, name);
    channel.handle = AdvBgmLoadStream(context, name, channel.loop_points);
    if (channel.handle == 0) {
      AdvDebugPrint(kLogError, "bgm load error [%s]", name);
      continue;
    }
    AdvBgmResume(context, channel,
                 !context.save.history_restore && !(channel.flags & kBgmNoRestart));
  }
}

}  // namespace adv
