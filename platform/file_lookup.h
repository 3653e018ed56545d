#pragma once
// The suite's file layer in one include: finding a file whatever the case of its name
// (path_lookup.h) and replacing it only once the new content is complete (atomic_file.h).
// The atomic writer finds its target through the lookup, so the lookup lies below it.
#include "platform/atomic_file.h"
#include "platform/path_lookup.h"
