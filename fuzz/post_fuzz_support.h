#pragma once
// A silent user for the post fuzz targets: every question is answered No, every prompt
// with an empty text, and the NC file goes into a scratch folder.
#include "edit/tools/post_config_codec.h"
#include "fuzz_scratch.h"
#include "post/batch_ui_host.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "post/post_state.h"

#include <QFile>

#include <cstdio>
#include <string>

namespace post::fuzzing {

using SilentUi = BatchUiHost;

using ::fuzz_scratch::ScratchFolder;
using ::fuzz_scratch::WriteBytes;

inline void Prepare(TolpostState& state, SilentUi& ui) {
    state.ProgramFolder = ScratchFolder();
    state.TempFolder = ScratchFolder();
    state.AllowDisplay = 0;
    ui.output = ScratchFolder() + "out.nc";
    std::remove(ui.output.c_str());  // else the overwrite question, answered No, ends the run
}

// The shipped ISO burning post as plain text; empty when it cannot be read.
inline std::string ShippedPlainPost() {
    QFile f(QStringLiteral(TOLMARA_FUZZ_DIST "/Posts/ISO Burn.CFG"));
    std::string plain;
    if (f.open(QIODevice::ReadOnly)) edit_tools::UnscramblePost(f.readAll().toStdString(), plain);
    return plain;
}

// Stores a plain post definition at path in the form the loader reads; false when it cannot.
inline bool StorePost(const std::string& plain, const std::string& path) {
    std::string stored;
    if (!edit_tools::ScramblePost(plain, stored)) return false;
    WriteBytes(path, reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    return true;
}

// A small toolpath (a move, a cut, an arc, a cycle and the end) in the scratch folder; its path.
inline std::string WriteSmallToolpath() {
    const std::string path = ScratchFolder() + "fuzz.pst";
    const char text[] = "15\r\nA\r\n10\r\n1 0 0 1 0 0 0 1000 100 0 0 0 0 0 0 0 0 0\r\n0\r\n0 10 0 0 0\r\n1\r\n41 20 0 0 100\r\n"
                        "3\r\n0 0 20 20 20 10 0 0\r\n81\r\n0 5 5 0 5 100 0 3 0 0 0 2\r\n91\r\n2\r\n"
                        "12\r\n1 0 0 1 0 0 0 1000 100 0 0 0 0 0 0 0 0 0 2.153\r\n";
    WriteBytes(path, reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
    return path;
}

// Loads the post at postPath and posts the toolpath with it, as a silent user would.
inline void PostToolpath(const std::string& postPath, const std::string& toolpath) {
    SilentUi ui;
    RunHost host(ui);
    TolpostState state;
    Prepare(state, ui);
    LoadPostFile(state, postPath, host);
    state.PostProcessorUsed = postPath;
    state.ToolFileUsed = toolpath;
    RunPost(state, toolpath, host);
}

}  // namespace post::fuzzing
