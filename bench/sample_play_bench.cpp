// CPU time the sample game uses per second of play: the built game plays itself from its first
// line to its end, headless, with the default renderer and with the software one ("/DIB"); its
// run time comes from the kernel's account of the ended child. The baseline is a thread that
// only wakes 60 times a second over the same kind of stretch: the least any loop at the game's
// frame rate costs on this machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/game_folder.h"
#include "tests/program/process_runner.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// User and system time of every child ended and waited for so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// A copy of the built sample game without saves, so each run plays from the start.
fs::path FreshSampleCopy() {
  const fs::path copy = fs::temp_directory_path() / ("sample_play_" + std::to_string(getpid()));
  fs::remove_all(copy);
  fs::copy(SAMPLE_GAME_DIR, copy, fs::copy_options::recursive);
  fs::remove_all(copy / "save");
  return copy;
}

// Argument 0: the default renderer; 1: the software renderer.
void BM_SampleGamePlaysToItsEnd(benchmark::State& state) {
  const bool software = state.range(0) != 0;
  state.SetLabel(software ? "/DIB" : "default renderer");
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const fs::path copy = FreshSampleCopy();
    std::vector<std::string> argv = {(copy / "Game").string()};
    if (software) argv.push_back("/DIB");
    std::vector<std::string> env = test::IsolatedEnvironment(copy);
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    const double cpu_before = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    test::Process game = test::Process::Start(argv, env, copy.string());
    const int code = game.Wait(test::kHungMs);
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - start;
    fs::remove_all(copy);
    if (code != 0) {
      state.SkipWithError(("the sample game did not end cleanly: " + game.Stderr()).c_str());
      return;
    }
    cpu += ChildrenCpuSeconds() - cpu_before;
    wall += played.count();
    state.SetIterationTime(played.count());
  }
  state.counters["cores_per_second_of_play"] = wall > 0 ? cpu / wall : 0;
  state.counters["seconds_of_play"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SampleGamePlaysToItsEnd)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// This thread's CPU time over a few seconds of waking 60 times a second.
void BM_ThreadWaking60TimesASecond(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    timespec cpu_start{}, cpu_end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_start);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 180; ++frame) {
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_end);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    cpu += static_cast<double>(cpu_end.tv_sec - cpu_start.tv_sec) +
           static_cast<double>(cpu_end.tv_nsec - cpu_start.tv_nsec) / 1e9;
    wall += elapsed.count();
    state.SetIterationTime(elapsed.count());
  }
  state.counters["cores_per_second_of_play"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_ThreadWaking60TimesASecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
