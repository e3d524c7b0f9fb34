/*
 * Gathers the targets of eight groups into one list, built on first use, and gives them shared
 * helpers. These are a per-process scratch folder removed at exit, byte writes and reads there and
 * in the sample folders, and a single load of the engine library.
 */
#include "tests/fuzz/targets/fuzz_target.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "program/startup/yel_import.h"

namespace fuzz {
namespace {

std::vector<Target> AllTargets() {
  std::vector<Target> all;
  // The group order here is the order of Targets(); FindTarget returns the first name that
  // matches, so a repeated name in a later group is never found.
  for (auto group : {ScriptFileTargets, DataFileTargets, SaveFolderTargets, SnapshotTargets,
                     ImageTargets, ArchiveTargets, FontTargets, SoundTargets}) {
    for (const Target& target : group()) all.push_back(target);
  }
  return all;
}

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

std::span<const Target> Targets() {
  // Built once on the first call; the returned span points into this static list for the rest of
  // the process.
  static const std::vector<Target> targets = AllTargets();
  return targets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& target : Targets()) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() /
                           ("advfuzz" + std::to_string(getpid()) + ".XXXXXX"))
                              .string();
    // mkdtemp fills in the XXXXXX of pattern in place; on failure the folder name is an empty
    // string.
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  // Registered after the name exists, so that it runs before the name is destroyed.
  static const bool removed_at_exit = std::atexit(RemoveScratchFolder) == 0;
  (void)removed_at_exit;
  return folder;
}

void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  // Truncates any file already there; a failed open or write is not reported.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  WriteFileBytes(path, data, size);
  return path;
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
  return WriteScratch(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file; a file that cannot be opened gives empty Bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes SampleGameFile(const char* name) {
  return ReadFileBytes(std::string(SAMPLE_GAME_DIR) + "/" + name);
}

Bytes SamplePackFile(const char* name) {
  return ReadFileBytes(std::string(SAMPLE_PACK_DIR) + "/" + name);
}

bool LoadEngineLibrary() {
  // Attempted once per process: a failed load stays false and is not retried.
  static const bool loaded = yel::LoadLibraryFrom(YEL_LIBRARY);
  return loaded;
}

}  // namespace fuzz
