#pragma once
// What a run of the editor leaves outside its documents, and how the next run clears what a
// killed one left: its own folder in the system's temporary folder (the labelled text of a
// post definition, which the stored form exists to hide, lives there), and the temporaries of
// a save that was cut off beside the file it was writing.
#include <string>
#include <vector>

namespace toledit {

// The run's own folder, "toledit-<pid>-XXXXXX" in base, readable by the user alone; removed
// with what it holds when this object goes. Path() is empty when no folder could be made.
class OwnTempFolder {
public:
    explicit OwnTempFolder(const std::string& base);
    ~OwnTempFolder();
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Removes the folders of base that runs which are gone made as their own (their id is in the
// name), with what they hold. Only folders of this user, never through a link. Returns the
// names removed.
std::vector<std::string> RemoveDeadTempFolders(const std::string& base);

// While it lives, a note in noteFolder names the folders a save writes in; a run killed
// during the save leaves the note, by which the next start finds the save's temporaries
// wherever the file was (also when that run's file was named on its command line and this
// one's is not).
class SaveNote {
public:
    SaveNote(const std::string& noteFolder, const std::vector<std::string>& folders);
    ~SaveNote();
    SaveNote(const SaveNote&) = delete;
    SaveNote& operator=(const SaveNote&) = delete;
    const std::string& NotePath() const { return note_; }

private:
    std::string note_;
};

// For every note of a run that is gone: its folders' temporaries of runs that are gone are
// removed, then the note. Returns the folders cleared.
std::vector<std::string> ClearKilledSaves(const std::string& noteFolder);

}  // namespace toledit
