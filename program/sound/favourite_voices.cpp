/*
 * Keeps one table of favourite voice lines (number, flag, name, voice, text) for the whole
 * process, along with a block of memo words and a limit on how many records may be added, and
 * turns that table to and from a text file of one line per record. FavAdd appends at the end and,
 * when no number is given, takes one above the largest. FavDelete only blanks a slot and gives it
 * the number kFavouriteDeleted, so indices stay the same; FavFormat writes only records whose
 * number is zero or more. FavParse replaces the whole table from file data. AdvHisFavAdd joins
 * these steps: it reloads the file, adds a history line and writes the file back.
 */
#include "program/sound/favourite_voices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "os/message_box.h"
#include "os/plain_file.h"
#include "program/game/adv_context.h"
#include "program/script/engine_log.h"
#include "program/script/script_paths.h"
#include "program/script/text_arguments.h"
#include "program/sound/name_prefix.h"
#include "program/sound/voice_channels.h"
#include "program/startup/yel_import.h"

namespace adv {
namespace {

// A number or flag field holds at most this many characters.
constexpr size_t kNumberFieldSize = 7;
// The longest file a full table can make, with room to spare; a longer one is no favourites file.
constexpr size_t kFileSizeLimit = 4u << 20;

// The only table every Fav function works on: slots below count are in use, and a deleted slot
// still counts.
FavouriteVoiceTable g_table;
// Words the scripts keep with the table; cleared along with the records, not with the path.
std::array<int32_t, kFavouriteMemoWords> g_memo{};
// The limit set through FavouriteMaximum; while it is still 0, FavAdd refuses every record.
int32_t g_maximum = 0;

bool ValidIndex(int32_t i) {
  return i >= 0 && i < g_table.count;
}

// Copies text into a field, cut at the last whole character that leaves room for the zero.
template <size_t N>
void StoreText(std::array<char, N>& field, std::string_view text) {
  StoreFieldText(field, text.substr(0, WholeCharacterPrefix(text, N - 1)));
}

// The text without its "<...>" markup spans; a "<" without a closing ">" drops the rest.
std::string WithoutMarkup(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      out += text[i];
      continue;
    }
    // Example: "a<b>c" gives "ac", and "a<b" gives "a".
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;
    i = close;
  }
  return out;
}

// One more than the largest number in the table; beyond the 32-bit range when a record holds
// the largest number there is.
int64_t NextNumber() {
  // Starting at -1 makes an empty table give 0. Numbers 3 and 7 give 8; a record holding INT32_MAX
  // gives 2^31, which FavAdd refuses.
  int32_t largest = -1;
  for (int32_t i = 0; i < g_table.count; ++i)
    largest = std::max(largest, g_table.records[i].number);
  return int64_t{largest} + 1;
}

// A decimal field: leading blanks, an optional sign, digits up to the first other character (no
// digits give 0); 32-bit arithmetic.
int32_t FieldNumber(std::string_view field) {
  // Example: " -12x" gives -12, and "+" alone gives 0. Digits add up unsigned, so a value that is
  // too long wraps instead of overflowing, and "0u - value" negates it in the same unsigned
  // arithmetic.
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  uint32_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint32_t>(field[i] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Reads the lines of a favourites file, each field bounded by the data.
class FavouriteParser {
 public:
  // Keeps only a view, so the data must outlive the parser.
  explicit FavouriteParser(std::string_view data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }

  // One line into `record`; false (nothing stored) for a malformed or cut line.
  bool Line(FavouriteVoice& record) {
    // The shape of a line is number,flag,"name","voice","text", for example
    // 000012,1,"A","v01","Hi". A quote always ends a field because there is no escaping, and pos_
    // moves past whatever matched even when the line then fails.
    std::string_view number, flag, name, voice, text;
    if (!Until(',', number) || !Expect(",") || !Until(',', flag) || !Expect(",\"") ||
        !Until('"', name) || !Expect("\",\"") || !Until('"', voice) || !Expect("\",\"") ||
        !Until('"', text) || !Expect("\"")) {
      return false;
    }
    // The line ends with CR LF; a last line may lack it.
    if (!Expect("\r\n") && !Expect("\n") && !AtEnd()) return false;
    record = FavouriteVoice{};
    // Only the first seven characters of each number field are read, and the flag keeps only its
    // low 8 bits.
    record.number = FieldNumber(number.substr(0, kNumberFieldSize));
    record.flag = static_cast<int8_t>(FieldNumber(flag.substr(0, kNumberFieldSize)));
    StoreText(record.name, name);
    StoreText(record.voice, voice);
    StoreText(record.text, text);
    return true;
  }

 private:
  // The bytes up to the next `stop` (not taken); false when the data ends first.
  bool Until(char stop, std::string_view& field) {
    // The stop character stays unread so that the next Expect can match it.
    const size_t end = data_.find(stop, pos_);
    if (end == std::string_view::npos) return false;
    field = data_.substr(pos_, end - pos_);
    pos_ = end;
    return true;
  }
  bool Expect(std::string_view bytes) {
    // pos_ never passes the end, since Until stops at a found character and Expect moves only over
    // bytes that matched; a short tail just fails the comparison.
    if (data_.substr(pos_, bytes.size()) != bytes) return false;
    pos_ += bytes.size();
    return true;
  }

  std::string_view data_;
  size_t pos_ = 0;
};

// With no path set, every file operation fails without touching the disk.
std::optional<std::string> DiskPath(const char* command) {
  if (g_table.path.empty()) return std::nullopt;
  return ScriptDiskPath(command, g_table.path);
}

}  // namespace

FavouriteVoiceTable& Favourites() {
  return g_table;
}

int32_t& FavouriteMaximum() {
  return g_maximum;
}

int32_t FavAdd(int32_t number, std::string_view name, std::string_view voice,
               std::string_view text) {
  // Example: with g_maximum still 0, this returns -1 even for an empty table.
  if (g_table.count >= kFavouriteCapacity || g_table.count >= g_maximum) return -1;
  // A negative number asks for the next free one. A number that is given is not checked against
  // the others, so duplicates can occur.
  if (number < 0) {
    const int64_t next = NextNumber();
    if (next > INT32_MAX) return -1;  // no number is left above the largest
    number = static_cast<int32_t>(next);
  }
  FavouriteVoice& record = g_table.records[g_table.count];
  // Clearing the slot first keeps nothing from a record that was there before.
  record = FavouriteVoice{};
  record.number = number;
  StoreText(record.name, name);
  // The text is cut to kFavouriteTextSize bytes before the markup is removed, so markup counts
  // toward that limit; StoreText then cuts again at a whole character.
  const std::string plain = WithoutMarkup(text.substr(0, kFavouriteTextSize));
  StoreText(record.text, plain);
  StoreText(record.voice, voice);
  ++g_table.count;
  return number;
}

// On success, out becomes "name|a|b" with one part for each name in the voice set; on failure, out
// is left as it was.
bool FavExpandMix(std::string& out, const char* name) {
  VoiceSet set;
  if (!name || name[0] == 0 || !VoiceSetRead(name, set)) return false;
  out = name;
  for (int32_t i = 0; i < set.count; ++i) {
    out += '|';
    out += set.names[i].data();  // terminated by the reader
  }
  return true;
}

void FavExpandRecord(int32_t i) {
  if (!ValidIndex(i)) return;
  FavouriteVoice& record = g_table.records[i];
  const std::string voice(FieldText(record.voice));
  std::string expanded;
  // A voice that already holds '|' counts as expanded. A voice that names no set stays as it is.
  if (voice.find('|') != std::string::npos || !FavExpandMix(expanded, voice.c_str())) return;
  StoreText(record.voice, expanded);
}

int32_t FavAddEx(int32_t number, std::string_view name, std::string_view voice,
                 std::string_view text) {
  const int32_t added = FavAdd(number, name, voice, text);
  // The record just added is always the last one in use.
  if (added >= 0) FavExpandRecord(g_table.count - 1);
  return added;
}

bool FavDelete(int32_t i) {
  if (!ValidIndex(i)) return false;
  g_table.records[i] = FavouriteVoice{};
  g_table.records[i].number = kFavouriteDeleted;
  return true;
}

int32_t FavGetFlag(int32_t i) {
  return ValidIndex(i) ? g_table.records[i].flag : -1;
}

bool FavSetFlag(int32_t i, int32_t flag) {
  if (!ValidIndex(i)) return false;
  // Only the low 8 bits of the flag are kept.
  g_table.records[i].flag = static_cast<int8_t>(flag);
  return true;
}

bool FavSwap(int32_t a, int32_t b) {
  if (!ValidIndex(a) || !ValidIndex(b)) return false;
  std::swap(g_table.records[a], g_table.records[b]);
  return true;
}

const FavouriteVoice* FavGet(int32_t i) {
  return ValidIndex(i) ? &g_table.records[i] : nullptr;
}

// Returns the first match; a deleted slot can be matched by kFavouriteDeleted.
int32_t FavFindNumber(int32_t number) {
  for (int32_t i = 0; i < g_table.count; ++i) {
    if (g_table.records[i].number == number) return i;
  }
  return -1;
}

int32_t FavCount() {
  return g_table.count;
}

void FavSetPath(std::string_view path) {
  // Cut to kFavouritePathSize - 1 bytes.
  g_table.path = std::string(path.substr(0, kFavouritePathSize - 1));
}

const std::string& FavGetPath() {
  return g_table.path;
}

// The path and the maximum stay; FavReset also clears the path.
void FavClearRecords() {
  g_table.count = 0;
  g_table.records = {};
  g_memo = {};
}

void FavReset() {
  FavClearRecords();
  g_table.path.clear();
}

void FavClearAll() {
  FavReset();
}

void FavInit(std::string_view path) {
  FavClearAll();
  FavSetPath(path);
}

bool FavMemoSet(int32_t i, int32_t value) {
  // The unsigned cast turns a negative index into a large one, so one comparison checks both ends.
  if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(kFavouriteMemoWords)) return false;
  g_memo[static_cast<size_t>(i)] = value;
  return true;
}

int32_t FavMemoGet(int32_t i) {
  if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(kFavouriteMemoWords)) return -1;
  return g_memo[static_cast<size_t>(i)];
}

// Example: number 12 with flag 1 gives 000012,1,"name","voice","text" followed by CR LF. Deleted
// slots are skipped.
std::string FavFormat() {
  std::string out;
  for (int32_t i = 0; i < g_table.count; ++i) {
    const FavouriteVoice& r = g_table.records[i];
    if (r.number < 0) continue;
    char head[32];
    std::snprintf(head, sizeof head, "%06d,%1d,\"", r.number, static_cast<int>(r.flag));
    out += head;
    out.append(FieldText(r.name)).append("\",\"");
    out.append(FieldText(r.voice)).append("\",\"");
    out.append(FieldText(r.text)).append("\"\r\n");
  }
  return out;
}

// Replaces the records but not the memo words or the path. Reading stops silently at the first
// malformed line or when the table is full, and the count read so far is returned.
int32_t FavParse(std::string_view data) {
  g_table.count = 0;
  g_table.records = {};
  FavouriteParser parser(data);
  while (g_table.count < kFavouriteCapacity && !parser.AtEnd()) {
    if (!parser.Line(g_table.records[g_table.count])) break;
    ++g_table.count;
  }
  return g_table.count;
}

bool FavWriteFile() {
  const std::optional<std::string> path = DiskPath("favsave");
  return path && os::WriteFileAtomically(*path, FavFormat());
}

// Returns -1 when there is no path or the read fails; in that case the table is left untouched.
int32_t FavReadFile() {
  const std::optional<std::string> path = DiskPath("favload");
  std::string data;
  if (!path || os::ReadWholeFile(*path, data, kFileSizeLimit) != os::FileReadStatus::kOk) {
    return -1;
  }
  return FavParse(data);
}

// Reading back what was just written drops deleted slots and renumbers indices, so the table
// matches the file.
void FavSaveAndLoad() {
  if (g_table.path.empty()) return;
  FavWriteFile();
  FavReadFile();
}

// Reloads first so that records another writer put in the file are kept, then appends the history
// line with a new number and writes the file. Returns 1 when the line was added and 0 otherwise.
// refusal_sound is played only when it is not zero.
int32_t AdvHisFavAdd(AdvContext& context, int32_t n, uint32_t refusal_sound) {
  if (n < 0 || n >= context.history.count || n >= kHistoryEntryCount) {
    AdvDebugPrint(kLogError, "his_favadd error : no history line %d", n);
    return 0;
  }
  if (!g_table.path.empty()) FavReadFile();
  const HistoryEntry& line = context.history.entries[static_cast<size_t>(n)];
  const std::string name(FieldText(line.name));
  const std::string voice(FieldText(line.voice));
  const std::string text(FieldText(line.text));
  if (FavAdd(-1, name, voice, text) < 0) {
    if (refusal_sound != 0) yel::YelSoundPlay(refusal_sound, 0);
    AdvDebugPrint(kLogError, "his_favadd : 追加出来ませんでした。");
    os::ShowMessageBox("お気に入り音声の登録がいっぱいです。", "エラー", os::BoxButtons::kOk);
    return 0;
  }
  AdvDebugPrint(kLogTrace, "his_favadd [%d][%s][%s][%s]", -1, name.c_str(), voice.c_str(),
                text.c_str());
  if (!g_table.path.empty()) FavWriteFile();
  return 1;
}

}  // namespace adv
