/*
 * Hands a broken invariant to one process-wide handler, kept in an atomic pointer that another
 * thread may swap meanwhile and never null, since asking for null installs the standard error
 * writer.
 */
#include "platform/invariant.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

void WriteToStandardError(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, message, condition);
}

std::atomic<InvariantHandler> handler{WriteToStandardError};

}  // namespace

void InvariantBroken(const char* condition, const char* message, const char* file, int line) {
    handler.load()(condition, message, file, line);
}

InvariantHandler SetInvariantHandler(InvariantHandler h) { return handler.exchange(h ? h : WriteToStandardError); }

}  // namespace platform
