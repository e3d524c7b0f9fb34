// Fuzz targets: each feeds one input's bytes to one of the engine's readers through the entry
// point the engine itself uses, and must come back whatever the bytes say (no crash, no hang, no
// leak, no access outside a buffer). Each target also makes its seed inputs: valid files written
// by the project's own writers and tools, so that mutations of them reach past the headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct Target {
  std::string_view name;
  std::string_view reader;  // what the target reads, for the tool's list
  void (*run)(const uint8_t* data, size_t size);
  std::vector<Bytes> (*seeds)();
  // Inputs of the bounded run in the plain build (the test suite's; the sanitizer builds run a
  // share of them): what the target's cost allows within a few seconds. Readers that write their
  // file back flush it to the disk each time and get fewer.
  uint32_t bounded_inputs = 20000;
  // The reader runs threads of its own (the sound system's streaming thread).
  bool threaded = false;
};

// Every target, in the order of the reader groups.
std::span<const Target> Targets();
const Target* FindTarget(std::string_view name);

// The targets of each reader group (one file each).
std::vector<Target> ScriptFileTargets();
std::vector<Target> DataFileTargets();
std::vector<Target> SaveFolderTargets();
std::vector<Target> SnapshotTargets();
std::vector<Target> ImageTargets();
std::vector<Target> ArchiveTargets();
std::vector<Target> FontTargets();
std::vector<Target> SoundTargets();

// A folder of this process for the files the file-based readers take, removed at exit.
const std::string& ScratchFolder();
// Writes the bytes as the whole file at `path`.
void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
// Writes the bytes as a file of the scratch folder; its full path.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratch(const std::string& name, std::string_view bytes);

// A whole file, or nothing when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
Bytes ToBytes(std::string_view text);
// A file of the built sample game (script and list files) or of its image and sound folder.
Bytes SampleGameFile(const char* name);
Bytes SamplePackFile(const char* name);

// The platform library the engine code reaches through its imports, loaded once; false when it
// does not load.
bool LoadEngineLibrary();

}  // namespace fuzz
