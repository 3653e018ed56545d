// Straight moves, arcs and their quadrant blocks, distance and time, tool changes.
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "post/post_run.h"
#include "platform/pi.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace post {

namespace {
constexpr double kPi = platform::StatedPi;
constexpr double kTwoPi = 2 * kPi;
constexpr double kNearZero = 0.0000001;  // stands in for a zero divisor or vector component
// An arc turns at most a little over a whole circle: six blocks at most.
constexpr int kMaxArcBlocks = 8;
// Equal values round alike: most positions a move compares have not changed.
bool Equal(double a, double b, int places) { return a == b || RoundPlaces(a, places) == RoundPlaces(b, places); }
}  // namespace

// ---- distance and time ------------------------------------------------------------------

double PostRun::MoveLength() {
    // The threshold is held against the squared length: with ArcRoundFactor 0.0001, a move shorter
    // than 0.01 counts as zero length.
    double dx = NewX - PrevX, dy = NewY - PrevY, dz = NewZ - PrevZ;
    double s = dx * dx + dy * dy + dz * dz;
    return s >= ArcRoundFactor ? std::sqrt(s) : 0;
}

void PostRun::AccumulateMove() {
    Var(t, 1) = Var(t, 2);
    double length = MoveLength();
    // A zero feed cannot be divided by; it becomes RapidRate, and the move is then booked as rapid
    // distance below.
    if (TimeFeed == 0) TimeFeed = RapidRate;
    MoveTime = length / TimeFeed;
    if (TimeFeed != RapidRate) {
        FeedDistance += length;
        Var(y, 2) = FeedDistance;
    } else {
        RapidDistance += length;
        if (!CountBytes) Var(x, 2) = RapidDistance;
    }
    TotalTime += MoveTime + MacroTime;
    Var(t, 2) = TotalTime;
}

void PostRun::AccumulateArc() {
    Var(t, 1) = Var(t, 2);
    ArcTime = std::fabs(ArcLength) / TimeFeed;
    FeedDistance += std::fabs(ArcLength);
    Var(y, 2) = FeedDistance;
    TotalTime += ArcTime + MacroTime;
    Var(t, 2) = TotalTime;
}

void PostRun::SetFeed() {
    FeedPending = 0;
    NewFeed = std::fabs(NewFeed);
    if (NewFeed != PendingFeed) {
        PendingFeed = NewFeed;
        FeedPending = 1;
        LastFeed = NewFeed;
    }
}

// ---- linear moves -----------------------------------------------------------------------

// A positive feed of a move record becomes the feed in force and is written at the next F;
// a lathe takes it per revolution at once.
void PostRun::TakeMoveFeed(double feed, bool setLetter) {
    if (feed <= 0) return;
    PendingFeed = feed;
    if (setLetter && Var(F, 2) != PendingFeed) {
        Var(F, 1) = Var(F, 2);
        Var(F, 2) = PendingFeed;
    }
    FeedPending = 1;
    LastFeed = PendingFeed;
    if (LatheMode == 1.0) {
        NewFeed = feed;
        SetFeed();
    }
}

void PostRun::SamePosition() {
    // Positions are compared as they round for output: at 4 places 1.00001 and 1.00004 are the
    // same. A disabled Z counts as unchanged, so it cannot keep a move alive by itself.
    XSame = Equal(MoveX, Var(X, 2), XDigits) ? 1 : 0;
    YSame = Equal(MoveY, Var(Y, 2), YDigits) ? 1 : 0;
    ZSame = formatter_.ZEnabled ? (Equal(MoveZ, Var(Z, 2), ZDigits) ? 1 : 0) : 1;
}

void PostRun::LoadMoveEnds() {
    PrevX = Var(X, 1);
    NewX = Var(X, 2);
    PrevY = Var(Y, 1);
    NewY = Var(Y, 2);
    PrevZ = Var(Z, 1);
    NewZ = Var(Z, 2);
}

void PostRun::LinearMove() {
    auto& v = RecordValues;
    if (RecordCode == 0 || RecordCode == 1 || RecordCode == 9) {
        CompValue = CInt(v[1]);
        ApplyCompensation();
    }
    TakeMoveFeed(v[5], RecordCode == 1);
    // The swaps rotate the coordinates from slots 2 to 4 down to 1 to 3, which is why slot 1 had
    // to be read as compensation first. A lathe turns them once more: 10, 2, 0 becomes 2, 0, 10,
    // so the first value ends up as Z. The record is changed in place and cannot be processed
    // twice.
    std::swap(v[1], v[2]);
    std::swap(v[2], v[3]);
    std::swap(v[3], v[4]);
    if (LatheMode == 1.0) {
        std::swap(v[1], v[3]);
        std::swap(v[1], v[2]);
    }
    MoveX = v[1];
    MoveY = v[2];
    MoveZ = v[3];
    SamePosition();
    // A repeated position ends here, after its compensation and feed have been taken;
    // ForceMoveOutput lets one such move through.
    if (ForceMoveOutput == 0 && XSame == 1 && YSame == 1 && ZSame == 1) return;
    ForceMoveOutput = 0;
    // ArcFeedModify changed the feed for an arc; the next straight move returns to LastFeed, which
    // the arc left untouched.
    if (FeedRestorePending == 1.0) {
        PendingFeed = LastFeed;
        FeedRestorePending = 0;
        FeedPending = 1;
    }
    LastX = MoveX;
    LastY = MoveY;
    for (int i = 0; i < 3; ++i) {
        int letter = X + i;
        Var(letter, 1) = Var(letter, 2);
        Var(letter, 2) = v[1 + i];
    }
    // The home move is timed as two rapid legs, Z and then XY, by zeroing the other axes. Going 5
    // in Z and 3 and 4 in XY adds 5 + 5 = 10, not the 7.07 of a diagonal.
    if (RecordCode == 12) {
        TimeFeed = RapidRate;
        PrevX = NewX = PrevY = NewY = 0;
        PrevZ = Var(Z, 1);
        NewZ = Var(Z, 2);
        AccumulateMove();
        PrevX = Var(X, 1);
        NewX = Var(X, 2);
        PrevY = Var(Y, 1);
        NewY = Var(Y, 2);
        PrevZ = NewZ = 0;
        AccumulateMove();
        SetMotionCode();
        Template = m.StandardFunctions[2];
        if (CoolantOnFlag) {
            CoolantOnFlag = 0;
            ModalCodeTable[5][2] = CoolantOffCode;
        }
        if (SpindleOnFlag) {
            SpindleOnFlag = 0;
            ModalCodeTable[2][2] = FirstSpindleCode;
        }
        ExpandTemplate();
        return;
    }
    if (RecordCode == 0) {
        TimeFeed = RapidRate;
        LoadMoveEnds();
        AccumulateMove();
        SetMotionCode();
        Template = m.StandardFunctions[3];
        ExpandTemplate();
        return;
    }
    // SpindleStep reads the X end from column 2, so the letters must be shifted already. Feed
    // times speed gives the rate for timing, 0.2 x 1500 = 300; a zero product falls back to the
    // plain feed.
    if (LatheMode != 0) SpindleStep();
    TimeFeed = PendingFeed * SpindleSpeed;
    if (TimeFeed == 0) TimeFeed = PendingFeed;
    LoadMoveEnds();
    AccumulateMove();
    SetMotionCode();
    Template = RecordCode == 9 ? m.StandardFunctions[7] : m.StandardFunctions[4];
    ExpandTemplate();
}

// ---- arcs -------------------------------------------------------------------------------

void PostRun::ChooseArcTemplate() {
    if (ArcPlane == 0) Template = m.StandardFunctions[5];
    else if (ArcPlane == 2) Template = m.StandardFunctions[7];
}

// Maps the arc onto a working pair A and B: X and Y in the XY plane, Z and X otherwise, with C the
// remaining axis. BlockEndToAxes reverses the mapping, so the two must change together.
void PostRun::SetArcAxes() {
    if (LatheMode == 1.0 || ArcPlane != 0) {
        EndA = ArcEndZ;
        EndB = ArcEndX;
        EndC = ArcEndY;
        BlockStartA = ArcStartZ;
        BlockStartB = ArcStartX;
    } else {
        EndA = ArcEndX;
        EndB = ArcEndY;
        EndC = ArcEndZ;
        BlockStartA = ArcStartX;
        BlockStartB = ArcStartY;
    }
    SetCentreLetters();
}

// Column 1 of a centre letter is the block's start, column 2 the centre, so an incremental
// centre is measured from where the block begins.
void PostRun::SetCentreLetters() {
    // Column 2 of the axis letters is the block's start here. That holds before an arc's letters
    // are shifted, and again after a block is written, when its end is the next one's start.
    if (LatheMode == 1.0 || ArcPlane != 0) {
        Var(K, 1) = Var(Z, 2);
        Var(K, 2) = CentreX;
        Var(I, 1) = Var(X, 2);
        Var(I, 2) = CentreY;
        Var(J, 1) = Var(Y, 1);
        Var(J, 2) = Var(Y, 2);
    } else {
        Var(I, 1) = Var(X, 2);
        Var(I, 2) = CentreX;
        Var(J, 1) = Var(Y, 2);
        Var(J, 2) = CentreY;
        Var(K, 1) = Var(Z, 1);
        Var(K, 2) = Var(Z, 2);
    }
}

void PostRun::ArcFeedModify() {
    const std::string& s13 = m.PostSettings[13];
    if (s13.empty() || s13[0] != 'Y') return;
    // The sign combines arc direction with the compensated side. With radius 10, Kerf 2 and
    // LastFeed 99, a record 2 arc on side 41 gets 10 / 9 x 99 = 110, and on the other side 10 / 11
    // x 99 = 90. Starting from LastFeed keeps consecutive arcs from compounding their changes.
    if (RecordCode == 2) SignedRadius = ActiveComp == 41 ? ArcRadius : -ArcRadius;
    else SignedRadius = ActiveComp == 41 ? -ArcRadius : ArcRadius;
    if (RoundPlaces(std::fabs(SignedRadius) - Kerf / 2, ADigits) == 0) return;
    double dd = SignedRadius - Kerf / 2;
    if (dd == 0) dd = kNearZero;
    NewFeed = std::fabs(ArcRadius / dd * LastFeed);
    int places = DigitValue(m.VariableFormats[18].size() > 1 ? m.VariableFormats[18][1] : '0');
    // Builds the smallest nonzero feed for the number of places: 3 gives 0001, then .001, while 0
    // leaves just 1.
    std::string step = std::string(static_cast<size_t>(places), '0') + "1";
    if (step.size() >= 2) step[0] = '.';
    if (NewFeed == 0) NewFeed = platform::Val(step);
    if (NewFeed > RapidRate) NewFeed = RapidRate;
    if (NewFeed != PendingFeed) {
        PendingFeed = NewFeed;
        FeedPending = 1;
        FeedRestorePending = 1;
    }
}

int PostRun::QuadrantLabel(double pa, double pb) const {
    if (pa >= CentreX) return pb >= CentreY ? 1 : 4;
    return pb >= CentreY ? 2 : 3;
}

void PostRun::QuadrantOf() {
    StartQuadrant = QuadrantLabel(BlockStartA, BlockStartB);
    EndQuadrant = QuadrantLabel(EndA, EndB);
}

// The axis point of the circle `boundary` quarter turns from the direction of +a.
void PostRun::QuadrantPoint(int boundary) {
    double ca, cb, cc;
    if (ArcPlane == 0) {
        ca = Var(I, 2);
        cb = Var(J, 2);
        cc = Var(K, 2);
    } else {
        ca = Var(K, 2);
        cb = Var(I, 2);
        cc = Var(J, 2);
    }
    double rr = std::fabs(ArcRadius);
    BlockEndA = ca;
    BlockEndB = cb;
    BlockEndC = cc;
    // The double modulo brings negative counts into 0 to 3: -1 gives 3, the point at -b.
    switch (((boundary % 4) + 4) % 4) {
    case 0: BlockEndA = ca + rr; break;
    case 1: BlockEndB = cb + rr; break;
    case 2: BlockEndA = ca - rr; break;
    default: BlockEndB = cb - rr; break;
    }
}

void PostRun::BlockEndToAxes() {
    double nx, ny, nz;
    if (ArcPlane == 0) {
        nx = BlockEndA;
        ny = BlockEndB;
        nz = BlockEndC;
    } else {
        nz = BlockEndA;
        nx = BlockEndB;
        ny = BlockEndC;
    }
    const double values[4] = {ArcLength, nx, ny, nz};
    const int letters[4] = {A, X, Y, Z};
    for (int i = 0; i < 4; ++i) {
        Var(letters[i], 1) = Var(letters[i], 2);
        Var(letters[i], 2) = values[i];
    }
}

void PostRun::SplitArc() {
    ArcSweep = EndAngle - StartAngle;
    SweepDirection = ArcSweep >= 0 ? 1 : -1;
    // A block ends at every axis of the circle that the arc passes, counted from where the
    // arc really starts and as far as it really turns: quadrant labels alone cannot tell a
    // full circle or a 300-degree arc from a short one that starts and ends in one quadrant.
    const double quarter = kPi / 2;
    const double from = std::atan2(BlockStartB - CentreY, BlockStartA - CentreX);
    const double to = from + ArcSweep;
    // The first boundary lies strictly beyond the start, so a start on an axis picks the next one.
    // From 30 degrees turning 300, blocks end at 90, 180, 270 and 330; from 30 turning -60, at 0
    // and -30.
    int boundary = SweepDirection > 0 ? static_cast<int>(std::floor(from / quarter)) + 1
                                      : static_cast<int>(std::ceil(from / quarter)) - 1;
    bool counted = false;
    for (int pass = 0; pass < kMaxArcBlocks; ++pass) {
        const double axis = boundary * quarter;
        const bool crossesAxis = SweepDirection > 0 ? axis < to : axis > to;
        if (crossesAxis) {
            QuadrantPoint(boundary);
        } else {
            BlockEndA = EndA;
            BlockEndB = EndB;
            BlockEndC = EndC;
        }
        BlockEndToAxes();
        // A block too short to show at output precision is skipped. The flag then stays false, so
        // the arc's time goes with the first block really written.
        if (!(Equal(BlockStartA, BlockEndA, XDigits) && Equal(BlockStartB, BlockEndB, YDigits))) {
            ArcTimeStep(!counted);
            counted = true;
            ChooseArcTemplate();
            ExpandTemplate();
            BlockStartA = BlockEndA;
            BlockStartB = BlockEndB;
            LastX = ArcEndX;
            LastY = ArcEndY;
            SetCentreLetters();
        }
        if (!crossesAxis) return;
        boundary += SweepDirection;
    }
}

void PostRun::ArcMove() {
    auto& v = RecordValues;
    CompValue = CInt(v[1]);
    ApplyCompensation();
    // The feed is read from slot 8 before a coordinate moves in. After the swaps slot 5 holds the
    // plane, 6 to 8 the end point, and 2 and 3 the centre.
    TakeMoveFeed(v[8], false);
    std::swap(v[5], v[2]);
    std::swap(v[6], v[3]);
    std::swap(v[8], v[7]);
    std::swap(v[7], v[4]);
    if (LatheMode == 1.0) {
        std::swap(v[6], v[8]);
        std::swap(v[6], v[7]);
    }
    MoveX = v[6];
    MoveY = v[7];
    MoveZ = v[8];
    if (Equal(PrevCentreX, v[6], XDigits) && Equal(PrevCentreY, v[7], YDigits) && Equal(PrevCentreX, v[2], XDigits) &&
        Equal(PrevCentreY, v[3], YDigits))
        return;
    ArcPlane = CInt(v[5]);
    if (LatheMode == 1.0) ArcPlane = 2;
    CentreX = v[2];
    CentreY = v[3];
    PrevCentreX = CentreX;
    PrevCentreY = CentreY;
    if (LatheMode == 1.0) {
        std::swap(MoveX, MoveY);
        std::swap(MoveX, MoveZ);
    }
    double sdx = LastX - CentreX, sdy = LastY - CentreY;
    double edx = MoveX - CentreX, edy = MoveY - CentreY;
    if (sdx == 0) sdx = kNearZero;
    if (edx == 0) edx = kNearZero;
    StartAngle = fnlib::KFANG(sdx, sdy);
    EndAngle = fnlib::KFANG(edx, edy);
    // Puts the angles in the order of the turn: a record 3 arc from 350 to 10 degrees ends at 370
    // and sweeps 20. Equal angles are shifted as well, which makes a full circle.
    if (RecordCode == 3 && !(EndAngle > StartAngle)) EndAngle += kTwoPi;
    if (RecordCode == 2 && !(StartAngle > EndAngle)) StartAngle += kTwoPi;
    ArcRadius = std::sqrt(edx * edx + edy * edy);
    if (ArcRadius < ArcRoundFactor) return;
    if (ActiveComp > 0) ArcFeedModify();
    double sweep = std::fabs(StartAngle - EndAngle);
    if (sweep == 0) sweep = kNearZero;
    ArcLength = kTwoPi * ArcRadius / (kTwoPi / sweep);
    ArcSweep = EndAngle - StartAngle;
    ArcEndX = v[6];
    ArcStartX = Var(X, 2);
    ArcEndY = v[7];
    ArcStartY = Var(Y, 2);
    ArcEndZ = formatter_.ZEnabled * v[8];
    ArcStartZ = Var(Z, 2);
    Var(R, 1) = Var(R, 2);
    Var(R, 2) = ArcRadius;
    Var(b, 1) = Var(b, 2);
    Var(b, 2) = StartAngle * AngleFactor;
    Var(e, 1) = Var(e, 2);
    Var(e, 2) = EndAngle * AngleFactor;
    // Both angles drop by 360 together to keep their difference: 350 and 370 become -10 and 10.
    if (Var(b, 2) > 360 || Var(e, 2) > 360) {
        Var(b, 2) -= 360;
        Var(e, 2) -= 360;
    }
    // Only XY arcs can be written on a machine other than a lathe: an arc in another plane
    // is refused rather than written as if it lay in XY.
    if (ArcPlane < 0 || ArcPlane > 2 || (LatheMode != 1.0 && ArcPlane != 0)) ReportPostError(105);
    if (WireMachine == 1.0 && ArcPlane == 0) {
        Var(Z, 1) = Var(Z, 2);
        Var(Z, 2) = ArcEndZ;
        ArcEndZ = 0;
    }
    // The order counts: SetArcAxes needs ArcPlane before SetPlaneCode can clear it, and QuadrantOf
    // needs the block start and end that SetArcAxes fills.
    SetArcAxes();
    SetMotionCode();
    SetPlaneCode();
    QuadrantOf();
    // A short arc must also stay in one quadrant: 80 to 100 degrees sweeps just 20 but is split at
    // 90.
    bool oneBlock = MaxArcDegrees >= 360 || (std::fabs(ArcSweep) < HalfPi && StartQuadrant == EndQuadrant);
    if (!oneBlock) {
        SplitArc();
        return;
    }
    const double values[4] = {v[5], v[6], v[7], v[8]};
    const int letters[4] = {A, X, Y, Z};
    for (int i = 0; i < 4; ++i) {
        Var(letters[i], 1) = Var(letters[i], 2);
        Var(letters[i], 2) = values[i];
    }
    ArcTimeStep(true);
    ChooseArcTemplate();
    ExpandTemplate();
    LastX = ArcEndX;
    LastY = ArcEndY;
}

// ---- tool change and spindle ------------------------------------------------------------

void PostRun::ToolChangeSetup() {
    auto& v = RecordValues;
    // FirstLineState runs 0, 1, 2, so the opening template is expanded once. The program number is
    // read from slot 1 now because the swaps below move it to slot 8.
    if ((RecordCode == 10 || RecordCode == 5) && FirstLineState == 0) {
        ProgramNumber = static_cast<float>(v[1]);
        Var(a, 2) = ProgramNumber;
        FirstLineState = 1;
    }
    if (FirstLineState == 1) {
        FirstLineState = 2;
        Template = ToolingOnly ? "" : m.StandardFunctions[1];
        ExpandTemplate();
    }
    // The swaps form chains, so their order matters. Slot 4 gets what came in 10, slot 8 what came
    // in 1, slot 7 what came in 6 and slot 5 what came in 12. The letter loop and the spindle,
    // gear and coolant methods below read this new layout.
    std::swap(v[1], v[4]);
    std::swap(v[6], v[5]);
    std::swap(v[10], v[8]);
    std::swap(v[12], v[7]);
    std::swap(v[11], v[17]);
    std::swap(v[8], v[4]);
    std::swap(v[5], v[7]);
    if (PreScanPass != 1.0) {
        if (RecordCode == 10) {
            ToolIndex += 1;
            if (ToolIndex > 256) ToolIndex = 256;
            if (ToolList[static_cast<size_t>(ToolIndex)] == 0) ToolList[static_cast<size_t>(ToolIndex)] = ToolList[1];
        }
        Var(n, 1) = Var(n, 2);
        Var(n, 2) = ToolList[static_cast<size_t>(std::clamp(ToolIndex, 0.0, 256.0))];
    }
    if (LatheMode == 1.0) {
        NewFeed = v[9];
        SetFeed();
        v[9] = PendingFeed;
    }
    v[2] = Kerf;
    // The programmed speed is kept in s before a swap below can move it out of slot 10;
    // SpindleStep uses it when CSSMode is on.
    Var(s, 1) = Var(s, 2);
    if (v[10] < 0) v[10] = std::fabs(v[10]);
    Var(s, 2) = v[10];
    Var(S, 2) = v[10];
    CSSMode = ToolpathType < 0 ? 1.0 : 0.0;
    if (LatheMode == 1.0 && CSSMode == 0) SpindleSpeed = v[10];
    if (LatheMode == 1.0 && FirstToolDone == 0) v[7] = MinSpindleSpeed;
    FirstToolDone = 1;
    // Slot 10 gives up the programmed speed for slot 7, or for MinSpindleSpeed where that rounds
    // to nonzero. SelectGear reads slot 10 and so must run after this.
    if (CSSMode == 1.0) {
        std::swap(v[7], v[10]);
        if (std::nearbyint(MinSpindleSpeed) != 0) v[10] = MinSpindleSpeed;
    }
    const int letters[10] = {T, r, L, x, y, d, l, a, F, S};
    for (int i = 0; i < 10; ++i) {
        Var(letters[i], 1) = Var(letters[i], 2);
        Var(letters[i], 2) = v[1 + i];
    }
    const int more[3] = {p, b, e};
    for (int i = 0; i < 3; ++i) {
        Var(more[i], 1) = Var(more[i], 2);
        Var(more[i], 2) = v[12 + i];
    }
    if (RecordCode == 12) PendingFeed = Var(F, 2);
    SetSpindleCode();
    SelectGear();
    SetCoolantCode();
    // The pre-scan writes its own definition of each tool; only the main pass writes one here.
    if (PreScanPass != 1.0 && !m.StandardFunctions[8].empty() && !m.PostSettings[9].empty() &&
        m.PostSettings[9][0] == 'N') {
        Template = m.StandardFunctions[8];
        ExpandTemplate();
    }
    // Replaces the code SetSpindleCode chose, so it has to come after that call.
    if (ToolFlag == 18) ModalCodeTable[2][2] = FirstSpindleCode;
}

void PostRun::SpindleStep() {
    if (CSSMode == 1.0) {
        // X serves as a radius: with a setting of 12, s at 300 and X at 1, the speed is 3600 /
        // 6.283, about 573. It climbs steeply as X nears 0, where the limit below holds it.
        double c = Var(X, 2) * 2 * kPi;
        if (c == 0) c = kNearZero;
        SpindleSpeed = platform::Val(m.PostSettings[12]) * Var(s, 2) / c;
    }
    if (SpindleSpeed > MaxSpindleSpeed) SpindleSpeed = MaxSpindleSpeed;
    if (SpindleSpeed < 0) SpindleSpeed = std::fabs(SpindleSpeed);
    // A zero speed would wipe out the feed product in the callers, so the minimum or 1 replaces
    // it.
    if (SpindleSpeed == 0) SpindleSpeed = MinSpindleSpeed != 0 ? MinSpindleSpeed : 1.0;
    if (Var(S, 1) != SpindleSpeed) {
        Var(S, 1) = Var(S, 2);
        Var(S, 2) = SpindleSpeed;
    }
}

// Runs for each written block so that a lathe's speed can follow that block's X. ArcLength covers
// the whole arc, so count must be true once per arc. A zero product becomes RapidRate here, as
// AccumulateArc divides by TimeFeed without a test.
void PostRun::ArcTimeStep(bool count) {
    if (LatheMode != 0) SpindleStep();
    TimeFeed = PendingFeed * SpindleSpeed;
    if (TimeFeed == 0) TimeFeed = RapidRate;
    if (count) AccumulateArc();
}

}  // namespace post
