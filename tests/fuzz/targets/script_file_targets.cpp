// The compiled script and its list files ("Script.src", "File.dat", "Text.dat", "Mem.dat",
// "Point.dat") and the archive list "archive.dat", each read from its bytes as the game's loader
// hands them over, then every lookup the interpreter makes into what was kept.
#include <string>

#include "program/data/archive_list.h"
#include "program/data/script_files.h"
#include "tests/fuzz/targets/fuzz_target.h"

namespace fuzz {
namespace {

void RunScript(const uint8_t* data, size_t size) {
  adv::ScriptCode code;
  std::string error;
  // Bytes the loader rejects end the input here; only accepted code reaches the word reads.
  if (!adv::ScriptLoad(code, Bytes(data, data + size), &error)) return;
  uint32_t word = 0;
  // Offsets step by 3 from the entry, so reads start at every alignment, and they run up to 7 past
  // code.size() so that reads at and beyond the end are asked for.
  for (uint32_t offset = code.entry; offset < code.size() + 8; offset += 3)
    code.Word(offset, &word);
}

void RunFileList(const uint8_t* data, size_t size) {
  adv::ListFileRecord lists;
  std::string error;
  if (!adv::LoadFileList(lists, Bytes(data, data + size), &error)) return;
  // n runs one past FileCount, so the index after the last file is asked for too; a null name is
  // skipped.
  for (uint32_t n = 0; n <= lists.FileCount(); ++n) {
    if (const uint8_t* name = lists.FileName(n)) adv::FileListFind(lists, name);
  }
  // Fixed probes: an empty name, names in two letter cases, two 0xFF bytes, and after the loop a
  // 40-character name.
  for (const char* name : {"", "BG01", "bg01.mkt", "BGM01.ogg", "\xFF\xFF"}) {
    adv::FileListFind(lists, name);
  }
  adv::FileListFind(lists, std::string(40, 'A'));
}

void RunTextList(const uint8_t* data, size_t size) {
  adv::ListFileRecord lists;
  std::string error;
  if (!adv::LoadTextList(lists, Bytes(data, data + size), &error)) return;
  size_t total = 0;
  // Every offset up to four past the list size is asked for, including ones inside a record and
  // past its end. total uses each entry's fields, so they are read and not just returned.
  for (uint32_t offset = 0; offset <= lists.TextListSize() + 4; ++offset) {
    if (auto entry = lists.TextAt(offset)) total += entry->text.size() + entry->number;
  }
  // The largest offset checks that the lookup's bounds test does not overflow.
  lists.TextAt(UINT32_MAX);
  (void)total;
}

void RunTableList(const uint8_t* data, size_t size) {
  adv::ListFileRecord lists;
  std::string error;
  if (!adv::LoadTableList(lists, Bytes(data, data + size), &error)) return;
  for (uint32_t i = 0; i <= lists.TableCellCount(); ++i) {
    // Writing through the pointer, not only reading it, exercises the cell as writable storage,
    // for every index up to one past the count.
    if (int32_t* cell = lists.TableCell(i)) *cell ^= 1;  // the cells are writable
  }
  lists.TableCell(UINT32_MAX);
}

void RunPointList(const uint8_t* data, size_t size) {
  adv::ListFileRecord lists;
  std::string error;
  if (!adv::LoadPointList(lists, Bytes(data, data + size), &error)) return;
  // Labels run two past LabelCount, then UINT32_MAX, so out-of-range labels reach the lookup.
  for (uint32_t label = 0; label <= lists.LabelCount() + 2; ++label) {
    adv::GetLabelOffset(lists, label);
  }
  adv::GetLabelOffset(lists, UINT32_MAX);
}

// Every row the script can ask for, mounted through a reader that finds only the list itself.
void RunArchiveList(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The reader serves the input for the archive list path and a short body for any .pac name, and
  // nothing else, so only the list's rows decide what is mounted.
  const adv::GameFileRead read = [&](const std::string& name, uint64_t,
                                     size_t) -> std::optional<std::string> {
    if (name.ends_with("/data/archive.dat")) return text;
    if (name.ends_with(".pac")) return std::string("pac");
    return std::nullopt;
  };
  size_t mounted = 0;
  // The mount callback only adds up name lengths and always reports success, so every row the list
  // names is carried through.
  const adv::MountAction mount = [&](const std::string& name) {
    mounted += name.size();
    return true;
  };
  // The rows asked for are the first two, one further on, and a negative one.
  for (int row : {0, 1, 7, -1}) {
    adv::MountArchives(row, "/base", read, mount, adv::MountErrors::kQuiet);
  }
}

}  // namespace

std::vector<Target> ScriptFileTargets() {
  return {
      {"script", "Script.src", RunScript,
       +[] { return std::vector<Bytes>{SampleGameFile("Script.src")}; }},
      {"file_list", "File.dat", RunFileList,
       +[] { return std::vector<Bytes>{SampleGameFile("File.dat")}; }},
      {"text_list", "Text.dat", RunTextList,
       +[] { return std::vector<Bytes>{SampleGameFile("Text.dat")}; }},
      {"mem_list", "Mem.dat", RunTableList,
       +[] { return std::vector<Bytes>{SampleGameFile("Mem.dat")}; }},
      {"point_list", "Point.dat", RunPointList,
       +[] { return std::vector<Bytes>{SampleGameFile("Point.dat")}; }},
      {"archive_list", "data/archive.dat", RunArchiveList,
       +[] {
         // The second seed is a small hand-made list with separators, empty fields, CRLF and a
         // tab, so that mutations start from those shapes.
         return std::vector<Bytes>{SampleGameFile("data/archive.dat"),
                                   ToBytes("a|b,c\r\n|d ,,\t e|f")};
       }},
  };
}

}  // namespace fuzz
