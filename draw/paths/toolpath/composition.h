#pragma once
// The toolpath composition of a chain and the acceptance of an operation: records written
// into the line file of the run, drawn as they go, and, after the last chain, copied into
// the job's toolpath file once the user accepts it.
#include "draw/paths/machining.h"

#include <string>

namespace draw {

// Resets the tool memory and the running counters (once per program run).
void StartComposeSession(Machining& m);
// Creates the empty line file of a run (WorkFolder + LineFileName); false when it could not.
bool OpenLineFile(Machining& m);
void CloseLineFile(Machining& m);
// The chain in m.Buffer; path is CurrentToolpath.
void ComposeToolpath(Machining& m, const std::string& path);
void WriteToolpathRecord(Machining& m, const std::string& code, const std::string& data);

}  // namespace draw
