/*
 * Exercises the settings file lookup, key reads and writes, stale file removal, folder creation,
 * language tables, the library version check and the filling of an installation folder. The file
 * tests work on real files in TempFolder directories and steer the code to them through
 * TOLMARA_HOME, TOLMARA_DIST and TOLMARA_STORE_DIR. These variables hold for the whole process, so
 * a test that sets one unsets it at its end to keep it from later tests. Message boxes go to a
 * ScriptedUiHost, which records them and takes its answers from a list filled beforehand.
 */
#include "platform/atomic_file.h"
#include "platform/fnlib.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "suite/installation.h"
#include "suite/message_table.h"
#include "suite/suite_settings.h"
#include "suite/version_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <cerrno>
#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

namespace {

TEST(LocateSettingsFiles, PrefersThePlainEditionThenUsa) {
    TempFolder dir;
    dir.Write("Tolmara 2000.INI", "");
    dir.Write("Tolmara 2000-USA.INI", "");
    // With both editions present this checks the order of the lookup: the plain name wins over the
    // USA one.
    auto both = suite::LocateSettingsFiles(dir.Path());
    EXPECT_EQ(both.EditionName, "Tolmara 2000");
    EXPECT_EQ(both.IniPath, dir.Path() + "Tolmara 2000.INI");
    EXPECT_EQ(both.ResourceDir, "");

    TempFolder usa;
    usa.Write("tolmara 2000-usa.ini", "");  // found whatever the case
    auto onlyUsa = suite::LocateSettingsFiles(usa.Path());
    EXPECT_EQ(onlyUsa.EditionName, "Tolmara 2000-USA");
    // The path carries the name as it is stored on disk, while EditionName above keeps the
    // capitals of the constant.
    EXPECT_EQ(onlyUsa.IniPath, usa.Path() + "tolmara 2000-usa.ini");
    EXPECT_TRUE(onlyUsa.Found);
}

TEST(LocateSettingsFiles, NeitherFileUsesTheSystemFolder) {
    TempFolder home, program;
    // TOLMARA_HOME sets what SystemFolder() gives. The program folder stays empty, so both lookups
    // in it fail.
    qputenv("TOLMARA_HOME", QByteArray::fromStdString(home.Path()));
    auto loc = suite::LocateSettingsFiles(program.Path());
    EXPECT_FALSE(loc.Found);
    EXPECT_EQ(loc.EditionName, "Tolmara 2000");
    EXPECT_EQ(loc.IniPath, home.Path() + "Tolmara 2000.INI");
    // ResourceDir is filled in this fallback only; the test above expects it empty when the
    // program folder has the file.
    EXPECT_EQ(loc.ResourceDir, home.Path());
    qunsetenv("TOLMARA_HOME");
}

TEST(SuiteIni, ReadsAndWritesKeys) {
    TempFolder dir;
    suite::SuiteIni ini(dir.File("Tolmara 2000.INI"));
    // The file does not exist yet: the read gives an empty string and the write after it creates
    // the file.
    EXPECT_EQ(ini.ReadIni("PostProcessor", "ToolFileUsed"), "");
    EXPECT_NE(ini.WriteIni("PostProcessor", "ToolFileUsed", "C:\\Jobs\\a.pst"), 0);
    // Section and key are matched without regard to case, while the value keeps its own case and
    // its backslashes.
    EXPECT_EQ(ini.ReadIni("postprocessor", "toolfileused"), "C:\\Jobs\\a.pst");
    EXPECT_NE(ini.WriteIni("Options", "Empty", ""), 0);
    EXPECT_EQ(ini.ReadIni("Options", "Empty"), "");
    // 256 characters is one over the limit of 255, so the write is refused rather than stored cut,
    // and the key stays missing.
    EXPECT_EQ(ini.WriteIni("Options", "Long", std::string(256, 'x')), 0);
    EXPECT_EQ(ini.ReadIni("Options", "Long"), "");
    EXPECT_TRUE(ini.RemoveSection("Options"));
    // Default-constructed, so the path is empty and ReadIni returns before it asks the file.
    suite::SuiteIni none;
    EXPECT_EQ(none.ReadIni("A", "B"), "");
}

TEST(SuiteIni, AFailedWriteIsReportedWithTheSystemsText) {
    TempFolder dir;
    dir.Write("Tolmara 2000.INI", "[PostProcessor]\r\nToolFileUsed=a.pst\r\n");
    suite::SuiteIni ini(dir.File("Tolmara 2000.INI"));
    ScriptedUiHost ui;
    long written;
    {
        // Makes the save fail with ENOSPC while the object is in scope. The inner block ends it,
        // so that the second write of the same key further down can succeed.
        platform::ScopedWriteFailure fault(5, ENOSPC);
        written = ini.WriteIni("PostProcessor", "ToolFileUsed", "b.pst");
    }
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(suite::CheckIniWrite(written, ini, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Could not save ToolFileUsed in " + dir.File("Tolmara 2000.INI") + ": No space left on device");
    // The old value must still be there, as a failed save may not harm the file it was to replace.
    EXPECT_EQ(ini.ReadIni("PostProcessor", "ToolFileUsed"), "a.pst");

    EXPECT_TRUE(suite::CheckIniWrite(ini.WriteIni("PostProcessor", "ToolFileUsed", "b.pst"), ini, ui));
    EXPECT_EQ(ini.LastFailure(), "");
    // Still the one message of the failed write: a success adds none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(RemoveStaleTemporaries, EveryFolderGivenAndTheStoreFolder) {
    platform::testing::TempFolder work, store;
    qputenv("TOLMARA_STORE_DIR", store.Path().c_str());
    // A child that exits at once and is waited for yields an id that did belong to a process and
    // now belongs to none. The wait matters, since an ended child keeps its id until its parent
    // has collected it.
    const pid_t gone = [] {
        const pid_t pid = ::fork();
        // _exit rather than exit, so that the child does not run the test program's exit handlers
        // or write out its buffered output a second time.
        if (pid == 0) ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return pid;
    }();
    // The two names differ only in the process id. The first id is that of the ended child, the
    // second that of the test's parent, which is still running, so only the first file may be
    // removed.
    const std::string killed = "." + platform::TemporaryOwner() + "~" + std::to_string(gone) + ".tmp";
    const std::string running = "." + platform::TemporaryOwner() + "~" + std::to_string(::getppid()) + ".tmp";
    work.Write("PART.GEO" + killed, "");
    work.Write("PART.GEO" + running, "a save under way");
    work.Write("LogInput-" + std::to_string(gone) + ".$$$", "");
    // There is no "-" and no id in this name, so the pattern "LogInput-*.$$$" does not match it
    // and the file has to survive.
    work.Write("LogInput.$$$", "the first copy's");
    store.Write("Toldraw.conf" + killed, "");
    // The empty folder name is passed over. The store folder is not in the list and is cleaned all
    // the same, which the last check confirms.
    suite::RemoveStaleTemporaries({work.Path(), ""}, {{"LogInput-*.$$$", "LogInput-"}});
    qunsetenv("TOLMARA_STORE_DIR");
    auto left = [](const platform::testing::TempFolder& f) {
        QStringList names = QDir(QString::fromStdString(f.Path())).entryList(QDir::Files);
        // Sorted, because the lists below are compared position by position.
        names.sort();
        return names;
    };
    EXPECT_EQ(left(work), (QStringList{"LogInput.$$$", QString::fromStdString("PART.GEO" + running)}));
    EXPECT_TRUE(left(store).isEmpty());
}

TEST(MakeFolder, CreatesEveryLevelAndLeavesExistingTrees) {
    TempFolder dir;
    const std::string deep = dir.Path() + "one/two/three";
    suite::MakeFolder(deep);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(deep)).isDir());
    dir.Write("one/two/keep.txt", "k");
    // The backslash is turned into a separator before the levels are made, so this names the
    // existing one/two and leaves the file in it alone.
    suite::MakeFolder(dir.Path() + "one\\two");  // stored settings may use "\"
    EXPECT_EQ(dir.Read("one/two/keep.txt"), "k");
}

// Toldraw's table: entries 0..1167, language ids 0..1166.
class ToldrawLanguage : public ::testing::Test {
protected:
    // Every entry gets a text of its own, so that an untouched entry can be told from an emptied
    // or a replaced one.
    ToldrawLanguage() : table(0, 1167) {
        for (int i = 0; i <= 1167; ++i) table.Set(i, "built-in " + std::to_string(i));
    }
    void Apply(const std::string& text) { suite::ApplyLanguageText(text, suite::ToldrawLanguage, table); }
    suite::MessageTable table;
};

TEST_F(ToldrawLanguage, ReplacesEntriesByTheRules) {
    Apply("598 \"Neuer Text\"\r\n"
          "12 \"\"\r\n"            // empties the entry
          "13 \"\r\n"              // a lone quote: nothing after it, unchanged
          "14 \"abc\r\n"           // no closing quote: the last character goes
          "15 \"trailing\"   \r\n" // blanks after the closing quote do not count
          "16 no quote here\r\n"
          "-3 \"negative\"\r\n"
          "   17 \"leading blanks\"\r\n"
          "1167 \"last\"\r\n");
    EXPECT_EQ(table[598], "Neuer Text");
    EXPECT_EQ(table[12], "");
    EXPECT_EQ(table[13], "built-in 13");
    EXPECT_EQ(table[14], "ab");
    EXPECT_EQ(table[15], "trailing");
    EXPECT_EQ(table[16], "built-in 16");
    EXPECT_EQ(table[17], "leading blanks");
    // The table has an entry 1167, but the language ids of this program end at 1166, so the line
    // for it changes nothing.
    EXPECT_EQ(table[1167], "built-in 1167");
    EXPECT_EQ(table[-3], "");  // outside the table, never undefined
}

TEST_F(ToldrawLanguage, StopsAtTheFirstIdBeyondTheTable) {
    // The last entry is 1167, so the id 1168 ends the reading and the line for 5 is not reached.
    Apply("1168 \"beyond\"\n5 \"after\"\n");
    EXPECT_EQ(table[5], "built-in 5");
    Apply("1168 no quote\n6 \"after\"\n");  // the index counts even without a quote
    EXPECT_EQ(table[6], "built-in 6");
    Apply("99999 \"huge\"\n7 \"still read\"\n");  // beyond 16 bits: skipped, not a stop
    EXPECT_EQ(table[7], "still read");
}

TEST(LanguageFile, EachProgramTakesItsOwnRange) {
    // One text holds the ids of several programs, each in a block of its own. The ids at the edges
    // of the blocks are used, so that a range wrong by one shows; 1613 lies just past the last one
    // of Tolpost.
    const std::string file =
        "598 \"draw\"\n1501 \"post one\"\n1612 \"post last\"\n1613 \"not post\"\n"
        "2501 \"term one\"\n2700 \"term last\"\n3001 \"shape one\"\n3501 \"edit one\"\n3693 \"edit last\"\n";
    // Each table starts at 1, and an id becomes an entry by taking off the start of its block:
    // 1612 - 1500 = 112, 2700 - 2500 = 200, 3693 - 3500 = 193.
    suite::MessageTable post(1, 112), term(1, 200), edit(1, 193), shape(1, 57);
    suite::ApplyLanguageText(file, suite::TolpostLanguage, post);
    suite::ApplyLanguageText(file, suite::ToltermLanguage, term);
    suite::ApplyLanguageText(file, suite::ToleditLanguage, edit);
    suite::ApplyLanguageText(file, suite::TolshapeLanguage, shape);
    EXPECT_EQ(post[1], "post one");
    EXPECT_EQ(post[112], "post last");
    EXPECT_EQ(term[1], "term one");
    EXPECT_EQ(term[200], "term last");
    EXPECT_EQ(edit[1], "edit one");
    EXPECT_EQ(edit[193], "edit last");
    EXPECT_EQ(shape[1], "shape one");

    // Tolpost reads on to 2500: an id of 2000 does not stop it.
    suite::MessageTable post2(1, 112);
    // 2000 has no entry in the table and is skipped, so 1502 still fills entry 2. 2501 lies beyond
    // the range and ends the reading, so 1503 never fills entry 3.
    suite::ApplyLanguageText("2000 \"x\"\n1502 \"two\"\n2501 \"stop\"\n1503 \"three\"\n", suite::TolpostLanguage, post2);
    EXPECT_EQ(post2[2], "two");
    EXPECT_EQ(post2[3], "");
}

TEST(LanguageFile, MissingFileLeavesTheTable) {
    suite::MessageTable t(0, 3);
    t.Set(1, "one");
    // False reports that the file could not be read; texts set before the call stay in use.
    EXPECT_FALSE(suite::ApplyLanguageFile("/nonexistent/Tolmara 2000.rc", suite::ToldrawLanguage, t));
    EXPECT_EQ(t[1], "one");
}

// One row of the version test: a rule, the library version given to it and the expected outcome.
// The message and icon are compared only where passes is false.
struct VersionCase {
    const char* program;
    suite::VersionRule rule;
    float library;
    bool passes;
    const char* message;
    MsgIcon icon;
};

TEST(CheckDllVersion, EachProgramsMinimum) {
    // The rows lie close to either side of a minimum: against 1.20 the version 1.20f passes and
    // 1.19f does not.
    const VersionCase cases[] = {
        {"Toldraw", suite::ToldrawVersion, 1.20f, true, "", MsgIcon::None},
        {"Toldraw", suite::ToldrawVersion, 1.19f, false, "DLL Update to 1.20 required\r\nGet this from the Web now?\r\n", MsgIcon::Information},
        {"Tolpost", suite::TolpostVersion, 1.16f, true, "", MsgIcon::None},
        {"Tolpost", suite::TolpostVersion, 1.15f, false, "DLL Update to 1.16 required", MsgIcon::Critical},
        {"Tolterm", suite::ToltermVersion, 1.156f, true, "", MsgIcon::None},  // rounds to 1.16
        {"Toledit", suite::ToleditVersion, 1.1f, false, "DLL Update to 1.16 required", MsgIcon::Critical},
        {"Tolshape", suite::TolshapeVersion, 1.17f, false, "DLL Update to 1.18 required", MsgIcon::Critical},
        {"Tolshape", suite::TolshapeVersion, 1.18f, true, "", MsgIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.library));
        ScriptedUiHost ui;
        // Only Toldraw's rule asks a question. No keeps that row at one message, as Yes with the
        // empty downloader passed below would add a second one.
        ui.answers.push_back(MsgAnswer::No);
        EXPECT_EQ(suite::CheckDllVersion(c.rule, c.library, ui, nullptr, "/opt/x/"), c.passes);
        if (c.passes) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(ui.messages[0].title, "Tolmara 2000");
            EXPECT_EQ(ui.messages[0].icon, c.icon);
        }
    }
    // Our own library passes every program's check.
    ScriptedUiHost ui;
    // Toldraw has the highest minimum of the rules, 1.20, so a library that passes here passes the
    // others as well.
    EXPECT_TRUE(suite::CheckDllVersion(suite::ToldrawVersion, fnlib::KFABOUT(0), ui, nullptr, ""));
}

TEST(CheckDllVersion, DownloadOfferEndsTheProgramWhateverTheAnswer) {
    int started = 0;
    ScriptedUiHost yes;
    yes.answers.push_back(MsgAnswer::Yes);
    // False although the helper started: the program has to end in either case. The counter shows
    // that the helper was started exactly once.
    EXPECT_FALSE(suite::CheckDllVersion(suite::ToldrawVersion, 1.19f, yes, [&] { ++started; return true; }, "/p/"));
    EXPECT_EQ(started, 1);
    ScriptedUiHost missing;
    missing.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(suite::CheckDllVersion(suite::ToldrawVersion, 1.19f, missing, [] { return false; }, "/p/"));
    // First the question, then the notice that the helper is missing, with the folder taken from
    // the last argument.
    ASSERT_EQ(missing.messages.size(), 2u);
    EXPECT_EQ(missing.messages[1].text, "Tolfetch.exe is missing from /p/  ");
}

TEST(Installation, SeededFromTheDistributionOnce) {
    TempFolder base, dist;
    dist.Write("Tolmara 2000.INI", "[Options]\r\n");
    // Only the name is formed here; the first call of EnsureInstallation has to create the folder.
    const std::string home = base.Path() + "home";
    qputenv("TOLMARA_HOME", QByteArray::fromStdString(home));
    qputenv("TOLMARA_DIST", QByteArray::fromStdString(dist.Path()));
    ASSERT_TRUE(suite::EnsureInstallation());
    EXPECT_EQ(suite::InstallationFolder(), home + "/");
    EXPECT_EQ(base.Read("home/Tolmara 2000.INI"), "[Options]\r\n");
    // The text is changed between the two calls, so a second copy from the distribution would
    // show.
    base.Write("home/Tolmara 2000.INI", "mine");
    ASSERT_TRUE(suite::EnsureInstallation());
    EXPECT_EQ(base.Read("home/Tolmara 2000.INI"), "mine");  // never overwritten
    qunsetenv("TOLMARA_HOME");
    qunsetenv("TOLMARA_DIST");
}

// A first start on a folder that is missing, empty, or holds part of an installation: every
// shipped file the folder lacks arrives, none that is there is replaced (whatever the case of
// its name), and the drawing and toolpath folders come with the settings file.
TEST(Installation, FilledFileByFileWithoutReplacing) {
    TempFolder dist;
    QDir().mkpath(QString::fromStdString(dist.Path() + "Posts"));
    dist.Write("Tolmara 2000.INI", "[Options]\r\n");
    dist.Write("Posts/ISO Burn.CFG", "post");
    dist.Write("ASCII.TBL", "table");
    qputenv("TOLMARA_DIST", QByteArray::fromStdString(dist.Path()));
    struct Case {
        const char* what;
        // A pair of empty strings makes the folder but no file in it, which is what sets the
        // "empty" case apart from "missing".
        std::vector<std::pair<std::string, std::string>> there;  // files before the start
        std::vector<std::pair<std::string, std::string>> after;
        // Whether the first-run folders are expected afterwards: true only in the cases that start
        // without a settings file of either edition.
        bool folders;
        std::string settingsInUse = "Tolmara 2000";
    } cases[] = {
        {"missing", {}, {{"Tolmara 2000.INI", "[Options]\r\n"}, {"Posts/ISO Burn.CFG", "post"}, {"ASCII.TBL", "table"}}, true},
        {"empty", {{"", ""}}, {{"Tolmara 2000.INI", "[Options]\r\n"}, {"Posts/ISO Burn.CFG", "post"}}, true},
        {"partial",
         {{"tolmara 2000.ini", "mine"}, {"posts/iso burn.cfg", "my post"}},
         {{"tolmara 2000.ini", "mine"}, {"posts/iso burn.cfg", "my post"}, {"ASCII.TBL", "table"}},
         false},
        // The USA edition's settings stay the ones in use: no plain-named file arrives to win.
        {"usa settings only",
         {{"tolmara 2000-usa.ini", "usa"}},
         {{"tolmara 2000-usa.ini", "usa"}, {"Posts/ISO Burn.CFG", "post"}, {"ASCII.TBL", "table"}},
         false,
         "Tolmara 2000-USA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder base;
        const std::string home = base.Path() + "home/";
        for (const auto& [name, bytes] : c.there) {
            // The added "x" serves as a file name when name is empty: the parent of "home/x" is
            // the home folder itself. For "posts/iso burn.cfg" the parent is home/posts, so the
            // folder is there before the file is written.
            QDir().mkpath(QFileInfo(QString::fromStdString(home + name + "x")).absolutePath());
            if (!name.empty()) base.Write("home/" + name, bytes);
        }
        qputenv("TOLMARA_HOME", QByteArray::fromStdString(home));
        std::string error;
        ASSERT_TRUE(suite::EnsureInstallation(&error));
        EXPECT_EQ(error, "");
        for (const auto& [name, bytes] : c.after) EXPECT_EQ(base.Read("home/" + name), bytes) << name;
        // One file counted over both spellings of the folder means that the shipped post was not
        // put beside the user's own one under a name in another case.
        EXPECT_EQ(QDir(QString::fromStdString(home + "Posts")).entryList(QDir::Files).size() +
                      QDir(QString::fromStdString(home + "posts")).entryList(QDir::Files).size(),
                  1);
        for (const std::string& folder : suite::FirstRunFolders())
            EXPECT_EQ(QFileInfo(QString::fromStdString(home + folder)).isDir(), c.folders) << folder;
        // Checks the filled folder through the real lookup, which tries the plain name first and
        // would show a plain file that had been added beside the USA one.
        EXPECT_EQ(suite::LocateSettingsFiles(home).EditionName, c.settingsInUse);
    }
    // The drawing and toolpath folders that the shipped settings name are among them.
    const std::vector<std::string> folders = suite::FirstRunFolders();
    // Reads the settings of the real distribution, not the small one made above, so a folder
    // changed there but not in FirstRunFolders() fails here.
    const suite::SuiteIni shipped(std::string(TOLMARA_DIST_DIR) + "/Tolmara 2000.INI");
    for (const char* key : {"GeometryDirectory", "ToolPathDirectory"}) {
        const std::string named = shipped.ReadIni("ToolPathBurn", key);
        EXPECT_FALSE(named.empty()) << key;
        EXPECT_NE(std::find(folders.begin(), folders.end(), named), folders.end()) << key << " " << named;
    }
    qunsetenv("TOLMARA_HOME");
    qunsetenv("TOLMARA_DIST");
}

// A program copied away from its distribution (or pointed at a wrong one) on a new or empty
// installation folder says so instead of running without settings, posts or tables; an
// installation that holds its files runs on as before.
TEST(Installation, ANewFolderWithoutItsDistributionIsAnError) {
    TempFolder base;
    // Only a name: the folder is never created, so TOLMARA_DIST points at nothing.
    const std::string missingDist = base.Path() + "no dist";
    qputenv("TOLMARA_DIST", QByteArray::fromStdString(missingDist));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> there;  // "" alone: an empty folder
        // Whether the start succeeds without a distribution. A folder that holds just a dot file
        // counts as new, like an empty one, and fails.
        bool usable;
    } cases[] = {
        {"missing", {}, false},
        {"empty", {{"", ""}}, false},
        {"shows nothing", {{".directory", ""}}, false},
        {"installed", {{"Tolmara 2000.INI", "mine"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = base.Path() + c.what + "/";
        for (const auto& [name, bytes] : c.there) {
            QDir().mkpath(QString::fromStdString(home));
            if (!name.empty()) base.Write(std::string(c.what) + "/" + name, bytes);
        }
        // Noted before the call, because a failed start may neither create a missing folder nor
        // remove one that was there.
        const bool existed = QFileInfo(QString::fromStdString(home)).isDir();
        qputenv("TOLMARA_HOME", QByteArray::fromStdString(home));
        std::string error;
        EXPECT_EQ(suite::EnsureInstallation(&error), c.usable);
        if (c.usable) {
            EXPECT_EQ(error, "");
        } else {
            // The parts a user needs are looked for one by one, the two folders and the variable
            // among them, so the wording around them is free to change.
            EXPECT_NE(error.find("distribution"), std::string::npos) << error;
            EXPECT_NE(error.find(missingDist), std::string::npos) << error;
            EXPECT_NE(error.find(home), std::string::npos) << error;
            EXPECT_NE(error.find("TOLMARA_DIST"), std::string::npos) << error;
        }
        EXPECT_EQ(QFileInfo(QString::fromStdString(home)).isDir(), existed) << "left as it was";
        for (const auto& [name, bytes] : c.there)
            if (!name.empty()) EXPECT_EQ(base.Read(std::string(c.what) + "/" + name), bytes);
    }
    qunsetenv("TOLMARA_HOME");
    qunsetenv("TOLMARA_DIST");
}

}  // namespace
