// Command group 0x07 (`CmdGroupWait`): the waits over the context's WaitState, and the group's
// handler table.
#include "program/commands/wait_commands.h"

#include <iterator>

#include "program/actions/action_manager.h"
#include "program/game/adv_context.h"
#include "program/script/command_args.h"
#include "program/script/command_table.h"
#include "program/script/instructions.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"
#include "program/text/text_services.h"
#include "program/text/text_window.h"

namespace adv {
namespace {

// Skip-state bit tested by both click waits; when it is set they call AdvActionClearReserve before
// anything else.
constexpr int32_t kSkipBitHistory = 0x20;

bool Forced(int32_t skip) {
  return (skip & SKIP_MASK_FORCED) != 0;
}

// The command runs again next frame: back over its own call, unless a forced skip passes it.
void Retry(AdvContext& context, int32_t skip) {
  // Moving pc back by one command call makes the same command run on the next frame; under a
  // forced skip pc stays put and the script moves past the wait.
  if (!Forced(skip)) context.script.pc -= kCommandCallSize;
}

uint32_t Now() {
  return yel::YeltimeGetTime();
}

// The clock and skip state are read once here and passed in, so the step functions read neither
// themselves.
int CmdWait(AdvContext& context) {
  return AdvWaitStep(context, Now(), AdvSkipState(context));
}

int CmdWaitClick(AdvContext& context) {
  return AdvWaitClickStep(context, Now(), AdvSkipState(context));
}

int CmdWaitClickNoAnim(AdvContext& context) {
  return AdvWaitClickNoAnimStep(context, Now(), AdvSkipState(context));
}

int CmdWaitSyncBegin(AdvContext& context) {
  AdvWaitSyncBegin(context, Now());
  return 1;
}

int CmdWaitSync(AdvContext& context) {
  return AdvWaitSyncStep(context, Now(), AdvSkipState(context));
}

int CmdWaitSyncEnd(AdvContext& context) {
  // Both values go to 0, so a wait_sync_get_time after this returns the raw clock value.
  context.wait.sync_base = 0;
  context.wait.sync_duration = 0;
  AdvDebugPrint(kLogTrace, "wait_sync_end");
  return 1;
}

int CmdWaitFrame(AdvContext& context) {
  // Only stop is set and pc is left past the command, so unlike the retrying waits this one does
  // not run again.
  context.script.stop = 1;
  return 1;
}

int CmdWaitClear(AdvContext& context) {
  AdvWaitClear(context);
  AdvDebugPrint(kLogTrace, "wait_clear");
  return 1;
}

int CmdWaitSyncGetTime(AdvContext& context) {
  // Unsigned subtraction keeps the difference right across a clock wrap: base 0xFFFFFF00 and now
  // 0x100 give 0x200.
  const auto elapsed = static_cast<int32_t>(Now() - context.wait.sync_base);
  SetCommandResult(context, elapsed);
  AdvDebugPrint(kLogTrace, "[%d] wait_sync_get_time", elapsed);
  return 1;
}

int CmdWaitTimePush(AdvContext& context) {
  WaitState& wait = context.wait;
  // Only one level is saved: a second push before a pop overwrites the first saved pair.
  wait.saved_start = wait.start;
  wait.saved_duration = wait.duration;
  // Clearing duration and cleared lets a wait started after the push take fresh arguments; the pop
  // restores start and duration but not cleared.
  wait.duration = 0;
  wait.cleared = 0;
  AdvDebugPrint(kLogTrace, "wait_time_push");
  return 1;
}

int CmdWaitTimePop(AdvContext& context) {
  WaitState& wait = context.wait;
  wait.start = wait.saved_start;
  wait.duration = wait.saved_duration;
  AdvDebugPrint(kLogTrace, "wait_time_pop");
  return 1;
}

int CmdWaitGetTime(AdvContext& context) {
  const auto duration = static_cast<int32_t>(context.wait.duration);
  SetCommandResult(context, duration);
  AdvDebugPrint(kLogTrace, "[%d] wait_get_time", duration);
  return 1;
}

int CmdWaitIsClear(AdvContext& context) {
  SetCommandResult(context, context.wait.cleared);
  AdvDebugPrint(kLogTrace, "[%d] wait_is_clear", context.wait.cleared);
  return 1;
}

// The handler table is built from this array as it stands, so an entry's position decides which
// command reaches it.
constexpr CommandHandler kWaitSlots[] = {
    CmdWait,        CmdWaitClick,   CmdWaitSyncBegin,   CmdWaitSync,        CmdWaitSyncEnd,
    CmdWaitFrame,   CmdWaitClear,   CmdWaitClickNoAnim, CmdWaitSyncGetTime, CmdWaitTimePush,
    CmdWaitTimePop, CmdWaitGetTime, CmdWaitIsClear,
};

}  // namespace

const CommandHandlers kCmdGroupWaitHandlers = {kWaitSlots, std::size(kWaitSlots)};

int AdvWaitStep(AdvContext& context, uint32_t now, int32_t skip) {
  WaitState& wait = context.wait;
  // stop is set on every run, including the run that ends the wait.
  context.script.stop = 1;
  if (wait.duration == 0) {
    // cleared is set by AdvWaitClear or by wait_click ending this wait; its arguments were already
    // taken, so this run returns without popping.
    if (wait.cleared) {
      wait.cleared = 0;
      AdvDebugPrint(kLogTrace, "wait is clear %d, %d", 0, wait.skippable);
      return 1;
    }
    // The first value popped is the duration, the second the skippable flag.
    wait.duration = static_cast<uint32_t>(PopArg(context));
    wait.skippable = PopArg(context);
    // From a script thread both arguments are still consumed, then dropped, and no wait starts.
    if (IsScriptThreadTurn(context)) {
      AdvDebugPrint(kLogError, "** error wait method from thread call %d, %d",
                    static_cast<int32_t>(wait.duration), wait.skippable);
      wait.duration = 0;
      wait.skippable = 0;
      return 1;
    }
    // Duration 0 means no wait is running, so a wait of 0 becomes 1 ms.
    if (wait.duration == 0) wait.duration = 1;
    AdvDebugPrint(kLogTrace, "wait %d, %d", static_cast<int32_t>(wait.duration), wait.skippable);
    wait.start = now;
    // Under a forced skip the duration goes back to 0 and Retry leaves pc alone, so the command
    // passes at once with its arguments consumed.
    if (Forced(skip)) wait.duration = 0;
  } else {
    // Unsigned, so the count stays right across a clock wrap.
    uint32_t elapsed = now - wait.start;
    if (wait.skippable && skip != 0) {
      AdvDebugPrint(kLogTrace, "wait: isAdvSkipIs %d, %d", static_cast<int32_t>(wait.duration),
                    wait.skippable);
      wait.duration = 0;
      // With duration and elapsed both 0 the check below sees 0 >= 0 and ends the wait on this
      // run.
      elapsed = 0;
    }
    // Auto mode with the voices muted: a wait for a voice nobody hears is cut.
    if (GetScriptThreadId() == kRunMain && Advance().on && AdvAutoModeOn(context) &&
        AdvVoicePlaying(context) && !AdvVoiceAudible(context)) {
      wait.duration = 0;
      elapsed = 0;
    }
    // A kWaitForever duration never ends by time; only the skip or auto-mode cuts above end it.
    if (wait.duration != kWaitForever && elapsed >= wait.duration) {
      AdvDebugPrint(kLogTrace, "wait: is over %d, %d", static_cast<int32_t>(wait.duration),
                    wait.skippable);
      wait.start = 0;
      wait.duration = 0;
      return 1;
    }
  }
  Retry(context, skip);
  return 1;
}

int AdvWaitClickStep(AdvContext& context, uint32_t now, int32_t skip) {
  WaitState& wait = context.wait;
  TextWindow& window = context.text_window;
  context.script.stop = 1;
  // Runs before the click is read, on every run of the command.
  if (skip & kSkipBitHistory) AdvActionClearReserve(context);
  const bool advance = (skip & SKIP_BIT_ADVANCE) != 0;
  const TextRevealDoneBytes done = TextRevealDone();
  // A click counts only with the advance bit set and either click-through on or both reveal-done
  // bytes set.
  const bool clicked = advance && (AdvClickThrough() || (done.first && done.second));
  // The latch and the reveal-done bytes are reset on every run, so one click is seen by one run
  // only.
  AdvanceLatchReset();
  TextRevealDone() = {};
  if (wait.duration != 0) {
    // A timed wait that another command left running (the main script's `wait` while a button
    // label runs this one): this run ends or keeps it. Ending it also takes this command's own
    // argument and marks the wait cleared, so the `wait` returns at its next run without taking
    // its arguments a second time, and the value stack stays as the script built it.
    if (skip != 0 || now - wait.start >= wait.duration) {
      wait.start = 0;
      wait.duration = 0;
      PopArg(context);
      wait.cleared = 1;
    } else {
      Retry(context, skip);
    }
    return 1;
  }
  // Returns without popping, as the wait's argument has already been taken.
  if (wait.cleared) {
    wait.cleared = 0;
    return 1;
  }
  int32_t ms = PopArg(context);
  AdvDebugPrint(kLogTrace, "wait_click %d", ms);
  // -1 waits for a click with no time limit.
  if (ms == -1) {
    if (window.line_kind == 0) {
      // The click wait is begun only when no click arrived on this run; a click goes to the branch
      // below instead.
      if (!clicked) {
        AdvTextClickWaitBegin(context, window, skip, now);
        ScriptPointPush(context);
      }
    } else {
      // Only the kLineNotHeld bit is cleared; the other line bits stay.
      window.line_kind &= ~static_cast<uint32_t>(kLineNotHeld);
      if (!clicked) ScriptPointPush(context);
    }
    if (clicked) {
      // Assignment, not OR: any other line bits are dropped.
      window.line_kind = kLineClickWaitOnce;
      window.click_wait_start = now;
      window.click_wait_time = 0;
      wait.start = 0;
      ScriptPointPush(context);
    }
    wait.duration = 0;
    return 1;
  }
  // As in wait, 0 becomes 1 ms.
  if (ms == 0) ms = 1;
  // wait.start holds now only while AdvTextClickWaitBegin runs; start and duration are both 0 on
  // return, so the timed click wait lives in the window fields.
  wait.start = now;
  AdvTextClickWaitBegin(context, window, skip, now);
  ScriptPointPush(context);
  // OR keeps whatever bits AdvTextClickWaitBegin set.
  window.line_kind |= kLineTimedClickWait;
  window.click_wait_start = now;
  window.click_wait_time = static_cast<uint32_t>(ms);
  wait.start = 0;
  wait.duration = 0;
  return 1;
}

int AdvWaitClickNoAnimStep(AdvContext& context, uint32_t now, int32_t skip) {
  WaitState& wait = context.wait;
  context.script.stop = 1;
  if (skip & kSkipBitHistory) AdvActionClearReserve(context);
  // Unlike wait_click, the reveal-done bytes are not reset here.
  AdvanceLatchReset();
  if (wait.duration != 0) {
    const uint32_t elapsed = now - wait.start;
    // Any skip bit, a nonzero auto_word, the time running out, or an endless wait in auto mode
    // with no voice playing ends it.
    const bool over =
        skip != 0 || context.text_window.auto_word != 0 ||
        (wait.duration != kWaitForever && elapsed >= wait.duration) ||
        (wait.duration == kWaitForever && AdvAutoModeOn(context) && !AdvVoicePlaying(context));
    if (over) {
      wait.start = 0;
      wait.duration = 0;
      return 1;
    }
  } else {
    if (wait.cleared) {
      wait.cleared = 0;
      return 1;
    }
    wait.duration = static_cast<uint32_t>(PopArg(context));
    // Same 0-to-1 rule as wait, so a duration of 0 still means nothing is running.
    if (wait.duration == 0) wait.duration = 1;
    AdvDebugPrint(kLogTrace, "wait_click_no_anim %d", static_cast<int32_t>(wait.duration));
    wait.start = now;
    if (Forced(skip)) wait.duration = 0;
  }
  Retry(context, skip);
  return 1;
}

// Released and started are two branches of one run: the run that releases a sync wait takes no
// new argument (the next command's argument is not this one's).
int AdvWaitSyncStep(AdvContext& context, uint32_t now, int32_t skip) {
  WaitState& wait = context.wait;
  if (wait.sync_duration != 0) {
    const uint32_t elapsed = now - wait.sync_base;
    // Time counts from wait_sync_begin's base, not from this command: begin at 1000 and wait_sync
    // 500 at 1200 release at 1500.
    if (elapsed >= wait.sync_duration) {
      wait.sync_duration = 0;
      AdvDebugPrint(kLogTrace, "wait_sync_release %d", static_cast<int32_t>(elapsed));
    }
  } else {
    // This runs only when no sync wait is pending, so the command's own argument is popped once.
    wait.sync_duration = static_cast<uint32_t>(PopArg(context));
    if (Forced(skip)) {
      wait.sync_duration = 0;
      AdvDebugPrint(kLogTrace, "wait_sync skip");
    } else {
      AdvDebugPrint(kLogTrace, "wait_sync %d", static_cast<int32_t>(wait.sync_duration));
    }
  }
  // A released or skipped sync returns without setting stop, so the script goes on in the same
  // frame.
  if (wait.sync_duration == 0) return 1;
  Retry(context, skip);
  context.script.stop = 1;
  return 1;
}

void AdvWaitSyncBegin(AdvContext& context, uint32_t now) {
  context.wait.sync_base = now;
  // Zeroed so the next wait_sync takes a fresh argument instead of resuming an old one.
  context.wait.sync_duration = 0;
  AdvDebugPrint(kLogTrace, "wait_sync_begin");
}

void AdvWaitClear(AdvContext& context) {
  WaitState& wait = context.wait;
  // cleared is set only when a timed wait was running, so that wait's next run returns without
  // popping its arguments again.
  wait.cleared = wait.duration != 0 ? 1 : 0;
  wait.duration = 0;
  wait.sync_duration = 0;
  wait.sync_base = 0;
  // Every script point is dropped as well.
  context.script.points.fill(0);
  context.script.point_count = 0;
}

}  // namespace adv
