#pragma once
// File names as the suite uses them: mixed case (".Geo" and ".geo", "SHAPE.TLM" and
// "Shape.tlm") and "\" separators in stored settings. Every open, exists, delete and rename
// of a file that another program or an older installation may have written goes through
// ResolvePath, which finds the existing entry whatever the case of each path element.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// "\" becomes "/"; nothing else changes.
std::string NormalizeSeparators(const std::string& path);

// The path with a trailing separator ("/" unless the path already ends in "/" or "\").
// Folder settings get one before names are appended, so a missing separator can never turn
// "work" + "*.tmp" into a pattern over the parent folder.
std::string WithTrailingSeparator(const std::string& folder);

// The existing file or folder that matches path case-insensitively, element by element; when
// nothing matches, the normalized path as given (so a new file is created with the caller's
// spelling, in the existing folder whose name matched).
std::string ResolvePath(const std::string& path);

bool FileExists(const std::string& path);    // a regular file
bool FolderExists(const std::string& path);  // a directory
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool IsReadOnly(const std::string& path);
bool MakeWritable(const std::string& path);

// Files in folder whose names match a "*"/"?" pattern case-insensitively, sorted by name.
// Names only, not paths. Wildcards come only from the program, never from outside input.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Reads a whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);

// A name unique to this process, for temporary files of which two copies of a program
// might otherwise share one: stem + "-" + pid + extension.
std::string PerProcessName(const std::string& stem, const std::string& extension);

}  // namespace platform
