/*
 * Saves and restores the script's value stores block by block. Each Write function puts a block's
 * counters and arrays from the context into the snapshot, and the matching Read function takes the
 * same fields, in the same order, into a SavedValues and never into the context. Readers check
 * their counters with Bounded only after the whole block is read, so a bad count fails the read.
 * AdvValuesLoad then copies a read SavedValues into the context without checking anything, so it
 * depends on every reader having returned true.
 */
#include "program/script/value_snapshot.h"

#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"

namespace adv {

void WriteUserMemory(const AdvContext& context, SnapshotWriter& out) {
  out.Words(context.values.user_memory);
}

bool ReadUserMemory(SnapshotReader& in, SavedValues& saved) {
  in.Words(saved.user_memory);
  return in.ok();
}

void WriteMemoryStack(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.values.memory_stack_depth);
  for (const auto& level : context.values.memory_stack) out.Words(level);
}

bool ReadMemoryStack(SnapshotReader& in, SavedValues& saved) {
  saved.memory_stack_depth = in.I32();
  for (auto& level : saved.memory_stack) in.Words(level);
  // The depth is read before the levels but checked only after all levels have been read.
  return in.Bounded(saved.memory_stack_depth, 0, kMemoryStackLevels, "memory stack depth");
}

void WriteStrings(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.values.string_cursor);
  for (const auto& text : context.values.string_variables) out.Chars(text);
}

bool ReadStrings(SnapshotReader& in, SavedValues& saved) {
  saved.string_cursor = in.I32();
  for (auto& text : saved.string_variables) in.Chars(text);
  return in.Bounded(saved.string_cursor, 0, kStringVariableCount - 1, "string cursor");
}

void WriteSceneWords(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.skip.priority_base);
  out.I32(context.skip.key_cancel);
  // These are words 1 and 2 of history_point, then system memory words 509 and 511. The reader
  // keeps them as history_point[0] and [1], history_position and history_counter.
  out.I32(context.skip.history_point[1]);
  out.I32(context.skip.history_point[2]);
  out.I32(context.values.system_memory[509]);
  out.I32(context.values.system_memory[511]);
}

bool ReadSceneWords(SnapshotReader& in, SavedValues& saved) {
  saved.priority_base = in.I32();
  saved.key_cancel = in.I32();
  saved.history_point[0] = in.I32();
  saved.history_point[1] = in.I32();
  // None of these six words is bounded; only the reader's state decides the result.
  saved.history_position = in.I32();
  saved.history_counter = in.I32();
  return in.ok();
}

void WriteValueStack(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.values.value_count);
  out.Words(context.values.value_stack);
}

bool ReadValueStack(SnapshotReader& in, SavedValues& saved) {
  saved.value_count = in.I32();
  in.Words(saved.value_stack);
  return in.Bounded(saved.value_count, 0, kValueStackSize, "value stack count");
}

void WriteFrameStack(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.values.frame_base);
  out.I32(context.values.frame_top);
  out.Words(context.values.frame_stack);
}

// The frame base indexes temporary memory, the top the frame stack.
bool ReadFrameStack(SnapshotReader& in, SavedValues& saved) {
  saved.frame_base = in.I32();
  saved.frame_top = in.I32();
  in.Words(saved.frame_stack);
  // Because of &&, the top is not checked once the base check has failed.
  return in.Bounded(saved.frame_base, 0, kTempMemoryCells, "frame base") &&
         in.Bounded(saved.frame_top, 0, kFrameStackSize, "frame top");
}

void WritePlayerName(const AdvContext& context, SnapshotWriter& out) {
  out.Chars(context.player_name.name);
  out.I32(context.player_name.name_length);
  out.I32(context.player_name.changed);
}

bool ReadPlayerName(SnapshotReader& in, SavedValues& saved) {
  in.Chars(saved.player_name);
  saved.player_name_length = in.I32();
  saved.player_name_changed = in.I32();
  // The length is bounded by 32, the size of the name field.
  return in.Bounded(saved.player_name_length, 0, 32, "player name length");
}

void AdvValuesLoad(AdvContext& context, const SavedValues& saved) {
  ValueStores& v = context.values;
  v.user_memory = saved.user_memory;
  v.memory_stack_depth = saved.memory_stack_depth;
  v.memory_stack = saved.memory_stack;
  v.string_cursor = saved.string_cursor;
  v.string_variables = saved.string_variables;
  context.skip.priority_base = saved.priority_base;
  context.skip.key_cancel = saved.key_cancel;
  // The index shifts here: saved word 0 goes back to history_point[1] and saved word 1 to [2],
  // matching what WriteSceneWords wrote.
  context.skip.history_point[1] = saved.history_point[0];
  context.skip.history_point[2] = saved.history_point[1];
  // Words 509 and 511 are not written back into system memory; they land in the save state's
  // restored fields.
  context.save.restored_history_position = saved.history_position;
  context.save.restored_history_counter = saved.history_counter;
  v.value_count = saved.value_count;
  v.value_stack = saved.value_stack;
  v.frame_base = saved.frame_base;
  v.frame_top = saved.frame_top;
  v.frame_stack = saved.frame_stack;
  context.player_name.name = saved.player_name;
  context.player_name.name_length = saved.player_name_length;
  context.player_name.changed = saved.player_name_changed;
}

}  // namespace adv
