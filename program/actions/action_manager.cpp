/*
 * Runs up to 16 action sets against the frame clock, each made of lines that play their sections
 * one after another through the kind rows' create, tick, finish and skip functions. ActionsStep
 * steps each running set once per frame; a set ends through ActionUninit, whose SettleSet finishes
 * or skips what is left, commits the slots' delta groups through CommitActionDeltas and empties
 * the set. Each set has its own record of settled changes at the same index in actions.settled,
 * and ActionPush and ActionPop move one set and its record to pushed and pushed_settled and back.
 * A running sync-mode set makes ActionSyncWaiting true and pops a script point when it ends.
 */
#include "program/actions/action_manager.h"

#include <cstring>

#include "program/actions/action_kinds.h"
#include "program/game/adv_context.h"
#include "program/script/engine_log.h"
#include "program/script/script_run.h"
#include "program/script/skip_state.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// The two frame-change kinds; StartSection lets their null create still start the section.
constexpr uint32_t kActionAnimation = 11;
constexpr uint32_t kActionAnimationEx = 12;
// A loop length with this value never runs out; each cycle end sets the cycle flag instead.
constexpr uint32_t kEndlessLoop = 0xFFFFFFFF;
constexpr int32_t kActionSetsAbortedByLoad[] = {7, 8};

bool LineOpen(const ActionLine& line, const ActionLineState& state) {
  // A negative index or one at or past count means the line has nothing left; a line with count 0
  // is never open.
  return state.section >= 0 && static_cast<uint32_t>(state.section) < line.count;
}

// Finishes the running section's state, if it has one.
void FinishRunning(AdvContext& context, ActionLine& line, uint32_t kind, uint32_t stop,
                   uint32_t now, SettledChanges& settled) {
  void* state = line.kind_state;
  // The line drops its pointer before finish runs, so it never holds state that finish has freed.
  line.kind_state = nullptr;
  // The started-without-state marker is never finished or freed.
  if (!state || state == ActionNoState()) return;
  const ActionKind& row = ActionKindFor(kind);
  if (row.finish) {
    row.finish(context, state, stop, now, settled);
  } else {
    ActionStateFree(state);
  }
}

// Starts the line's current section; false when its create yielded nothing (the line waits).
bool StartSection(AdvContext& context, ActionLine& line, ActionLineState& state, uint32_t now,
                  SettledChanges& settled) {
  const ActionSection& section = line.sections[static_cast<uint32_t>(state.section)];
  const ActionKind& row = ActionKindFor(section.kind);
  if (row.create) {
    const ActionSection copy = section;
    void* kind_state = row.create(context, copy, now, settled);
    if (!kind_state) {
      // Any other kind whose create yields null stays unstarted, and StepLine calls create again
      // next frame.
      if (section.kind != kActionAnimation && section.kind != kActionAnimationEx) return false;
      kind_state = ActionNoState();
    }
    line.kind_state = kind_state;
  }
  // end_time accumulates section durations from the set's start: sections of 100, 0 and 50 ms end
  // at 100, 100 and 150.
  state.end_time += section.duration;
  state.started = 1;
  return true;
}

// A line advances by at most one section of non-zero duration per frame; zero-length sections
// end in the frame they start in.
void StepLine(AdvContext& context, ActionLine& line, ActionLineState& state, uint32_t elapsed,
              uint32_t now, SettledChanges& settled) {
  while (LineOpen(line, state)) {
    if (state.started) {
      const ActionSection& running = line.sections[static_cast<uint32_t>(state.section)];
      // The difference is taken as signed: with end_time 100 and elapsed 120 it is -20, so the
      // section finishes.
      if (static_cast<int32_t>(state.end_time - elapsed) > 0) {
        const ActionKind& row = ActionKindFor(running.kind);
        // Only real kind state is ticked; the marker and null are passed over.
        if (row.tick && line.kind_state && line.kind_state != ActionNoState()) {
          row.tick(context, line.kind_state, now);
        }
        return;
      }
      // Stop 0: a section that ran to its end settles its whole change.
      FinishRunning(context, line, running.kind, 0, now, settled);
      ++state.section;
      state.started = 0;
      if (!LineOpen(line, state)) return;
    }
    if (!StartSection(context, line, state, now, settled)) return;
    // A zero-length section finishes and the next one starts in this same frame; one with a
    // duration waits for later frames.
    if (line.sections[static_cast<uint32_t>(state.section)].duration != 0) return;
  }
}

bool CycleComplete(const ActionSet& set) {
  for (int32_t i = 0; i < kActionLineCount; ++i) {
    if (LineOpen(set.lines[i], set.states[i])) return false;
  }
  return true;
}

// Settles one set: the running section of each line finishes, the later ones are skipped
// unless the stop flag holds, then the slots' delta groups are folded into their bases.
void SettleSet(AdvContext& context, ActionSet& set, uint32_t stop, uint32_t now,
               SettledChanges& settled) {
  AdvDebugPrint(kLogTrace, "action_uninit");
  for (int32_t i = 0; i < kActionLineCount; ++i) {
    ActionLine& line = set.lines[i];
    ActionLineState& state = set.states[i];
    if (!LineOpen(line, state)) continue;
    // The index moves past the running section before it finishes, so the skip loop below does not
    // settle it a second time.
    if (state.started) {
      const uint32_t kind = line.sections[static_cast<uint32_t>(state.section)].kind;
      ++state.section;
      FinishRunning(context, line, kind, stop, now, settled);
    }
    // With the stop flag the sections not yet reached settle nothing.
    if (stop) continue;
    for (uint32_t s = static_cast<uint32_t>(state.section); s < line.count; ++s) {
      const ActionKind& row = ActionKindFor(line.sections[s].kind);
      if (row.skip) row.skip(line.sections[s], settled);
    }
  }
  // CommitActionDeltas first empties this set's own record, so nothing it settled is held back
  // from the slots' bases.
  CommitActionDeltas(context.actions, settled);
  // ScriptPointPop passes during a scene or history skip, when the start pushed none.
  if (set.mode == kActionModeSync) ScriptPointPop(context);
  // Zeroes the lines and states too; every line's state pointer was already cleared by
  // FinishRunning.
  ActionSetClear(set);
}

// A set held aside is dropped without running anything: its states are freed.
void FreeSetStates(ActionSet& set) {
  for (ActionLine& line : set.lines) {
    // States are freed without finish, so a dropped set settles nothing.
    if (line.kind_state && line.kind_state != ActionNoState()) ActionStateFree(line.kind_state);
    line.kind_state = nullptr;
  }
}

void StepSet(AdvContext& context, uint32_t index, uint32_t now) {
  ActionSet& set = context.actions.sets[index];
  // The cycle flag holds only for the frame in which an endless loop restarts.
  set.cycle = 0;
  // Unsigned subtraction keeps elapsed right when the frame clock wraps between start and now.
  const uint32_t elapsed = now - set.start_time;
  // A sync set ends before stepping once the skip state is set or its length is reached; its
  // running sections then finish whole.
  if (set.mode == kActionModeSync && (AdvSkipState(context) != 0 || elapsed >= set.length)) {
    ActionUninit(context, index, now);
    return;
  }
  for (int32_t i = 0; i < kActionLineCount; ++i) {
    StepLine(context, set.lines[i], set.states[i], elapsed, now, context.actions.settled[index]);
  }
  if (set.mode == kActionModeRun) {
    // A run set ticks its lines in its last frame before it ends.
    if (elapsed >= set.length) ActionUninit(context, index, now);
    return;
  }
  // A loop restarts only when every line has passed its last section.
  if (set.mode != kActionModeLoop || !CycleComplete(set)) return;
  set.start_time = now;
  if (set.length == kEndlessLoop) {
    set.cycle = 1;
  } else if (--set.length == 0) {
    ActionUninit(context, index, now);
    return;
  }
  // Resetting the states starts every line over at its first section with end_time 0 against the
  // new start_time.
  set.states = {};
}

}  // namespace

void ActionSetClear(ActionSet& set) {
  std::memset(static_cast<void*>(&set), 0, sizeof set);
}

void ActionSetStart(ActionSet& set, uint32_t now) {
  uint32_t mark = 0;
  for (int32_t i = 0; i < kActionLineCount; ++i) {
    if (static_cast<int32_t>(mark) < static_cast<int32_t>(set.lines[i].count)) {
      mark = static_cast<uint32_t>(i);
    }
  }
  set.line_mark = mark;
  // Only running and the start time are set; the lines' states are taken as already zero.
  set.running = 1;
  set.start_time = now;
}

void ActionsStep(AdvContext& context, uint32_t now) {
  for (uint32_t index = 0; index < kActionSetCount; ++index) {
    // Sets are stepped in index order with the same `now`.
    if (context.actions.sets[index].running) StepSet(context, index, now);
  }
}

void ActionUninit(AdvContext& context, uint32_t index, uint32_t now) {
  if (index >= kActionSetCount) return;
  ActionManager& actions = context.actions;
  // The set's stop flag decides whole or partial settling, then it is cleared for the next use of
  // the set.
  SettleSet(context, actions.sets[index], actions.stop_flags[index], now, actions.settled[index]);
  actions.stop_flags[index] = 0;
}

void ActionUninitPushed(AdvContext& context, uint32_t now) {
  ActionManager& actions = context.actions;
  // The stored copy settles into pushed_settled and is emptied in place, but its memory stays
  // allocated for ActionPush to reuse.
  if (actions.pushed) SettleSet(context, *actions.pushed, 0, now, actions.pushed_settled);
}

void ActionClearReserve(AdvContext& context, uint32_t now) {
  ActionManager& actions = context.actions;
  for (uint32_t index = 0; index < kActionSetCount; ++index) {
    // Only a request of exactly 1 is served.
    if (actions.clear_requests[index] != 1) continue;
    // A set that is not running is only emptied, with nothing settled.
    if (actions.sets[index].running) ActionUninit(context, index, now);
    ActionSetClear(actions.sets[index]);
    actions.clear_requests[index] = 0;
    actions.stop_flags[index] = 0;
  }
}

bool ActionPush(AdvContext& context, uint32_t now) {
  ActionManager& actions = context.actions;
  const uint32_t active = actions.active;
  // Nothing to store is not a failure: true.
  if (active >= kActionSetCount || !actions.sets[active].running) return true;
  // A copy stored before is settled first, as an abort settles it: nothing it started is left
  // half done, and its memory takes the new copy.
  ActionUninitPushed(context, now);
  if (!actions.pushed) {
    actions.pushed = static_cast<ActionSet*>(yel::YelMemoryAlloc(sizeof(ActionSet), 0));
    if (!actions.pushed) return false;
  }
  actions.pushed_index = active;
  // A raw copy: the kind-state pointers pass to the stored copy, and the set is then emptied
  // without freeing them.
  std::memcpy(static_cast<void*>(actions.pushed), &actions.sets[active], sizeof(ActionSet));
  actions.pushed_settled = std::move(actions.settled[active]);
  // Clearing after the move leaves the active record empty whatever the moved-from vector holds.
  actions.settled[active].clear();
  ActionSetClear(actions.sets[active]);
  AdvDebugPrint(kLogTrace, "action_push");
  return true;
}

void ActionPop(AdvContext& context, uint32_t now) {
  ActionManager& actions = context.actions;
  if (!actions.pushed) return;
  const uint32_t index = actions.pushed_index;
  // What now runs at that index is settled first; the restored set keeps its start_time, so time
  // spent stored counts as elapsed.
  ActionUninit(context, index, now);
  std::memcpy(static_cast<void*>(&actions.sets[index]), actions.pushed, sizeof(ActionSet));
  actions.settled[index] = std::move(actions.pushed_settled);
  actions.pushed_settled.clear();
  yel::YelMemoryFree(actions.pushed);
  actions.pushed = nullptr;
  AdvDebugPrint(kLogTrace, "action_pop");
}

bool ActionSyncWaiting(const ActionManager& actions) {
  for (const ActionSet& set : actions.sets) {
    if (set.running && set.mode == kActionModeSync) return true;
  }
  return false;
}

void AdvActionUpdate(AdvContext& context) {
  ActionsStep(context, yel::YeltimeGetTime());
}

void AdvActionReset(AdvContext& context) {
  ActionManager& actions = context.actions;
  const uint32_t now = yel::YeltimeGetTime();
  if (actions.pushed) {
    // The stored copy's states are freed unfinished; its sections settle nothing.
    FreeSetStates(*actions.pushed);
    yel::YelMemoryFree(actions.pushed);
    actions.pushed = nullptr;
  }
  // What the stored copy had settled is in the slots' delta groups: the ends of the sets below
  // fold it into their bases like every other set's.
  actions.pushed_settled.clear();
  // Every set goes through ActionUninit, running or not, so each pass also commits every slot's
  // delta group.
  for (uint32_t index = 0; index < kActionSetCount; ++index) ActionUninit(context, index, now);
  actions.active = 0;
  actions.clear_requests = {};
  actions.stop_flags = {};
  actions.pushed_index = 0;
  // The records are emptied again, since the passes above may have added to them.
  for (SettledChanges& settled : actions.settled) settled.clear();
  actions.pushed_settled.clear();
}

void AdvActionClearReserve(AdvContext& context) {
  ActionClearReserve(context, yel::YeltimeGetTime());
}

void AdvActionAbortActive(AdvContext& context) {
  ActionManager& actions = context.actions;
  const uint32_t now = yel::YeltimeGetTime();
  if (actions.active < kActionSetCount) {
    // The active set settles only if running but is emptied either way; clear requests are served
    // after it.
    if (actions.sets[actions.active].running) ActionUninit(context, actions.active, now);
    ActionSetClear(actions.sets[actions.active]);
  }
  ActionClearReserve(context, now);
}

void AdvActionAbortLoadSets(AdvContext& context) {
  for (int32_t index : kActionSetsAbortedByLoad) {
    // Each set ends at its own reading of the frame clock.
    ActionUninit(context, static_cast<uint32_t>(index), yel::YeltimeGetTime());
  }
}

bool AdvActionSyncWaiting(const AdvContext& context) {
  return ActionSyncWaiting(context.actions);
}

}  // namespace adv
