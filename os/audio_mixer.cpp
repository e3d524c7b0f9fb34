// The software mixer. Rates that differ from the output rate are converted by linear
// interpolation on a 32.32 fixed-point cursor: the cursor stays exact in source frames (play
// positions, loops and notifications are counted in the buffer's own bytes), a frequency change
// takes effect on the next frame, and nothing is buffered or allocated while mixing. A buffer
// at the output rate is copied sample for sample.
#include "os/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace os {

namespace {

// One source frame per output frame in 32.32 fixed point; MixInto takes the sample-for-sample path
// only when step_ equals this exactly.
constexpr uint64_t kUnitStep = uint64_t{1} << 32;

// Amplitude of a level in hundredths of a decibel; silence is exactly 0.
float Amplitude(int32_t hundredths_db) {
  // Below zero the level is 10^(hundredths/2000): -600 gives 10^-0.3, about 0.501, so six decibels
  // down halves the amplitude.
  if (hundredths_db <= kVolumeSilence) return 0.0f;
  if (hundredths_db >= 0) return 1.0f;
  return std::pow(10.0f, static_cast<float>(hundredths_db) / 2000.0f);
}

// The sum of all playing buffers can leave the 16-bit range, so it is clamped before rounding
// rather than left to wrap around.
int16_t ToSample(float value) {
  const float clamped = std::clamp(value, -32768.0f, 32767.0f);
  return static_cast<int16_t>(std::lrintf(clamped));
}

}  // namespace

AudioBuffer::AudioBuffer(AudioMixer& mixer, const PcmFormat& format, uint32_t size,
                         std::shared_ptr<uint8_t[]> data)
    : mixer_(mixer),
      format_(format),
      size_(size),
      frames_(size / format.BlockAlign()),
      data_(std::move(data)) {
  // frames_ is whole frames only; CreateBuffer has already trimmed size to a multiple of
  // BlockAlign.
  UpdateStep();
}

void AudioBuffer::UpdateGains() {
  const float level = Amplitude(volume_);
  // Pan only lowers the far side: pan 600 leaves right at the level and scales left by about
  // 0.501.
  gain_left_ = level * (pan_ > 0 ? Amplitude(-pan_) : 1.0f);
  gain_right_ = level * (pan_ < 0 ? Amplitude(pan_) : 1.0f);
}

void AudioBuffer::UpdateStep() {
  const uint64_t rate = frequency_ ? frequency_ : format_.rate;
  // frequency_ 0 means the format's own rate; an example rate of 22050 against a kMixRate of 44100
  // would give step_ 2^31, half a source frame per output frame.
  step_ = (rate << 32) / kMixRate;
}

void AudioBuffer::Play(bool loop) {
  std::lock_guard lock(mixer_.mutex_);
  // Set before the early return, so Play on a playing buffer still changes whether it loops.
  looping_ = loop;
  if (playing_) return;
  playing_ = true;
  // Starting on a notification offset counts as reaching it.
  const uint32_t cursor = static_cast<uint32_t>(position_ >> 32) * format_.BlockAlign();
  uint32_t raised = 0;
  for (size_t i = 0; i < note_offsets_.size(); ++i) {
    // Bit i of notes_ belongs to offset i; only an offset on the exact start of the current frame
    // matches.
    if (note_offsets_[i] == cursor) raised |= 1u << i;
  }
  if (raised) {
    notes_.fetch_or(raised);
    mixer_.Wake();
  }
}

void AudioBuffer::Stop() {
  std::lock_guard lock(mixer_.mutex_);
  if (!playing_) return;
  playing_ = false;
  // position_ is kept, so a later Play resumes where the buffer stopped.
  notes_.fetch_or(kStopNote);
  mixer_.Wake();
}

bool AudioBuffer::IsPlaying() const {
  std::lock_guard lock(mixer_.mutex_);
  return playing_;
}

uint32_t AudioBuffer::Position() const {
  std::lock_guard lock(mixer_.mutex_);
  return static_cast<uint32_t>(position_ >> 32) * format_.BlockAlign();
}

void AudioBuffer::SetPosition(uint32_t bytes) {
  std::lock_guard lock(mixer_.mutex_);
  const uint32_t frame = bytes / format_.BlockAlign();
  // Bytes round down to a frame; a frame past the end restarts at 0, and any fraction of the
  // cursor is dropped.
  position_ = uint64_t{frame < frames_ ? frame : 0} << 32;
}

void AudioBuffer::WriteWrapped(uint32_t offset, const uint8_t* bytes, uint32_t count) {
  if (size_ == 0) return;
  offset %= size_;
  // Writes wrap to the start: with size 1000, offset 900 and count 300, 100 bytes go at 900 and
  // 200 at 0. A count above size is cut to size.
  count = std::min(count, size_);
  const uint32_t first = std::min(count, size_ - offset);
  uint8_t* data = data_.get();
  // Held while copying so Mix, which takes the same mutex, never reads a half-written region;
  // duplicates share these bytes and hear the write too.
  std::lock_guard lock(mixer_.mutex_);
  if (bytes) {
    std::memcpy(data + offset, bytes, first);
    std::memcpy(data, bytes + first, count - first);
  } else {
    std::memset(data + offset, 0, first);
    std::memset(data, 0, count - first);
  }
}

void AudioBuffer::SetVolume(int32_t hundredths_db) {
  std::lock_guard lock(mixer_.mutex_);
  volume_ = std::clamp(hundredths_db, kVolumeSilence, 0);
  UpdateGains();
}

int32_t AudioBuffer::Volume() const {
  std::lock_guard lock(mixer_.mutex_);
  return volume_;
}

void AudioBuffer::SetPan(int32_t pan) {
  std::lock_guard lock(mixer_.mutex_);
  pan_ = std::clamp(pan, kPanLeft, kPanRight);
  UpdateGains();
}

int32_t AudioBuffer::Pan() const {
  std::lock_guard lock(mixer_.mutex_);
  return pan_;
}

void AudioBuffer::SetFrequency(uint32_t hz) {
  std::lock_guard lock(mixer_.mutex_);
  // Zero returns to the format's rate; any other value is held between 100 and 200000 Hz, and the
  // next Mix uses the new step.
  frequency_ = hz == 0 ? 0 : std::clamp<uint32_t>(hz, 100, 200000);
  UpdateStep();
}

uint32_t AudioBuffer::Frequency() const {
  std::lock_guard lock(mixer_.mutex_);
  return frequency_ ? frequency_ : format_.rate;
}

void AudioBuffer::SetNotifications(const std::vector<uint32_t>& offsets) {
  std::lock_guard lock(mixer_.mutex_);
  // Offsets beyond kMaxNotes are dropped.
  note_offsets_.assign(offsets.begin(), offsets.begin() + std::min(offsets.size(), kMaxNotes));
}

// Raises the notifications whose offsets the cursor reached moving from `from` to `to` (bytes)
// with `wraps` passes over the buffer's end.
bool AudioBuffer::Notify(uint32_t from, uint32_t to, uint32_t wraps) {
  uint32_t raised = 0;
  for (size_t i = 0; i < note_offsets_.size(); ++i) {
    const uint32_t at = note_offsets_[i];
    // `from` is exclusive because an offset at the start was raised by Play or the previous mix.
    // With 4000 bytes, from 3600, to 400 and one wrap, offsets 3800 and 200 are raised and 1000 is
    // not; two or more wraps raise every offset.
    const bool reached = wraps == 0   ? (at > from && at <= to)
                         : wraps == 1 ? (at > from || at <= to)
                                      : true;
    if (reached) raised |= 1u << i;
  }
  if (raised) notes_.fetch_or(raised);
  return raised != 0;
}

void AudioBuffer::ReadFrame(uint32_t frame, float& left, float& right) const {
  const uint8_t* at = data_.get() + size_t{frame} * format_.BlockAlign();
  if (format_.bits == 16) {
    int16_t l, r;
    std::memcpy(&l, at, 2);
    if (format_.channels == 2)
      std::memcpy(&r, at + 2, 2);
    else
      r = l;
    left = l;
    right = r;
  } else {
    // Unsigned 8-bit samples centre on 128 and are scaled to the 16-bit range: 0x80 becomes 0,
    // 0xFF becomes 32512. Mono is copied to both sides.
    left = static_cast<float>((at[0] - 128) * 256);
    right = format_.channels == 2 ? static_cast<float>((at[1] - 128) * 256) : left;
  }
}

// The common case: 16-bit stereo at the output rate, sample for sample.
void AudioBuffer::MixStereo16(float* out, uint32_t frames) {
  const int16_t* samples = reinterpret_cast<const int16_t*>(data_.get());
  uint32_t done = 0;
  while (done < frames && playing_) {
    uint32_t frame = static_cast<uint32_t>(position_ >> 32);
    // Each run ends at the output's end or the buffer's end, whichever is nearer, so the loop
    // turns once per pass over the buffer's end.
    const uint32_t run = std::min(frames - done, frames_ - frame);
    const int16_t* from = samples + size_t{frame} * 2;
    float* to = out + size_t{done} * 2;
    for (uint32_t i = 0; i < run; ++i) {
      to[2 * i] += from[2 * i] * gain_left_;
      to[2 * i + 1] += from[2 * i + 1] * gain_right_;
    }
    done += run;
    frame += run;
    if (frame >= frames_) {
      frame = 0;
      if (!looping_) {
        playing_ = false;
        notes_.fetch_or(kStopNote);
      }
    }
    // Stores whole frames only; with a unit step there is no fraction to keep.
    position_ = uint64_t{frame} << 32;
  }
}

void AudioBuffer::MixAny(float* out, uint32_t frames) {
  const uint64_t end = uint64_t{frames_} << 32;
  for (uint32_t i = 0; i < frames && playing_; ++i) {
    const uint32_t frame = static_cast<uint32_t>(position_ >> 32);
    float left, right;
    ReadFrame(frame, left, right);
    const uint32_t fraction = static_cast<uint32_t>(position_);
    if (fraction != 0) {
      // At the last frame a looping buffer blends toward frame 0; a non-looping one blends with
      // itself and holds its last value.
      const uint32_t next = frame + 1 < frames_ ? frame + 1 : (looping_ ? 0 : frame);
      float next_left, next_right;
      ReadFrame(next, next_left, next_right);
      // The fraction mapped to [0, 1): 2^31 gives 0.5, the average of the two frames.
      const float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
      left += (next_left - left) * t;
      right += (next_right - right) * t;
    }
    out[2 * i] += left * gain_left_;
    out[2 * i + 1] += right * gain_right_;
    position_ += step_;
    if (position_ >= end) {
      if (looping_) {
        // The remainder keeps the overshoot's fraction, so loops stay exact in source frames.
        position_ %= end;
      } else {
        position_ = 0;
        playing_ = false;
        notes_.fetch_or(kStopNote);
      }
    }
  }
}

bool AudioBuffer::MixInto(float* out, uint32_t frames) {
  if (!playing_ || frames_ == 0) return false;
  const uint32_t align = format_.BlockAlign();
  const uint32_t from = static_cast<uint32_t>(position_ >> 32) * align;
  // How far the cursor moves decides how often it passes the end.
  const uint64_t travel = position_ + step_ * frames;
  // Counted before mixing, from how far the cursor will travel: with 100 frames, the cursor at 90,
  // a unit step and 32 frames, travel is 122 frames and wraps is 1. Two stands for every offset.
  const uint32_t wraps =
      static_cast<uint32_t>(std::min<uint64_t>(travel / (uint64_t{frames_} << 32), 2));
  if (format_.bits == 16 && format_.channels == 2 && step_ == kUnitStep) {
    MixStereo16(out, frames);
  } else {
    MixAny(out, frames);
  }
  const bool stopped = !playing_;
  if (note_offsets_.empty()) return stopped;
  const uint32_t to = static_cast<uint32_t>(position_ >> 32) * align;
  // A stopped buffer's cursor is back at 0, so at most one wrap counts: offsets after `from`, and
  // one at 0, are raised. The result tells Mix to wake the waiter.
  return Notify(from, to, stopped ? std::min<uint32_t>(wraps, 1) : wraps) || stopped;
}

AudioMixer::AudioMixer() {
  buffers_.reserve(256);
}

// Buffers still registered belong to the mixer and are deleted with it.
AudioMixer::~AudioMixer() {
  for (AudioBuffer* buffer : buffers_) delete buffer;
}

AudioBuffer* AudioMixer::CreateBuffer(const PcmFormat& format, uint32_t size) {
  if (!format.Valid() || size < format.BlockAlign()) return nullptr;
  // Trimmed to whole frames: BlockAlign 4 and size 1003 leave 1000.
  size -= size % format.BlockAlign();
  std::shared_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (!data) return nullptr;
  // 0x80 is the 8-bit silence, matching ReadFrame's centre of 128.
  std::memset(data.get(), format.bits == 8 ? 0x80 : 0, size);
  auto* buffer = new AudioBuffer(*this, format, size, std::move(data));
  std::lock_guard lock(mutex_);
  buffers_.push_back(buffer);
  return buffer;
}

AudioBuffer* AudioMixer::DuplicateBuffer(AudioBuffer* source) {
  if (!source) return nullptr;
  std::lock_guard lock(mutex_);
  // The copy shares the sample bytes and takes volume, pan and frequency, but starts stopped at
  // position 0 with no notifications.
  auto* copy = new AudioBuffer(*this, source->format_, source->size_, source->data_);
  copy->volume_ = source->volume_;
  copy->pan_ = source->pan_;
  copy->frequency_ = source->frequency_;
  copy->UpdateGains();
  copy->UpdateStep();
  buffers_.push_back(copy);
  return copy;
}

void AudioMixer::ReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer) return;
  {
    std::lock_guard lock(mutex_);
    // Unregistered under the lock before the delete, so no Mix in progress can reach the freed
    // buffer.
    std::erase(buffers_, buffer);
  }
  delete buffer;
}

void AudioMixer::Mix(int16_t* out, uint32_t frames) {
  bool raised = false;
  std::lock_guard lock(mutex_);
  // With no buffer playing the mix is silence: the device pulls it without a pass over the
  // samples.
  if (std::none_of(buffers_.begin(), buffers_.end(),
                   [](const AudioBuffer* buffer) { return buffer->playing_; })) {
    // out holds interleaved stereo, two samples per frame.
    std::fill_n(out, frames * 2, int16_t{0});
    return;
  }
  while (frames > 0) {
    // Mixed in chunks of at most kChunkFrames so the fixed scratch_ array holds each chunk's float
    // sum.
    const uint32_t chunk = std::min(frames, kChunkFrames);
    std::fill_n(scratch_, chunk * 2, 0.0f);
    for (AudioBuffer* buffer : buffers_) raised |= buffer->MixInto(scratch_, chunk);
    for (uint32_t i = 0; i < chunk * 2; ++i) out[i] = ToSample(scratch_[i]);
    out += chunk * 2;
    frames -= chunk;
  }
  // One wake for the whole call, however many buffers raised notes.
  if (raised) Wake();
}

void AudioMixer::Wake() {
  // Only the first Wake after a consumed one releases the semaphore, so a burst of notes collapses
  // into a single release.
  if (!wake_pending_.exchange(true)) wake_.release();
}

bool AudioMixer::WaitForNotification(uint32_t ms) {
  const bool woken = wake_.try_acquire_for(std::chrono::milliseconds(ms));
  // Returns false on timeout; after a wake the flag is cleared so the next Wake releases again.
  if (woken) wake_pending_.store(false);
  return woken;
}

}  // namespace os
