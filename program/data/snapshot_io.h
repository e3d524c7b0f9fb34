// The reader and the writer of snapshot images: every block of every subsystem is written and
// read field by field through them, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "program/data/byte_io.h"

namespace adv {

// Writes at the cursor of the 2 MiB snapshot buffer. A write that does not fit is dropped and
// the writer remembers it: an image with a dropped write is incomplete and must not be saved.
class SnapshotWriter {
 public:
  SnapshotWriter(uint8_t* buffer, uint32_t capacity, uint32_t cursor)
      : buffer_(buffer), capacity_(capacity), cursor_(cursor) {}

  void Bytes(const void* data, uint32_t length);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void U16(uint16_t value);
  template <size_t N>
  void Words(const std::array<int32_t, N>& words) {
    for (int32_t word : words) I32(word);
  }
  template <size_t N>
  void Words(const std::array<uint32_t, N>& words) {
    for (uint32_t word : words) U32(word);
  }
  template <size_t N>
  void Chars(const std::array<char, N>& chars) {
    Bytes(chars.data(), N);
  }

  uint32_t cursor() const { return cursor_; }
  bool overflow() const { return overflow_; }

 private:
  uint8_t* buffer_;
  uint32_t capacity_;
  uint32_t cursor_;
  bool overflow_ = false;
};

// Reads an image; the first failure is kept with its reason and every later read yields zeros.
class SnapshotReader {
 public:
  explicit SnapshotReader(std::string_view image) : reader_(image) {}

  uint32_t U32() { return reader_.U32(); }
  int32_t I32() { return reader_.I32(); }
  uint16_t U16() { return reader_.U16(); }
  bool Bytes(void* out, size_t length) { return Check(reader_.Bytes(out, length), "short"); }
  template <size_t N>
  void Words(std::array<int32_t, N>& words) {
    for (int32_t& word : words) word = I32();
  }
  template <size_t N>
  void Words(std::array<uint32_t, N>& words) {
    for (uint32_t& word : words) word = U32();
  }
  template <size_t N>
  void Chars(std::array<char, N>& chars) {
    Bytes(chars.data(), N);
  }
  // A count or length read from the image that must lie in [low, high].
  bool Bounded(int64_t value, int64_t low, int64_t high, const char* what);
  // Records why the image is refused (the first reason wins); always false.
  bool Refuse(const std::string& why);
  bool Check(bool condition, const char* why) { return condition || Refuse(why); }

  bool ok() const { return reader_.ok() && error_.empty(); }
  std::string error() const { return error_.empty() && !reader_.ok() ? "image too short" : error_; }
  size_t position() const { return reader_.position(); }
  size_t remaining() const { return reader_.remaining(); }

 private:
  ByteReader reader_;
  std::string error_;
};

// A name field is used as a string: one without its terminator is damage.
template <size_t N>
bool ReadSnapshotName(SnapshotReader& in, std::array<char, N>& name, const char* what) {
  in.Chars(name);
  return in.Check(std::memchr(name.data(), 0, N) != nullptr, what);
}

}  // namespace adv
