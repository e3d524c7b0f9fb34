/*
 * Writes and reads the history block of a snapshot: the count, then every stored entry with its
 * fields in one fixed order. The reader must follow that order exactly.
 */
#include "program/text/history_snapshot.h"

#include "program/data/snapshot_io.h"
#include "program/game/adv_context.h"

namespace adv {

void AdvHistorySave(const AdvContext& context, SnapshotWriter& out) {
  out.I32(context.history.count);
  for (const HistoryEntry& entry : context.history.entries) {
    out.Chars(entry.name);
    out.Chars(entry.text);
    out.Chars(entry.voice);
    out.U32(entry.script_point);
    out.I32(entry.file_number);
    out.U32(entry.face_flag);
  }
}

bool AdvHistoryRead(SnapshotReader& in, int32_t& count, HistoryEntries& entries) {
  count = in.I32();
  for (HistoryEntry& entry : entries) {
    in.Chars(entry.name);
    in.Chars(entry.text);
    in.Chars(entry.voice);
    entry.script_point = in.U32();
    entry.file_number = in.I32();
    entry.face_flag = in.U32();
    HistoryEntryTerminate(entry);  // the page and the commands read them as strings
  }
  // The count is checked only after every entry is read, so the stream position after this call
  // does not depend on whether the count is valid.
  return in.Bounded(count, 0, kHistoryEntryCount, "history count");
}

}  // namespace adv
