#pragma once
// Each running Toldraw keeps its chain work files in a folder of its own inside the work
// folder. The work folder is shared by whatever runs on the installation (another user's copy,
// a copy that does not see the single-copy lock because it runs with another runtime folder
// or reaches the installation by another path), and a start that deleted every chain file of
// the work folder deleted the running copy's chains with them.
#include <string>

namespace draw {

// The name of a process's chain folder inside the work folder: the host is part of it, since
// a work folder on a shared disk is seen by copies on other machines, whose process ids say
// nothing here.
std::string ChainFolderName(const std::string& host, long pid);

// Makes this process's chain folder (workFolder + ChainFolderName, with a trailing separator)
// and empties it, after removing the chain folders of this host's copies that have ended.
// Returns the work folder itself when the folder cannot be made (a work folder that takes no
// folder takes no chain file either).
std::string ClaimChainFolder(const std::string& workFolder, long pid);

// Removes this process's chain folder with everything in it (the copy is ending); nothing
// when its chain files lived in the work folder itself.
void ReleaseChainFolder(const std::string& workFolder, const std::string& chainFolder);

}  // namespace draw
