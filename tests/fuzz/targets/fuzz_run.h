// Runs a target over mutations of its seeds: for a number of inputs, or for a time, from a fixed
// random seed, so that a run (and the input that failed in it) can be repeated.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/fuzz/targets/fuzz_target.h"

namespace fuzz {

struct RunLimits {
  uint64_t seed = 1;
  uint64_t max_inputs = 0;  // 0: no limit
  double max_seconds = 0;   // 0: no limit
  // Called before each input runs (the tool keeps the input for a crash report).
  std::function<void(uint64_t number, const Bytes& input)> before_input;
};

// The seeds first, each as it is, then mutations of them; the number of inputs run.
uint64_t RunTarget(const Target& target, const std::vector<Bytes>& seeds, const RunLimits& limits);

}  // namespace fuzz
