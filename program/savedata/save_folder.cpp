/*
 * Works out the folder the game saves into, held in CP932 form. The default is "save" beside the
 * program. An ini named after the program file, in the maker's config folder, replaces it with its
 * INSTALL/SaveFold value. Otherwise a CD-ROM drive, a protected program folder or an unwritable
 * target moves it under the documents folder. SaveFolderSystem holds the system queries as
 * callables, which Native binds to the os functions.
 */
#include "program/savedata/save_folder.h"

#include <cstdint>

#include "os/encoding.h"
#include "os/file_system.h"
#include "os/ini_file.h"
#include "os/message_box.h"
#include "os/paths.h"
#include "os/user_folders.h"
#include "program/data/save_folder_file.h"

namespace adv {
namespace {

// The file name with its extension replaced by ".ini", or ".ini" appended when it has none.
std::string IniNameOf(const std::string& file_name) {
  // Only a dot after the last separator counts: "game.exe" gives "game.ini", while "dir.v2/game"
  // has no extension and gives "dir.v2/game.ini".
  const size_t slash = file_name.find_last_of("/\\");
  const size_t dot = file_name.rfind('.');
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? file_name.substr(0, dot) : file_name) + ".ini";
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// A name from the game's settings as one folder of a path: separators ("/" and "\\" between
// characters, never the second byte of a double-byte one) become "_", and "." or ".." becomes
// "_" or "__", so the name can never climb out of the folder it is joined to.
std::string FolderName(const std::string& name) {
  std::string folder = name;
  for (size_t i = 0; i < folder.size(); ++i) {
    const auto byte = static_cast<uint8_t>(folder[i]);
    // A CP932 lead byte: its trail byte is skipped, since a trail byte can equal "\\" and must not
    // be replaced.
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
      ++i;
    } else if (byte == '/' || byte == '\\') {
      folder[i] = '_';
    }
  }
  if (folder == "." || folder == "..") folder.assign(folder.size(), '_');
  return folder;
}

}  // namespace

SaveFolderParams::SaveFolderParams(std::string program_folder, std::string maker_folder,
                                   std::string maker_sub_folder, std::string program_file_name,
                                   std::string product_name)
    : program_folder_(std::move(program_folder)),
      maker_folder_(std::move(maker_folder)),
      maker_sub_folder_(std::move(maker_sub_folder)),
      program_file_name_(std::move(program_file_name)),
      product_name_(std::move(product_name)) {}

SaveFolderSystem SaveFolderSystem::Native() {
  SaveFolderSystem system;
  system.user_config_folder = os::UserConfigFolder;
  system.common_config_folder = os::CommonConfigFolder;
  system.documents_folder = os::DocumentsFolder;
  system.drive_type = [](const std::string& path) {
    return static_cast<int32_t>(os::DriveTypeOfPath(path));
  };
  system.writable_folder = os::IsWritableFolder;
  system.protected_roots = os::SystemFolders();
  return system;
}

CSaveFolder::CSaveFolder(const SaveFolderParams& params, SaveFolderSystem system)
    : params_(params), system_(std::move(system)) {
  SaveFolderResolve();
}

CSaveFolder::~CSaveFolder() = default;

// Each call starts from the defaults with the drive marked untested, so an ini override returns
// with kDriveNotTested and SaveFolderSetup then shows no message for it.
void CSaveFolder::SaveFolderResolve() {
  drive_type_ = kDriveNotTested;
  kind_ = kSaveFolderBesideProgram;
  path_ = Join(params_.program_folder(), "save");
  if (OverrideIniRead()) return;
  drive_type_ = DriveTypeOfPath(path_);
  if (drive_type_ == kDriveUnknown || drive_type_ == kDriveNoRoot) return;
  // A CD-ROM skips the protected-root test; if the documents folder is empty, PerUserSaveFolder
  // leaves the beside-program path in place.
  if (drive_type_ == kDriveCdRom || ProtectedRootTest()) PerUserSaveFolder();
}

// Uses the user config folder, or the common one only when that is empty, and returns false when
// neither is known or the ini is absent; maker "M" and program "game.exe" give
// settings/M/game.ini.
bool CSaveFolder::OverrideIniRead() {
  std::string settings = system_.user_config_folder();
  if (settings.empty()) settings = system_.common_config_folder();
  if (settings.empty()) return false;
  const std::string ini = Join(Join(settings, os::DiskPath(FolderName(params_.maker_folder()))),
                               os::DiskPath(IniNameOf(params_.program_file_name())));
  if (!os::IsFile(ini)) return false;
  // The ini value is UTF-8 and is converted to CP932 like the other paths here; a missing key
  // gives the empty default as the path.
  path_ = os::Utf8ToCp932(os::ReadIniString(ini, "INSTALL", "SaveFold", std::string()));
  kind_ = kSaveFolderOverride;
  return true;
}

void CSaveFolder::PerUserSaveFolder() {
  const std::string documents = system_.documents_folder();
  if (documents.empty()) return;
  // Only the documents folder is converted from UTF-8. Maker "M", no sub-folder and product "P"
  // give documents/M/P/save; sub-folder "S" gives documents/M/S/P/save.
  std::string path = Join(os::Utf8ToCp932(documents), FolderName(params_.maker_folder()));
  if (!params_.maker_sub_folder().empty()) {
    path = Join(path, FolderName(params_.maker_sub_folder()));
  }
  path_ = Join(Join(path, FolderName(params_.product_name())), "save");
  kind_ = kSaveFolderPerUser;
}

// True when the program folder lies under any protected root, or when the folder that would
// receive saves is not writable.
bool CSaveFolder::ProtectedRootTest() const {
  const std::string program = os::DiskPath(params_.program_folder());
  for (const std::string& root : system_.protected_roots) {
    if (os::PathIsUnder(program, root)) return true;
  }
  // The folder the game would write to: "save" when it exists, else the program folder where
  // start-up would create it.
  const std::string save = Join(program, "save");
  return !system_.writable_folder(os::IsFolder(save) ? save : program);
}

int32_t CSaveFolder::DriveTypeOfPath(const std::string& path) const {
  return system_.drive_type(os::DiskPath(path));
}

// Warns only for a known drive whose folder does not exist yet, when started from CD-ROM or moved
// per-user; the caption names which of the two.
std::string SaveFolderSetup(const SaveFolderParams& params, SaveFolderSystem system) {
  const CSaveFolder folder(params, std::move(system));
  const int32_t drive = folder.drive_type();
  if (drive != kDriveUnknown && drive != kDriveNoRoot && !EngineFolderExists(folder.path()) &&
      (drive == kDriveCdRom || folder.kind() == kSaveFolderPerUser)) {
    const char* caption =
        drive == kDriveCdRom ? "ディスクメディアドライブからの起動" : "システムフォルダからの起動";
    os::ShowMessageBox("セーブフォルダを " + os::Cp932ToUtf8(folder.path()) + " に作成します。",
                       caption, os::BoxButtons::kOk, os::BoxIcon::kInformation);
  }
  return folder.path();
}

}  // namespace adv
