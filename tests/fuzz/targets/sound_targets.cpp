// WAVE and Ogg Vorbis files: loaded through the file layer as the sound commands load them, on
// the sound system running with the null audio device, then played while the test pulls the mix
// (which runs the decoder on the streaming thread), and released.
#include <memory>
#include <string>

#include "YEL/core/system.h"
#include "YEL/media/sound_system.h"
#include "os/audio_device.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/yel/sound_test_support.h"

namespace fuzz {
namespace {

// A system record of its own and the sound system started on the null device for one input.
class SoundScope {
 public:
  SoundScope() {
    system_.frame_time = 1000;
    yel::SetSystem(&system_);
    started_ = yel::SoundStart(os::OpenNullAudioDevice);
  }
  ~SoundScope() {
    if (started_) yel::SoundStop();
    yel::SetSystem(nullptr);
  }
  SoundScope(const SoundScope&) = delete;
  SoundScope& operator=(const SoundScope&) = delete;

  bool started() const { return started_; }

  // Mixes a quarter second, then lets the streaming thread serve what the mix asked for.
  void Pull() {
    yel::SoundSystem* sound = yel::Sound();
    std::vector<int16_t> out(11025 * 2);
    sound->mixer.Mix(out.data(), 11025);
    std::unique_lock lock(sound->lock);
    const uint64_t target = sound->passes + 2;
    // A thread with nothing to do waits until it is woken: each pass is asked for.
    sound->pass_done.wait(lock, [&] {
      if (sound->passes >= target) return true;
      sound->mixer.Wake();
      return false;
    });
    system_.frame_time += 250;
  }

 private:
  yel::YelSystem system_;
  bool started_ = false;
};

void RunSound(const char* name, const uint8_t* data, size_t size) {
  const std::string path = WriteScratch(name, data, size);
  SoundScope scope;
  if (!scope.started()) return;
  YelSoundLoopPoints points{};
  for (int32_t type : {1, 3}) {
    const YelSoundHandle handle = YelSoundLoad(path.c_str(), type, type == 3 ? &points : nullptr);
    if (!handle) continue;
    YelSoundPlay(handle, type == 3 ? 1 : 0);
    for (int i = 0; i < 3; ++i) scope.Pull();
    YelSoundRelease(handle);
  }
}

void RunWave(const uint8_t* data, size_t size) {
  RunSound("FUZZ.WAV", data, size);
}

void RunOgg(const uint8_t* data, size_t size) {
  RunSound("FUZZ.OGG", data, size);
}

std::vector<Bytes> WaveSeeds() {
  const soundtest::Samples tones = soundtest::Tones(2000);
  soundtest::WaveShape shaped;
  shaped.format_size = 18;
  shaped.fact_chunk = true;
  shaped.list_after = true;
  return {ToBytes(soundtest::Wave(tones)), ToBytes(soundtest::Wave(tones, 2, 22050, shaped)),
          ToBytes(soundtest::Wave(soundtest::Samples(300, 7), 1, 11025)),
          SamplePackFile("CLICK.wav")};
}

std::vector<Bytes> OggSeeds() {
  return {ToBytes(soundtest::EncodeOgg(soundtest::Tones(4000))), SamplePackFile("VOICE02.ogg")};
}

}  // namespace

std::vector<Target> SoundTargets() {
  return {
      {"wave", "WAVE sound", RunWave, WaveSeeds, 100, true},
      {"ogg", "Ogg Vorbis sound", RunOgg, OggSeeds, 100, true},
  };
}

}  // namespace fuzz
