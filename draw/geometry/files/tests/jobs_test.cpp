/*
 * Checks the job list and its thumbnails against real files in a temporary folder, with a scripted
 * message box and a scripted canvas in place of the user interface. The fixture wires a drawing to
 * both, so a test first queues answers or picture results, then calls one routine, then looks at
 * the files, the messages and the drawing. Drawings live in one folder with their pictures in its
 * tmb subfolder, and toolpaths live in a second folder. Rename and delete are therefore checked
 * across these places together.
 */
#include "draw/geometry/files/job_window.h"
#include "draw/geometry/files/thumbnails.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include "platform/testing/write_fault.h"

#include <cerrno>
#include <cstring>
#include <deque>

namespace draw {
namespace {

using platform::MsgAnswer;
using testing::Put;
using testing::TableText;

// Records what the canvas was asked to picture, and answers from a queue.
struct PictureHost : FilesHost {
    DrawingFiles* files = nullptr;
    Drawing* drawing = nullptr;
    std::deque<PictureWrite> results;
    std::vector<std::string> paths;
    // Taken during the call, because the base and the last element are put back before
    // BuildMissingThumbnail returns.
    std::vector<int32_t> bases, lasts;
    PictureWrite WriteThumbnailPicture(const std::string& path, std::string& error) override {
        paths.push_back(path);
        if (files) bases.push_back(files->ThumbnailBase);
        if (drawing) lasts.push_back(drawing->LastElementIndex);
        // With nothing queued a picture counts as written, so a test queues only the results it
        // cares about. No picture file is made here; the length of paths tells how often the
        // canvas was asked.
        PictureWrite r = results.empty() ? PictureWrite::Written : results.front();
        if (!results.empty()) results.pop_front();
        if (r == PictureWrite::Failed) error = "Disk full";
        return r;
    }
};

struct JobsTest : testing::FileTest {
    PictureHost host;
    JobFolders folders;
    JobsTest() {
        f.Host = &host;
        host.files = &f;
        host.drawing = &d;
        // tmp.Path() is joined without a separator, so it has to end in one. The tests then reach
        // the same folder as "geo/..." through tmp and as GeometryFolder in the calls.
        f.GeometryFolder = tmp.Path() + "geo";
        folders = {f.GeometryFolder, tmp.Path() + "paths"};
        QDir().mkpath(QString::fromStdString(f.GeometryFolder + "/tmb"));
        QDir().mkpath(QString::fromStdString(folders.Toolpath));
    }
};

TEST_F(JobsTest, ThumbnailNameIsTheJobInCapitals) {
    EXPECT_EQ(ThumbnailPath("/jobs", "/jobs/Part7.geo"), "/jobs/tmb/PART7.TMB");
    EXPECT_EQ(ThumbnailPath("/jobs", "Part7.GEO"), "/jobs/tmb/PART7.TMB");
    EXPECT_EQ(ThumbnailPath("/jobs/", "plate.tlm"), "/jobs/tmb/PLATE.TLM.TMB");
}

TEST_F(JobsTest, MissingThumbnailFolderIsMadeOnceOtherFailuresAreReported) {
    QDir(QString::fromStdString(f.GeometryFolder + "/tmb")).removeRecursively();
    // The first attempt finds no folder and the second succeeds, which is why two paths are
    // expected and no message.
    host.results = {PictureWrite::FolderMissing, PictureWrite::Written};
    SaveThumbnail(d, f, "Part7.Geo");
    EXPECT_TRUE(platform::FolderExists(f.GeometryFolder + "/tmb"));
    EXPECT_EQ(host.paths.size(), 2u);
    EXPECT_TRUE(ui.messages.empty());

    host.results = {PictureWrite::Failed};
    SaveThumbnail(d, f, "Part7.Geo");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "SaveBMP");
    EXPECT_EQ(d.Command.AbortFlag, -1);
}

TEST_F(JobsTest, APlaceholderThatCannotBeWrittenKeepsTheOldPictureAndIsReported) {
    const std::string path = f.GeometryFolder + "/tmb/EMPTY.TMB";
    const struct {
        const char* what;
        long long failAfter;  // -1: a read-only thumbnail folder
        int error;
    } cases[] = {
        {"full disk at once", 0, ENOSPC},
        {"full disk midway", 50, ENOSPC},
        {"read-only folder", -1, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmp.Write("geo/tmb/EMPTY.TMB", "old picture");
        ui.messages.clear();
        // Far longer than the 50 of the midway case, so that write breaks off after it has begun.
        const std::string picture(4000, 'p');
        {
            // The fault lasts only for this block; the write after the loop needs the folder
            // working again.
            platform::testing::WriteFault fault(f.GeometryFolder + "/tmb", c.failAfter, c.error);
            EXPECT_FALSE(WriteThumbnailFile(d, path, picture));
        }
        EXPECT_EQ(tmp.Read("geo/tmb/EMPTY.TMB"), "old picture");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::strerror(c.error));
        EXPECT_EQ(ui.messages[0].title, "SaveBMP");
    }
    EXPECT_TRUE(WriteThumbnailFile(d, path, "new picture"));
    EXPECT_EQ(tmp.Read("geo/tmb/EMPTY.TMB"), "new picture");
}

TEST_F(JobsTest, BuildingAThumbnailLeavesTheDrawingAsItWas) {
    Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 1, 1, 0});
    Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 2, 2, 0});
    d.Layers[3].Name = "Mine";
    const auto before = TableText(d);
    // Every setting differs from the open drawing: scale 5, current layer 4, all layers hidden,
    // and a fourth layer name that would replace "Mine". Anything the load fails to put back shows
    // in the checks below.
    tmp.Write("geo/OTHER.Geo", "WINDOW## 0,9,0,9,0,0,5,4,0,0,True, 0\r\nLAYER 0000000000,1,1,1,1,1,1,1,1,1,1,a,b,c,d\r\n"
                               "POINT 5,5,0,7,0,1,0\r\n");
    BuildMissingThumbnail(d, f, "OTHER");
    ASSERT_EQ(host.bases.size(), 1u);
    // The picture covers only the loaded job: it begins after the drawing's last element.
    EXPECT_EQ(host.bases[0], 12);
    // The two lines fill slots 11 and 12, so the job's single point lands in slot 13 while the
    // picture is made.
    EXPECT_EQ(host.lasts[0], 13);
    // The table text runs up to LastElementIndex, so equality also shows that the index went back
    // to 12.
    EXPECT_EQ(TableText(d), before);
    EXPECT_EQ(d.Layers[3].Name, "Mine");
    EXPECT_EQ(d.Layers[0].Visible, -1);
    EXPECT_EQ(d.CurrentLayer, 0);
    EXPECT_EQ(f.ThumbnailBase, 0);
}

TEST_F(JobsTest, SavedJobIsListedOnce) {
    JobList list;
    ListSavedFile(list, "PART", "15/12/2026 20:41:07");
    // A name already listed keeps its first entry, date and time included.
    ListSavedFile(list, "PART", "16/12/2026 08:00:00");
    ASSERT_EQ(list.Items.size(), 1u);
    // The date keeps the blank that follows it, and the time loses its seconds.
    EXPECT_EQ(list.Items[0].Date, "15/12/2026 ");
    EXPECT_EQ(list.Items[0].Time, "20:41");
}

TEST_F(JobsTest, ColumnClicksSortDescendingThenAscending) {
    JobList list;
    ListSavedFile(list, "A", "01/02/2026 10:00:00");
    ListSavedFile(list, "B", "03/01/2026 09:00:00");
    ListSavedFile(list, "C", "02/03/2026 11:00:00");
    JobSort sort;
    SortJobs(list, sort, 1);
    // As text "03/01" is above "02/03" and "01/02", so B leads although C has the latest date.
    EXPECT_EQ(list.Items[0].Name, "B");  // date texts, compared as text
    EXPECT_EQ(list.Items[2].Name, "A");
    SortJobs(list, sort, 1);
    EXPECT_EQ(list.Items[0].Name, "A");
}

TEST_F(JobsTest, ProposedNames) {
    // Only a known drawing extension at the very end is removed: a.geo.bak and name.tl stay whole.
    // Without a current file the proposal is "New File".
    const std::pair<const char*, const char*> cases[] = {
        {"/jobs/PART.Geo", "PART"},     {"C:\\jobs\\Plate.geo", "Plate"}, {"a.geo.bak", "a.geo.bak"},
        {"/x/drawing.dxf", "drawing"},  {"/x/name.tl", "name.tl"},        {"", "New File"},
    };
    for (const auto& [current, proposed] : cases) EXPECT_EQ(ProposedJobName(current), proposed) << current;
}

TEST_F(JobsTest, OkChecksTheName) {
    JobList list;
    ListSavedFile(list, "PART", "1/1/2026 10:00:00");
    EXPECT_FALSE(JobWindowOk(d, FileListSave, list, "What?"));
    EXPECT_EQ(ui.messages.back().title, "Name Error");
    // Saving accepts a name that is not in the list, while opening needs one that is.
    EXPECT_TRUE(JobWindowOk(d, FileListSave, list, "NEW"));
    EXPECT_FALSE(JobWindowOk(d, FileListOpen, list, "NEW"));
    EXPECT_EQ(ui.messages.back().text, "File [NEW] not found");
    EXPECT_TRUE(JobWindowOk(d, FileListOpen, list, "PART"));
}

TEST_F(JobsTest, RenameMovesEveryFileOrNone) {
    tmp.Write("geo/A.Geo", "a");
    tmp.Write("geo/tmb/A.TMB", "picture");
    tmp.Write("paths/A.pst", "path");
    // B is free in the geometry folder and taken only among the toolpaths, so all targets must be
    // checked before the first file moves.
    tmp.Write("paths/B.pst", "other job's toolpath");
    // The toolpath target is taken: nothing moves.
    EXPECT_FALSE(RenameJob(d, folders, "A", "B"));
    EXPECT_EQ(ui.messages.back().text, "Filename already in use");
    EXPECT_EQ(tmp.Read("geo/A.Geo"), "a");
    EXPECT_EQ(tmp.Read("geo/tmb/A.TMB"), "picture");
    EXPECT_FALSE(platform::FileExists(f.GeometryFolder + "/B.Geo"));

    ASSERT_TRUE(RenameJob(d, folders, "A", "C"));
    EXPECT_EQ(tmp.Read("geo/C.Geo"), "a");
    EXPECT_EQ(tmp.Read("geo/tmb/C.TMB"), "picture");
    EXPECT_EQ(tmp.Read("paths/C.pst"), "path");
}

TEST_F(JobsTest, DeleteRemovesTheConfirmedJob) {
    tmp.Write("geo/A.Geo", "a");
    tmp.Write("geo/B.Geo", "b");
    tmp.Write("geo/tmb/B.TMB", "picture");
    JobList list = ListJobs(f.GeometryFolder);
    ASSERT_EQ(list.Items.size(), 2u);
    ui.answers = {MsgAnswer::No};
    EXPECT_FALSE(DeleteJob(d, folders, list, "B"));
    EXPECT_TRUE(platform::FileExists(f.GeometryFolder + "/B.Geo"));
    ui.answers = {MsgAnswer::Yes};
    // The job has no toolpath file, and deleting still succeeds.
    ASSERT_TRUE(DeleteJob(d, folders, list, "B"));
    EXPECT_EQ(ui.messages.back().text, "Permanently remove file [B]?");
    EXPECT_FALSE(platform::FileExists(f.GeometryFolder + "/B.Geo"));
    EXPECT_FALSE(platform::FileExists(f.GeometryFolder + "/tmb/B.TMB"));
    EXPECT_TRUE(platform::FileExists(f.GeometryFolder + "/A.Geo"));
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0].Name, "A");
}

TEST_F(JobsTest, TidyDropsOrphanThumbnailsAndRenamesOldDrawings) {
    tmp.Write("geo/KEEP.Geo", "k");
    tmp.Write("geo/tmb/KEEP.TMB", "p");
    tmp.Write("geo/tmb/GONE.TMB", "p");
    tmp.Write("geo/OLD.tlm", "o");
    TidyGeometryFolder(f.GeometryFolder);
    EXPECT_TRUE(platform::FileExists(f.GeometryFolder + "/tmb/KEEP.TMB"));
    EXPECT_FALSE(platform::FileExists(f.GeometryFolder + "/tmb/GONE.TMB"));
    // The old extension stays part of the name, so the job is listed as OLD.tlm.
    EXPECT_TRUE(platform::FileExists(f.GeometryFolder + "/OLD.tlm.Geo"));
    JobList list = ListJobs(f.GeometryFolder);
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[0].Name, "KEEP");
    EXPECT_EQ(list.Items[1].Name, "OLD.tlm");
}

}  // namespace
}  // namespace draw
