// Command group 0x04 (`CmdGroupBgm`): the two BGM channels, their volumes, fades, pauses and
// ducking, the master volume, and the queries over the platform's sound channels.
#include <cstring>
#include <iterator>

#include "program/game/adv_context.h"
#include "program/script/command_args.h"
#include "program/script/command_table.h"
#include "program/script/script_names.h"
#include "program/script/skip_state.h"
#include "program/sound/bgm_channels.h"
#include "program/sound/sound_calls.h"
#include "program/sound/sound_services.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// Negative selectors of get_bgm_pos read the channel's own record instead of a platform parameter:
// handle, file id or flags. Any other negative gives -1.
constexpr int32_t kWhatHandle = -1;
constexpr int32_t kWhatFile = -2;
constexpr int32_t kWhatFlags = -3;
constexpr int32_t kParamReadPosition = 3;  // polled every frame by scripts: not traced

// A BGM channel argument: 0 or 1, or -1 where the command gives it a meaning. Any other value
// is refused with the family's text.
bool BgmChannelArgument(int32_t ch, bool minus_one) {
  // For example, channel 1 is accepted, -1 is accepted only when minus_one is true, and 2 is
  // logged and refused.
  if ((ch >= 0 && ch < kBgmChannelCount) || (minus_one && ch == -1)) return true;
  AdvDebugPrint(kLogError, "sound ch entry error [%d]", ch);
  return false;
}

int CmdBgmPlay(AdvContext& context) {
  // The values are unpacked in the order ch, file, flags, fade, start, loop, end.
  const auto [ch, file, flags, fade, start, loop, end] = PopArgs<7>(context);
  BgmPlayRequest request;
  request.ch = ch;
  request.file = static_cast<uint32_t>(file);
  request.flags = static_cast<uint32_t>(flags);
  request.fade = static_cast<uint32_t>(fade);
  // The first loop-point word is 0 here, while bgm_load sets it to 1 whenever any point is
  // nonzero.
  request.points = BgmLoopPoints{0, start, loop, end};
  const int32_t used = AdvBgmPlay(context, request);
  // A negative return from AdvBgmPlay makes the command return 0 without setting a result.
  if (used < 0) return 0;
  SetCommandResult(context, used);
  return 1;
}

int CmdBgmStop(AdvContext& context) {
  const auto [ch, fade] = PopArgs<2>(context);
  AdvDebugPrint(kLogTrace, "bgm_stop  %d, %d", ch, fade);
  // A channel of -1 is passed through to AdvBgmStop as it is.
  if (!BgmChannelArgument(ch, true)) return 0;
  AdvBgmStop(context, ch, static_cast<uint32_t>(fade));
  return 1;
}

int CmdBgmSetVolume(AdvContext& context) {
  SoundState& state = context.sound;
  // The stored volume is applied multiplied by the BGM switch. A muted type therefore plays at 0
  // but keeps its volume for unmuting.
  state.volumes.bgm = SoundPercentToPlatform(PopArg(context));
  yel::YelSoundSetVolume(state.switches.bgm * state.volumes.bgm, kSoundTypeBgm);
  AdvDebugPrint(kLogTrace, "bgm_set_volume  %d", state.volumes.bgm);
  return 1;
}

int CmdBgmGetVolume(AdvContext& context) {
  // The stored volume is divided by 100 with integer division, so any remainder is dropped.
  const int32_t volume = context.sound.volumes.bgm / 100;
  SetCommandResult(context, volume);
  AdvDebugPrint(kLogTrace, "[%d] bgm_get_volume", volume);
  return 1;
}

int CmdBgmGetAutoVolume(AdvContext& context) {
  // The ducking level is returned as it was stored, with no division.
  const int32_t level = context.sound.auto_volume.level;
  SetCommandResult(context, level);
  AdvDebugPrint(kLogTrace, "[%d] bgm_get_auto_volume", level);
  return 1;
}

int CmdBgmSetVolumeUsers(AdvContext& context) {
  const auto [ch, volume, time] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "bgm_set_volume_users  %d, %d, %d", ch, volume, time);
  if (!BgmChannelArgument(ch, false)) return 0;
  // Under any skip the fade length becomes 0, so the volume changes at once.
  const uint32_t length = AdvSkipState(context) != 0 ? 0 : static_cast<uint32_t>(time);
  BgmVolumeFadeStart(context.sound.bgm[ch], volume, length, yel::YeltimeGetTime());
  return 1;
}

int CmdBgmSetAutoVolume(AdvContext& context) {
  const auto [enable, level] = PopArgs<2>(context);
  SoundState& state = context.sound;
  // Both values are stored even when ducking is on. No platform call is made in that case.
  state.auto_volume.enable = enable;
  state.auto_volume.level = level;
  // Ducking off brings the BGM back to its volume, still muted when it was muted: the volume
  // alone would make music the player muted audible.
  if (enable == 0) AdvBgmTypeVolumeApply(state);
  AdvDebugPrint(kLogTrace, "bgm_set_auto_volume %d, %d", enable, level);
  return 1;
}

int CmdBgmPause(AdvContext& context) {
  auto [ch, pause, fade] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "bgm_pause %d, %d, %d", ch, pause, fade);
  if (!BgmChannelArgument(ch, true)) return 0;
  SoundState& state = context.sound;
  if (ch == -1) {
    // A piece still playing on channel 1 (the old one of a cross-fade) goes for good: its whole
    // record is emptied, not its handle alone, or a save made now would play the released piece
    // again after the load.
    BgmChannel& second = state.bgm[1];
    if (second.handle != 0 && yel::YelSoundPlayIs(second.handle)) {
      yel::YelSoundRelease(second.handle);
      second = BgmChannel{};
    }
    // After channel 1 has been handled, -1 acts on channel 0.
    ch = 0;
  }
  BgmChannel& channel = state.bgm[ch];
  // The pause state is kept in the kBgmRestorePaused flag. The platform is called only on a
  // change, so pausing a paused channel does nothing.
  const bool paused = (channel.flags & kBgmRestorePaused) != 0;
  if (pause != 0 && !paused) {
    channel.flags |= kBgmRestorePaused;
    yel::YelSoundPause(channel.handle, 1, static_cast<uint32_t>(fade));
  } else if (pause == 0 && paused) {
    channel.flags &= ~kBgmRestorePaused;
    yel::YelSoundPause(channel.handle, 0, static_cast<uint32_t>(fade));
  }
  return 1;
}

int CmdGetBgmFilename(AdvContext& context) {
  const int32_t ch = PopArg(context);
  if (!BgmChannelArgument(ch, false)) return 0;
  const uint32_t file = context.sound.bgm[ch].file_id;
  SetCommandResult(context, static_cast<int32_t>(file));
  AdvDebugPrint(kLogTrace, "[%d]get_bgm_filename %d", file, ch);
  return 1;
}

int CmdBgmLoad(AdvContext& context) {
  const auto [ch, file, start, loop, end] = PopArgs<5>(context);
  if (!BgmChannelArgument(ch, false)) return 0;
  SoundState& state = context.sound;
  BgmChannel& channel = state.bgm[ch];
  // The handle is released only when the other channel does not hold the same one. A shared handle
  // stays alive for the other channel.
  if (channel.handle != 0 && state.bgm[1 - ch].handle != channel.handle) {
    yel::YelSoundRelease(channel.handle);
  }
  // The whole record is reset before it is filled, so no flag, name or pause state of the previous
  // piece remains.
  channel = BgmChannel{};
  channel.file_id = static_cast<uint32_t>(file);
  channel.flags = kBgmNoRestart;
  channel.volume = 100;
  // The first word is 1 when any of start, loop or end is nonzero. For example, 0, 0, 0 gives 0,
  // and 0, 100, 0 gives 1.
  channel.loop_points = BgmLoopPoints{(start | loop | end) != 0 ? 1 : 0, start, loop, end};
  char name[32] = {};
  AdvGetFileName(context, reinterpret_cast<uint8_t*>(name), channel.file_id, true);
  // The name is copied into the record only when the file id carries kFileIdNameInRecord.
  if (channel.file_id & kFileIdNameInRecord) std::memcpy(channel.name.data(), name, sizeof name);
  channel.handle = AdvBgmLoadStream(context, name, channel.loop_points);
  BgmChannel& other = state.bgm[1 - ch];
  // When the load returns the other channel's handle, that record is emptied, so one handle is
  // held by only one channel.
  if (channel.handle != 0 && other.handle == channel.handle) other = BgmChannel{};
  SetCommandResult(context, ch);
  AdvDebugPrint(kLogTrace, "bgm_load %d, %s, %d, %d, %d", ch, name, start, loop, end);
  return 1;
}

int CmdBgmPlay2(AdvContext& context) {
  const auto [ch, flags, fade] = PopArgs<3>(context);
  if (!BgmChannelArgument(ch, false)) return 0;
  BgmChannel& channel = context.sound.bgm[ch];
  // The script's flags replace the whole word, which drops the kBgmNoRestart and kBgmRestorePaused
  // set by bgm_load.
  channel.flags = static_cast<uint32_t>(flags);
  const uint32_t length = BgmFadeWhileSkipping(context, static_cast<uint32_t>(fade));
  // The loop argument is the kBgmLoop bit as masked, not normalised to 1. The fade length applies
  // only when kBgmFadeIn is set.
  yel::YelSoundPlayFade(channel.handle, flags & static_cast<int32_t>(kBgmLoop),
                        (channel.flags & kBgmFadeIn) ? length : 0);
  SetCommandResult(context, ch);
  AdvDebugPrint(kLogTrace, "bgm_play2  %d, %d, %d", ch, flags, fade);
  return 1;
}

int CmdSetMasterVolume(AdvContext& context) {
  SoundState& state = context.sound;
  state.volumes.master = SoundPercentToPlatform(PopArg(context));
  yel::YelSoundSetPrimaryVolume(state.switches.master * state.volumes.master);
  AdvDebugPrint(kLogTrace, "set_master_volume %d", state.volumes.master);
  return 1;
}

int CmdGetMasterVolume(AdvContext& context) {
  const int32_t volume = context.sound.volumes.master / 100;
  SetCommandResult(context, volume);
  AdvDebugPrint(kLogTrace, "[%d] get_master_volume", volume);
  return 1;
}

int CmdMuteMasterVolume(AdvContext& context) {
  const int32_t mute = PopArg(context);
  SoundState& state = context.sound;
  // A nonzero argument mutes. The stored master volume is kept and multiplied by the switch.
  state.switches.master = mute ? 0 : 1;
  yel::YelSoundSetPrimaryVolume(state.volumes.master * state.switches.master);
  AdvDebugPrint(kLogTrace, "mute_master_volume %d", mute);
  return 1;
}

int CmdBgmMute(AdvContext& context) {
  const int32_t mute = PopArg(context);
  SoundState& state = context.sound;
  state.switches.bgm = mute ? 0 : 1;
  // AdvBgmTypeVolumeApply applies the new switch together with the stored volume.
  AdvBgmTypeVolumeApply(state);
  AdvDebugPrint(kLogTrace, "bgm_mute %d", mute);
  return 1;
}

int CmdMuteBgmAutoVolume(AdvContext& context) {
  const int32_t mute = PopArg(context);
  // The flag stored is the opposite of the argument: mute 1 stores on = 0.
  context.sound.auto_volume.on = mute ? 0 : 1;
  AdvDebugPrint(kLogTrace, "mute_bgm_auto_volume %d", mute);
  return 1;
}

int CmdGetBgmStatus(AdvContext& context) {
  int32_t ch = PopArg(context);
  // Both -1 and -2 mean the platform's current channel. A negative answer from the platform gives
  // result -1 and returns 1.
  if (ch == -1 || ch == -2) {
    ch = yel::YelSoundGetNowChannel();
    if (ch < 0) {
      SetCommandResult(context, -1);
      AdvDebugPrint(kLogTrace, "[-1] get_bgm_status");
      return 1;
    }
  } else if (!BgmChannelArgument(ch, false)) {
    return 0;
  }
  const int32_t status = yel::YelSoundGetStatus(ch);
  SetCommandResult(context, status);
  AdvDebugPrint(kLogTrace, "[%d] get_bgm_status", status);
  return 1;
}

int32_t BgmRecordWord(const BgmChannel& channel, int32_t what) {
  switch (what) {
    case kWhatHandle:
      return static_cast<int32_t>(channel.handle);
    case kWhatFile:
      return static_cast<int32_t>(channel.file_id);
    case kWhatFlags:
      return static_cast<int32_t>(channel.flags);
    default:
      return -1;
  }
}

int CmdGetBgmPos(AdvContext& context) {
  auto [ch, what] = PopArgs<2>(context);
  // Only -1 asks for the current channel here. Any other negative, or a negative answer from the
  // platform, reaches the ch < 0 branch below.
  if (ch == -1) ch = yel::YelSoundGetNowChannel();
  // A channel of 2 or more is logged as an error, while a negative one gives -1 at trace level
  // only.
  if (ch >= kBgmChannelCount) {
    SetCommandResult(context, -1);
    AdvDebugPrint(kLogError, "error get_bgm_pos ch over [%d]", ch);
    return 1;
  }
  if (ch < 0) {
    SetCommandResult(context, -1);
    AdvDebugPrint(kLogTrace, "[-1] get_bgm_pos %d", what);
    return 1;
  }
  // A selector of 0 or more is passed to the platform. A negative one reads the record through
  // BgmRecordWord.
  const int32_t result =
      what >= 0 ? yel::YelSoundGetParam(ch, what) : BgmRecordWord(context.sound.bgm[ch], what);
  SetCommandResult(context, result);
  if (what != kParamReadPosition) AdvDebugPrint(kLogTrace, "[%d] get_bgm_pos %d", result, what);
  return 1;
}

int CmdGetBgmCh(AdvContext& context) {
  const int32_t ch = yel::YelSoundGetNowChannel();
  SetCommandResult(context, ch);
  AdvDebugPrint(kLogTrace, "[%d] get_bgm_ch", ch);
  return 1;
}

int CmdSoundReadReg(AdvContext& context) {
  const auto [type, ch, no] = PopArgs<3>(context);
  int32_t result = 0;
  // A negative channel or register number is logged and gives result 0. The type is passed to the
  // platform unchecked.
  if (ch < 0) {
    AdvDebugPrint(kLogError, "error sound_read_reg ch ? [%d]", ch);
  } else if (no < 0) {
    AdvDebugPrint(kLogError, "error sound_read_reg no ? [%d]", no);
  } else {
    result = yel::YelSoundGetParamByType(type, ch, no);
  }
  SetCommandResult(context, result);
  AdvDebugPrint(kLogTrace, "[%d] sound_read_reg type=%d, ch=%d, no=%d", result, type, ch, no);
  return 1;
}

int CmdSoundChToYelCh(AdvContext& context) {
  const auto [type, ch] = PopArgs<2>(context);
  // The mapping is done by SoundChannelToPlatformChannel from the sound state, and its value is
  // returned as it is.
  const int32_t result = SoundChannelToPlatformChannel(context.sound, type, ch);
  SetCommandResult(context, result);
  AdvDebugPrint(kLogTrace, "[%d] sound_ch_to_yel_ch type=%d, ch=%d", result, type, ch);
  return 1;
}

// The position in this table is the command index, so entry n handles 0x0400nn. Inserting or
// reordering entries would shift every later command.
constexpr CommandHandler kBgmCommands[] = {
    CmdBgmPlay,            // 0x040000 bgm_play
    CmdBgmStop,            // 0x040001 bgm_stop
    CmdBgmSetVolume,       // 0x040002 bgm_set_volume
    CmdBgmGetVolume,       // 0x040003 bgm_get_volume
    CmdBgmGetAutoVolume,   // 0x040004 bgm_get_auto_volume
    CmdBgmSetVolumeUsers,  // 0x040005 bgm_set_volume_users
    CmdBgmSetAutoVolume,   // 0x040006 bgm_set_auto_volume
    CmdBgmPause,           // 0x040007 bgm_pause
    CmdGetBgmFilename,     // 0x040008 get_bgm_filename
    CmdBgmLoad,            // 0x040009 bgm_load
    CmdBgmPlay2,           // 0x04000A bgm_play2
    CmdSetMasterVolume,    // 0x04000B set_master_volume
    CmdGetMasterVolume,    // 0x04000C get_master_volume
    CmdMuteMasterVolume,   // 0x04000D mute_master_volume
    CmdBgmMute,            // 0x04000E bgm_mute
    CmdMuteBgmAutoVolume,  // 0x04000F mute_bgm_auto_volume
    CmdGetBgmStatus,       // 0x040010 get_bgm_status
    CmdGetBgmPos,          // 0x040011 get_bgm_pos
    CmdGetBgmCh,           // 0x040012 get_bgm_ch
    CmdSoundReadReg,       // 0x040013 sound_read_reg
    CmdSoundChToYelCh,     // 0x040014 sound_ch_to_yel_ch
};

}  // namespace

// The count comes from the table, so a script index beyond entry 0x14 is outside this group.
const CommandHandlers kCmdGroupBgmHandlers = {kBgmCommands, std::size(kBgmCommands)};

}  // namespace adv
