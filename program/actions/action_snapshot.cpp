/*
 * Writes the action manager into a snapshot and reads it back in two steps: AdvActionRead decodes
 * and range-checks into SavedActions without touching the live manager, and AdvActionLoad then
 * copies the result in. A set that is not running is stored as its running word alone. A running
 * set adds six words, then each non-empty line as its index and whole line image, closed by
 * kLinesEnd. Line progress and kind states are not stored, so a restored set restarts its lines.
 */
#include "program/actions/action_snapshot.h"

#include "program/actions/action_manager.h"
#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"

namespace adv {
namespace {

// Line indexes are bounded to 0-59 on read, so this marker cannot be taken for a line.
constexpr uint32_t kLinesEnd = 0xFFFFFFFF;
// Section count, kind-state word, 120 sections of 18 words.
constexpr uint32_t kLineImageSize = 8 + kActionSectionCount * sizeof(ActionSection);
// 8 bytes of count and kind-state word plus 120 sections of 72 bytes gives 8 + 8,640 = 8,648;
// every section is written, not only the first count.
static_assert(kLineImageSize == 8648, "a line image is 8,648 bytes");

void WriteLine(const ActionLine& line, SnapshotWriter& out) {
  out.U32(line.count);
  out.U32(0);  // the kind-state word: a reference means nothing in a file
  for (const ActionSection& section : line.sections) {
    out.Words(section.parameters);
    out.U32(section.kind);
    out.U32(section.duration);
  }
}

bool ReadLine(SnapshotReader& in, ActionLine& line) {
  line.count = in.U32();
  // The kind-state word is dropped, so a state from the saving run cannot carry into this one.
  in.U32();
  line.kind_state = nullptr;
  for (ActionSection& section : line.sections) {
    in.Words(section.parameters);
    section.kind = in.U32();
    section.duration = in.U32();
  }
  // Checked only after the whole image is read; kinds are checked only for the first count
  // sections, and the rest are copied unchecked.
  if (!in.Bounded(line.count, 0, kActionSectionCount, "action section count")) return false;
  for (uint32_t s = 0; s < line.count; ++s) {
    if (!in.Bounded(line.sections[s].kind, 0, kActionKindCount - 1, "action kind")) return false;
  }
  return in.ok();
}

bool ReadSet(SnapshotReader& in, SavedActionSet& set) {
  set.cycle = in.U32();
  set.line_mark = in.U32();
  set.reserved = in.U32();
  set.start_time = in.U32();
  set.length = in.U32();
  set.mode = in.U32();
  while (in.ok()) {
    const uint32_t index = in.U32();
    if (index == kLinesEnd) return in.ok();
    if (!in.Bounded(index, 0, kActionLineCount - 1, "action line")) return false;
    set.lines.emplace_back(index, ActionLine{});
    if (!ReadLine(in, set.lines.back().second)) return false;
  }
  // The reader failed before the end marker came.
  return false;
}

}  // namespace

void AdvActionSave(const ActionManager& actions, SnapshotWriter& out) {
  out.U32(actions.active);
  out.Words(actions.clear_requests);
  out.Words(actions.stop_flags);
  for (const ActionSet& set : actions.sets) {
    out.U32(set.running);
    // An idle set is only this word; AdvActionRead skips a set on the same zero.
    if (!set.running) continue;
    for (uint32_t word :
         {set.cycle, set.line_mark, set.reserved, set.start_time, set.length, set.mode}) {
      out.U32(word);
    }
    for (uint32_t i = 0; i < kActionLineCount; ++i) {
      if (set.lines[i].count == 0) continue;
      out.U32(i);
      WriteLine(set.lines[i], out);
    }
    out.U32(kLinesEnd);
  }
}

bool AdvActionRead(SnapshotReader& in, SavedActions& saved) {
  saved.active = in.U32();
  in.Words(saved.clear_requests);
  in.Words(saved.stop_flags);
  if (!in.Bounded(saved.active, 0, kActionSetCount - 1, "active action set")) return false;
  for (uint32_t index = 0; index < kActionSetCount; ++index) {
    const uint32_t running = in.U32();
    if (!in.ok()) return false;
    if (running == 0) continue;
    SavedActionSet& set = saved.sets.emplace_back();
    set.index = index;
    set.running = running;
    if (!ReadSet(in, set)) return false;
  }
  return in.ok();
}

void AdvActionLoad(AdvContext& context, const SavedActions& saved, uint32_t now) {
  ActionManager& actions = context.actions;
  actions.active = saved.active;
  actions.clear_requests = saved.clear_requests;
  actions.stop_flags = saved.stop_flags;
  for (const SavedActionSet& from : saved.sets) {
    ActionSet& set = actions.sets[from.index];
    // Cleared first so that lines absent from the snapshot stay empty and no line state from the
    // set's previous run remains.
    ActionSetClear(set);
    set.running = from.running;
    set.cycle = from.cycle;
    set.line_mark = from.line_mark;
    set.reserved = from.reserved;
    set.length = from.length;
    set.mode = from.mode;
    for (const auto& [index, line] : from.lines) set.lines[index] = line;
    // The saved start time is replaced, so timing restarts at now along with the sections.
    set.start_time = now;
  }
}

}  // namespace adv
