// The favourite-voice commands of group 0x12 (`CmdGroupExtra`): the table, its file and the memo
// words beside it. Bad indexes are logged and reported through the result; nothing changes.
#include <iterator>
#include <string>

#include "program/commands/extra_commands.h"
#include "program/game/adv_context.h"
#include "program/script/command_args.h"
#include "program/script/script_names.h"
#include "program/script/text_arguments.h"
#include "program/sound/favourite_voices.h"
#include "program/sound/name_prefix.h"

namespace adv {
namespace {

// Byte limit handed to AdvGetStringText for each string argument of these commands.
constexpr size_t kArgumentSize = 4096;
// The favinit path values -1 and -2 empty the table with FavClearAll and set no path; any other
// value is read as the table's file path.
constexpr int32_t kClearOnly1 = -1;
constexpr int32_t kClearOnly2 = -2;

// The field numbers of favget: 0 and 1 come back through the command result, and 2 to 4 are copied
// into a string variable. GetText picks its log line by field minus kName, so name, voice and text
// must stay in this order.
enum FavouriteField : int32_t { kNumber = 0, kFlag = 1, kName = 2, kVoice = 3, kText = 4 };

std::string StringArgument(AdvContext& context, int32_t argument) {
  return AdvGetStringText(context, static_cast<uint32_t>(argument), kArgumentSize);
}

// favadd and favaddex: a name argument of 0 takes the line on show.
int AddCommand(AdvContext& context, const char* command, bool expand) {
  // All four arguments are always popped, so the stack stays balanced even when the last three are
  // ignored.
  const auto [number, name_arg, voice_arg, text_arg] = PopArgs<4>(context);
  std::string name, voice, text;
  // A name argument of 0 also ignores the voice and text arguments: all three fields come from the
  // line in the text window.
  if (name_arg == 0) {
    const TextLine& line = context.text_window.line;
    name = FieldText(line.name);
    voice = FieldText(line.voice);
    text = FieldText(line.text);
  } else {
    name = StringArgument(context, name_arg);
    voice = StringArgument(context, voice_arg);
    text = StringArgument(context, text_arg);
  }
  const int32_t added =
      expand ? FavAddEx(number, name, voice, text) : FavAdd(number, name, voice, text);
  // A negative value from FavAdd or FavAddEx means nothing was added; the script sees that value
  // as the result.
  SetCommandResult(context, added);
  if (added < 0) {
    AdvDebugPrint(kLogError, "%s : 追加出来ませんでした。", command);
  } else {
    AdvDebugPrint(kLogTrace, "%s [%d][%s][%s][%s]", command, number, name.c_str(), voice.c_str(),
                  text.c_str());
  }
  return 1;
}

int CmdFavInit(AdvContext& context) {
  const int32_t path = PopArg(context);
  // Either clear value empties the table and returns before any string argument is read.
  if (path == kClearOnly1 || path == kClearOnly2) {
    FavClearAll();
    return 1;
  }
  FavInit(StringArgument(context, path));
  return 1;
}

int CmdFavAdd(AdvContext& context) {
  return AddCommand(context, "favadd", false);
}

int CmdFavAddEx(AdvContext& context) {
  return AddCommand(context, "favaddex", true);
}

int CmdFavDel(AdvContext& context) {
  const int32_t i = PopArg(context);
  const bool done = FavDelete(i);
  SetCommandResult(context, done ? 1 : 0);
  if (done) {
    AdvDebugPrint(kLogTrace, "favdel [%d]", i);
  } else {
    AdvDebugPrint(kLogError, "favdel : 削除出来ませんでした。");
  }
  return 1;
}

int CmdFavSwap(AdvContext& context) {
  const auto [a, b] = PopArgs<2>(context);
  const bool done = FavSwap(a, b);
  SetCommandResult(context, done ? 1 : 0);
  if (done) {
    AdvDebugPrint(kLogTrace, "favswap [%d][%d]", a, b);
  } else {
    AdvDebugPrint(kLogError, "favswap [%d][%d] : 入替え出来ませんでした。", a, b);
  }
  return 1;
}

int CmdFavLoad(AdvContext& context) {
  // The result is -1 when no path has been set, and then no file is read; otherwise it is the
  // count from FavReadFile. A count of 0 gets a second trace line.
  const int32_t count = FavGetPath().empty() ? -1 : FavReadFile();
  SetCommandResult(context, count);
  AdvDebugPrint(kLogTrace, "favload [%s]", FavGetPath().c_str());
  if (count == 0) AdvDebugPrint(kLogTrace, "favload error [%s]", FavGetPath().c_str());
  return 1;
}

int CmdFavSave(AdvContext& context) {
  // The empty-path check comes first, so without a path FavWriteFile is never called and the
  // result is 0.
  const bool done = !FavGetPath().empty() && FavWriteFile();
  SetCommandResult(context, done ? 1 : 0);
  if (done) {
    AdvDebugPrint(kLogTrace, "favsave [%s]", FavGetPath().c_str());
  } else {
    AdvDebugPrint(kLogError, "favsave error [%s]", FavGetPath().c_str());
  }
  return 1;
}

// A string field into a string variable.
void GetText(int32_t i, int32_t field, std::span<char> target, const FavouriteVoice& record) {
  static constexpr const char* kLogs[] = {"favget %d name [%s]", "favget %d voice [%s]",
                                          "favget %d text [%s]"};
  const std::string_view text = field == kName    ? FieldText(record.name)
                                : field == kVoice ? FieldText(record.voice)
                                                  : FieldText(record.text);
  StoreStringVariable(target, text);
  // Callers pass only fields 2 to 4, so the index runs from 0 to 2; for example field 3 (voice)
  // logs with the second entry.
  AdvDebugPrint(kLogTrace, kLogs[field - kName], i, std::string(text).c_str());
}

int CmdFavGet(AdvContext& context) {
  const auto [i, field, target] = PopArgs<3>(context);
  const FavouriteVoice* record = FavGet(i);
  if (!record) {
    AdvDebugPrint(kLogError, "favget error [%d]", i);
    SetCommandResult(context, -1);
    return 1;
  }
  // The string-variable bit of the target word decides whether a text field may be copied out.
  const bool to_string = (static_cast<uint32_t>(target) & kStringVariableBit) != 0;
  std::span<char> slot;
  // A string target is emptied and the result set to 1 before the field is chosen. Fields 0 and 1
  // then overwrite the result with their number, and a text field fills the emptied variable.
  if (to_string) {
    slot = StringVariableFor(context, static_cast<uint32_t>(target), "favget");
    StoreStringVariable(slot, "");
    SetCommandResult(context, 1);
  }
  if (field == kNumber) {
    SetCommandResult(context, record->number);
    AdvDebugPrint(kLogTrace, "favget %d num [%d]", i, record->number);
  } else if (field == kFlag) {
    SetCommandResult(context, record->flag);
    AdvDebugPrint(kLogTrace, "favget %d flag [%d]", i, record->flag);
  } else if (!to_string) {
    // A text field asked for with a non-string target only logs; the result keeps whatever it held
    // before.
    AdvDebugPrint(kLogError, "favget[%d] : string型以外の型を指定しました。", i);
  } else if (field >= kName && field <= kText) {
    GetText(i, field, slot, *record);
  } else {
    // A field outside 0 to 4 with a string target leaves the variable empty and sets the result to
    // -1.
    AdvDebugPrint(kLogError, "favget error [%d][%d]", i, field);
    SetCommandResult(context, -1);
  }
  return 1;
}

int CmdFavGetFlag(AdvContext& context) {
  const int32_t i = PopArg(context);
  const FavouriteVoice* record = FavGet(i);
  // A missing record gives 0, the same value as a record whose flag is 0.
  SetCommandResult(context, record ? record->flag : 0);
  if (record) {
    AdvDebugPrint(kLogTrace, "favgetflag [%d]", i);
  } else {
    AdvDebugPrint(kLogError, "favgetflag [%d]: 削除出来ませんでした。", i);
  }
  return 1;
}

int CmdFavSetFlag(AdvContext& context) {
  const auto [i, flag] = PopArgs<2>(context);
  const bool done = FavSetFlag(i, flag);
  SetCommandResult(context, done ? 1 : 0);
  if (done) {
    AdvDebugPrint(kLogTrace, "favsetflag [%d, %d]", i, flag);
  } else {
    AdvDebugPrint(kLogError, "favsetflag [%d, %d]: 削除出来ませんでした。", i, flag);
  }
  return 1;
}

int CmdFavSetPath(AdvContext& context) {
  // Only stores the path; favload and favsave read it and fail while it is empty.
  FavSetPath(StringArgument(context, PopArg(context)));
  return 1;
}

int CmdFavSearchNo(AdvContext& context) {
  const int32_t number = PopArg(context);
  const int32_t index = FavFindNumber(number);
  // The result is FavFindNumber's index; a negative one means the number is not in the table and
  // is logged as an error.
  SetCommandResult(context, index);
  if (index < 0) {
    AdvDebugPrint(kLogError, "favsearchno not found [%d]", number);
  } else {
    AdvDebugPrint(kLogTrace, "favsearchno [%d,%d]", number, index);
  }
  return 1;
}

int CmdFavSync(AdvContext&) {
  // Sets no command result.
  FavSaveAndLoad();
  return 1;
}

int CmdFavSetMem(AdvContext& context) {
  const auto [i, value] = PopArgs<2>(context);
  // The result is set only on failure, to 0; success leaves it unchanged.
  if (!FavMemoSet(i, value)) {
    AdvDebugPrint(kLogError, "favsetmem : 範囲オーバーです[%d]", i);
    SetCommandResult(context, 0);
  }
  return 1;
}

int CmdFavGetMem(AdvContext& context) {
  const int32_t i = PopArg(context);
  // The unsigned compare turns a negative index into a huge one, so -1 is refused along with
  // indexes at or past kFavouriteMemoWords.
  if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(kFavouriteMemoWords)) {
    AdvDebugPrint(kLogError, "favgetmem : 範囲オーバーです[%d]", i);
    SetCommandResult(context, 0);
    return 1;
  }
  SetCommandResult(context, FavMemoGet(i));
  return 1;
}

int CmdIsStringVariable(AdvContext& context) {
  const auto word = static_cast<uint32_t>(PopArg(context));
  SetCommandResult(context, (word & kStringVariableBit) ? 1 : 0);
  return 1;
}

int CmdFavSetMax(AdvContext& context) {
  // Stored as given, with no range check.
  FavouriteMaximum() = PopArg(context);
  return 1;
}

// Slot numbers within group 0x12, which is assembled from this and the other concerns' lists;
// favaddex sits apart at 0x84.
constexpr CommandSlot kFavouriteSlots[] = {
    {0x3C, CmdFavInit},    {0x3D, CmdFavAdd},      {0x3E, CmdFavDel},
    {0x3F, CmdFavSwap},    {0x40, CmdFavLoad},     {0x41, CmdFavSave},
    {0x42, CmdFavGet},     {0x43, CmdFavGetFlag},  {0x44, CmdFavSetFlag},
    {0x45, CmdFavSetPath}, {0x46, CmdFavSearchNo}, {0x47, CmdFavSync},
    {0x48, CmdFavSetMem},  {0x49, CmdFavGetMem},   {0x4D, CmdIsStringVariable},
    {0x4F, CmdFavSetMax},  {0x84, CmdFavAddEx},
};

}  // namespace

const CommandSlotList kFavouriteCommandSlots = {kFavouriteSlots, std::size(kFavouriteSlots)};

}  // namespace adv
