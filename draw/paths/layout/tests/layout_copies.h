#pragma once
// A written layout read back copy by copy: the box round the moves of each copy of each
// section, in the order they were written. Test support, apart from the layout's own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace draw::testing {

struct CopyBox {
    double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
    bool Overlaps(const CopyBox& o) const { return MinX < o.MaxX && o.MinX < MaxX && MinY < o.MaxY && o.MinY < MaxY; }
};

// boxes[s][k]: copy k of section s. A grid record "62" starts a section and its first copy,
// a copy-start record "61" the next copy; rapids and feeds ("0", "1": X and Y are their
// second and third values) widen the box of the copy they belong to.
inline std::vector<std::vector<CopyBox>> CopyBoxes(const std::string& toolpath) {
    std::vector<std::string> lines;
    std::istringstream in(toolpath);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::vector<CopyBox>> boxes;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        if (code == "62") boxes.emplace_back(1);
        if (code == "61" && !boxes.empty()) boxes.back().emplace_back();
        if ((code != "0" && code != "1") || boxes.empty()) continue;
        std::istringstream data(lines[i + 1]);
        double compensation = 0, x = 0, y = 0;
        data >> compensation >> x >> y;
        CopyBox& b = boxes.back().back();
        b.MinX = std::min(b.MinX, x), b.MaxX = std::max(b.MaxX, x);
        b.MinY = std::min(b.MinY, y), b.MaxY = std::max(b.MaxY, y);
    }
    return boxes;
}

// The copies of a part drawn as an inner operation (section 0) inside an outer one (the last
// section): each copy's inner box sits at (innerX, innerY) from its outer box's corner, as in
// the part, and no two outer boxes overlap.
inline ::testing::AssertionResult CopiesKeepTheirShapeApart(const std::vector<std::vector<CopyBox>>& boxes,
                                                           double innerX, double innerY, double tolerance) {
    if (boxes.size() < 2 || boxes.front().size() != boxes.back().size())
        return ::testing::AssertionFailure() << "expected an inner and an outer section of as many copies";
    const std::vector<CopyBox>& inner = boxes.front();
    const std::vector<CopyBox>& outer = boxes.back();
    for (size_t k = 0; k < outer.size(); ++k) {
        const double dx = inner[k].MinX - outer[k].MinX, dy = inner[k].MinY - outer[k].MinY;
        if (std::abs(dx - innerX) > tolerance || std::abs(dy - innerY) > tolerance)
            return ::testing::AssertionFailure() << "copy " << k << ": the inner operation lies at " << dx << ", " << dy;
        for (size_t j = 0; j < k; ++j) {
            if (outer[k].Overlaps(outer[j]))
                return ::testing::AssertionFailure() << "copies " << j << " and " << k << " overlap at " << outer[k].MinX
                                                     << ", " << outer[k].MinY;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace draw::testing
