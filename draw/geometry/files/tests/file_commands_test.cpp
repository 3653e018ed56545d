#include "draw/geometry/files/file_commands.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/files/chain_blocks.h"

#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace draw {
namespace {

using platform::MsgAnswer;
using testing::DataFile;
using testing::Put;

struct FakeWindow : FileMenuWindow {
    std::deque<std::string> jobs;
    std::deque<std::optional<ChosenFile>> files;
    std::vector<platform::FileChoice> choices;
    int16_t nextChain = 5;
    int zoomFits = 0;
    std::string ChooseJob(int) override {
        if (jobs.empty()) return "";
        std::string j = jobs.front();
        jobs.pop_front();
        return j;
    }
    std::optional<ChosenFile> ChooseFile(bool, const platform::FileChoice& c) override {
        choices.push_back(c);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    int16_t NewChain() override { return nextChain++; }
    void KillChains() override { ++chainsKilled; }
    int chainsKilled = 0;
    void ZoomFit() override { ++zoomFits; }
    void ListSavedFile(const std::string& job) override { listed.push_back(job); }
    std::string ToolpathImportProblem(const std::string&) override { return toolpathProblem; }
    void BackplotImport(const std::string& path) override { toolpathImports.push_back(path); }
    std::vector<std::string> listed;
    std::string toolpathProblem;
    std::vector<std::string> toolpathImports;
    bool ChainFilesExist() override { return chainFiles; }
    bool ExportChains(const std::string& path) override {
        platform::WriteFileAtomically(path, "chains");
        return true;
    }
    bool chainFiles = false;
};

struct FileCommandsTest : testing::FileTest {
    FakeWindow window;
    FileMenuState state;
    suite::SuiteIni ini{tmp.File("Tolmara 2000.INI")};
    FileCommands commands{d, f, state, ini, window};
    FileCommandsTest() {
        f.GeometryFolder = tmp.Path() + "geo";
        QDir().mkpath(QString::fromStdString(f.GeometryFolder));
        state.RecentFilesOn = true;
        state.RecentBaseFolder = f.GeometryFolder + "/";
    }
    void WriteJob(const std::string& job, const std::string& records) { tmp.Write("geo/" + job + ".Geo", records); }
};

TEST_F(FileCommandsTest, NewOnAnEmptyDrawingAsksNothing) {
    d.DrawingModified = -1;
    commands.New();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_EQ(state.CurrentFileName, "New File.Geo");
}

TEST_F(FileCommandsTest, NewAppliesTheDefaultLayers) {
    state.LayerDefault = "0111111111,1,2,3,4,5,6,7,8,9,10,Cut,Mark";
    state.AutoLayerTicked = true;
    commands.New();
    EXPECT_EQ(d.Layers[0].Visible, 0);
    EXPECT_EQ(d.Layers[1].Colour, 2);
    EXPECT_EQ(d.Layers[1].Name, "Mark");
    state.AutoLayerTicked = false;
    d.Layers[1].Name = "kept";
    commands.New();
    EXPECT_EQ(d.Layers[1].Name, "kept");
}

// A default whose colour is no number is not applied by its leading digits: the layers stay
// as a new drawing without a default has them, and the prompt says why.
TEST_F(FileCommandsTest, NewSaysWhenTheDefaultLayersHoldNoNumber) {
    state.AutoLayerTicked = true;
    state.LayerDefault = "0111111111,1,2,3,4,5,6,7,8,9,10,Cut,Mark";
    commands.New();
    EXPECT_EQ(d.Command.PromptText, "");
    state.AutoLayerTicked = false;
    commands.New();
    const LayerTable plain = d.Layers;
    state.AutoLayerTicked = true;
    state.LayerDefault = "0011111111,1,2x,3,4,5,6,7,8,9,10,Other,Names";
    commands.New();
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(d.Layers[i].Visible, plain[i].Visible) << i;
        EXPECT_EQ(d.Layers[i].Colour, plain[i].Colour) << i;
        EXPECT_EQ(d.Layers[i].Name, plain[i].Name) << i;
    }
    EXPECT_EQ(d.Command.PromptText, "Default layers not applied: a field holds no number");
}

TEST_F(FileCommandsTest, NewAsksToSaveAgainAfterACancelledSaveAs) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    // Yes opens Save As, whose job window is cancelled; the question comes back; No; Cancel.
    ui.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    commands.New();
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Save Changes");
    EXPECT_EQ(ui.messages[1].text, "Save Changes");
    EXPECT_EQ(ui.messages[2].text, "Delete all Geometry");
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.DrawingModified, -1);
}

TEST_F(FileCommandsTest, OpenReplacesOrMergesAsOneNewGroup) {
    WriteJob("PLATE", "LINE 0,0,0,5,5,0,1,0,1,0\r\n");
    window.jobs = {"PLATE"};
    commands.Open();
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_EQ(state.CurrentFileName, f.GeometryFolder + "/PLATE.Geo");
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "PLATE.Geo");

    // Open again and keep the drawing: the new elements join one new group.
    window.jobs = {"PLATE"};
    ui.answers = {MsgAnswer::No};
    commands.Open();
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(d.Elements[11].Group, 0);
    EXPECT_EQ(d.Elements[12].Group, -5);
    EXPECT_EQ(state.GroupCount, 5);
    // The combined drawing is saved nowhere yet.
    EXPECT_EQ(d.DrawingModified, -1);
}

// The chains of a replaced drawing would otherwise be cut, curved through and exported as
// if they were still drawn.
TEST_F(FileCommandsTest, OpenAndImportForgetTheChainsOfTheDrawingTheyReplace) {
    WriteJob("PLATE", "LINE 0,0,0,5,5,0,1,0,1,0\r\n");
    Put(d, TypeArc, 0, 7, 1, {0, 0, 0, 5, 0, 360});
    d.DrawingModified = 0;
    window.jobs = {"PLATE"};
    ui.answers = {MsgAnswer::Yes};
    commands.Open();
    EXPECT_EQ(window.chainsKilled, 1);
    // Merged, the drawing keeps its chains.
    window.jobs = {"PLATE"};
    ui.answers = {MsgAnswer::No};
    commands.Open();
    EXPECT_EQ(window.chainsKilled, 1);
    window.files = {ChosenFile{DataFile("layers.dxf"), 1}};
    ui.answers = {MsgAnswer::Yes};
    commands.Import();
    EXPECT_EQ(window.chainsKilled, 2);
}

// An export writes a copy: the drawing's own file stays the one Ctrl+S and Save As write.
TEST_F(FileCommandsTest, AnExportLeavesTheDrawingItsOwnFile) {
    WriteJob("AX1", "LINE 0,0,0,5,5,0,1,0,1,0\r\n");
    window.jobs = {"AX1"};
    commands.Open();
    const std::string own = f.GeometryFolder + "/AX1.Geo";
    ASSERT_EQ(state.CurrentFileName, own);
    window.chainFiles = true;
    const std::pair<const char*, int> exports[] = {{"PARTX.dxf", 1}, {"NEWPART.chn", 3}, {"COPY.tlm", 2}};
    for (const auto& [name, filter] : exports) {
        window.files = {ChosenFile{tmp.File(name), filter}};
        commands.Export();
        EXPECT_TRUE(platform::FileExists(tmp.File(name))) << name;
        EXPECT_EQ(state.CurrentFileName, own) << name;
    }
    // A native export over an existing file asks again: the first one's agreement was for it alone.
    ui.answers = {MsgAnswer::No};
    window.files = {ChosenFile{tmp.File("COPY.tlm"), 2}};
    commands.Export();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Replace File?");
}

// Over an existing file the user is asked once, by the program: the save dialog keeps quiet.
TEST_F(FileCommandsTest, AnExportOverAnExistingFileAsksOnce) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    window.chainFiles = true;
    const std::pair<const char*, int> exports[] = {{"OLD.dxf", 1}, {"OLD.tlm", 2}, {"OLD.chn", 3}};
    for (const auto& [name, filter] : exports) {
        SCOPED_TRACE(name);
        tmp.Write(name, "kept");
        window.choices.clear();
        ui.messages.clear();
        ui.answers = {MsgAnswer::No};
        window.files = {ChosenFile{tmp.File(name), filter}};
        commands.Export();
        ASSERT_EQ(window.choices.size(), 1u);
        EXPECT_FALSE(window.choices[0].confirmOverwrite);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Replace File?");
        EXPECT_EQ(tmp.Read(name), "kept");
    }
}

// An empty or missing file is reported before anything the user had is given up for it.
TEST_F(FileCommandsTest, AnEmptyOrMissingFileCostsNeitherTheDrawingNorItsName) {
    Put(d, TypePoint, 0, 7, 3, {1, 1, 0});
    d.DrawingModified = 0;
    state.CurrentFileName = f.GeometryFolder + "/KEPT.Geo";
    const auto before = testing::TableText(d);
    WriteJob("EMPTY", "");
    tmp.Write("empty.chn", "\r\n");
    tmp.Write("empty.dxf", "");
    struct Case {
        std::function<void()> run;
        std::string path, prompt;
    };
    const Case cases[] = {
        {[&] { window.jobs = {"EMPTY"}; commands.Open(); }, f.GeometryFolder + "/EMPTY.Geo", "the file is empty"},
        {[&] { window.jobs = {"GONE"}; commands.Open(); }, f.GeometryFolder + "/GONE.Geo", ""},
        {[&] { commands.DropFile(tmp.File("empty.chn")); }, tmp.File("empty.chn"), "the file is empty"},
        {[&] { window.files = {ChosenFile{tmp.File("empty.dxf"), 1}}; commands.Import(); }, tmp.File("empty.dxf"),
         "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui.messages.clear();
        c.run();
        if (c.prompt.empty()) {
            EXPECT_EQ(d.Command.PromptText, "File [" + c.path + "] not found");
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(d.Command.PromptText, "Nothing read from [" + c.path + "]: " + c.prompt);
            ASSERT_EQ(ui.messages.size(), 1u);  // no "Delete Current Geometry"
            EXPECT_EQ(ui.messages[0].text, "Nothing was read from [" + c.path + "]: " + c.prompt + ".");
        }
        EXPECT_EQ(testing::TableText(d), before);
        EXPECT_EQ(state.CurrentFileName, f.GeometryFolder + "/KEPT.Geo");
        EXPECT_EQ(d.DrawingModified, 0);
    }
}

TEST_F(FileCommandsTest, RecentListKeepsFourNewestFirst) {
    for (const char* job : {"A", "B", "C", "D", "E"}) {
        WriteJob(job, "POINT 1,1,0,7,0,1,0\r\n");
        window.jobs = {job};
        ui.answers = {MsgAnswer::No, MsgAnswer::Yes};
        commands.Open();
    }
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "E.Geo`D.Geo`C.Geo`B.Geo");
    // An entry already listed leaves the order as it is.
    window.jobs = {"c"};
    ui.answers = {MsgAnswer::No, MsgAnswer::Yes};
    commands.Open();
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "E.Geo`D.Geo`C.Geo`B.Geo");

    // A listed file that is gone is dropped when clicked, and Open runs instead.
    QFile::remove(QString::fromStdString(f.GeometryFolder + "/D.Geo"));
    ui.answers = {MsgAnswer::No};
    commands.RecentFileClick(1);
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "E.Geo`C.Geo`B.Geo");
    EXPECT_EQ(state.RecentCaptions[0], "E.Geo");
    EXPECT_EQ(state.RecentCaptions[3], "");
}

TEST_F(FileCommandsTest, RecentListUntouchedWhenSwitchedOff) {
    state.RecentFilesOn = false;
    WriteJob("A", "POINT 1,1,0,7,0,1,0\r\n");
    window.jobs = {"A"};
    commands.Open();
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "");
}

TEST_F(FileCommandsTest, SaveAsWritesTheJobAndListsItWithGeo) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    window.jobs = {"PART"};
    commands.SaveAs();
    EXPECT_TRUE(platform::FileExists(f.GeometryFolder + "/PART.Geo"));
    EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), "PART.Geo");
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_EQ(window.listed, std::vector<std::string>{"PART"});  // the job window lists it
}

TEST_F(FileCommandsTest, ImportedDxfMergesAsAGroup) {
    Put(d, TypePoint, 0, 7, 3, {1, 1, 0});
    window.files = {ChosenFile{DataFile("layers.dxf"), 1}};
    ui.answers = {MsgAnswer::No};
    commands.Import();
    ASSERT_EQ(d.LastElementIndex, 15);
    EXPECT_EQ(d.Elements[11].Group, 3);
    for (int32_t j = 12; j <= 15; ++j) EXPECT_EQ(d.Elements[j].Group, -5) << j;
    EXPECT_EQ(window.zoomFits, 1);
    EXPECT_EQ(window.choices[0].title, "Import");
}

// The captions a command sets, as the window would show them.
struct CaptionHost : FilesHost {
    std::vector<std::string> captions;
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
};

// A file name in the user's own letters is UTF-8 on disk; the caption and the status line
// are the suite's Windows-1252 texts, so the name reaches them in those letters.
TEST_F(FileCommandsTest, AnImportedFileIsNamedInItsOwnLetters) {
    CaptionHost host;
    f.Host = &host;
    const std::string name = "blanks \xC3\x84\xC3\x96\xC3\x9C.dxf";  // "blanks ÄÖÜ.dxf"
    tmp.Write(name, testing::ReadData("layers.dxf"));
    window.files = {ChosenFile{tmp.File(name), 1}};
    commands.Import();
    ASSERT_EQ(d.LastElementIndex, 14);
    ASSERT_FALSE(host.captions.empty());
    EXPECT_TRUE(host.captions.back().ends_with("/blanks \xC4\xD6\xDC.dxf]")) << host.captions.back();
    EXPECT_TRUE(d.Command.PromptText.ends_with("blanks \xC4\xD6\xDC.dxf]")) << d.Command.PromptText;
}

TEST_F(FileCommandsTest, AToolpathIsReadOnlyWhenItCanBeAndOtherwiseCostsNothing) {
    Put(d, TypePoint, 0, 7, 3, {1, 1, 0});
    window.toolpathProblem = "Not a toolpath file [bad.pst]: line 1 is not a record code";
    window.files = {ChosenFile{tmp.File("bad.pst"), 5}};
    commands.Import();
    // No replace question, nothing read, the drawing as it was; the reason in a box.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, window.toolpathProblem);
    EXPECT_TRUE(window.toolpathImports.empty());
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.Elements[11].Type(), TypePoint);

    window.toolpathProblem.clear();
    window.files = {ChosenFile{tmp.File("good.pst"), 5}};
    ui.answers = {MsgAnswer::Yes};
    commands.Import();
    ASSERT_EQ(window.toolpathImports.size(), 1u);
    EXPECT_EQ(window.toolpathImports[0], tmp.File("good.pst"));
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);  // replaced
    EXPECT_EQ(d.PathImport, 0);
    EXPECT_EQ(window.zoomFits, 1);
}

TEST_F(FileCommandsTest, DroppedTlmIsReadAsGeometryWhateverTheFilter) {
    tmp.Write("drop.tlm", "POINT 1,1,0,7,0,1,0\r\n");
    commands.DropFile(tmp.File("drop.tlm"));
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_TRUE(window.choices.empty());
    EXPECT_EQ(d.DrawingModified, 0);
}

TEST_F(FileCommandsTest, ExportByFilterPosition) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    window.files = {ChosenFile{tmp.File("out.dxf"), 2}};
    commands.Export();
    // The second filter writes the native format even under a ".dxf" name.
    EXPECT_EQ(tmp.Read("out.dxf").rfind("WINDOW##", 0), 0u);
    EXPECT_EQ(window.choices[0].defaultName, "New File");
    EXPECT_EQ(window.choices[0].folder, "");
}

// The DXF header follows the SuppressHeader setting as it reads at the export.
TEST_F(FileCommandsTest, TheDxfHeaderFollowsTheSuppressHeaderSetting) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    const std::pair<const char*, bool> settings[] = {{"1", false}, {"True", false}, {"0", true}, {"", true}};
    for (const auto& [value, header] : settings) {
        SCOPED_TRACE(value);
        ini.WriteIni("Options", "SuppressHeader", value);
        window.files = {ChosenFile{tmp.File("head.dxf"), 1}};
        ui.answers = {MsgAnswer::Yes};
        commands.Export();
        EXPECT_EQ(tmp.Read("head.dxf").rfind("  0\r\nSECTION\r\n  2\r\nHEADER", 0) == 0, header);
        EXPECT_EQ(tmp.Read("head.dxf").rfind("  0\r\nSECTION\r\n  2\r\nENTITIES", 0) == 0, !header);
    }
}

TEST_F(FileCommandsTest, ABareExportNameGetsTheFiltersExtensionAndImportsBack) {
    Put(d, TypePoint, 0, 7, 0, {1, 2, 0});
    window.chainFiles = true;
    const std::pair<const char*, int> exports[] = {{"EXP1", 1}, {"GEO1", 2}, {"CH1", 3}, {"KEPT.txt", 1}};
    for (const auto& [name, filter] : exports) {
        window.files = {ChosenFile{tmp.File(name), filter}};
        commands.Export();
    }
    for (const char* written : {"EXP1.dxf", "GEO1.tlm", "CH1.chn", "KEPT.txt"})
        EXPECT_TRUE(platform::FileExists(tmp.File(written))) << written;
    for (const char* bare : {"EXP1", "GEO1", "CH1"}) EXPECT_FALSE(platform::FileExists(tmp.File(bare))) << bare;
    EXPECT_EQ(window.choices[0].filter, "DXF Files *.dxf|*.dxf|TOLM Files *.tlm|*.tlm|Chain Files *.chn|*.chn");

    // The exported drawing comes back.
    window.files = {ChosenFile{tmp.File("EXP1.dxf"), 1}};
    ui.answers = {MsgAnswer::Yes};
    commands.Import();
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.Elements[11].V[2], 2);
    EXPECT_EQ(state.CurrentFileName, tmp.File("EXP1.dxf"));
}

TEST_F(FileCommandsTest, AMissingFileIsReportedBeforeTheDrawingIsTouched) {
    Put(d, TypePoint, 0, 7, 3, {1, 1, 0});
    d.DrawingModified = 0;
    state.CurrentFileName = tmp.File("kept.geo");
    // Through the dialog (a name without extension is a DXF file) and dropped on the canvas.
    window.files = {ChosenFile{tmp.File("gone"), 1}};
    commands.Import();
    EXPECT_EQ(d.Command.PromptText, "File [" + tmp.File("gone.dxf") + "] not found");
    EXPECT_EQ(state.CurrentFileName, tmp.File("kept.geo"));
    commands.DropFile(tmp.File("gone.igs"));
    EXPECT_EQ(d.Command.PromptText, "File [" + tmp.File("gone.igs") + "] not found");
    EXPECT_TRUE(ui.messages.empty());  // no "Delete Current Geometry"
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.Elements[11].Type(), TypePoint);
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_FALSE(state.DirectImport);
}

TEST(ImportTypeTest, ExtensionsAndFilterPositions) {
    struct Case {
        const char* name;
        bool fromDialog;
        int filter;
        int16_t type;
    };
    const Case cases[] = {
        {"a.dxf", true, 0, 1},  {"a.IGS", true, 0, 2}, {"a.Geo", true, 1, 3}, {"a.tlm", false, 1, 3},
        {"a.bmp", true, 0, 4},  {"a.pst", true, 0, 6}, {"a.chn", true, 0, 7}, {"a.TMB", true, 1, 3},
        {"noext", true, 5, 1},  {"noext", false, 5, 3}, {"a.xyz", true, 2, 2}, {"a.xyz", true, 8, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(ImportTypeFor(c.name, c.fromDialog, c.filter), c.type) << c.name << " " << c.filter;
}

// Esc during a long read: the drawing, its name, its caption and its chains are as they were
// before the command, whether the read was to replace the drawing or to merge into it.
struct StoppedReadTest : FileCommandsTest {
    // The chains as the main window keeps them: real chain files in a work folder.
    struct ChainWindow : FakeWindow {
        Drawing* d = nullptr;
        ChainState chains;
        KeptChains kept;
        void KillChains() override { draw::KillChains(*d, chains); }
        void KeepChains(bool replacing) override { draw::KeepChains(*d, chains, kept, replacing); }
        void RestoreChains() override { RestoreKeptChains(*d, chains, kept); }
        void ForgetKeptChains() override { draw::ForgetKeptChains(kept); }
        int16_t NewChain() override {
            draw::NewChain(*d, chains);
            return chains.Cursor.CurrentChain;
        }
    };
    struct Numbers : ChainNumbers {
        ChainWindow* w = nullptr;
        int16_t NewChain() override { return w->NewChain(); }
        void SetChainStart(int16_t, double, double, double) override {}
    };
    // Ends the read with Esc (the abort flag the window's event loop sets) at the third
    // progress step; records the caption.
    struct Host : FilesHost {
        Drawing* d = nullptr;
        int steps = 0;
        std::string caption;
        void SetProgress(int32_t) override {
            if (++steps == 3) d->Command.AbortFlag = -1;
        }
        void SetCaption(const std::string& c) override { caption = c; }
        std::string Caption() override { return caption; }
    };
    ChainWindow chainWindow;
    Numbers numbers;
    Host host;
    std::unique_ptr<ChainBlockSink> sink;
    FileCommands chainCommands{d, f, state, ini, chainWindow};
    std::string chainFile;
    StoppedReadTest() {
        chainWindow.d = &d;
        chainWindow.chains.WorkFolder = tmp.Path() + "work/";
        QDir().mkpath(QString::fromStdString(chainWindow.chains.WorkFolder));
        numbers.w = &chainWindow;
        sink = std::make_unique<ChainBlockSink>(f, numbers);
        f.Chains = sink.get();
        host.d = &d;
        f.Host = &host;
        f.WorkFolder = chainWindow.chains.WorkFolder;
        // The drawing: a job of three elements, one of them chain 1, whose chain file is there.
        WriteJob("PLATE", "LAYER    1011111111,1,2,3,4,5,6,7,8,9,10,Cut\r\n"
                          "LINE 0,0,0,5,5,0,1,0,1,0\r\nARC 0,0,0,5,0,90,1,3,1,1,0\r\nPOINT 1,2,0,2,0,1,0\r\n");
        chainWindow.jobs = {"PLATE"};
        chainCommands.Open();
        chainWindow.NewChain();
        chainFile = chainWindow.chains.WorkFolder + ChainFileName(1);
        platform::WriteFileAtomically(chainFile, "chain one\r\n");
        d.Elements[11].Group = 1;
        d.DrawingModified = -1;
        host.caption = "Toldraw[PLATE]";
        std::string text = "CHAIN 00001\r\n";
        for (int i = 0; i < 4000; ++i) {
            if (i % 500 == 0) text += "CHAIN\r\n";
            text += "LINE    " + std::to_string(i) + ".,0.,0.," + std::to_string(i + 1) + ".,0.,0., 7, 0, 1\r\n";
        }
        tmp.Write("long.chn", text);
    }
    std::vector<std::string> ChainFiles() {
        return platform::ListFiles(chainWindow.chains.WorkFolder, std::string("*") + ChainFileExtension);
    }
};

TEST_F(StoppedReadTest, EscDuringAnImportLeavesTheDrawingAsItWas) {
    const std::vector<std::string> table = testing::TableText(d);
    ASSERT_EQ(table.size(), 3u);
    const LayerTable layers = d.Layers;
    ASSERT_EQ(layers[1].Visible, 0);
    const std::string name = state.CurrentFileName;
    const std::string recent = ini.ReadIni("ToolPathBurn", "Recent");
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "replace" : "merge");
        host.steps = 0;
        chainWindow.files = {ChosenFile{tmp.File("long.chn"), 9}};
        ui.answers = {answer};
        chainCommands.Import();
        ASSERT_EQ(host.steps, 3);
        EXPECT_EQ(testing::TableText(d), table);
        EXPECT_EQ(d.Layers[1].Visible, 0);
        EXPECT_EQ(d.Layers[2].Colour, layers[2].Colour);
        EXPECT_EQ(d.DrawingModified, -1);
        EXPECT_EQ(state.CurrentFileName, name);
        EXPECT_EQ(host.caption, "Toldraw[PLATE]");
        EXPECT_EQ(ini.ReadIni("ToolPathBurn", "Recent"), recent);
        EXPECT_EQ(ChainFiles(), std::vector<std::string>{ChainFileName(1)});
        std::string bytes;
        EXPECT_TRUE(platform::ReadFileBytes(chainFile, bytes));
        EXPECT_EQ(bytes, "chain one\r\n");
        // Chain 1 is still taken, the numbers the read took are free again.
        EXPECT_EQ(chainWindow.chains.ChainTable.LowestFree(chainWindow.chains.MaximumChains), 2);
        EXPECT_EQ(chainWindow.chains.ChainCount, 1);
        EXPECT_EQ(d.Command.PromptText, "Import of [" + tmp.File("long.chn") + "] stopped");
    }
    // Read to its end, the import replaces the drawing and its chains.
    host.steps = -1000000;
    chainWindow.files = {ChosenFile{tmp.File("long.chn"), 9}};
    ui.answers = {MsgAnswer::Yes};
    chainCommands.Import();
    EXPECT_GT(d.LastElementIndex, 4000);
    EXPECT_EQ(state.CurrentFileName, tmp.File("long.chn"));
    EXPECT_EQ(ChainFiles().size(), 8u);
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(chainFile, bytes));
    EXPECT_NE(bytes, "chain one\r\n");
}

// A stop belongs to the work that was running when it was asked for. Esc on an idle canvas
// (or one that ended a command) leaves the abort flag set; the DXF or IGES import that comes
// next reads the whole file. Esc in the middle of a long import gives the drawing back as it
// was, and the same import started again reads to its end.
TEST_F(StoppedReadTest, AnImportAfterEscReadsAndOneStoppedByEscLeavesTheDrawingAsItWas) {
    auto Padded = [](std::string text) {
        text.resize(72, ' ');
        return text + "P      1\r\n";
    };
    std::string dxf = "  0\nSECTION\n  2\nENTITIES\n", iges;
    for (int i = 0; i < 3000; ++i) {
        const std::string x = std::to_string(i);
        dxf += "  0\nLINE\n  8\n0\n 10\n" + x + "\n 20\n0\n 11\n" + x + "\n 21\n5\n";
        iges += Padded("110," + x + ".,0.,0.," + x + ".,5.,0.;");
    }
    dxf += "  0\nENDSEC\n  0\nEOF\n";
    tmp.Write("long.dxf", dxf);
    tmp.Write("long.igs", iges);
    const std::vector<std::string> table = testing::TableText(d);
    const std::string name = state.CurrentFileName;
    for (const char* file : {"long.dxf", "long.igs"}) {
        SCOPED_TRACE(file);
        const std::string path = tmp.File(file);
        host.steps = 0;
        chainWindow.files = {ChosenFile{path, 1}};
        ui.answers = {MsgAnswer::Yes};
        chainCommands.Import();
        ASSERT_EQ(host.steps, 3);
        EXPECT_EQ(testing::TableText(d), table);
        EXPECT_EQ(state.CurrentFileName, name);
        EXPECT_EQ(host.caption, "Toldraw[PLATE]");
        EXPECT_EQ(d.Command.PromptText, "Import of [" + path + "] stopped");
        EXPECT_EQ(d.Command.AbortFlag, 0);

        // The stop Esc leaves behind when it ends a command, or on an empty canvas.
        d.Command.AbortFlag = -1;
        host.steps = -1000000;
        chainWindow.files = {ChosenFile{path, 1}};
        ui.answers = {MsgAnswer::No};
        chainCommands.Import();
        EXPECT_EQ(d.LastElementIndex, CandidateSlotLast + 3 + 3000);
        EXPECT_EQ(state.CurrentFileName, path);
        EXPECT_EQ(d.Command.PromptText, "Loaded File [" + path + "]");
        // Back to the drawing the next round begins with.
        d.LastElementIndex = CandidateSlotLast + 3;
        state.CurrentFileName = name;
        host.caption = "Toldraw[PLATE]";
    }
}

TEST_F(StoppedReadTest, EscDuringAnOpenLeavesTheDrawingAsItWas) {
    const std::vector<std::string> table = testing::TableText(d);
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "LINE " + std::to_string(i) + ",1,0," + std::to_string(i + 1) + ",1,0,1,0,1,0\r\n";
    WriteJob("LONG", text);
    chainWindow.jobs = {"LONG"};
    ui.answers = {MsgAnswer::Yes};
    const std::string name = state.CurrentFileName;
    d.DrawingModified = 0;
    chainCommands.Open();
    ASSERT_EQ(host.steps, 3);
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_EQ(testing::TableText(d), table);
    EXPECT_EQ(state.CurrentFileName, name);
    EXPECT_EQ(host.caption, "Toldraw[PLATE]");
    EXPECT_EQ(ChainFiles(), std::vector<std::string>{ChainFileName(1)});
    EXPECT_EQ(d.Command.PromptText, "Import of [" + f.GeometryFolder + "/LONG.Geo] stopped");
}

// A full table ends the read too, but the user did not ask for that: what fitted stays, and
// the status line says why the read ended instead of still saying it reads.
TEST_F(StoppedReadTest, AFullTableKeepsWhatFittedAndSaysSo) {
    host.steps = -1000000;
    d.ElementLimit = InitialElementCapacity;
    std::string text;
    for (int i = 0; i < InitialElementCapacity; ++i) text += "LINE " + std::to_string(i) + ",1,0," + std::to_string(i + 1) + ",1,0,1,0,1,0\r\n";
    tmp.Write("big.tlm", text);
    chainWindow.files = {ChosenFile{tmp.File("big.tlm"), 3}};
    ui.answers = {MsgAnswer::Yes};
    chainCommands.Import();
    EXPECT_EQ(d.LastElementIndex, InitialElementCapacity);
    EXPECT_EQ(state.CurrentFileName, tmp.File("big.tlm"));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Maximum Geometry Items Exceeded");
    EXPECT_EQ(d.Command.PromptText, "Maximum Geometry Items Exceeded [" + tmp.File("big.tlm") + "]");
}

}  // namespace
}  // namespace draw
