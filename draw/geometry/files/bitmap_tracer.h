#pragma once
// The bitmap tracer: a Windows bitmap turned into outline geometry, written as a geometry
// file. Dark pixels are the shape; one pixel is one drawing unit, y upwards.
#include <cstdint>
#include <string>
#include <vector>

namespace draw {

struct BitMask {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Dark;  // row 0 is the bottom row
    bool At(int x, int y) const { return Dark[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] != 0; }
};

// Uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel. false with a reason for anything
// else, for a truncated file and for a picture too large to trace.
bool ReadBitmap(const std::string& bytes, BitMask& mask, std::string& error);

// Whether tracing is built in (the tracing library was found at build time).
bool TracerAvailable();

// Traces the bitmap at bitmapPath and writes the outline as LINE records to outputPath.
bool TraceBitmapFile(const std::string& bitmapPath, const std::string& outputPath, std::string& error);

}  // namespace draw
