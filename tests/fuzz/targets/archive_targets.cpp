// ".pac" archives: the input is the archive beside a folder name that does not exist, so that the
// file layer looks the names up in it (the lookup every game file goes through), and each entry
// found is read whole.
#include <filesystem>
#include <string>

#include "YEL/yel.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/yel/file_test_support.h"

namespace fuzz {
namespace {

constexpr const char* kEntryNames[] = {"A.TXT", "BG01.MKT",        "VOICE.OGG",
                                       "Z",     "LONGER_NAME.DAT", "MISSING.BIN"};

void RunPac(const uint8_t* data, size_t size) {
  const std::string archive = WriteScratch("fuzzpac.pac", data, size);
  const std::string folder = archive.substr(0, archive.size() - 4);
  for (const char* name : kEntryNames) {
    YelFileEntry entry{};
    YelFile* file = YelFileCreate((folder + "/" + name).c_str(), &entry);
    if (!file) continue;
    std::vector<uint8_t> bytes(std::min<uint32_t>(YelFileGetSize(file), 1 << 20));
    uint32_t got = 0;
    YelFileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
    YelFileSeek(file, -1, YEL_FILE_END);
    YelFileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
    YelFileClose(file);
  }
}

// An archive the archive builder makes of a few small files.
std::vector<Bytes> PacSeeds() {
  const std::string source = ScratchFolder() + "/pac_source";
  std::filesystem::create_directories(source);
  const std::pair<const char*, std::string> files[] = {
      {"A.TXT", "hello"}, {"BG01.MKT", std::string(300, 'x')},          {"VOICE.OGG", "OggS"},
      {"Z", ""},          {"LONGER_NAME.DAT", std::string(40, '\x01')},
  };
  for (const auto& [name, bytes] : files) filetest::WriteFile(source + "/" + name, bytes);
  const std::string archive = ScratchFolder() + "/seed.pac";
  if (filetest::RunPacBuilder({source, archive}) != 0) return {};
  return {ReadFileBytes(archive)};
}

}  // namespace

std::vector<Target> ArchiveTargets() {
  return {{"pac", ".pac archive", RunPac, PacSeeds, 5000}};
}

}  // namespace fuzz
