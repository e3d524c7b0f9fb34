// The arrival of a history skip at its target, and the black screen it leaves.
#include "program/game/adv_context.h"
#include "program/layers/layer_services.h"
#include "program/savedata/snapshot_services.h"
#include "program/script/engine_log.h"
#include "program/script/script_run.h"
#include "program/startup/startup_names.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

constexpr int32_t kBlackLayer = 65;
constexpr uint32_t kArrivalInputBlockMs = 100;

}  // namespace

void HistorySkipEnd(AdvContext& context) {
  ScriptState& state = context.script;
  AdvDebugPrint(kLogTrace, "history_skip end [%x:%x]", context.skip.history_skip_target, state.pc);
  AdvDumpReturnStack(context);
  context.save.previous_raw_length = 0;
  TakeSavePoint(context, state.pc);
  // A label of 0 reloads nothing; any other label reloads its snapshot after the save point at the
  // arrival position is taken.
  if (context.history.restart_label != 0) ReloadSnapshotAt(context, context.history.restart_label);
  context.skip.history_skip = 0;
  ForceRunNoWait(context);
  // Input is blocked for 100 ms from the current frame time.
  context.buttons.input_block = InputBlock{yel::YeltimeGetTime(), kArrivalInputBlockMs};
  // With no load-after offset the pass stops at the target. Otherwise the target is pushed as a
  // continue return record and execution jumps to origin plus the offset, so a return comes back
  // to the target.
  if (context.save.load_after == kNoLoadAfter) {
    state.stop = 1;
    return;
  }
  PushDataEntry(context, kListReturnPoint, state.pc, kReturnContinue);
  state.pc = state.origin + context.save.load_after;
}

void ForceRunNoWait(AdvContext& context) {
  AdvLayerEmpty(context, kBlackLayer);
  // If the plane cannot be shown, the layer stays empty, nothing is queued, and run_no_wait is
  // left as it was.
  if (!AdvLayerShowColourPlane(context, kBlackLayer, "#FF000000", AdvWindowWidth,
                               AdvWindowHeight)) {
    return;
  }
  DisplayOp show;
  show.code = kDisplayShowLayer;
  show.words[0] = kBlackLayer;
  DisplayQueueAppend(context, show);
  context.layers.run_no_wait = 1;
  AdvDebugPrint(kLogTrace, "force run_no_wait");
  RunDisplayQueue(context);
}

}  // namespace adv
