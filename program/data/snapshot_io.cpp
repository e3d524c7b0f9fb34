/*
 * Implements the writer's bounded little-endian stores and the reader's range checks and
 * first-reason error record.
 */
#include "program/data/snapshot_io.h"

#include <cstring>

namespace adv {

void SnapshotWriter::Bytes(const void* data, uint32_t length) {
  // Subtracting keeps the test free of 32-bit wraparound while the cursor is within capacity. For
  // example, with capacity 10, cursor 8 and length 4, 4 > 2 drops the write and the cursor stays
  // at 8.
  if (length > capacity_ - cursor_) {
    overflow_ = true;
    return;
  }
  if (length > 0) std::memcpy(buffer_ + cursor_, data, length);
  cursor_ += length;
}

void SnapshotWriter::U32(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Bytes(bytes, 4);
}

void SnapshotWriter::U16(uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Bytes(bytes, 2);
}

bool SnapshotReader::Bounded(int64_t value, int64_t low, int64_t high, const char* what) {
  // A reader that already ran short records no reason here; error() then reports the short image.
  if (!reader_.ok()) return false;
  if (value >= low && value <= high) return true;
  return Refuse(std::string(what) + " " + std::to_string(value) + " out of range");
}

bool SnapshotReader::Refuse(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

}  // namespace adv
