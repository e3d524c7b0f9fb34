/*
 * Feeds the target each seed unchanged, then mutations of the seeds from a Mutator seeded by
 * limits.seed. It stops at max_inputs or after max_seconds, a zero turning that limit off.
 * before_input sees each input and its number before the target runs.
 */
#include "tests/fuzz/targets/fuzz_run.h"

#include <chrono>

#include "tests/fuzz/targets/mutator.h"

namespace fuzz {

uint64_t RunTarget(const Target& target, const std::vector<Bytes>& seeds, const RunLimits& limits) {
  Mutator mutator(limits.seed);
  const auto start = std::chrono::steady_clock::now();
  const auto out_of_time = [&] {
    if (limits.max_seconds <= 0) return false;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() >= limits.max_seconds;
  };
  uint64_t count = 0;
  const auto run = [&](const Bytes& input) {
    if (limits.before_input) limits.before_input(count, input);
    target.run(input.data(), input.size());
    ++count;
  };
  for (const Bytes& seed : seeds) {
    if (limits.max_inputs && count >= limits.max_inputs) return count;
    run(seed);
  }
  // With both limits at zero this loop has no end; a caller must set at least one.
  while ((!limits.max_inputs || count < limits.max_inputs) && !out_of_time()) {
    run(mutator.Next(seeds));
  }
  return count;
}

}  // namespace fuzz
