#pragma once
// A silent user for the post fuzz targets: every question is answered No, every prompt
// with an empty text, and the NC file goes into a scratch folder.
#include "fuzz_scratch.h"
#include "post/batch_ui_host.h"
#include "post/post_state.h"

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

}  // namespace post::fuzzing
