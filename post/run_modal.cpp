// Modal code groups: the code each step sets, and writing a code only when it changed.
#include "platform/number_format.h"
#include "post/post_run.h"
#include "platform/pi.h"

#include <cmath>
#include <string>

namespace post {

namespace {
// A modal code takes the place of another nearly every move, and is most often as long as
// the code it replaces: its few characters are copied in place then, without the string's
// general assignment.
inline void CopyCode(std::string& to, const std::string& from) {
    const size_t size = from.size();
    if (size != to.size() || size > 16) {
        to = from;
        return;
    }
    char* out = to.data();
    const char* in = from.data();
    for (size_t i = 0; i < size; ++i) out[i] = in[i];
}

// Whether two codes are the same, compared a character at a time: they are a few long.
inline bool SameCode(const std::string& a, const std::string& b) {
    const size_t size = a.size();
    if (size != b.size()) return false;
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

// Writes column 2, the code wanted now, when it differs from column 1, the earlier one. Copying it
// to column 1 afterwards makes a repeated call write nothing unless a code is forced.
void PostRun::ModalCodeOutput(int row) {
    auto& group = ModalCodeTable[row];
    if (SameCode(group[1], group[2]) && ForcedCodePos == 0) return;
    PutInFrontOrWrite(group[2]);
    CopyCode(group[1], group[2]);
    // ForcedCodePos counts from 1, with 0 for none: position 3 erases the character at index 2,
    // which uses up the forcing.
    if (ForcedCodePos != 0) ForceCodes.erase(static_cast<size_t>(ForcedCodePos - 1), 1);
}

// Shifts the old code to column 1 before picking the new one, so ModalCodeOutput can tell a
// change. After two feed moves both columns hold FeedCode. An unlisted record code reports an
// error and keeps the old code.
void PostRun::SetMotionCode() {
    auto& group = ModalCodeTable[1];
    CopyCode(group[1], group[2]);
    switch (RecordCode) {
    case 0: CopyCode(group[2], RapidCode); break;
    case 1: case 9: CopyCode(group[2], FeedCode); break;
    case 2: CopyCode(group[2], ArcCwCode); break;
    case 3: CopyCode(group[2], ArcCcwCode); break;
    case 6: case 7: case 8: CopyCode(group[2], WireCode); break;
    case 12: CopyCode(group[2], HomeCode); break;
    case 91:
        if (EndOfToolpath) {
            HomeDone = 1;
            RecordCode = 12;
        }
        break;
    default: ReportPostError(116);
    }
}

void PostRun::SetSpindleCode() {
    auto& group = ModalCodeTable[2];
    CopyCode(group[1], group[2]);
    SpindleOnFlag = ModalFlag;
    group[2] = RecordValues[1] < 0 ? SpindleCcwCode : SpindleCwCode;
}

void PostRun::SelectGear() {
    double speed = std::fabs(RecordValues[10]);
    if (StartMachineType == -1) {
        // Slot 5 is used as a radius, and its circumference divides the speed. With speed 100, a
        // setting of 12 and radius 1, GearSpeed is 1200 / 6.283, about 191.
        double c = RecordValues[5] * 2 * platform::StatedPi;
        if (c == 0) c = 0.0000001;
        GearSpeed = std::fabs(speed * platform::Val(m.PostSettings[12]) / c);
    } else {
        GearSpeed = speed;
    }
    if (GearSpeed > MaxSpindleSpeed) GearSpeed = MaxSpindleSpeed;
    auto& group = ModalCodeTable[7];
    CopyCode(group[1], group[2]);
    // A speed still inside the current range keeps its gear, even where an overlapping earlier row
    // would match. GearHigh is a float, so the speed is narrowed too: 1000.1 shrinks slightly as a
    // float, and an unnarrowed 1000.1 would exceed its own limit.
    if (static_cast<float>(GearSpeed) <= GearHigh && GearSpeed >= GearLow) return;
    for (int g = 1; g <= 7; ++g) {
        if (m.GearRanges[g][1] <= GearSpeed && GearSpeed <= m.GearRanges[g][2]) {
            group[2] = m.GearCodes[g];
            GearLow = m.GearRanges[g][1];
            GearHigh = static_cast<float>(m.GearRanges[g][2]);
            return;
        }
    }
    ReportPostError(139);
}

void PostRun::SetPlaneCode() {
    auto& group = ModalCodeTable[3];
    CopyCode(group[1], group[2]);
    // Off the lathe ArcPlane is cleared once its code is chosen, so later steps of the same arc
    // see 0. Whatever needs the real plane, such as SetArcAxes, has to run before this.
    if (LatheMode != 1.0) {
        if (ArcPlane == 0) CopyCode(group[2], PlaneXyCode);
        else if (ArcPlane == 1) CopyCode(group[2], PlaneYzCode);
        else if (ArcPlane == 2) CopyCode(group[2], PlaneZxCode);
        ArcPlane = 0;
        return;
    }
    if (ArcPlane == 2) CopyCode(group[2], PlaneZxCode);
    else ReportPostError(116);
}

void PostRun::SetCoolantCode() {
    auto& group = ModalCodeTable[5];
    CopyCode(group[1], group[2]);
    if (RecordValues[4] == 0) {
        group[2] = CoolantOffCode;
        CoolantOnFlag = 0;
    } else if (RecordValues[4] == 1) {
        group[2] = CoolantOnCode;
        CoolantOnFlag = ModalFlag;
    } else {
        ReportPostError(116);
    }
}

void PostRun::ApplyCompensation() {
    auto& group = ModalCodeTable[4];
    Template = m.StandardFunctions[10];
    // 140 drops compensation silently: CompValue becomes 0, and the test for 0 below returns
    // before a template is expanded.
    if (CompValue == 140) {
        CompValue = 0;
        ActiveComp = 0;
    }
    // CompActive lets a side through once: the first 41 or 42 sets it and goes on, and later
    // values over 40 stop here until 40 clears it.
    if (CompValue > 40 && CompActive == 1) return;
    if (CompValue > 40 && CompActive == 0) CompActive = 1;
    if (CompValue == 40 && CompActive == 1) {
        ActiveComp = 0;
        CopyCode(group[1], group[2]);
        group[2] = CompOffCode;
        Template = m.StandardFunctions[10];
        ExpandTemplate();
        CompActive = 0;
        return;
    }
    if (CompValue == 0) return;
    if (CompState == 140) return;
    if (CompValue == 41 || CompValue == 42) {
        ActiveComp = CompValue;
        CopyCode(group[1], group[2]);
        group[2] = CompValue == 41 ? CompLeftCode : CompRightCode;
        Template = m.StandardFunctions[10];
        ExpandTemplate();
        return;
    }
    if (CompValue == 40) return;
    ReportPostError(116);
}

// Sets column 2 without shifting column 1, which leaves the difference for ModalCodeOutput to
// find. The end states, 140 and 40, match no branch, so a repeated call changes nothing.
void PostRun::CompensationUpdate() {
    auto& group = ModalCodeTable[4];
    if (CompState == 41) {
        LastComp = 41;
        CompState = 140;
        group[2] = CompLeftCode;
    } else if (CompState == 42) {
        LastComp = 42;
        CompState = 140;
        group[2] = CompRightCode;
    } else if (CompState == 0) {
        LastComp = 40;
        CompState = 40;
        group[2] = CompOffCode;
    }
}

}  // namespace post
