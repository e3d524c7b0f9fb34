// Runs the readers' fuzz targets for as long as one likes:
//   fuzz_readers <target|all|list> [--seconds N] [--inputs N] [--seed S] [--corpus DIR]
//   fuzz_readers <target> --replay FILE
// Each target runs from its seeds (and the files of DIR), mutated from seed S (default: the
// time). Before each input its number is noted, so a crash names the seed and the input to repeat;
// with DIR the input is also kept as DIR/last-<target> until the next one.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/targets/fuzz_run.h"
#include "tests/fuzz/targets/fuzz_target.h"

namespace {

// Filled by Parse. seconds applies to one target and is shared out among all of them with "all".
struct Options {
  std::string target;
  double seconds = 60;
  uint64_t inputs = 0;
  uint64_t seed = 0;
  std::string corpus;
  std::string replay;
};

int Usage() {
  std::fprintf(stderr,
               "usage: fuzz_readers <target|all|list> [--seconds N] [--inputs N] [--seed S] "
               "[--corpus DIR]\n       fuzz_readers <target> --replay FILE\n");
  return 2;
}

bool Parse(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.target = argv[1];
  // The default seed is the clock's tick count, set before the flags are read so that --seed
  // replaces it.
  options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Flags are read in flag-value pairs. A trailing flag with no value is left out of the loop and
  // rejected by the count check below.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--seconds") {
      // strtod and strtoull give 0 for text that is not a number, and no error is reported.
      options.seconds = std::strtod(value.c_str(), nullptr);
    } else if (flag == "--inputs") {
      options.inputs = std::strtoull(value.c_str(), nullptr, 10);
    } else if (flag == "--seed") {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (flag == "--corpus") {
      options.corpus = value;
    } else if (flag == "--replay") {
      options.replay = value;
    } else {
      return false;
    }
  }
  // The program name, the target and flag-value pairs make an even count, so an odd count means a
  // flag was left without its value.
  return argc % 2 == 0;
}

std::vector<fuzz::Bytes> CorpusFiles(const std::string& folder) {
  std::vector<fuzz::Bytes> files;
  std::error_code error;
  // A missing or unreadable folder sets error instead of throwing, and the loop then yields no
  // files.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // last-<target> files are this tool's copy of the input in progress, so they are skipped
    // rather than loaded as seeds.
    if (entry.is_regular_file() && !entry.path().filename().string().starts_with("last-")) {
      files.push_back(fuzz::ReadFileBytes(entry.path().string()));
    }
  }
  return files;
}

void Run(const fuzz::Target& target, const Options& options, double seconds) {
  // Corpus files are added after the target's own seeds.
  std::vector<fuzz::Bytes> seeds = target.seeds();
  if (!options.corpus.empty()) {
    for (fuzz::Bytes& file : CorpusFiles(options.corpus)) seeds.push_back(std::move(file));
  }
  fuzz::RunLimits limits;
  limits.seed = options.seed;
  limits.max_inputs = options.inputs;
  limits.max_seconds = seconds;
  const std::string name(target.name);
  // keep is empty without a corpus, and before_input then only logs progress.
  const std::string keep = options.corpus.empty() ? "" : options.corpus + "/last-" + name;
  limits.before_input = [&](uint64_t number, const fuzz::Bytes& input) {
    // Every thousandth input is logged with the seed, which gives the number to repeat a crashing
    // run from.
    if (number % 1000 == 0) {
      std::fprintf(stderr, "%s: seed %" PRIu64 ", input %" PRIu64 "\n", name.c_str(), options.seed,
                   number);
    }
    // The input is written before it runs, so after a crash the file holds the input that caused
    // it.
    if (!keep.empty()) fuzz::WriteFileBytes(keep, input.data(), input.size());
  };
  const uint64_t ran = fuzz::RunTarget(target, seeds, limits);
  std::printf("%s: %" PRIu64 " inputs (seed %" PRIu64 ")\n", name.c_str(), ran, options.seed);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return Usage();
  if (options.target == "list") {
    for (const fuzz::Target& target : fuzz::Targets()) {
      std::printf("%-14.*s %.*s\n", int(target.name.size()), target.name.data(),
                  int(target.reader.size()), target.reader.data());
    }
    return 0;
  }
  if (options.target == "all") {
    // With "all" the time is split evenly: --seconds 60 over twenty targets gives each 3 seconds.
    const double share = options.seconds / static_cast<double>(fuzz::Targets().size());
    for (const fuzz::Target& target : fuzz::Targets()) Run(target, options, share);
    return 0;
  }
  const fuzz::Target* target = fuzz::FindTarget(options.target);
  if (!target) {
    std::fprintf(stderr, "no target %s (fuzz_readers list names them)\n", options.target.c_str());
    return 2;
  }
  // Replay runs one input directly without the mutator. Reaching the print means the reader
  // returned.
  if (!options.replay.empty()) {
    const fuzz::Bytes input = fuzz::ReadFileBytes(options.replay);
    target->run(input.data(), input.size());
    std::printf("%s: %zu bytes read without fault\n", options.target.c_str(), input.size());
    return 0;
  }
  Run(*target, options, options.seconds);
  return 0;
}
