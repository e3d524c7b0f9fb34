// The script's values in a snapshot, the blocks after the head: user memory, the memory stack,
// the string variables, the scene words (blocks 4 to 8), the value stack, the frame stack and the
// player's name. Each block has its writer and its reader; a restore applies them whole.
#pragma once

#include <array>
#include <cstdint>

#include "program/script/value_stores.h"

namespace adv {

struct AdvContext;
class SnapshotReader;
class SnapshotWriter;

struct SavedValues {
  std::array<int32_t, kUserMemoryCells> user_memory{};
  int32_t memory_stack_depth = 0;
  std::array<std::array<int32_t, kMemoryStackCells>, kMemoryStackLevels> memory_stack{};
  int32_t string_cursor = 0;
  std::array<std::array<char, kStringVariableSize>, kStringVariableCount> string_variables{};
  int32_t priority_base = 0;
  int32_t key_cancel = 0;
  std::array<int32_t, 2> history_point{};  // words 1 and 2
  int32_t history_position = 0;            // system memory word 509
  int32_t history_counter = 0;             // system memory word 511
  int32_t value_count = 0;
  std::array<int32_t, kValueStackSize> value_stack{};
  int32_t frame_base = 0;
  int32_t frame_top = 0;
  std::array<int32_t, kFrameStackSize> frame_stack{};
  std::array<char, 32> player_name{};
  int32_t player_name_length = 0;
  int32_t player_name_changed = 0;
};

void WriteUserMemory(const AdvContext& context, SnapshotWriter& out);
bool ReadUserMemory(SnapshotReader& in, SavedValues& saved);
void WriteMemoryStack(const AdvContext& context, SnapshotWriter& out);
bool ReadMemoryStack(SnapshotReader& in, SavedValues& saved);
void WriteStrings(const AdvContext& context, SnapshotWriter& out);
bool ReadStrings(SnapshotReader& in, SavedValues& saved);
void WriteSceneWords(const AdvContext& context, SnapshotWriter& out);
bool ReadSceneWords(SnapshotReader& in, SavedValues& saved);
void WriteValueStack(const AdvContext& context, SnapshotWriter& out);
bool ReadValueStack(SnapshotReader& in, SavedValues& saved);
void WriteFrameStack(const AdvContext& context, SnapshotWriter& out);
bool ReadFrameStack(SnapshotReader& in, SavedValues& saved);
void WritePlayerName(const AdvContext& context, SnapshotWriter& out);
bool ReadPlayerName(SnapshotReader& in, SavedValues& saved);

// Hands the decoded values to the script, its skip words, the save state and the player name.
void AdvValuesLoad(AdvContext& context, const SavedValues& saved);

}  // namespace adv
