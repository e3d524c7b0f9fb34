// Mutations of seed inputs for the fuzz targets: byte flips, truncation, insertion, removal,
// splicing of two inputs, and interesting integers (0, -1, INT_MIN, INT_MAX, 1 << 30, the input's
// length) written over any place in either byte order. Deterministic for a seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "tests/fuzz/targets/fuzz_target.h"

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}

  // A mutation of one of the seeds (one to four steps); random bytes when there are none.
  Bytes Next(const std::vector<Bytes>& seeds);

  uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(random_() % n) : 0; }

 private:
  void Step(Bytes& input, const std::vector<Bytes>& seeds);
  void FlipBits(Bytes& input);
  void Truncate(Bytes& input);
  void Insert(Bytes& input);
  void Remove(Bytes& input);
  void Splice(Bytes& input, const Bytes& other);
  void InterestingInteger(Bytes& input);
  void RandomBytes(Bytes& input);

  std::mt19937_64 random_;
};

}  // namespace fuzz
