/*
 * Sends the script engine's debug and error lines through one path. That path first checks whether
 * anyone reads them (an observer is set, or debug mode is on), formats the line only then, gives
 * it to the observer, and passes it on to the debug page of its key or to the error log. The
 * observer sits in an atomic pointer, so it can be set and read from different threads without a
 * lock. Two helpers print the current text line and the return records of the display queue.
 */
#include "program/script/engine_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "os/text_format.h"
#include "program/game/adv_context.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

std::atomic<LogObserver> g_observer{nullptr};

// The trace runs for every command; outside debug mode nobody reads it, so it costs one test.
bool Wanted(LogObserver observer) {
  return observer || yel::YelDebugIs();
}

// Formats the line only when someone reads it, tells the observer, and hands it on.
void Emit(int32_t key, const char* format, va_list args) {
  // Loaded once, so the test and the call use the same observer even if another thread replaces it
  // meanwhile.
  const LogObserver observer = g_observer.load();
  if (!Wanted(observer)) return;
  const std::string line = os::FormatV(format, args);
  if (observer) observer(key, line.c_str());
  // Error-log lines go only to the error log (the observer sees them with key -1); every other key
  // goes to that key's debug page.
  if (key == kLogErrorFile) {
    yel::YelErrorLogPrintf("%s", line.c_str());
  } else {
    yel::YelDebugPrintf(key, "", "%s", line.c_str());
  }
}

}  // namespace

void AdvDebugPrint(int32_t key, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(key, format, args);
  va_end(args);
}

void AdvErrorLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(kLogErrorFile, format, args);
  va_end(args);
}

bool AdvLogWanted() {
  return Wanted(g_observer.load());
}

void SetLogObserver(LogObserver observer) {
  g_observer = observer;
}

void AdvPrintCurrentText(AdvContext& context) {
  const TextLine& line = context.text_window.line;
  AdvDebugPrint(kLogError, "name=%s / voice=%s / %s", line.name.data(), line.voice.data(),
                line.text.data());
}

void AdvDumpReturnStack(AdvContext& context) {
  const int32_t count = yel::YelListGetDataCount(context.display_queue, kListReturnPoint);
  for (int32_t i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const DataEntry*>(
        yel::YelListGetData(context.display_queue, kListReturnPoint, i));
    // A null entry is skipped but still takes its place in "i/count", so the printed indexes match
    // the list positions.
    if (entry) AdvDebugPrint(kLogTrace, "ret stack %08x %d/%d", entry->offset, i, count);
  }
}

}  // namespace adv
