// The files of the save folder the game reads at start and writes back: "system.dat",
// "config.dat" and "access.dat", each written to a save folder of this process and read by the
// loader the game calls, then written back from what was read.
#include <filesystem>
#include <string>

#include "program/savedata/access_file.h"
#include "program/savedata/config_file.h"
#include "program/savedata/system_file.h"
#include "tests/fuzz/targets/fuzz_target.h"
#include "tests/program/temp_folder.h"

namespace fuzz {
namespace {

// A save folder of its own, emptied before each input (a damaged file is set aside in it).
std::string FreshSaveFolder() {
  // The folder is removed and made again for each input, so a file that an earlier input wrote or
  // set aside never meets the next one. The error_code overloads report failures there instead of
  // throwing.
  const std::string folder = ScratchFolder() + "/save";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

void RunSystemFile(const uint8_t* data, size_t size) {
  const std::string folder = FreshSaveFolder();
  WriteFileBytes(folder + "/system.dat", data, size);
  // The callback given as the last argument discards its string.
  adv::SystemDataIo io =
      adv::MakeSystemDataIo(folder, test::FolderReader(SAMPLE_GAME_DIR), [](const std::string&) {});
  adv::SystemData system;
  // Only a load that reports kLoaded is saved back, so the writer sees only data the reader
  // accepted.
  if (adv::SystemDataLoad(io, system) == adv::SystemDataStatus::kLoaded) {
    adv::SystemDataSave(io, system);
  }
  // The stamp check runs whatever the load returned, including on a rejected file.
  adv::ScriptStampMatches(folder, test::FolderReader(SAMPLE_GAME_DIR));
}

std::vector<Bytes> SystemFileSeeds() {
  adv::SystemData system;
  // Values are set at scattered places so that more than one block of the seed holds nonzero data;
  // the second seed is a default record.
  system.settings.newest_save_slot = 3;
  system.system_memory[509] = 21;
  system.text_read_bitmap = {0xFF, 0x01, 0x80};
  system.file_state_map = {0x1B, 0xE4};
  for (size_t i = 0; i < system.sound.size(); i += 7) system.sound[i] = uint8_t(i);
  return {ToBytes(adv::SerializeSystemData(system)), ToBytes(adv::SerializeSystemData({}))};
}

void RunConfigFile(const uint8_t* data, size_t size) {
  const std::string folder = FreshSaveFolder();
  WriteFileBytes(folder + "/config.dat", data, size);
  adv::ConfigWindowRules rules;
  rules.min_track_width = 160;
  rules.min_track_height = 90;
  rules.max_track_width = 3840;
  rules.max_track_height = 2160;
  rules.game_window_width = 1280;
  rules.game_window_height = 720;
  // center puts a window in the middle of a 1920 by 1080 area: a 1280 by 720 window lands at 320,
  // 180.
  rules.center = [](int32_t width, int32_t height, int32_t& x, int32_t& y) {
    x = (1920 - width) / 2;
    y = (1080 - height) / 2;
  };
  YelInitParam param{};
  // param starts zeroed, and ConfigSave writes whatever ConfigLoad left in it, because the load's
  // result is not checked.
  adv::ConfigLoad(folder, param, rules);
  adv::ConfigSave(folder, param);
}

std::vector<Bytes> ConfigFileSeeds() {
  adv::ConfigRecord record;
  record.window_x = 100;
  record.window_y = 50;
  record.window_width = 1280;
  record.window_height = 720;
  record.flags = 0x11;
  record.aspect_mode = 1;
  return {ToBytes(adv::SerializeConfig(record))};
}

void RunAccessFile(const uint8_t* data, size_t size) {
  const std::string folder = FreshSaveFolder();
  WriteFileBytes(folder + "/access.dat", data, size);
  adv::SaveFolderFile file(folder, "access.dat", adv::kAccessFileLimit);
  adv::AccessList list;
  adv::AccessLoad(file, list);
  // Every name read back is looked up again, then a record is added before saving, so the save
  // meets a list that changed after loading.
  for (const adv::AccessRecord& record : list.records) adv::AccessListFind(list, record.Name());
  adv::AccessListAdd(list, "NEW.MKT", 1);
  adv::AccessSave(file, list);
  adv::AccessListRelease(list);
}

std::vector<Bytes> AccessFileSeeds() {
  adv::AccessList list;
  list.created = true;
  adv::AccessListAdd(list, "BG01.MKT", 1);
  adv::AccessListAdd(list, "VOICE01.OGG", 3);
  adv::AccessListAdd(list, std::string(32, 'N'), 2);
  return {ToBytes(adv::SerializeAccessList(list))};
}

}  // namespace

std::vector<Target> SaveFolderTargets() {
  // Each target gets 300 bounded inputs because each input writes its file back to disk.
  return {
      {"system_file", "system.dat", RunSystemFile, SystemFileSeeds, 300},
      {"config_file", "config.dat", RunConfigFile, ConfigFileSeeds, 300},
      {"access_file", "access.dat", RunAccessFile, AccessFileSeeds, 300},
  };
}

}  // namespace fuzz
