// Every reader's fuzz target over a bounded number of mutated inputs from a fixed seed: the seeds
// are the valid files the project's writers and tools make (a writer that made nothing fails the
// test), and no input may crash, hang or leak; the sanitizer builds check every access.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "tests/fuzz/targets/fuzz_run.h"
#include "tests/fuzz/targets/fuzz_target.h"

namespace {

// The sanitizers make every input many times slower: their builds run a fraction of the inputs.
#if defined(__SANITIZE_THREAD__)
constexpr uint64_t kInputDivisor = 20;
#elif defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kInputDivisor = 2;
#else
constexpr uint64_t kInputDivisor = 1;
#endif

// Every target runs at least this many inputs, also under the sanitizers.
constexpr uint64_t kMinimumInputs = 50;

uint64_t InputBudget(const fuzz::Target& target) {
  const uint64_t plain = target.bounded_inputs;
  return std::max(plain / kInputDivisor, std::min(plain, kMinimumInputs));
}

class FuzzReaders : public ::testing::TestWithParam<const fuzz::Target*> {};

TEST_P(FuzzReaders, MutatedInputsAreReadSafely) {
  const fuzz::Target& target = *GetParam();
  const std::vector<fuzz::Bytes> seeds = target.seeds();
  ASSERT_FALSE(seeds.empty()) << target.name;
  for (const fuzz::Bytes& seed : seeds) EXPECT_FALSE(seed.empty()) << target.name;
  fuzz::RunLimits limits;
  limits.seed = 44;
  limits.max_inputs = InputBudget(target);
  const uint64_t ran = fuzz::RunTarget(target, seeds, limits);
  EXPECT_EQ(ran, limits.max_inputs);
  RecordProperty("inputs", static_cast<int64_t>(ran));
  std::printf("%.*s: %" PRIu64 " inputs\n", int(target.name.size()), target.name.data(), ran);
}

std::vector<const fuzz::Target*> TargetsThat(bool threaded) {
  std::vector<const fuzz::Target*> out;
  for (const fuzz::Target& target : fuzz::Targets()) {
    if (target.threaded == threaded) out.push_back(&target);
  }
  return out;
}

std::string TargetName(const ::testing::TestParamInfo<const fuzz::Target*>& info) {
  return std::string(info.param->name);
}

// Readers that run on the caller's thread alone, and the sound readers, whose streaming thread
// the ThreadSanitizer phase checks too.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzReaders, ::testing::ValuesIn(TargetsThat(false)), TargetName);
INSTANTIATE_TEST_SUITE_P(Sound, FuzzReaders, ::testing::ValuesIn(TargetsThat(true)), TargetName);

}  // namespace
