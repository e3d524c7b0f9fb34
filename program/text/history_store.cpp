/*
 * Keeps the history lines as a newest-first array. An open step shifts every entry one place older
 * and clears slot 0. The name, text and voice parts then fill slot 0, each cut at a whole
 * double-byte character. A commit stamps slot 0 with its script point and file number and raises
 * the count, up to the array size. While history.off is set, every part is dropped.
 */
#include "program/text/history_store.h"

#include <algorithm>
#include <cstring>

#include "program/data/string_helpers.h"
#include "program/game/adv_context.h"
#include "program/savedata/save_files.h"

namespace adv {
namespace {

template <size_t N>
void CopyCut(std::array<char, N>& field, const char* string) {
  // strnlen keeps at most N-1 bytes, so the last byte of the field stays 0. A null string leaves
  // the field all zero.
  const size_t length = string ? strnlen(string, N - 1) : 0;
  field.fill(0);
  if (length > 0) std::memcpy(field.data(), string, length);
  // A half character at the end is dropped. With N=4 and a string whose byte 2 is a lead byte,
  // length is 3; HistoryCutLength returns 2, so field[2] becomes 0.
  field[HistoryCutLength(field.data(), length)] = 0;
}

int32_t CurrentHistoryFile(const AdvContext& context) {
  return context.values.system_memory[kHistoryPositionCell];
}

void Open(HistoryBlock& history) {
  // Entries 0 to 126 move to 1 to 127, and the oldest entry is lost. Moving from the back means no
  // entry is overwritten before it has moved.
  std::move_backward(history.entries.begin(), history.entries.end() - 1, history.entries.end());
  history.entries[0] = HistoryEntry{};
  history.entries[0].face_flag = history.face_flag;
}

void Commit(HistoryBlock& history, uint32_t script_point, int32_t file_number) {
  history.entries[0].script_point = script_point;
  history.entries[0].file_number = file_number;
  history.count = std::min(history.count + 1, kHistoryEntryCount);
}

}  // namespace

size_t HistoryCutLength(const char* field, size_t length) {
  // Only 0x80-0x9F and 0xE0-0xEF start a pair here; 0xF0-0xFF stand alone.
  const auto starts_pair = [](uint8_t byte) {
    return (byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
  };
  size_t at = 0;
  while (at < length) {
    if (!starts_pair(static_cast<uint8_t>(field[at]))) {
      ++at;
      continue;
    }
    // A lead byte that is the last byte, or that is followed by a non-trail byte, cuts the field
    // there.
    if (at + 1 >= length || !IsCp932TrailByte(static_cast<uint8_t>(field[at + 1]))) return at;
    at += 2;
  }
  return length;
}

void HistoryEntryTerminate(HistoryEntry& entry) {
  entry.name.back() = 0;
  entry.text.back() = 0;
  entry.voice.back() = 0;
}

void HistoryAddLine(AdvContext& context, const char* string, HistoryPart part) {
  HistoryBlock& history = context.history;
  if (history.off) return;
  HistoryEntry& newest = history.entries[0];
  switch (part) {
    case HistoryPart::kName:
      if (string) {
        CopyCut(newest.name, string);
      } else {
        newest.name.fill(0);
        newest.name[1] = static_cast<char>(0x81);
      }
      break;
    case HistoryPart::kText:
      CopyCut(newest.text, string);
      break;
    case HistoryPart::kVoice:
      CopyCut(newest.voice, string);
      break;
    case HistoryPart::kOpen:
      Open(history);
      break;
    case HistoryPart::kCommit:
      Commit(history, context.script_position,
             history.save_files ? CurrentHistoryFile(context) : -1);
      break;
    case HistoryPart::kCommitAtResume:
      // The resume commit stamps the save's resume offset instead of the running script position,
      // and always takes the file number from the system memory cell.
      Commit(history, context.save.resume_offset, CurrentHistoryFile(context));
      break;
  }
}

}  // namespace adv
