/*
 * Lists, tidies, sorts, renames and deletes jobs, where a job is up to three files in two folders
 * that share one name. Jobs are known by that bare name, and JobFiles turns it into paths for
 * renaming and deleting. The list is a snapshot: choosing a job checks the name against it and not
 * against the disk, so it must be filled beforehand.
 */
#include "draw/geometry/files/job_window.h"

#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace draw {

namespace {

using platform::MsgIcon;

constexpr size_t ThumbnailWalkLimit = 256;
constexpr const char* ForbiddenCharacters = "\\/:*?\"<>|";

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 can have.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string In(const std::string& folder, const std::string& name) { return platform::WithTrailingSeparator(folder) + name; }

// The three files of a job, in the order they are renamed.
std::vector<std::string> JobFiles(const JobFolders& folders, const std::string& job) {
    // RenameJob pairs old and new paths by their index here, so the order must not depend on the
    // job.
    return {In(folders.Geometry, job + ".Geo"), In(folders.Geometry, "tmb/" + job + ".TMB"), In(folders.Toolpath, job + ".pst")};
}

}  // namespace

JobList ListJobs(const std::string& geometryFolder) {
    JobList list;
    for (const std::string& name : platform::ListFiles(geometryFolder, "*.Geo")) {
        const QDateTime when = QFileInfo(QString::fromStdString(In(geometryFolder, name))).lastModified();
        // The pattern ensures a four-character ending, so "plate.Geo" is listed as "plate".
        ListSavedFile(list, name.substr(0, name.size() - 4), when.toString("dd/MM/yyyy HH:mm:ss").toStdString());
    }
    return list;
}

// Deletes thumbnails whose drawing is gone, then gives .tlm files the ending that ListJobs looks
// for. Run before ListJobs, it lets those files show up in the same listing.
void TidyGeometryFolder(const std::string& geometryFolder) {
    const std::string tmb = In(geometryFolder, "tmb");
    size_t walked = 0;
    for (const std::string& name : platform::ListFiles(tmb, "*.tmb")) {
        // One call looks at no more than 256 thumbnails, which bounds the file checks in a large
        // folder.
        if (++walked > ThumbnailWalkLimit || name.size() <= 4) break;
        const std::string drawing = In(geometryFolder, name.substr(0, name.size() - 4) + ".Geo");
        if (!platform::FileExists(platform::ResolvePath(drawing))) platform::RemoveFile(In(tmb, name));
    }
    for (const std::string& name : platform::ListFiles(geometryFolder, "*.tlm")) {
        // The old ending stays in the name: "A.tlm" becomes "A.tlm.Geo" and is listed as job
        // "A.tlm". An existing target is left alone.
        const std::string target = In(geometryFolder, name + ".Geo");
        if (!platform::FileExists(platform::ResolvePath(target))) platform::RenameFile(In(geometryFolder, name), target);
    }
}

std::string ProposedJobName(const std::string& currentFileName) {
    std::string name = currentFileName;
    const size_t sep = name.find_last_of("/\\");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    // Lowering keeps the length, so a position found in the copy also holds in name.
    const size_t geo = Lower(name).find(".geo");
    if (geo != std::string::npos) {
        // Only a final ".geo" is cut; "a.geo.bak" stays whole, as the other branch is not tried
        // either.
        if (geo + 4 == name.size()) name.erase(geo);
    } else {
        const size_t dot = name.find_last_of('.');
        // Cuts an ending of exactly three characters: "plate.dxf" gives "plate", while "plate.v2"
        // is kept.
        if (dot != std::string::npos && name.size() >= 4 && dot == name.size() - 4) name.erase(dot);
    }
    return name.empty() ? Msg(ToldrawText::NewFile) : name;
}

void SortJobs(JobList& list, JobSort& sort, int column) {
    // The direction flips on each call, even when the column changes, so a sort state that starts
    // ascending gives a descending list first.
    sort.Descending = !sort.Descending;
    sort.Column = column;
    auto key = [column](const JobListItem& i) -> const std::string& {
        return column == 1 ? i.Date : (column == 2 ? i.Time : i.Name);
    };
    std::stable_sort(list.Items.begin(), list.Items.end(), [&](const JobListItem& a, const JobListItem& b) {
        // Descending swaps the operands instead of negating the result, since equal keys must
        // compare false both ways for the sort to be valid. Ties keep their earlier order.
        return sort.Descending ? key(b) < key(a) : key(a) < key(b);
    });
}

bool CheckJobName(Drawing& d, const std::string& name) {
    // A separator in the name would make JobFiles point into another folder.
    if (name.find_first_of(ForbiddenCharacters) == std::string::npos) return true;
    ShowBox(d,
            Msg(ToldrawText::FilenameMayNotContainAnyFollowing) + "\n" + std::string(32, ' ') + "\\ / : * ? \" < > |",
            Msg(ToldrawText::NameError), MsgIcon::Information);
    return false;
}

bool JobWindowOk(Drawing& d, int fileListMode, const JobList& list, const std::string& name) {
    if (!CheckJobName(d, name)) return false;
    // Saving may use a name that is not in the list; the other modes need a listed one, matched
    // without regard to case.
    if (fileListMode == FileListSave) return true;
    for (const JobListItem& item : list.Items)
        if (Lower(item.Name) == Lower(name)) return true;
    ShowBox(d, Msg(ToldrawText::FileBracket) + platform::PathInText(name) + Msg(ToldrawText::NotFound),
            Msg(ToldrawText::FilenameError), MsgIcon::Information);
    return false;
}

// Moves the job's files as a unit: all targets are checked before the first rename, and a rename
// that fails midway undoes the earlier ones.
bool RenameJob(Drawing& d, const JobFolders& folders, const std::string& oldName, const std::string& newName) {
    if (!CheckJobName(d, newName)) return false;
    const std::vector<std::string> from = JobFiles(folders, oldName), to = JobFiles(folders, newName);
    std::vector<size_t> moving;
    bool clash = false;
    for (size_t i = 0; i < from.size(); ++i) {
        // A job need not have all three files; the missing ones are skipped and do not count as a
        // failure.
        if (!platform::FileExists(platform::ResolvePath(from[i]))) continue;
        moving.push_back(i);
        const std::string target = platform::ResolvePath(to[i]);
        // A case-only rename of the same file is no clash.
        if (platform::FileExists(target) && target != platform::ResolvePath(from[i])) clash = true;
    }
    std::vector<size_t> done;
    if (!clash) {
        for (size_t i : moving) {
            if (!platform::RenameFile(platform::ResolvePath(from[i]), to[i])) {
                clash = true;
                break;
            }
            done.push_back(i);
        }
    }
    if (!clash) return true;
    // If the second rename fails, done holds only the first file, which goes back to its old name.
    // After a clash found by the check, done is empty and nothing moves.
    for (size_t i : done) platform::RenameFile(platform::ResolvePath(to[i]), from[i]);
    ShowBox(d, Msg(ToldrawText::FilenameAlreadyInUse), Msg(ToldrawText::Error437) + " 58", MsgIcon::Critical);
    return false;
}

// Returns false only when the user does not confirm, and then files and list are untouched.
bool DeleteJob(Drawing& d, const JobFolders& folders, JobList& list, const std::string& name) {
    if (ShowBox(d, Msg(ToldrawText::PermanentlyRemoveFile) + platform::PathInText(name) + "]?",
                Msg(ToldrawText::DeleteFile), MsgIcon::Exclamation,
                platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return false;
    // The job whose name was confirmed is the one removed.
    for (const std::string& file : JobFiles(folders, name)) platform::RemoveFile(platform::ResolvePath(file));
    // Dropping the entry keeps the list in step without reading the folder again; here the name
    // must match exactly, case included.
    list.Items.erase(std::remove_if(list.Items.begin(), list.Items.end(), [&](const JobListItem& i) { return i.Name == name; }),
                     list.Items.end());
    return true;
}

}  // namespace draw
