#pragma once
// Drawings built in tests and the comparisons of element tables.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace draw::testing {

inline std::string DataFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

inline std::string ReadData(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(DataFile(name), bytes)) << name;
    return bytes;
}

// Appends one element as the adding routines would.
inline void Put(Drawing& d, int16_t type, int16_t layer, int16_t colour, int16_t group, std::initializer_list<double> v,
                const std::string& text = "") {
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = type;
    e.Layer = layer;
    e.Colour = colour;
    e.Group = group;
    int i = 1;
    for (double x : v) e.V[static_cast<size_t>(i++)] = x;
    e.Text = text;
    ++d.LastElementIndex;
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
}

// The records of slots 11..LastElementIndex, as one text per slot so a difference shows.
inline std::vector<std::string> TableText(const Drawing& d) {
    std::vector<std::string> out;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
        const ElementRecord& r = d.Elements[j];
        std::string s = "type " + std::to_string(r.Type()) + " layer " + std::to_string(r.Layer()) + " colour " +
                        std::to_string(r.Colour) + " group " + std::to_string(r.Group) + " v";
        for (int i = 1; i <= 6; ++i) s += " " + std::to_string(r.V[static_cast<size_t>(i)]);
        s += " extra " + ExtraText(r.Extra);
        out.push_back(s);
    }
    return out;
}

// A fresh drawing wired to a scripted host.
struct FileTest : ::testing::Test {
    Drawing d;
    DrawingFiles f;
    platform::testing::ScriptedUiHost ui;
    platform::testing::TempFolder tmp;
    FileTest() { d.Ui = &ui; }
};

}  // namespace draw::testing
