#pragma once
// The post run: one call turns one toolpath file into one NC program with the loaded post,
// talking to the user only through the run host. The toolpath is streamed record by record.
#include "post/post_state.h"

#include <string>

namespace post {

// Runs the post in state.Post over the toolpath; fills state.OutputPath, OutputName,
// LastOutputPath, OutputByteCount and state.LastRun, and returns the outcome.
RunOutcome RunPost(TolpostState& state, const std::string& toolpathPath, RunHost& host);

// The extension of the programs the loaded post writes ("nc"): its output setting, unless
// the suite settings give this post one of its own; empty when it names none.
std::string WrittenExtension(const TolpostState& state);

}  // namespace post
