// The chain folder of each running copy inside the shared work folder.
#include "draw/geometry/chains/chain_work_folder.h"

#include "platform/file_lookup.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/wait.h>
#include <unistd.h>

namespace draw {
namespace {

// A process id that has just ended: a child that exits at once, collected.
long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string HostOf(const std::string& folder, long pid) {
    // The host part as the claim wrote it: the folder's name less the prefix and the id.
    const std::string name = QDir(QString::fromStdString(folder)).dirName().toStdString();
    const std::string tail = "-" + std::to_string(pid);
    return name.substr(std::string("Chains-").size(), name.size() - std::string("Chains-").size() - tail.size());
}

TEST(ChainWorkFolder, ASecondCopyKeepsTheFirstOnesChainsAndClearsThoseOfEndedCopies) {
    platform::testing::TempFolder work;
    const long first = ::getpid(), second = ::getppid();
    const std::string mine = ClaimChainFolder(work.Path(), first);
    ASSERT_NE(mine, work.Path());
    ASSERT_TRUE(platform::FolderExists(mine));
    const std::string host = HostOf(mine, first);
    EXPECT_EQ(mine, work.Path() + ChainFolderName(host, first) + "/");
    platform::WriteFileAtomically(mine + "00001.CB$", "9,0,0,0,0,0\r\n");

    // Left by copies that ended, of this host and of another, and a folder of the user's.
    const long ended = EndedProcess();
    const std::string endedFolder = work.Path() + ChainFolderName(host, ended) + "/";
    const std::string otherHost = work.Path() + ChainFolderName(host + "x", ended) + "/";
    for (const std::string& f : {endedFolder, otherHost, work.Path() + "Chains-kept/"}) QDir().mkpath(QString::fromStdString(f));
    platform::WriteFileAtomically(endedFolder + "00001.CB$", "9,0,0,0,0,0\r\n");

    const std::string theirs = ClaimChainFolder(work.Path(), second);
    EXPECT_NE(theirs, mine);
    EXPECT_TRUE(platform::FileExists(mine + "00001.CB$"));
    EXPECT_FALSE(platform::FolderExists(endedFolder));
    EXPECT_TRUE(platform::FolderExists(otherHost));
    EXPECT_TRUE(platform::FolderExists(work.Path() + "Chains-kept/"));

    // A start with an id whose folder an ended copy left begins with no chains.
    EXPECT_EQ(ClaimChainFolder(work.Path(), first), mine);
    EXPECT_FALSE(platform::FileExists(mine + "00001.CB$"));

    ReleaseChainFolder(work.Path(), theirs);
    EXPECT_FALSE(platform::FolderExists(theirs));
    EXPECT_TRUE(platform::FolderExists(mine));
}

TEST(ChainWorkFolder, AWorkFolderWithoutRoomForAFolderKeepsItsChainsInItself) {
    platform::testing::TempFolder root;
    const std::string work = root.Path() + "missing/";
    EXPECT_EQ(ClaimChainFolder(work, ::getpid()), work);
    // Releasing it leaves the work folder alone.
    QDir().mkpath(QString::fromStdString(work));
    ReleaseChainFolder(work, work);
    EXPECT_TRUE(platform::FolderExists(work));
}

}  // namespace
}  // namespace draw
