/*
 * Hands out one shared default host and metrics, built on first use.
 */
#include "draw/geometry/drawing_host.h"

namespace draw {

DrawingHost& SilentDrawingHost() {
    static DrawingHost host;
    return host;
}

TextMetrics& NoTextMetrics() {
    static TextMetrics metrics;
    return metrics;
}

}  // namespace draw
