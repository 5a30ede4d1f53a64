#pragma once

#include <string>

namespace base {

// The player's own folders as the desktop names them: XDG_DATA_HOME and XDG_CONFIG_HOME, or their
// defaults under the home folder.
struct PlayerFolders {
  std::string data;
  std::string config;
};
PlayerFolders ThisPlayersFolders();

// Where one run keeps what the engine writes (cache, cookies, log) and which launch settings it reads.
struct RunFolders {
  std::string engine_data;      // ends in "/"
  std::string launch_settings;  // a config.ini
};

// A program folder the player may write (a copy unpacked in the player's home) keeps both beside the
// program: "cef_temp/" and "config.ini". One the player may not write (installed for everyone) keeps
// the engine's data in "<player data>/<product>/", and reads the "config.ini" beside the program when
// there is a file of that name, else "<player config>/<product>/config.ini".
RunFolders ChooseRunFolders(const std::string& program_folder, bool program_folder_writable,
                            const PlayerFolders& player, const std::string& product);

// The choice for this process: its own program folder, tested with IsWritableFolder, and the player's
// folders.
RunFolders RunFoldersOfThisProcess(const std::string& product);

// Whether this process may make entries in `folder`, as the kernel would decide it for its effective
// user: permissions, access lists and read-only mounts included.
bool IsWritableFolder(const std::string& folder);

}  // namespace base
