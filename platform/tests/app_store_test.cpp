/*
 * Tests a store of section and key values kept in a .conf file: its bytes must equal what
 * QSettings writes, failed writes must be kept for a later try, and writers sharing one file must
 * keep each other's keys. Each test makes its StoreFolder before its first AppStore, because that
 * object names the folder through an environment variable. The tests then check the result by
 * reading the file directly or through a newly built store, which has no memory of the earlier
 * writes.
 */
#include "platform/app_store.h"
#include "platform/atomic_file.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/write_fault.h"
#include "platform/text8.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::AppStore;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

namespace {

// Points every store of the test at a folder of its own.
class StoreFolder {
public:
    StoreFolder() { qputenv("TOLMARA_STORE_DIR", dir.Path().c_str()); }
    // The folder must be writable again before dir is destroyed after this body, or its files
    // could not be removed.
    ~StoreFolder() {
        ::chmod(dir.Path().c_str(), 0700);
        qunsetenv("TOLMARA_STORE_DIR");
        // The reporter is static, so without this the next test's stores would report to a
        // ScriptedUiHost that no longer exists.
        AppStore::ReportFailuresTo(nullptr);
    }
    TempFolder dir;
};

// The value is a std::string because one entry has a NUL in the middle, where a char pointer would
// end.
struct Entry {
    const char* section;
    const char* key;
    std::string value;  // Windows-1252 bytes
};

// The entries gather what an INI file must quote or escape: separators, outer blanks, a leading @,
// quotes, control characters, bytes above 127, and section and key names with blanks or %. The
// literal "\x01" "b" is split because b would otherwise be read as another hex digit.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"frmMain", "Top", "120"},
        {"frmMain", "Left", "-5"},
        {"Colours", "Background", "16777215"},
        {"Colours", "List", "a,b;c=d"},
        {"Dialog", "Padded", "  two blanks  "},
        {"Dialog", "At", "@not a type"},
        {"Dialog", "Quotes", "say \"x\" \\ back"},
        {"Dialog", "Controls", std::string("tab\there\r\nline\x01" "b")},
        {"Dialog", "Accents", "caf\xe9 \x80 \xff"},
        {"Dialog", "Empty", ""},
        {"Dialog", "Nul", std::string("x\0" "1", 3)},
        {"Two words", "Key with blanks", "v"},
        {"General", "InGeneral", "g"},
        {"%odd", "K%", "p"},
        {"zeta", "last", "z"},
    };
    return entries;
}

TEST(AppStore, WritesTheFileAsQSettingsDoesAndReadsItBack) {
    StoreFolder folder;
    {
        // The inner scope matters: QSettings writes pending values when it is destroyed, and the
        // file must be complete before it is compared.
        QSettings reference(QString::fromStdString(folder.dir.File("Reference.conf")), QSettings::IniFormat);
        for (const Entry& e : Entries())
            reference.setValue(platform::FromWindows1252(e.section) + "/" + platform::FromWindows1252(e.key),
                               platform::FromWindows1252(e.value));
    }
    {
        AppStore store("Ours");
        for (const Entry& e : Entries()) ASSERT_TRUE(store.Write(e.section, e.key, e.value)) << e.key;
    }
    EXPECT_EQ(folder.dir.Read("Ours.conf"), folder.dir.Read("Reference.conf"));

    // A file written before, by QSettings, reads the same.
    AppStore reference("Reference");
    for (const Entry& e : Entries()) EXPECT_EQ(reference.Read(e.section, e.key), e.value) << e.key;
    // The keys come back as Left, Top although Entries() sets Top first.
    EXPECT_EQ(reference.Keys("frmMain"), (std::vector<std::string>{"Left", "Top"}));
    EXPECT_EQ(reference.Read("frmMain", "Missing", "fallback"), "fallback");
}

TEST(AppStore, RemovedKeysLeaveTheFile) {
    StoreFolder folder;
    AppStore store("App");
    ASSERT_TRUE(store.Write("S", "a", "1"));
    ASSERT_TRUE(store.Write("S", "b", "2"));
    ASSERT_TRUE(store.Remove("S", "a"));
    EXPECT_EQ(folder.dir.Read("App.conf"), "[S]\nb=2\n");
    // A new store has to take its keys from the file, so this shows that the removal was stored
    // and not just remembered.
    EXPECT_EQ(AppStore("App").Keys("S"), std::vector<std::string>{"b"});
}

TEST(AppStore, AFailedWriteKeepsTheOldFileIsReportedOnceAndIsTriedAgain) {
    // The first write to fail would make a file of 25 bytes: 10 for the section line, 7 for Left=2
    // and 8 for Top=300, line ends included. Limits of 12 and 20 therefore stop it partway, and 0
    // stops it before the first byte.
    struct Case {
        const char* what;
        long long failAfter;  // -1: a read-only folder
        int error;
    } cases[] = {
        {"full disk at once", 0, ENOSPC},
        {"full disk midway", 12, ENOSPC},
        {"file-size limit", 20, EFBIG},
        {"read-only folder", -1, EACCES},
    };
    for (const Case& c : cases) {
        StoreFolder folder;
        ScriptedUiHost ui;
        AppStore::ReportFailuresTo(&ui);
        AppStore store("App");
        ASSERT_TRUE(store.Write("frmMain", "Top", "1"));
        ASSERT_TRUE(store.Write("frmMain", "Left", "2"));
        const std::string old = folder.dir.Read("App.conf");
        {
            // The fault ends with this block, so the write of Height further down can succeed.
            platform::testing::WriteFault fault(folder.dir.Path(), c.failAfter, c.error);
            EXPECT_FALSE(store.Write("frmMain", "Top", "300")) << c.what;
            EXPECT_FALSE(store.Write("frmMain", "Width", "640")) << c.what;
            EXPECT_EQ(store.LastError(), std::strerror(c.error)) << c.what;
        }
        EXPECT_EQ(folder.dir.Read("App.conf"), old) << c.what;
        // Two writes failed, Top and Width, but the user sees one message.
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_NE(ui.messages[0].text.find(std::strerror(c.error)), std::string::npos) << c.what;
        EXPECT_NE(ui.messages[0].text.find(store.FilePath()), std::string::npos) << c.what;
        // The session goes on with what the user chose, and the next write stores it all.
        EXPECT_EQ(store.Read("frmMain", "Top"), "300") << c.what;
        // This call passes Height alone, yet the file must also gain Top=300 and Width=640, which
        // were refused before.
        ASSERT_TRUE(store.Write("frmMain", "Height", "480")) << c.what;
        AppStore again("App");
        EXPECT_EQ(again.Read("frmMain", "Top"), "300") << c.what;
        EXPECT_EQ(again.Read("frmMain", "Width"), "640") << c.what;
        EXPECT_EQ(again.Read("frmMain", "Height"), "480") << c.what;
        EXPECT_EQ(again.Read("frmMain", "Left"), "2") << c.what;
    }
}

TEST(AppStore, TwoProgramsWritingAtOnceKeepEveryKey) {
    StoreFolder folder;
    constexpr int kKeys = 150;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        // The child leaves through _exit and never returns from the test body. Returning would run
        // its copy of the StoreFolder destructor and delete the folder while the other process
        // still writes there.
        if (children[p] == 0) {
            AppStore store("Shared");
            int failed = 0;
            // Values of one length, so that consecutive files differ in content only.
            for (int i = 0; i < kKeys; ++i)
                if (!store.Write("Writer" + std::to_string(p), "Key" + std::to_string(1000 + i), "v")) ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    // Both children must have ended before the keys are counted; a child exits with 1 if even one
    // of its writes returned false.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    AppStore store("Shared");
    // Each section must hold all 150 keys. A writer that replaced the file from an outdated copy
    // would drop keys of the other and lower its count.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(store.Keys("Writer" + std::to_string(p)).size(), size_t{kKeys}) << p;
}

TEST(AppStore, AnotherStoreOfTheSameFileIsTakenInOnSync) {
    StoreFolder folder;
    AppStore first("App"), second("App");
    ASSERT_TRUE(first.Write("S", "a", "1"));
    // The second store was built before "a" was written, so it must take in the file's present
    // content when it writes.
    ASSERT_TRUE(second.Write("S", "b", "2"));  // keeps "a"
    // The first store does not see "b" until Sync, although the file already holds it.
    EXPECT_EQ(first.Read("S", "b"), "");
    EXPECT_TRUE(first.Sync());
    EXPECT_EQ(first.Read("S", "b"), "2");
    EXPECT_EQ(AppStore("App").Keys("S"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
