// Commands of group 0x0D that shape how voices play: per-speaker volumes, autopan and the voice
// hooks. Every table index a script gives is checked; a bad one is logged at level 0 and the
// command does nothing else.
#include <cstring>

#include "program/commands/voice_commands.h"
#include "program/game/adv_context.h"
#include "program/layers/graphic_slots.h"
#include "program/script/arithmetic.h"
#include "program/script/command_args.h"
#include "program/script/instructions.h"
#include "program/script/script_names.h"
#include "program/sound/name_prefix.h"
#include "program/sound/speaker_volumes.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// A file argument of -1 leaves the entry's stored name as it was; any other value is resolved and
// stored.
constexpr int32_t kKeepPrefix = -1;
// Log level that voice_call passes to AdvDebugPrint for a hook index outside the table, used there
// in place of kLogError.
constexpr int32_t kLogHookRange = 16;
// A resolved autopan name of this many characters or more is refused by set_voice_autopan.
constexpr size_t kPrefixLimit = 32;

// The speaker entry a script names (0-63, -1 the default); null, logged, for any other.
SpeakerVolume* SpeakerArgument(AdvContext& context, int32_t n, const char* command) {
  // -1 picks the default entry without a lookup; every other number goes through
  // AdvSpeakerVolumeEntry, whose null for an unknown number is what callers test.
  SpeakerVolume* entry =
      n == -1 ? &context.sound.default_speaker_volume : AdvSpeakerVolumeEntry(context.sound, n);
  if (!entry) AdvDebugPrint(kLogError, "%s error : no speaker entry %d", command, n);
  return entry;
}

// The 32-byte file name an argument resolves to, terminated.
std::string_view ResolvedName(AdvContext& context, uint32_t argument, bool mark,
                              std::array<char, kVoiceNameSize + 1>& name) {
  // Zeroing first means anything AdvGetFileName leaves unwritten reads as a terminator, so an
  // argument that resolves to nothing gives an empty view.
  name.fill(0);
  AdvGetFileName(context, reinterpret_cast<uint8_t*>(name.data()), argument, mark);
  // The view points into the caller's array, so the caller must keep that array alive for as long
  // as it uses the result.
  return {name.data(), std::strlen(name.data())};
}

// The entry's volume on every voice of channels 0-7, as voice_enable and set_voice_ex_volume
// apply it.
void ApplyToVoices(SoundState& state, const SpeakerVolume& entry) {
  // One volume is worked out from the entry and given to each loaded channel; a handle of 0 marks
  // a channel with no voice and is skipped.
  const int32_t volume = SpeakerEntryChannelVolume(entry);
  for (int32_t ch = 0; ch < kVoiceSetChannelCount; ++ch) {
    if (state.voice[ch].handle != 0) yel::YelSoundSetVolumeChannel(state.voice[ch].handle, volume);
  }
}

// Code offset of a label; 0 for label 0 and for a label "Point.dat" does not hold (logged).
uint32_t LabelCodeOffset(AdvContext& context, int32_t label) {
  uint32_t offset = 0;
  // Label 0 returns 0 without a lookup, and a failed lookup also returns 0, so callers cannot tell
  // the two apart.
  if (label == 0 || !LabelOffset(context, static_cast<uint32_t>(label), &offset)) return 0;
  return offset;
}

bool HookIndex(int32_t hook) {
  // The unsigned cast turns a negative hook such as -1 into 0xFFFFFFFF, so this one compare
  // rejects both ends of the range.
  return static_cast<uint32_t>(hook) < static_cast<uint32_t>(kVoiceHookCount);
}

}  // namespace

int CmdSetVoiceInfo(AdvContext& context) {
  const auto [n, file, volume, enable] = PopArgs<4>(context);
  SpeakerVolume* entry = SpeakerArgument(context, n, "set_voice_info");
  if (!entry) return 1;
  entry->volume = volume;
  // in_use is what voice_enable and set_voice_ex_volume check before they change the entry, so
  // this command must run first for each entry.
  entry->in_use = 1;
  entry->enable = enable;
  if (file != kKeepPrefix) {
    std::array<char, kVoiceNameSize + 1> name{};
    // The name is resolved with the mark flag set, as in voice_call but not in set_voice_autopan.
    StoreFieldText(entry->name, ResolvedName(context, static_cast<uint32_t>(file), true, name));
  }
  AdvDebugPrint(kLogTrace, "set_voice_info  %d, %s, %d, %d", n,
                std::string(FieldText(entry->name)).c_str(), volume, enable);
  return 1;
}

int CmdVoiceEnable(AdvContext& context) {
  const auto [n, enable, apply] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "voice_enable  %d, %d, %d", n, enable, apply);
  SpeakerVolume* entry = SpeakerArgument(context, n, "voice_enable");
  if (!entry) return 1;
  // An entry never given set_voice_info is logged and left unchanged, even when the index itself
  // is valid.
  if (!entry->in_use) {
    AdvDebugPrint(kLogError, "voice_enable not init : %d", n);
    return 1;
  }
  entry->enable = enable;
  // Without apply, only the stored flag changes; voices already playing keep their volume until
  // something applies the entry again.
  if (apply) ApplyToVoices(context.sound, *entry);
  return 1;
}

int CmdIsVoiceEnable(AdvContext& context) {
  const int32_t n = PopArg(context);
  const SpeakerVolume* entry = SpeakerArgument(context, n, "is_voice_enable");
  // A bad index reads as 0, the same as a disabled entry; only the log shows the difference.
  const int32_t result = entry ? entry->enable : 0;
  SetCommandResult(context, result);
  AdvDebugPrint(kLogTrace, "[%d] is_voice_enable  %d", result, n);
  return 1;
}

int CmdVoiceExVolumeEnable(AdvContext& context) {
  // Stored as given, with no range check.
  context.sound.speaker_volume_switch = PopArg(context);
  return 1;
}

int CmdGetVoiceExVolume(AdvContext& context) {
  const int32_t n = PopArg(context);
  const SpeakerVolume* entry = SpeakerArgument(context, n, "get_voice_ex_volume");
  // As with is_voice_enable, an unknown index gives 0 and only the log marks it.
  const int32_t result = entry ? entry->volume : 0;
  SetCommandResult(context, result);
  AdvDebugPrint(kLogTrace, "[%d] get_voice_ex_volume %d", result, n);
  return 1;
}

int CmdSetVoiceExVolume(AdvContext& context) {
  const auto [n, volume, apply] = PopArgs<3>(context);
  AdvDebugPrint(kLogTrace, "set_voice_ex_volume %d, %d, %d", n, volume, apply);
  SpeakerVolume* entry = SpeakerArgument(context, n, "set_voice_ex_volume");
  if (!entry) return 1;
  if (!entry->in_use) {
    AdvDebugPrint(kLogError, "set_voice_ex_volume not init : %d", n);
    return 1;
  }
  entry->volume = volume;
  // Same as voice_enable: with apply 0 the new volume is only stored.
  if (apply) ApplyToVoices(context.sound, *entry);
  return 1;
}

int CmdVoiceAutopanInitialize(AdvContext& context) {
  const int32_t range = PopArg(context);
  // A range of 5 is stored as 500; a range too large for 32 bits wraps instead of failing.
  context.sound.pan_range = arithmetic::Mul(range, 100);  // wraps as the script's arithmetic
  AdvDebugPrint(kLogTrace, "voice_autopan_initialize %d", range);
  return 1;
}

int CmdVoiceAutopanEnable(AdvContext& context) {
  context.sound.autopan_enable = PopArg(context);
  AdvDebugPrint(kLogTrace, "voice_autopan_enable %d", context.sound.autopan_enable);
  return 1;
}

int CmdSetVoiceAutopan(AdvContext& context) {
  const auto [index, value, file, mode] = PopArgs<4>(context);
  // The unsigned cast rejects negative indexes as well as those at or past kAutopanCount.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kAutopanCount)) {
    AdvDebugPrint(kLogError, "set_voice_autopan error : no entry %d", index);
    return 1;
  }
  AutopanEntry& entry = context.sound.autopan[index];
  // With mode 0, values -1 and -2 reset the entry to its defaults and the file argument is not
  // resolved; with any other mode they fall through and are stored as the source.
  if ((value == -1 || value == -2) && mode == 0) {
    entry = AutopanEntry{};
    AdvDebugPrint(kLogTrace, "set_voice_autopan  %d, %d, %s, %d", index, value, "", mode);
    return 1;
  }
  entry.mode = mode;
  // Mode 0 treats value as an image number and turns it into a slot; other modes keep the value as
  // given.
  entry.source = mode != 0 ? value : AdvImageNoToSlot(static_cast<uint32_t>(value));
  std::array<char, kVoiceNameSize + 1> name{};
  // Resolved without the mark flag, unlike set_voice_info and voice_call.
  const std::string_view prefix = ResolvedName(context, static_cast<uint32_t>(file), false, name);
  // On this path mode and source have already been written above, the entry's name keeps its old
  // text, and the command result is set to 0.
  if (prefix.size() >= kPrefixLimit) {
    AdvDebugPrint(kLogError, "set_voice_autopan : size over[%s]", name.data());
    SetCommandResult(context, 0);
    return 1;
  }
  StoreFieldText(entry.name, prefix);
  AdvDebugPrint(kLogTrace, "set_voice_autopan  %d, %d, %s, %d", index, value, name.data(), mode);
  return 1;
}

int CmdIsVoiceAutopanEnable(AdvContext& context) {
  SetCommandResult(context, context.sound.autopan_enable);
  AdvDebugPrint(kLogTrace, "[%d] is_voice_autopan_enable", context.sound.autopan_enable);
  return 1;
}

int CmdVoiceCall(AdvContext& context) {
  const auto [hook, file, start, end] = PopArgs<4>(context);
  std::array<char, kVoiceNameSize + 1> name{};
  if (!HookIndex(hook)) {
    // The name is resolved only for the log line; no hook entry is touched.
    ResolvedName(context, static_cast<uint32_t>(file), false, name);
    AdvDebugPrint(kLogHookRange, "over voice_call %d, %s", hook, name.data());
    return 1;
  }
  VoiceMixHook& entry = context.sound.voice_hooks[hook];
  // Label 0 or a label that cannot be found leaves the offset at 0.
  entry.start_label = LabelCodeOffset(context, start);
  entry.end_label = LabelCodeOffset(context, end);
  StoreFieldText(entry.name, ResolvedName(context, static_cast<uint32_t>(file), true, name));
  // fired is cleared so the entry starts out unfired with its new labels.
  entry.fired = 0;
  AdvDebugPrint(kLogTrace, "voice_call %d, %s, %d, %d", hook, name.data(), start, end);
  return 1;
}

int CmdVoiceCallClear(AdvContext& context) {
  const int32_t hook = PopArg(context);
  AdvDebugPrint(kLogTrace, "voice_call_clear");
  // -1 means every hook; any other number outside the table is logged and nothing is cleared.
  if (hook != -1 && !HookIndex(hook)) {
    AdvDebugPrint(kLogError, "voice_call_clear error : no hook %d", hook);
    return 1;
  }
  for (int32_t i = 0; i < kVoiceHookCount; ++i) {
    // With a single hook named, the loop touches only that index; with -1, every entry is cleared.
    if (hook != -1 && hook != i) continue;
    VoiceMixHook& entry = context.sound.voice_hooks[i];
    entry.fired = 0;
    entry.start_label = 0;
    entry.end_label = 0;  // the prefix stays
  }
  return 1;
}

}  // namespace adv
