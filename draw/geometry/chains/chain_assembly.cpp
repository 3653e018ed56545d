/*
 * Opens a chain at a picked element and carries it on from its free end until it returns to its
 * start or nothing more fits. StartChain numbers the chain, puts its start record and first
 * element into the file buffer and leaves the free end in Cursor.ChainEnd. AssembleChain repeats a
 * scan, a choice and a take from there: VisitSlot judges the slots, TakeElement writes the record
 * and moves ChainEnd. Arc radius and angles reach the record writers through the pick registers,
 * so these must be set before an arc is written. Waits run the event pump, so ButtonSignal and
 * ChainChoiceCancel have to be read again after each yield.
 */
#include "draw/geometry/chains/chain_assembly.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_index.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/event_pump.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace draw {

namespace {

// Seconds a refused point of a point chain stays on the prompt line.
constexpr double RefusedPointPause = 0.7;

// Without a clock the time stands at 0, so the walk measures no elapsed time.
double Now(const ChainState& s) { return s.Clock ? s.Clock->Seconds() : 0.0; }

void Prompt(Drawing& d, const std::string& text) {
    d.Command.PromptText = text;
    d.Host->ShowStatus(text);
}

// Zero counts as positive, so a sign that was not set yet cannot wipe out the chain number it is
// multiplied with.
int16_t Sign(int16_t v) { return v < 0 ? -1 : 1; }

// The mark an element carries in Group: chain 7 with a negative sign gives -7. The size is the
// chain's number and the sign tells the two kinds apart.
int16_t ChainGroup(const ChainState& s) {
    return static_cast<int16_t>(s.Cursor.CurrentChain * Sign(s.Cursor.ChainSign));
}

// Compares axis by axis, so the reach is a box and not a sphere. With a tolerance of 0.01 an
// offset of 0.009 on all three axes touches, although the distance is about 0.0156; an offset of
// exactly 0.01 does not.
bool Touches(double x, double y, double z, const std::array<double, 3>& e, double tolerance) {
    return std::fabs(x - e[0]) < tolerance && std::fabs(y - e[1]) < tolerance && std::fabs(z - e[2]) < tolerance;
}

void DrawCandidates(Drawing& d, const ChainState& s, bool highlighted) {
    // VisitSlot goes on counting after the list is full, so the count has to be limited before it
    // serves as an index. The list is used from 1.
    const int32_t shown = std::min<int32_t>(s.Cursor.ChainCandidateCount, MaximumChainCandidates);
    for (int32_t k = 1; k <= shown; ++k) {
        // This replaces CurrentElement: a caller that still needs the buffer must load its element
        // again.
        LoadElem(d, s.Cursor.ChainCandidates[k].Index);
        if (!highlighted) {
            d.Host->DrawCurrentElement(d.CurrentElement);
        } else if (d.CurrentElement.Type == TypeThickLine && d.CurrentElement.V[6] > 0) {
            d.Host->DrawElementInColour(d.CurrentElement, ColourStop);
        } else {
            d.Host->HighlightElement(d.CurrentElement);
        }
    }
}

}  // namespace

// Has two ways through. Outside PointChainMode it takes a new number, opens a file and writes a
// start record with the first element; in PointChainMode it appends one point to the chain already
// open. ChainInProgress is set first, so each refusal that abandons the chain has to clear it
// again.
bool StartChain(Drawing& d, ChainState& s) {
    ChainCursor& c = s.Cursor;
    PickRegisters& p = d.Pick;
    c.ChainInProgress = true;
    if (p.PickedIndex == -1) {
        c.ChainInProgress = false;
        d.Host->ErrorBeep();
        return false;
    }
    if (c.ChainSign == 0) c.ChainSign = 1;
    c.ChainCandidateCount = 0;
    const int32_t picked = p.PickedIndex;
    LoadElem(d, picked);
    ElementBuffer& e = d.CurrentElement;
    // A group other than 0 means the element is taken already. Group to Chain passes this test,
    // because the elements it converts carry a group by definition.
    if (e.Group != 0 && !c.GroupToChainMode) {
        d.Command.PromptText =
            Msg(e.Group < 0 ? ToldrawText::ElementAlreadyInGroup : ToldrawText::ElementAlreadyInChain);
        d.Host->ShowStatus(d.Command.PromptText);
        d.Host->ErrorBeep();
        // A refused point does not end a point chain: the message stays for a moment, then the
        // prompt for the next point returns and ChainInProgress remains set. Without a clock or
        // pump there is no pause.
        if (c.PointChainMode) {
            if (s.Clock && s.Pump) platform::WaitSeconds(RefusedPointPause, *s.Clock, *s.Pump);
            Prompt(d, Msg(ToldrawText::PickNextPointPressESCWhen));
        } else {
            // This clears the buffer alone. No SaveElem follows, so the element in the table keeps
            // its group.
            e.Group = 0;
            d.Command.PickStep = 0;
            c.ChainInProgress = false;
        }
        return false;
    }
    if (!c.PointChainMode) {
        NewChain(d, s);
        if (c.CurrentChain == 0) {
            // No number is free: opening a chain now would overwrite the previous chain's file.
            c.ChainInProgress = false;
            d.Command.PickStep = 0;
            d.Host->ErrorBeep();
            ReportChainError(d, ChainLimitReachedText);
            return false;
        }
    }
    const int16_t n = c.CurrentChain;
    // The group must be in the buffer before the drawing call, since the colour is derived from
    // it.
    e.Group = ChainGroup(s);
    d.Host->DrawElementInColour(e, ChainDrawColour(s, e.Group));
    if (!c.PointChainMode) {
        // The near point of the pick replaces the provisional entry NewChain made for this number.
        s.ChainTable[n] = ChainTableEntry{p.NearX, p.NearY, p.NearZ};
        const int16_t colour = e.Colour;
        // The element is saved with its group before the buffer is borrowed for the start record.
        // The lines below change Type and Colour in CurrentElement, and the LoadElem after the
        // start record brings the real element back from its slot.
        SaveElem(d, picked);
        // A point has a single position. Making the far end equal to the near one puts ChainEnd on
        // the point itself.
        if (e.Type == TypePoint) {
            p.FarX = p.NearX, p.FarY = p.NearY, p.FarZ = p.NearZ;
        }
        const int32_t code = d.Command.CommandCode;
        if (code != PitchCirclePointsCommand && code != CircleOnCornerCommand) {
            d.Host->MarkPoint(p.NearX, p.NearY, p.NearZ, ColourChain);
            if (e.Type != TypePoint && c.ConvertGroup != 0) d.Host->MarkPoint(p.FarX, p.FarY, p.FarZ, ColourStop);
        }
        // OpenChainFileFor replaces the buffer with an empty one, so a chain still open has to be
        // closed first or its records would be lost.
        if (s.File.Open) CloseChainFile(d, s);
        OpenChainFileFor(d, s, ChainFilePath(s, n));
        d.Host->SetNotXorPen();
        c.StartElement = picked;
        // The start record, then the first element.
        const bool point = e.Type == TypePoint;
        s.RecordEndX = p.NearX, s.RecordEndY = p.NearY, s.RecordEndZ = point ? e.V[3] : p.NearZ;
        // The colour field of the start record doubles as a flag here: ExportChains reads it to
        // know that a chain consisting of its start record alone still holds a point.
        if (point) e.Colour = ChainStartFromPoint;
        e.Type = TypeChainStart;
        // Must be set before the first record is written, because the writers compare each end
        // with it. Later ends that lie within GeometricEpsilon get exactly these coordinates.
        s.SnapStartX = s.RecordEndX, s.SnapStartY = s.RecordEndY;
        WriteChainLine(d, s);
        LoadElem(d, picked);
        // For a point the start record already says everything. Other elements need a second
        // record, which leads from the start record to the far end.
        if (!point) {
            s.RecordEndX = p.FarX, s.RecordEndY = p.FarY, s.RecordEndZ = p.FarZ;
            if (e.Type == TypeArc) {
                WriteChainArc(d, s);
            } else {
                WriteChainLine(d, s);
            }
        }
        e.Colour = colour;
        // Group to Chain that begins at a point goes on as a point chain: the next StartChain then
        // appends to this file instead of taking a new number.
        if (point && c.GroupToChainMode) c.PointChainMode = true;
    } else {
        d.Host->SetNotXorPen();
        c.StartElement = picked;
        LoadElem(d, picked);
        // The reload has just dropped the group set further up, so it is set again before the
        // element is saved.
        e.Group = ChainGroup(s);
        SaveElem(d, picked);
        s.RecordEndX = p.NearX, s.RecordEndY = p.NearY, s.RecordEndZ = p.NearZ;
        WriteChainLine(d, s);
    }
    // The free end from which AssembleChain starts its first scan.
    c.ChainEnd = {p.FarX, p.FarY, p.FarZ};
    return true;
}

namespace {

// How one scan over the slots ended. Nothing means no more than that the scan was not cut short:
// candidates may still be waiting in the cursor.
enum class ScanEnd { Nothing, Chosen, Closed, Stopped };

// State of a single AssembleChain call. An Index of 0 in chosen stands for no element.
struct Walk {
    int32_t closing = -1;   // the start element, when the chain may close on it
    int32_t target = -1;    // the element of a second pick
    double sx = 0, sy = 0;  // start point for the Group-to-Chain closing test
    ChainCandidate chosen;
    bool closed = false;
    // The start element touched the chain end in a scan too early to close on it: a full
    // circle, or a contour of two elements, closes on a later scan though it finds nothing new.
    bool closingSeen = false;
};

// Scans needed before the walk may close on its start element: the first ones may meet it
// only because the chain has just left it.
constexpr int32_t ScansBeforeClosing = 2;

// Takes the chosen element into the chain and moves the chain end past it.
void TakeElement(Drawing& d, ChainState& s, Walk& w) {
    ChainCursor& c = s.Cursor;
    PickRegisters& p = d.Pick;
    LoadElem(d, w.chosen.Index);
    ElementBuffer& e = d.CurrentElement;
    const ChainEnds ends = ElementChainEnds(d.Elements[w.chosen.Index]);
    // Direction 2 means that the element's end touches the chain, so it is walked backwards and
    // its start becomes the new chain end. An arc of radius 5 from 0 to 90 degrees is then written
    // with radius -5 from 90 to 0; the negative radius marks the clockwise sense.
    if (w.chosen.Direction == 2) {
        s.RecordEndX = ends.StartX, s.RecordEndY = ends.StartY, s.RecordEndZ = e.V[3];
        if (e.Type == TypeArc) {
            // Both ends of a full circle lie on the same point, so the touching end tells nothing
            // about the sense. The sign of ArcRadius, left by the pick or the arc before, decides
            // instead.
            const bool fullCircle = fnlib::KFROUND(std::fabs(e.V[6] - e.V[5]), 3) == 360;
            const bool clockwise = !fullCircle || (p.ArcRadius < 0) == (-e.V[4] < 0);
            if (clockwise) {
                p.ArcRadius = -e.V[4], p.ArcStart = e.V[6], p.ArcEnd = e.V[5];
            } else {
                p.ArcRadius = e.V[4], p.ArcStart = e.V[5], p.ArcEnd = e.V[6];
            }
            WriteChainArc(d, s);
        } else {
            WriteChainLine(d, s);
        }
        // The walk goes on from the element's own coordinates. Snapping to the chain start changes
        // the RecordEnd values and leaves ChainEnd alone.
        c.ChainEnd = {ends.StartX, ends.StartY, ends.StartZ};
    } else {
        s.RecordEndX = ends.EndX, s.RecordEndY = ends.EndY, s.RecordEndZ = ends.EndZ;
        if (e.Type == TypeArc) {
            p.ArcRadius = e.V[4], p.ArcStart = e.V[5], p.ArcEnd = e.V[6];
            WriteChainArc(d, s);
        } else {
            WriteChainLine(d, s);
        }
        c.ChainEnd = {ends.EndX, ends.EndY, ends.EndZ};
    }
    // The new group in the table keeps later scans from taking the element a second time. The
    // buffer's group is cleared again below without a save.
    e.Group = ChainGroup(s);
    SaveElem(d, w.chosen.Index);
    d.Host->DrawElementInColour(e, ChainDrawColour(s, e.Group));
    e.Group = 0;
    // Group to Chain tests for closing after each element, against the near point the walk began
    // with, in x and y and rounded to ChainClosePlaces. Height plays no part.
    if (c.GroupToChainMode && RoundsToZero(w.sx - c.ChainEnd[0], ChainClosePlaces) &&
        RoundsToZero(w.sy - c.ChainEnd[1], ChainClosePlaces)) {
        w.closed = true;
    }
}

// Looks at slot j for the scan; true when the scan ends here.
bool VisitSlot(Drawing& d, ChainState& s, Walk& w, int32_t j, int32_t counter, ScanEnd& result) {
    ChainCursor& c = s.Cursor;
    const ElementRecord& r = d.Elements[j];
    const int16_t layer = r.Layer();
    // A layer number outside the table has no visibility to ask for, so such an element passes.
    if (layer >= 0 && layer < LayerCount && d.Layers[layer].Visible != -1) return false;
    if (r.Colour == ColourPlate) return false;
    if (c.GroupToChainMode && r.Group != c.ConvertGroup) return false;
    // Button signal 2 ends the walk and counts as closing the chain, whatever this slot holds.
    if (s.ButtonSignal == 2) {
        result = ScanEnd::Closed;
        return true;
    }
    const int16_t type = r.Type();
    if (!WalkableType(type)) return false;
    const ChainEnds ends = ElementChainEnds(r);
    const double tol = s.ChainingTolerance;
    const auto& E = c.ChainEnd;
    // A cheap test on x alone drops most distant elements before the comparison on three axes.
    if (!(std::fabs(ends.StartX - E[0]) < tol || std::fabs(ends.EndX - E[0]) < tol)) return false;
    const bool free = r.Group == 0 || (c.GroupToChainMode && r.Group == c.ConvertGroup);
    bool marked = false;
    // Direction 2 is tried first, and marked lets a slot count once even when both its ends touch,
    // as those of a full circle do.
    for (int16_t direction : {int16_t(2), int16_t(1)}) {
        if (marked) break;
        const bool fits = direction == 2 ? Touches(ends.EndX, ends.EndY, ends.EndZ, E, tol)
                                         : Touches(ends.StartX, ends.StartY, ends.StartZ, E, tol);
        if (!fits) continue;
        // Tested before the group, because the start element already carries the chain's group and
        // would be turned away as not free. In scans 1 and 2 the meeting is only noted; from scan
        // 3 on it closes the chain.
        if (j == w.closing) {
            if (counter > ScansBeforeClosing) {
                w.closed = true;
                result = ScanEnd::Closed;
                return true;
            }
            w.closingSeen = true;
        }
        if (!free) continue;
        marked = true;
        // With exactly one candidate this already holds the right choice, so AssembleChain needs
        // no lookup in the list.
        w.chosen = {j, direction};
        // Branch mode takes the first fit in slot order and asks nobody, so it leaves the
        // candidate list empty.
        if (c.BranchMode) {
            result = ScanEnd::Chosen;
            return true;
        }
        ++c.ChainCandidateCount;
        if (c.ChainCandidateCount <= MaximumChainCandidates) c.ChainCandidates[c.ChainCandidateCount] = w.chosen;
    }
    return false;
}

// Waits for the user to pick one of the offered candidates; false when the wait was ended.
bool ChooseCandidate(Drawing& d, ChainState& s, Walk& w) {
    ChainCursor& c = s.Cursor;
    DrawCandidates(d, s, true);
    // The user chooses by what is shown: the highlight must reach the screen before the wait.
    d.Host->RepaintCanvas(0);
    d.Command.PromptText = Msg(ToldrawText::SelectNextElement);
    d.Host->ErrorBeep();
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->SetHourglass(false);
    // The candidate count is also the loop condition: a valid pick sets it to 0. When the wait is
    // cancelled it keeps its value, so that AssembleChain can still redraw the candidates without
    // highlight.
    while (c.ChainCandidateCount > 0) {
        c.ChainWaiting = true;
        YieldChainEventsNow(s);
        if (c.ChainChoiceCancel || s.ButtonSignal == 2) return false;
        if (s.ButtonSignal != 1) continue;
        // Cleared before the pick, so one click is used once. A click that finds no candidate
        // beeps and the wait goes on.
        s.ButtonSignal = 0;
        const int k = PickChainCandidate(d, s);
        if (k == 0) {
            d.Host->ErrorBeep();
            continue;
        }
        w.chosen = c.ChainCandidates[k];
        // Must come before the count is reset, since the redraw takes its number of candidates
        // from it.
        DrawCandidates(d, s, false);
        d.Host->RepaintCanvas(0);
        c.ChainCandidateCount = 0;
        Prompt(d, "");
    }
    return true;
}

}  // namespace

// Each round of the loop makes one scan from ChainEnd and takes at most one element. The result is
// true also when the user ended the walk with button signal 2, and false after a cancel or when
// the chain stayed open.
bool AssembleChain(Drawing& d, ChainState& s) {
    ChainCursor& c = s.Cursor;
    PickRegisters& p = d.Pick;
    if (p.PickedIndex == -1 && !c.ContinueChain) {
        d.Host->ErrorBeep();
        return false;
    }
    if (c.ChainSign == 0) c.ChainSign = 1;
    d.Host->SetHourglass(true);
    s.ButtonSignal = 0;
    Walk w;
    // Closing on the start element is armed when a chain is continued. Otherwise the walk closes
    // by reaching the element of the second pick, or by the Group to Chain test in TakeElement.
    w.closing = c.ContinueChain ? c.StartElement : -1;
    c.ContinueChain = false;
    c.ChainInProgress = false;
    w.target = p.PickedIndex;
    d.Command.PromptText = Msg(ToldrawText::HitESCAbortChainAssembly);
    d.Host->ShowStatusQuiet(d.Command.PromptText);
    s.LastYield = Now(s);

    bool cancelled = false;
    // A second pick on the start element itself closes the chain without any scan.
    if (w.target == c.StartElement && !c.GroupToChainMode) {
        w.closed = true;
    } else {
        w.sx = p.NearX, w.sy = p.NearY;
        int32_t counter = 0;
        int32_t from = FirstDrawingSlot;
        bool furtherPass = false;
        std::vector<int32_t> inReach;
        for (;;) {
            bool ended = false;
            bool nothing = true;
            // Every element taken costs one scan, so this limit keeps the walk from going round
            // without end.
            if (counter < d.LastElementIndex) {
                c.ChainCandidateCount = 0;
                ++counter;
                w.chosen = {};
                w.closingSeen = false;
                ScanEnd result = ScanEnd::Nothing;
                // The index narrows the slots to those near ChainEnd. VisitSlot still decides
                // about each one, so the index may offer too many but must not leave out one that
                // fits.
                if (s.Index) {
                    s.Index->Query(d, c.ChainEnd[0], c.ChainEnd[1], from, inReach);
                    for (int32_t j : inReach) {
                        if (VisitSlot(d, s, w, j, counter, result)) break;
                    }
                } else {
                    for (int32_t j = from; j <= d.LastElementIndex; ++j) {
                        if (VisitSlot(d, s, w, j, counter, result)) break;
                    }
                }
                if (result == ScanEnd::Closed) {
                    ended = true;
                } else {
                    bool chose = result == ScanEnd::Chosen || c.ChainCandidateCount == 1;
                    if (!c.BranchMode && c.ChainCandidateCount > 1) chose = ChooseCandidate(d, s, w);
                    YieldChainEvents(s);
                    c.ChainWaiting = false;
                    if (c.ChainChoiceCancel || s.ButtonSignal == 2) {
                        ended = true;
                        cancelled = c.ChainChoiceCancel;
                    } else {
                        // A button pressed while the walk was running must not count as the answer
                        // at a later branch.
                        s.ButtonSignal = 0;
                        if (chose && w.chosen.Index != 0) {
                            nothing = false;
                            TakeElement(d, s, w);
                            if (w.closed || w.chosen.Index == w.target) {
                                w.closed = true;
                                ended = true;
                            }
                        }
                    }
                }
            }
            if (ended) break;
            if (!nothing) {
                // Branch mode follows the order of the drawing and scans on from the slot just
                // taken. Otherwise the whole table is in question again for each new end.
                from = c.BranchMode ? w.chosen.Index : FirstDrawingSlot;
                continue;
            }
            // The scan began in the middle of the table, so the slots before it have not been seen
            // for this end yet.
            if (from != FirstDrawingSlot && counter < d.LastElementIndex) {
                from = FirstDrawingSlot;
                continue;
            }
            // Back at its start and meeting the start element: scan on until it may close there.
            const bool atStart = std::fabs(c.ChainEnd[0] - s.SnapStartX) < s.ChainingTolerance &&
                                 std::fabs(c.ChainEnd[1] - s.SnapStartY) < s.ChainingTolerance;
            // A full circle ends where it starts and offers no further element: scans 1 and 2 note
            // the start element and come through here, and scan 3 closes on it, given a
            // LastElementIndex of at least 3.
            if (w.closingSeen && atStart && counter <= ScansBeforeClosing && counter < d.LastElementIndex) {
                from = FirstDrawingSlot;
                continue;
            }
            // Nothing fits any more: one further pass from the top, then the chain is open.
            if (!furtherPass && !c.GroupToChainMode) {
                // The flag allows this once, so the loop still ends. Resetting the counter also
                // gives new scans to a walk that had used up its limit.
                furtherPass = true;
                counter = 0;
                from = FirstDrawingSlot;
                continue;
            }
            break;
        }
    }
    // A cancel returns before EndChain: the chain file stays open with the records taken so far.
    if (c.ChainChoiceCancel || cancelled) {
        c.ChainChoiceCancel = false;
        DrawCandidates(d, s, false);
        d.Host->RepaintCanvas(0);
        c.ChainCandidateCount = 0;
        c.ChainWaiting = false;
        return false;
    }
    // Read before the signal is cleared in the next line.
    const bool closed = w.closed || s.ButtonSignal == 2;
    s.ButtonSignal = 0;
    d.CurrentElement.Group = 0;
    d.Command.PromptText.clear();
    // EndChain empties the prompt, so the message about an open chain has to be set after it.
    if (s.File.Open) EndChain(d, s);
    if (!closed && !c.GroupToChainMode) {
        d.Command.PromptText = Msg(ToldrawText::ChainIsNotClosed);
        // The message text itself decides about the beep: it sounds if the text contains an
        // exclamation mark.
        if (d.Command.PromptText.find('!') != std::string::npos) d.Host->ErrorBeep();
    }
    d.Host->ShowStatus(d.Command.PromptText);
    d.Command.CommandCode = ChainCommand;
    c.ChainCandidateCount = 0;
    d.Host->SetHourglass(false);
    return closed;
}

// An open chain is finished first, so that the command finds its file. With no chain number in use
// the prompt stays empty and PickStep stays 0, which leaves the command without a pick to wait
// for.
void PromptChainPick(Drawing& d, ChainState& s) {
    EndChain(d, s);
    CheckChainsLeft(d, s);
    if (!s.File.Open && s.AnyNumberInUse()) {
        int message = 0;
        switch (d.Command.CommandCode) {
        case UndoChainCommand: message = 701; break;
        case DeleteChainCommand: message = 700; break;
        case OffsetChainCommandCode: message = 698; break;
        case ReverseChainCommand: message = 699; break;
        case FilletChainCommand: message = 697; break;
        default: break;
        }
        if (message != 0) d.Command.PromptText = Msg(message);
        d.Command.PickStep = 1;
    }
    d.Command.FirstPrompt = d.Command.PromptText;
}

// Hands the candidate slots to the ordinary pick through the drawing's list and mode flags, and
// resets these afterwards so that the next pick is not limited to them. The pick registers change
// in the process.
int PickChainCandidate(Drawing& d, const ChainState& s) {
    const int32_t shown = std::min<int32_t>(s.Cursor.ChainCandidateCount, MaximumChainCandidates);
    d.ChainCandidates.clear();
    for (int k = 1; k <= shown; ++k) d.ChainCandidates.push_back(s.Cursor.ChainCandidates[k].Index);
    d.ChainListMode = 1;
    d.GroupToChainRunning = s.Cursor.GroupToChainMode ? 1 : 0;
    PickElement(d);
    d.ChainListMode = 0;
    d.GroupToChainRunning = 0;
    d.ChainCandidates.clear();
    for (int k = 1; k <= shown; ++k) {
        if (s.Cursor.ChainCandidates[k].Index == d.Pick.PickedIndex) return k;
    }
    return 0;
}

// Packs the buffer into a temporary record, so the ends come from the same ElementChainEnds that
// the walk uses.
void OrientElementToPoint(Drawing& d, const ChainState& s, double& d1, double& d2, double x, double y) {
    const ElementBuffer& e = d.CurrentElement;
    PickRegisters& p = d.Pick;
    ElementRecord r;
    r.Code = PackCode(e.Type, e.Layer);
    r.V = e.V;
    ChainEnds ends = ElementChainEnds(r);
    if (e.Type == TypePoint) {
        // For a point just the first position is meaningful, so the far end repeats it.
        ends.EndX = ends.StartX, ends.EndY = ends.StartY, ends.EndZ = ends.StartZ;
    }
    p.NearX = ends.StartX, p.NearY = ends.StartY, p.NearZ = ends.StartZ;
    p.FarX = ends.EndX, p.FarY = ends.EndY, p.FarZ = ends.EndZ;
    if (e.Type == TypeArc) {
        p.ArcRadius = e.V[4], p.ArcStart = e.V[5], p.ArcEnd = e.V[6];
    }
    d1 = fnlib::KFRAD(ends.StartX - x, ends.StartY - y);
    d2 = fnlib::KFRAD(ends.EndX - x, ends.EndY - y);
    // Turns the element round when its end is strictly nearer. A line from (0,0) to (10,0) and the
    // point (9,0) give distances 9 and 1, so Near becomes (10,0) and d1 becomes 1. An arc changes
    // the sign of its radius and swaps its angles, as in TakeElement.
    if (d1 > d2 && !s.Cursor.BranchMode) {
        std::swap(p.NearX, p.FarX), std::swap(p.NearY, p.FarY), std::swap(p.NearZ, p.FarZ);
        if (e.Type == TypeArc) {
            p.ArcRadius = -p.ArcRadius;
            std::swap(p.ArcStart, p.ArcEnd);
        }
        std::swap(d1, d2);
    }
}

}  // namespace draw
