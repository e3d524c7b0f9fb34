// The history block of a snapshot: the count and all 128 entries, each field of an entry whole.
#pragma once

#include <array>
#include <cstdint>

#include "program/text/history_store.h"

namespace adv {

struct AdvContext;
class SnapshotReader;
class SnapshotWriter;

using HistoryEntries = std::array<HistoryEntry, kHistoryEntryCount>;

void AdvHistorySave(const AdvContext& context, SnapshotWriter& out);
// Every entry read comes back terminated: the page and the commands read its fields as strings.
bool AdvHistoryRead(SnapshotReader& in, int32_t& count, HistoryEntries& entries);

}  // namespace adv
