#pragma once
// The property sheet "Communication Settings" as a model of its controls: the window draws
// these fields and hands the user's clicks to the methods, so the sheet's rules (the settings
// string taken apart, Fix Text and Asc-Eia excluding each other, OK and the profile list)
// run and are tested without widgets.
#include <string>
#include <vector>

namespace tolcom {

class Tolcom;

// The sheet's own choices, set by the clicks of its options and boxes.
struct PendingProperties {
    int flow = 0;
    bool Echo = false, Nulls = false, Decimal = false, Hex = false, Discard = false, AscEia = false;
};

class PropertySheet {
public:
    explicit PropertySheet(Tolcom& terminal) : t_(terminal) {}

    // The window's load: the profile list, then the running values.
    void Load();
    void LoadPropertySettings();

    // The controls' clicks.
    void ClickEcho(int index);
    void ClickFlow(int index);
    void ClickNulls(int index);
    void ClickAscEia(int index);
    void ClickDiscard(bool ticked);
    void ClickDecimal(bool ticked);
    void ClickHex(bool ticked);
    // A name chosen from the profile list: applied to the terminal at once.
    void LoadProfileIntoSheet();
    // OK: true when the sheet closes; after a failure it stays open.
    bool SaveProperties();

    // Controls. Lists hold their entries; a list's selection is its text.
    std::vector<std::string> portList, speedList, dataBitsList, parityList, stopBitsList;
    int portIndex = 0;  // cboPort: the entry at k stands for port k + 1
    std::vector<std::string> profileList;  // cboControl
    std::string profileText;
    std::string speed, dataBits, parity, stopBits;
    std::string maxBuffer;  // txtMaxBuffer as typed
    int echo = 0, flow = 0, nulls = 0, ascEia = 0;
    bool discard = false, decimal = false, hex = false, binary = false;
    bool nullsFrameEnabled = true, ascEiaFrameEnabled = true;
    PendingProperties pending;

    static constexpr int PortEntries = 24;

private:
    void FillLists();
    static void Select(const std::vector<std::string>& list, std::string& text, const std::string& value);
    Tolcom& t_;
};

}  // namespace tolcom
