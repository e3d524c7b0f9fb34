/*
 * Mutator's member functions turn seed inputs into fuzz inputs. Next copies a seed picked at
 * random and applies one to four Steps. Each Step picks one kind of change with a draw from
 * Below(12) and edits the bytes in place. Every random choice goes through Below on the one
 * random_ engine, so the same construction seed and the same seed list give the same sequence of
 * inputs. Step also takes the seed list because Splice reads a second seed from it.
 */
#include "tests/fuzz/targets/mutator.h"

#include <algorithm>
#include <climits>

namespace fuzz {
namespace {

// Inputs grow no larger than this, so that a run's time stays with the readers.
constexpr size_t kMaxInputSize = 1 << 20;

}  // namespace

Bytes Mutator::Next(const std::vector<Bytes>& seeds) {
  Bytes input;
  // With no seeds there is nothing to mutate, so the input is 0 to 511 random bytes, and that is
  // already under the size cap.
  if (seeds.empty()) {
    RandomBytes(input);
    return input;
  }
  input = seeds[Below(static_cast<uint32_t>(seeds.size()))];
  const uint32_t steps = 1 + Below(4);
  for (uint32_t i = 0; i < steps; ++i) Step(input, seeds);
  // Insert and Splice can grow an input past the cap, and the cut keeps only its first
  // kMaxInputSize bytes.
  if (input.size() > kMaxInputSize) input.resize(kMaxInputSize);
  return input;
}

void Mutator::Step(Bytes& input, const std::vector<Bytes>& seeds) {
  // Bit flips take 3 of the 12 draws and interesting integers take the four draws 8 to 11. Each
  // other kind takes 1 of 12.
  switch (Below(12)) {
    case 0:
    case 1:
    case 2:
      FlipBits(input);
      break;
    case 3:
      Truncate(input);
      break;
    case 4:
      Insert(input);
      break;
    case 5:
      Remove(input);
      break;
    case 6:
      // seeds is non-empty here, because Next returns early when it is empty.
      Splice(input, seeds[Below(static_cast<uint32_t>(seeds.size()))]);
      break;
    case 7:
      RandomBytes(input);
      break;
    default:
      InterestingInteger(input);
      break;
  }
}

void Mutator::FlipBits(Bytes& input) {
  if (input.empty()) return;
  const uint32_t flips = 1 + Below(8);
  for (uint32_t i = 0; i < flips; ++i) {
    uint8_t& byte = input[Below(static_cast<uint32_t>(input.size()))];
    // One pick in four replaces the whole byte with a random value; otherwise one of its bits is
    // toggled.
    byte = Below(4) == 0 ? static_cast<uint8_t>(random_()) : byte ^ uint8_t(1u << Below(8));
  }
}

void Mutator::Truncate(Bytes& input) {
  // Mostly near the end or inside the header, where sizes and counts live.
  const uint32_t size = static_cast<uint32_t>(input.size());
  // Half the time the new length is anything from 0 to size. Otherwise up to 64 bytes are cut from
  // the end, never more than the input holds: size 10 loses 0 to 10.
  input.resize(Below(2) ? Below(size + 1) : size - Below(std::min<uint32_t>(size, 64) + 1));
}

void Mutator::Insert(Bytes& input) {
  const size_t at = Below(static_cast<uint32_t>(input.size()) + 1);
  // One insert in eight is 1 to 4096 bytes long, the rest 1 to 16. The piece is a single fill byte
  // (random or zero) or, half the time, all random bytes.
  const size_t count = 1 + Below(Below(8) == 0 ? 4096 : 16);
  const uint8_t fill = Below(2) ? static_cast<uint8_t>(random_()) : 0;
  Bytes piece(count, fill);
  if (Below(2)) {
    for (uint8_t& byte : piece) byte = static_cast<uint8_t>(random_());
  }
  input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
}

void Mutator::Remove(Bytes& input) {
  if (input.empty()) return;
  const size_t at = Below(static_cast<uint32_t>(input.size()));
  // count is clamped to the bytes after at, so the erase never runs past the end.
  const size_t count = std::min<size_t>(input.size() - at, 1 + Below(64));
  input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
              input.begin() + static_cast<std::ptrdiff_t>(at + count));
}

void Mutator::Splice(Bytes& input, const Bytes& other) {
  if (other.empty()) return;
  // The input keeps its first cut bytes and gets other's tail from from onward. Since from is
  // below other.size(), at least one byte is appended.
  const size_t cut = Below(static_cast<uint32_t>(input.size()) + 1);
  const size_t from = Below(static_cast<uint32_t>(other.size()));
  input.resize(cut);
  input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
}

void Mutator::InterestingInteger(Bytes& input) {
  const uint32_t values[] = {0u,
                             0xFFFFFFFFu,
                             static_cast<uint32_t>(INT_MIN),
                             static_cast<uint32_t>(INT_MAX),
                             1u << 30,
                             1u << 16,
                             0x8000u,
                             0xFFFFu,
                             0x7Fu,
                             0x80u,
                             0xFFu,
                             1u,
                             static_cast<uint32_t>(input.size()),
                             static_cast<uint32_t>(input.size()) + 1,
                             static_cast<uint32_t>(input.size()) - 1};
  const uint32_t value = values[Below(static_cast<uint32_t>(std::size(values)))];
  const uint32_t width = 1u << Below(3);  // 1, 2 or 4 bytes
  // An input shorter than the chosen width is left unchanged.
  if (input.size() < width) return;
  // Aligned places are where the formats keep their words.
  uint32_t at = Below(static_cast<uint32_t>(input.size() - width + 1));
  // Clearing the low bits rounds at down to a multiple of width (at 7 with width 4 becomes 4).
  // Because it only goes down, it stays in range.
  if (Below(2)) at &= ~(width - 1);
  const bool big_endian = Below(4) == 0;
  for (uint32_t i = 0; i < width; ++i) {
    // The shift takes byte i of value low byte first, or high byte first when big-endian: 0x0102
    // at width 2, big-endian, writes 0x01 then 0x02.
    const uint32_t shift = 8 * (big_endian ? width - 1 - i : i);
    input[at + i] = static_cast<uint8_t>(value >> shift);
  }
}

void Mutator::RandomBytes(Bytes& input) {
  const size_t count = Below(512);
  // The old contents are discarded whatever they were.
  input.resize(count);
  for (uint8_t& byte : input) byte = static_cast<uint8_t>(random_());
}

}  // namespace fuzz
