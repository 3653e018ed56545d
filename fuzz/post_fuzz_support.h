#pragma once
// A silent user for the post fuzz targets: every question is answered No, every prompt
// with an empty text, and the NC file goes into a scratch folder.
#include "post/batch_ui_host.h"
#include "post/post_state.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace post::fuzzing {


using SilentUi = BatchUiHost;

inline const std::string& ScratchFolder() {
    static QTemporaryDir dir;
    static const std::string path = dir.path().toStdString() + "/";
    return path;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Prepare(TolpostState& state, SilentUi& ui) {
    state.ProgramFolder = ScratchFolder();
    state.TempFolder = ScratchFolder();
    state.AllowDisplay = 0;
    ui.output = ScratchFolder() + "out.nc";
    std::remove(ui.output.c_str());  // else the overwrite question, answered No, ends the run
}

}  // namespace post::fuzzing
