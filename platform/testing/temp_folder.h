#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <QTemporaryDir>
#include <string>

namespace platform::testing {

class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(true); }
    // The folder with a trailing "/".
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    QTemporaryDir dir_;
};

// The bytes of a test's data file; a file that cannot be read fails the test.
std::string ReadTestData(const std::string& path);

}  // namespace platform::testing
