/*
 * Builds the message table on the first call of Messages and looks texts up in it by number or by
 * ToldrawText value.
 */
#include "draw/geometry/toldraw_messages.h"

namespace draw {

namespace {
// The notice line of entry 0.
constexpr const char* kNotice = "Toldraw: 2-D drawing and cutting paths";
}

void LoadMessageTable(suite::MessageTable& table) {
    size_t count = 0;
    const suite::BuiltInText* texts = ToldrawBuiltInTexts(count);
    table.Load(texts, count);
    // Set after Load, so the notice stands in entry 0 whatever the built-in texts hold for it.
    table.Set(0, kNotice);
}

suite::MessageTable& Messages() {
    static suite::MessageTable table = [] {
        suite::MessageTable t(0, ToldrawLastMessage);
        LoadMessageTable(t);
        return t;
    }();
    return table;
}

const std::string& Msg(int n) { return Messages()[n]; }
const std::string& Msg(ToldrawText id) { return Msg(static_cast<int>(id)); }

}  // namespace draw
