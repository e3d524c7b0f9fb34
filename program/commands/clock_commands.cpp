// The clock commands of group 0x09: the local date into three cells, and the date and the time
// of day as one number each.
#include "program/commands/clock_commands.h"

#include <cstdint>

#include "program/commands/system_group_commands.h"
#include "program/game/adv_context.h"
#include "program/script/command_args.h"

namespace adv {
namespace {

// If any of the three cells fails the check, nothing is stored and the command still returns 1.
int CmdGetDate(AdvContext& context) {
  const auto [year_cell, month_cell, day_cell] = PopArgs<3>(context);
  if (!SystemCellsUsable(context, "get_date", {year_cell, month_cell, day_cell})) return 1;
  // The clock is read once, so year, month and day come from the same instant.
  const os::LocalClockTime now = os::LocalClockNow();
  StoreSystemCell(context, year_cell, now.year);
  StoreSystemCell(context, month_cell, now.month);
  StoreSystemCell(context, day_cell, now.day);
  AdvDebugPrint(kLogTrace, "get_date %d, %d, %d", now.year, now.month, now.day);
  return 1;
}

int CmdGetDateNumber(AdvContext& context) {
  // The number is returned through the command result, not stored in a cell.
  const int32_t number = DateNumber(os::LocalClockNow());
  SetCommandResult(context, number);
  AdvDebugPrint(kLogTrace, "get_date_number %d", number);
  return 1;
}

int CmdGetTimeNumber(AdvContext& context) {
  const int32_t number = TimeNumber(os::LocalClockNow());
  SetCommandResult(context, number);
  AdvDebugPrint(kLogTrace, "get_time_number %d", number);
  return 1;
}

// Maps command numbers 0x0D, 0x38 and 0x3C to the three handlers; the list's count comes from
// std::size.
constexpr CommandSlot kClockSlots[] = {
    {0x0D, CmdGetDate},
    {0x38, CmdGetDateNumber},
    {0x3C, CmdGetTimeNumber},
};

}  // namespace

int32_t DateNumber(const os::LocalClockTime& time) {
  // This works out to year*10000 + month*100 + day, so month 3 and day 7 give a number ending in
  // 0307.
  return (time.year * 100 + time.month) * 100 + time.day;
}

int32_t TimeNumber(const os::LocalClockTime& time) {
  // With milliseconds in the last three digits, 13:05:09.042 gives 130509042. The largest value is
  // 235959999, which fits in int32.
  return ((time.hour * 100 + time.minute) * 100 + time.second) * 1000 + time.millisecond;
}

const CommandSlotList kClockCommandSlots = {kClockSlots, std::size(kClockSlots)};

}  // namespace adv
