#pragma once
// The installation folder: the one writable folder that holds the suite settings file, the
// language file, post definitions, machine setting files, code tables and glyph files, apart
// from the executables. It is the folder named by TOLMARA_HOME, else a per-user data folder;
// the first program to start creates it from the distribution's first contents.
//
// The folders that older installations kept under the system folder (the bare-named settings
// file, the language file when no settings file was found) map to this folder too.
#include <string>
#include <vector>

namespace suite {

// The name of the suite settings file the installation holds, without its extension.
inline const std::string BaseEditionName = "Tolmara 2000";

// With a trailing "/".
std::string InstallationFolder();

// Keeps this program's single copy, and the messages it sends to the other programs, within
// its installation folder: a program started on another folder is a copy of its own.
void ScopeProgramsToInstallation();

// Where the distribution's first contents are: TOLMARA_DIST, else the data folder that the
// installation layout puts beside the programs' folder (the build tree has the same layout).
// Empty when there is none.
std::string DistributionFolder();

// Creates the installation folder when it is missing and copies in every file of the
// distribution that it lacks, replacing none; when the suite settings file is among them (a
// new or emptied folder), the folders of FirstRunFolders are created too. False when the
// folder is still missing afterwards, or when it is missing or empty and the distribution
// cannot be found (it is then left as it was); error tells why, or of files or folders that
// could not be made.
bool EnsureInstallation(std::string* error = nullptr);

// The folders, relative to the installation folder, that a first run creates: the drawing
// and toolpath folders the shipped settings name, and those other programs read.
std::vector<std::string> FirstRunFolders();

// The folder the old programs called the Windows folder (bare-named profile files).
std::string SystemFolder();

}  // namespace suite
