// A scene skip over 1,000 text lines, which runs inside one frame: scene_skip runs the script on
// within its command through every line (each a save point and a line laid out and drawn into
// the message window) until the choice after them cancels it and rebuilds the scene from its
// snapshot. It is measured twice: in the running game, one skip per frame of a started frame
// loop with either renderer, so that each save point takes its thumbnail from the last presented
// frame and each frame is presented; and beside it the same skip without frames (no frame, no
// thumbnail). The baseline of both: one interpreter pass over the same 1,000 lines with a plain
// command call in place of each text, ended by a run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "program/buttons/choices.h"
#include "program/game/adv_context.h"
#include "program/layers/layer_services.h"
#include "program/savedata/snapshot_services.h"
#include "program/script/script_run.h"
#include "program/startup/yel_import.h"
#include "program/text/text_services.h"
#include "tools/assembler/assembler.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000;
// Skips measured in the running game, one per frame.
constexpr int kFramedSkips = 20;

// The start-up record of both ways of running: a hidden 1280x720 window, the default renderer or
// (software) the one without hardware.
YelInitParam StartParameters(bool software) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  YelInitParam param{};
  yel::YelDefaultCreate(&param);
  param.option_bits |= YEL_OPTION_HIDDEN;
  param.window_width = param.game_width = 1280;
  param.window_height = param.game_height = 720;
  if (software) param.flags &= ~static_cast<uint32_t>(YEL_FLAG_3D);
  return param;
}

// Set once the library was started without frames: it stays so until the process ends.
bool g_library_started = false;

struct Library {
  Library() {
    ok = yel::LoadLibraryFrom(YEL_LIBRARY);
    if (!ok) return;
    g_library_started = true;
    YelInitParam param = StartParameters(false);
    param.first_func = [] { return 1; };
    ok = yel::YelInit(&param) != 0;
    if (!ok) return;
    render = yel::YelRenderInit();
    yel::YelRenderSetActive(render);
    yel::YelRenderLockEnter();
  }
  bool ok = false;
  YelRender* render = nullptr;
};

Library& StartedLibrary() {
  static Library library;
  return library;
}

// The window, then from label `again` the lines (each its own text, numbered by the assembler
// from 0) and what ends the pass: `line` is the statement of one line.
std::string Script(const std::string& head, const std::string& line, const std::string& tail) {
  std::string source =
      "  cmd text_init(28, 160, 560, 960, 120, 160, 516, 0)\n"
      "again:\n" +
      head;
  for (int i = 0; i < kLines; ++i) source += line;
  return source + tail;
}

// The skip stops at the choice, before anything of it is made.
constexpr const char* kChoice =
    "  cmd select_init(f\"#FF203050\", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)\n"
    "  cmd select(1)\n"
    "  cmd select_item(\"end\", again, 0, 0, 3, 0)\n"
    "  cmd end_select\n";

struct Game {
  std::unique_ptr<adv::AdvTaskData> data = std::make_unique<adv::AdvTaskData>();
  uint32_t again = 0;  // code offset of the label `again` from the origin
  bool ok = false;
};

std::unique_ptr<Game> LoadGame(const std::string& source, YelRender* render) {
  auto game = std::make_unique<Game>();
  const advasm::AssembleResult result = advasm::Assemble(source, "bench.asm");
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.ErrorText().c_str());
    return game;
  }
  adv::AdvContext& context = game->data->context;
  context.task_data = game->data.get();
  std::string error;
  if (!adv::ScriptLoad(context.script.code, result.files.script, &error) ||
      !adv::LoadFileList(context.lists, result.files.file_list, &error) ||
      !adv::LoadTextList(context.lists, result.files.text_list, &error) ||
      !adv::LoadTableList(context.lists, result.files.table_list, &error) ||
      !adv::LoadPointList(context.lists, result.files.point_list, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return game;
  }
  for (const advasm::LabelInfo& label : result.script.labels) {
    if (label.name == "again") game->again = label.offset;
  }
  context.script.entry = context.script.code.entry;
  context.script.pc = context.script.entry;
  context.render = render;
  context.display_queue = yel::YelListCreate();
  game->ok = adv::SaveStateInit(context);
  adv::SetScriptThreadId(adv::kRunMain);
  adv::ScriptRunUntilWait(context);  // the window
  return game;
}

void Release(Game& game) {
  adv::AdvContext& context = game.data->context;
  context.skip = adv::SkipWords{};
  adv::AdvTextWindowRelease(context);
  adv::AdvSelectRelease(context);
  adv::AdvLayerTableReset(context);
  adv::RunDisplayQueue(context);
  adv::DisplayQueueClear(context);
  yel::YelListRelease(context.display_queue);
  adv::SaveStateRelease(context);
}

// One frame's pass from `again`.
void RunFromAgain(Game& game) {
  adv::AdvContext& context = game.data->context;
  context.script.pc = context.script.origin + game.again;
  context.script.stop = 0;
  adv::ScriptRunUntilWait(context);
}

std::string SkipScript() {
  return Script("  cmd scene_skip(1)\n",
                "  cmd text(NONE, \"案内人\", \"森の道を抜けると、海が見えてきた。\", 0)\n",
                kChoice);
}

// True when the pass ended where it should: at the choice, with the skip cancelled.
bool StoppedAtTheChoice(const Game& game) {
  const adv::AdvContext& context = game.data->context;
  return context.skip.scene_skip == 0 && context.select.item_count == 0;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Seconds per skip, and per frame the rest of the frame after it (present, pacing, the loop).
struct FramedTimes {
  std::vector<double> skip, rest;
};

// The skip in the running game, stepped by a task of the started library: the first frame only
// presents (the drawing thread takes the GL context there), each following frame runs one skip,
// and the frame after the last skip releases the game and ends the library.
struct FramedSession {
  std::unique_ptr<Game> game;
  FramedTimes* times = nullptr;
  int frame = 0;
  bool failed = false;
  bool end_asked = false;  // the library may walk the task once more before it ends
  Clock::time_point last_end{};
};

FramedSession g_framed;

int FramedStep(void*) {
  FramedSession& s = g_framed;
  if (s.end_asked) return 1;
  const Clock::time_point start = Clock::now();
  if (s.frame > 1) s.times->rest.push_back(Seconds(start - s.last_end));
  if (s.frame > kFramedSkips || s.failed) {
    Release(*s.game);
    s.end_asked = true;
    yel::YelEnd();
    return 1;
  }
  if (s.frame > 0) {
    RunFromAgain(*s.game);
    if (!StoppedAtTheChoice(*s.game)) s.failed = true;
    s.times->skip.push_back(Seconds(Clock::now() - start));
  }
  s.last_end = Clock::now();
  ++s.frame;
  return 1;
}

int FramedFirstFunc() {
  YelRender* render = yel::YelRenderInit();
  yel::YelRenderSetActive(render);
  yel::YelFrameRateSet(-1);
  g_framed.game = LoadGame(SkipScript(), render);
  if (!g_framed.game->ok) return 0;
  return yel::YelTaskCreate(FramedStep, nullptr, 16, nullptr, 1, nullptr, "BenchSkips") ? 1 : 0;
}

// Runs kFramedSkips skips in a started frame loop; false when anything fails.
bool RunFramedSession(bool software, FramedTimes& times) {
  g_framed = FramedSession{nullptr, &times};
  YelInitParam param = StartParameters(software);
  param.frame_rate = -1;
  param.first_func = FramedFirstFunc;
  if (!yel::YelInit(&param)) return false;
  yel::YelRun();
  yel::YelUninit();
  g_framed.game.reset();
  return !g_framed.failed && times.skip.size() == static_cast<size_t>(kFramedSkips) &&
         times.rest.size() == static_cast<size_t>(kFramedSkips);
}

// Both renderers' sessions run once, in one process, before the library is started without
// frames for the other benchmarks.
const FramedTimes* FramedMeasured(int software) {
  static FramedTimes times[2];
  static const bool ok = !g_library_started && yel::LoadLibraryFrom(YEL_LIBRARY) &&
                         RunFramedSession(false, times[0]) && RunFramedSession(true, times[1]);
  return ok ? &times[software] : nullptr;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Argument 0: the default renderer; 1: the software renderer. Each iteration is one skip and the
// rest of its frame.
void BM_SceneSkipInTheRunningGame(benchmark::State& state) {
  state.SetLabel(state.range(0) ? "/DIB" : "default renderer");
  const FramedTimes* times = FramedMeasured(static_cast<int>(state.range(0)));
  if (!times) {
    state.SkipWithError("the library or the script did not run (run this benchmark first)");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    const size_t n = i++ % kFramedSkips;
    state.SetIterationTime(times->skip[n] + times->rest[n]);
  }
  state.counters["lines"] = kLines;
  state.counters["skip_us_per_line"] = Mean(times->skip) * 1e6 / kLines;
  state.counters["rest_of_frame_ms"] = Mean(times->rest) * 1000;
}
// First: the frame loop is started and ended before the library is started without frames.
BENCHMARK(BM_SceneSkipInTheRunningGame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kFramedSkips)
    ->Unit(benchmark::kMillisecond);

void BM_PassOverTheLinesWithoutText(benchmark::State& state) {
  if (!StartedLibrary().ok) {
    state.SkipWithError("the platform library does not start");
    return;
  }
  std::unique_ptr<Game> game = LoadGame(
      Script("", "  cmd skip_is() -> v1\n", "  cmd run(0, 0, 0)\n"), StartedLibrary().render);
  if (!game->ok) {
    state.SkipWithError("the script does not load");
    return;
  }
  for (auto _ : state) RunFromAgain(*game);
  state.counters["lines"] = kLines;
  Release(*game);
}
BENCHMARK(BM_PassOverTheLinesWithoutText)->Unit(benchmark::kMillisecond);

void BM_SceneSkipOverTheLines(benchmark::State& state) {
  if (!StartedLibrary().ok) {
    state.SkipWithError("the platform library does not start");
    return;
  }
  std::unique_ptr<Game> game = LoadGame(SkipScript(), StartedLibrary().render);
  if (!game->ok) {
    state.SkipWithError("the script does not load");
    return;
  }
  Clock::duration spent{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    RunFromAgain(*game);
    spent += Clock::now() - start;
    if (!StoppedAtTheChoice(*game)) {
      state.SkipWithError("the scene skip did not stop at the choice");
      break;
    }
  }
  state.counters["lines"] = kLines;
  state.counters["skip_us_per_line"] =
      Seconds(spent) * 1e6 / kLines / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  Release(*game);
}
BENCHMARK(BM_SceneSkipOverTheLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
