#include "components/engine/engine_workarounds.h"

#include <unistd.h>

#include <cstdlib>

#include "base/private_folder.h"

namespace components {

// Every WebKitGTK quirk the engine works around lives here, each with its upstream report.
std::string ApplyEngineWorkarounds() {
  // The DMA-BUF renderer leaves pages blank (a white window that still takes input) with NVIDIA's
  // proprietary driver: https://bugs.webkit.org/show_bug.cgi?id=261874 and
  // https://bugs.webkit.org/show_bug.cgi?id=262607. The shared-memory renderer WebKit then falls back
  // to is slower but always paints, so it is chosen only where that driver is loaded. The variable is
  // read by the engine when it creates its first view; a value the user set is left as it is.
  const char* variable = "WEBKIT_DISABLE_DMABUF_RENDERER";
  if (const char* set = std::getenv(variable)) {
    return std::string("DMA-BUF renderer left as set by the user: ") + variable + "=" + set;
  }
  bool nvidia_proprietary = access("/proc/driver/nvidia/version", F_OK) == 0;
  if (nvidia_proprietary) {
    setenv(variable, "1", 0);
    return "DMA-BUF renderer off: NVIDIA proprietary driver loaded";
  }
  return "DMA-BUF renderer left on";
}

std::string ClearWhatWebProcessesMayWriteIn(const std::string& storage_folder) {
  // WebKitGTK 2.50 binds the media-keys folder of the website data, "<base data folder>/mediakeys/v1",
  // read-write into every sandboxed web process (seen in a web process's mountinfo), whether or not
  // encrypted media is on; it is off here, as it is by default, so nothing the client keeps is there.
  // The bind is not optional: bubblewrap refuses to start a web process when anything but a folder
  // stands in that place. So the folder is emptied at every start, before WebKit makes it again, and
  // whatever a web process left there is gone before the next run's pages load.
  const std::string folder = storage_folder + "/mediakeys";
  return base::RemoveFolderTree(folder) ? "media-keys folder emptied: " + folder
                                        : "media-keys folder could not be emptied: " + folder;
}

}  // namespace components
