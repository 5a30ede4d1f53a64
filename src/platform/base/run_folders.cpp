/*
 * Decides where a run writes engine data and which launch settings it reads. ChooseRunFolders
 * takes every fact as an argument, and RunFoldersOfThisProcess gathers this process's facts for
 * it.
 */
#include "run_folders.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_folder.h"

namespace base {
namespace {

constexpr char kLaunchSettings[] = "config.ini";

// lstat: a dangling link still counts as an entry.
bool HasEntry(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

PlayerFolders ThisPlayersFolders() { return {g_get_user_data_dir(), g_get_user_config_dir()}; }

RunFolders ChooseRunFolders(const std::string& program_folder, bool program_folder_writable,
                            const PlayerFolders& player, const std::string& product) {
  const std::string beside = program_folder + kLaunchSettings;
  if (program_folder_writable) return {program_folder + "cef_temp/", beside};
  RunFolders folders{player.data + "/" + product + "/", beside};
  // With product "app" and player config "/home/p/.config", a missing beside file gives
  // "/home/p/.config/app/config.ini".
  if (!HasEntry(beside)) folders.launch_settings = player.config + "/" + product + "/" + kLaunchSettings;
  return folders;
}

RunFolders RunFoldersOfThisProcess(const std::string& product) {
  const std::string& program_folder = ProgramFolder();
  return ChooseRunFolders(program_folder, IsWritableFolder(program_folder), ThisPlayersFolders(), product);
}

bool IsWritableFolder(const std::string& folder) {
  // AT_EACCESS checks the effective user, not the real one.
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace base
