/*
 * Turns the bytes of an uncompressed Windows bitmap into a mask of dark and light pixels, has the
 * potrace library find the outlines and writes them as LINE records. ReadBitmap checks the sizes
 * in the header against the byte count before it indexes pixels, and it needs no library.
 * TraceBitmapFile runs it first, repacks the mask into potrace's words and flattens the returned
 * curves. Rows count from the bottom throughout, so the outline has y upwards. Without
 * TOLMARA_HAVE_POTRACE, tracing only reports that the tracer is not available.
 */
#include "draw/geometry/files/bitmap_tracer.h"

#include "draw/geometry/files/geometry_records.h"
#include "platform/file_lookup.h"

#include <cstring>

#ifdef TOLMARA_HAVE_POTRACE
#include <potracelib.h>
#endif

namespace draw {

namespace {

// A picture beyond this is refused rather than traced for minutes.
constexpr int64_t MaximumPixels = 40'000'000;
// Segments per curved piece of an outline.
constexpr int CurveSteps = 8;

// Joins the bytes low byte first, whatever the machine's own order. Each passes through uint8_t
// because a plain char may be negative and would spread sign bits upwards. The caller must make
// sure that at + 3 lies inside b.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The weights add up to 1000, so the limit is a brightness of 128: grey 127 gives 127000 and is
// dark, grey 128 gives 128000 and is light.
bool DarkColour(uint8_t blue, uint8_t green, uint8_t red) { return 299 * red + 587 * green + 114 * blue < 128000; }

}  // namespace

bool ReadBitmap(const std::string& b, BitMask& mask, std::string& error) {
    // The 14-byte file header and the smallest accepted info header, 40 bytes, together hold every
    // field read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        error = "not a bitmap";
        return false;
    }
    const uint32_t dataOffset = U32(b, 10), headerSize = U32(b, 14);
    if (headerSize < 40 || 14 + static_cast<uint64_t>(headerSize) > b.size()) {
        error = "unsupported bitmap header";
        return false;
    }
    const int32_t width = static_cast<int32_t>(U32(b, 18)), rawHeight = static_cast<int32_t>(U32(b, 22));
    const uint16_t bits = U16(b, 28);
    const uint32_t compression = U32(b, 30);
    uint32_t colours = U32(b, 46);
    const bool topDown = rawHeight < 0;
    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > MaximumPixels) {
        error = "bitmap size out of range";
        return false;
    }
    if (!(compression == 0 || (compression == 3 && bits == 32)) ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) {
        error = "only uncompressed bitmaps can be traced";
        return false;
    }
    std::vector<bool> paletteDark;
    if (bits <= 8) {
        // Zero means a full palette, and a larger count is cut back to it: 4 bits allow 16
        // entries.
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        const uint64_t palette = 14 + static_cast<uint64_t>(headerSize);
        if (palette + 4ull * colours > b.size()) {
            error = "truncated bitmap";
            return false;
        }
        for (uint32_t i = 0; i < colours; ++i) {
            const size_t at = static_cast<size_t>(palette + 4ull * i);
            paletteDark.push_back(DarkColour(static_cast<uint8_t>(b[at]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at + 2])));
        }
    }
    // Rows are padded to 4-byte units: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3 units,
    // 12 bytes.
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    if (dataOffset + rowBytes * static_cast<uint64_t>(height) > b.size()) {
        error = "truncated bitmap";
        return false;
    }
    mask.Width = width;
    mask.Height = static_cast<int>(height);
    mask.Dark.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int64_t row = 0; row < height; ++row) {
        const size_t start = static_cast<size_t>(dataOffset + rowBytes * static_cast<uint64_t>(row));
        const int64_t y = topDown ? height - 1 - row : row;
        for (int32_t x = 0; x < width; ++x) {
            bool dark;
            if (bits >= 24) {
                const size_t at = start + static_cast<size_t>(x) * (bits / 8);
                dark = DarkColour(static_cast<uint8_t>(b[at]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at + 2]));
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                const uint8_t byte = static_cast<uint8_t>(b[start + bit / 8]);
                // The leftmost pixel sits in the highest bits. With 4 bits per pixel, x = 0 shifts
                // by 4 and x = 1 by 0. An index past the palette counts as light.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                dark = index < paletteDark.size() && paletteDark[index];
            }
            mask.Dark[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = dark ? 1 : 0;
        }
    }
    return true;
}

#ifdef TOLMARA_HAVE_POTRACE

bool TracerAvailable() { return true; }

bool TraceBitmapFile(const std::string& bitmapPath, const std::string& outputPath, std::string& error) {
    std::string bytes;
    if (!platform::ReadFileBytes(bitmapPath, bytes)) {
        error = "file not found";
        return false;
    }
    BitMask mask;
    if (!ReadBitmap(bytes, mask, error)) return false;
    const int wordBits = static_cast<int>(8 * sizeof(potrace_word));
    potrace_bitmap_t bm;
    bm.w = mask.Width;
    bm.h = mask.Height;
    // Rounded up to whole words: with 64-bit words, 65 pixels need 2. Pixel 64 then becomes the
    // top bit of word 1, since potrace keeps the leftmost pixel in the most significant bit.
    bm.dy = (mask.Width + wordBits - 1) / wordBits;
    std::vector<potrace_word> words(static_cast<size_t>(bm.dy) * static_cast<size_t>(bm.h), 0);
    bm.map = words.data();
    for (int y = 0; y < bm.h; ++y)
        for (int x = 0; x < bm.w; ++x)
            if (mask.At(x, y))
                words[static_cast<size_t>(y) * static_cast<size_t>(bm.dy) + static_cast<size_t>(x / wordBits)] |=
                    potrace_word{1} << (wordBits - 1 - x % wordBits);
    potrace_param_t* param = potrace_param_default();
    if (!param) {
        error = "tracer not available";
        return false;
    }
    potrace_state_t* state = potrace_trace(param, &bm);
    potrace_param_free(param);
    // A failed trace can still return a state, which has to be freed here as well.
    if (!state || state->status != POTRACE_STATUS_OK) {
        if (state) potrace_state_free(state);
        error = "tracing failed";
        return false;
    }
    std::string out;
    auto line = [&out](double x1, double y1, double x2, double y2) {
        if (x1 == x2 && y1 == y2) return;
        out += "LINE    " + GeoNumber(x1) + ", " + GeoNumber(y1) + ",  0, " + GeoNumber(x2) + ", " + GeoNumber(y2) +
               ",  0, 7, 0, 1,  0\r\n";
    };
    for (potrace_path_t* p = state->plist; p; p = p->next) {
        const potrace_curve_t& c = p->curve;
        if (c.n <= 0) continue;
        // Each curve is closed, so the end point of its last segment is the start of its first.
        potrace_dpoint_t at = c.c[c.n - 1][2];
        for (int i = 0; i < c.n; ++i) {
            const potrace_dpoint_t* s = c.c[i];
            // A corner is two straight lines through the vertex s[1]; s[0] carries nothing for
            // this tag.
            if (c.tag[i] == POTRACE_CORNER) {
                line(at.x, at.y, s[1].x, s[1].y);
                line(s[1].x, s[1].y, s[2].x, s[2].y);
            } else {
                double px = at.x, py = at.y;
                for (int k = 1; k <= CurveSteps; ++k) {
                    // Cubic Bezier from at to s[2] with control points s[0] and s[1]. The last
                    // step has t = 1 and u = 0, which gives s[2] itself, so the next segment joins
                    // without a gap.
                    const double t = static_cast<double>(k) / CurveSteps, u = 1 - t;
                    const double x = u * u * u * at.x + 3 * u * u * t * s[0].x + 3 * u * t * t * s[1].x + t * t * t * s[2].x;
                    const double y = u * u * u * at.y + 3 * u * u * t * s[0].y + 3 * u * t * t * s[1].y + t * t * t * s[2].y;
                    line(px, py, x, y);
                    px = x;
                    py = y;
                }
            }
            at = s[2];
        }
    }
    potrace_state_free(state);
    if (!platform::WriteFileAtomically(outputPath, out, &error)) return false;
    return true;
}

#else

bool TracerAvailable() { return false; }

bool TraceBitmapFile(const std::string&, const std::string&, std::string& error) {
    error = "tracer not available";
    return false;
}

#endif

}  // namespace draw
