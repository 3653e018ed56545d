#include "draw/geometry/chains/group_to_chain.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_index.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"
#include "platform/voice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace draw {

namespace {

constexpr double GroupLabelHeight = 10;
constexpr int SlotsBetweenYields = 17;

// The box at the chain limit. Which groups were reached first follows the conversion order
// (layer by layer from 9 down with WindowChainByLayer), so the user must learn that the limit
// cut the run short, which setting holds it, and that what is left is not chained: a profile
// run right after would cut only the chains made.
std::string ChainLimitText(int maximum) {
    return Msg(ToldrawText::MaximumNumberElementsExceeded) + "\n" + ChainLimitReachedText + ": " +
           std::to_string(maximum) + " (key MaximumChains of section ToolPathBurn).\n" +
           "The rest stays a window group and is not chained.";
}

bool Visible(const Drawing& d, int16_t layer) {
    return layer < 0 || layer >= LayerCount || d.Layers[layer].Visible == -1;
}

struct Run {
    Run(Drawing& drawing, ChainState& state, const GroupToChainSettings& given, GroupToChainHost& h)
        : d(drawing), s(state), settings(given), host(h) {}
    Drawing& d;
    ChainState& s;
    const GroupToChainSettings& settings;
    GroupToChainHost& host;
    GroupToChainResult result;
    bool automatic = true;
    int filter = -1;  // -1 lets every layer pass
    int chainsFromPicks = 0;
    std::set<int> freedGroups;
    bool hidden = false;
    bool hasPoints = false;
    bool ended = false;     // the run stops
    bool noMenus = false;   // ended by an error that leaves the menus as they are
    std::map<int, std::vector<int32_t>> groupSlots;  // group number -> its inReach, ascending
    double refX = 0, refY = 0;
    int32_t picked = 0;  // manual mode: the element the user picked for the next chain
    long slotsVisited = 0;  // through the run, so that events run every so many slots

    bool Passes(const ElementRecord& r) const { return filter < 0 || r.Layer() == filter; }

    bool Interrupted() const {
        return s.Cursor.ChainChoiceCancel || d.Command.AbortFlag != 0 || s.ButtonSignal == 2;
    }

    bool Qualifies(const ElementRecord& r) const {
        const int16_t type = r.Type();
        return Visible(d, r.Layer()) && type >= 0 && type <= TypeArc && r.Group == s.Cursor.ConvertGroup && Passes(r);
    }

    void Index() {
        for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
            const ElementRecord& r = d.Elements[j];
            if (r.Type() == TypePoint) hasPoints = true;
            if (r.Group >= 0 || r.Type() < 0) continue;
            // Only a grouped element left unconverted keeps Group to Chain needed.
            if (!Visible(d, r.Layer())) {
                hidden = true;
                continue;
            }
            groupSlots[-r.Group].push_back(j);
        }
    }

    // Automatic: the first qualifying slot from `from`, which then moves on to it: during a
    // pass an element only ever stops qualifying, so the slots before it need no second look
    // (a group of thousands of parts would otherwise be walked again for every chain).
    // Manual: the pick, then the nearest.
    int32_t NextElement(int32_t& from) {
        const std::vector<int32_t>& inReach = groupSlots[-s.Cursor.ConvertGroup];
        if (!automatic && picked != 0) {
            const int32_t p = picked;
            picked = 0;
            return p;
        }
        int32_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (auto it = std::lower_bound(inReach.begin(), inReach.end(), from); it != inReach.end(); ++it) {
            if (++slotsVisited % SlotsBetweenYields == 0) {
                YieldChainEvents(s);
                if (Interrupted()) {
                    ended = true;
                    return 0;
                }
            }
            if (!Qualifies(d.Elements[*it])) continue;
            if (automatic) {
                from = *it;
                return *it;
            }
            LoadElem(d, *it);
            double d1 = 0, d2 = 0;
            OrientElementToPoint(d, s, d1, d2, refX, refY);
            const double nearest = std::min(d1, d2);
            if (nearest <= bestDistance) {
                bestDistance = nearest;
                best = *it;
            }
        }
        return best;
    }

    // The group's walkable members other than `self` with an end at (x, y, z).
    int MembersAt(double x, double y, double z, int32_t self, int32_t& found) {
        std::vector<int32_t> near;
        if (s.Index) {
            s.Index->Query(d, x, y, FirstDrawingSlot, near);
        } else {
            for (int32_t j : groupSlots[-s.Cursor.ConvertGroup]) near.push_back(j);
        }
        const double tol = s.ChainingTolerance;
        auto at = [&](double ex, double ey, double ez) {
            return std::fabs(ex - x) < tol && std::fabs(ey - y) < tol && std::fabs(ez - z) < tol;
        };
        int count = 0;
        for (int32_t j : near) {
            const ElementRecord& r = d.Elements[j];
            if (j == self || !WalkableType(r.Type()) || !Qualifies(r)) continue;
            const ChainEnds e = ElementChainEnds(r);
            if (at(e.StartX, e.StartY, e.StartZ) || at(e.EndX, e.EndY, e.EndZ)) {
                ++count;
                found = j;
            }
        }
        return count;
    }

    // Automatic mode takes a group's first element in the table, which may lie inside an open
    // contour or point its near end into it: the walk only goes forward, so the contour would
    // fall apart into a chain per element. An open run without branches therefore starts at
    // its free end, walked back from the element found against the way it was drawn. A closed
    // contour, a branch, or a lone element keep the start the pick point gives.
    bool OpenRunStart(int32_t& chosen, double& x, double& y) {
        const ElementRecord& first = d.Elements[chosen];
        if (!WalkableType(first.Type())) return false;
        const ChainEnds e = ElementChainEnds(first);
        int32_t next = 0;
        const int atStart = MembersAt(e.StartX, e.StartY, e.StartZ, chosen, next);
        int32_t ignored = 0;
        const int atEnd = MembersAt(e.EndX, e.EndY, e.EndZ, chosen, ignored);
        if (atStart > 1 || atEnd > 1 || (atStart == 0 && atEnd == 0)) return false;
        if (atStart == 0) {
            x = e.StartX, y = e.StartY;
            return true;
        }
        if (WalkBack(chosen, next, e, x, y)) return true;
        // The run behind it ends in a branch: it starts from its own free end.
        if (atEnd != 0) return false;
        x = e.EndX, y = e.EndY;
        return true;
    }

    // Back from the start of `chosen`, one member at a time, to the run's free end.
    bool WalkBack(int32_t& chosen, int32_t next, const ChainEnds& e, double& x, double& y) {
        int32_t current = chosen;
        double px = e.StartX, py = e.StartY, pz = e.StartZ;
        const size_t members = groupSlots[-s.Cursor.ConvertGroup].size();
        for (size_t steps = 0; steps < members; ++steps) {
            if (next == chosen) return false;  // round and back: a closed contour
            const ChainEnds n = ElementChainEnds(d.Elements[next]);
            const bool enteredAtStart = std::fabs(n.StartX - px) < s.ChainingTolerance &&
                                        std::fabs(n.StartY - py) < s.ChainingTolerance &&
                                        std::fabs(n.StartZ - pz) < s.ChainingTolerance;
            const double fx = enteredAtStart ? n.EndX : n.StartX, fy = enteredAtStart ? n.EndY : n.StartY,
                         fz = enteredAtStart ? n.EndZ : n.StartZ;
            current = next;
            int32_t beyond = 0;
            const int count = MembersAt(fx, fy, fz, current, beyond);
            if (count == 0) {
                chosen = current;
                x = fx, y = fy;
                return true;
            }
            if (count > 1) return false;
            px = fx, py = fy, pz = fz;
            next = beyond;
        }
        return false;
    }

    // Manual mode: shows the group's number and waits for the pick of a start element.
    void PickStart(int32_t slot) {
        const int n = std::abs(s.Cursor.ConvertGroup);
        LoadElem(d, slot);
        const ElementRecord& r = d.Elements[slot];
        const ChainEnds ends = ElementChainEnds(r);
        const double x = r.Type() == TypeArc ? ends.StartX : r.V[1];
        const double y = r.Type() == TypeArc ? ends.StartY : r.V[2];
        const double shift = settings.GravityField / (d.ViewScale > 0 ? d.ViewScale : 1);
        const ChainTableEntry kept = s.ChainTable[n];
        s.ChainTable[n].X = r.V[1];
        s.ChainTable[n].Y = r.V[2];
        const std::string label = std::to_string(n);
        host.DrawGroupLabel(label, x + shift, y + shift, false);
        // Shown, not redrawn: a redraw would wipe the label the user is asked about.
        d.Host->RepaintCanvas(0);
        d.Command.PromptText = Msg(ToldrawText::PickStartPositionGroup) + std::to_string(n) +
                               Msg(ToldrawText::ForChain) + std::to_string(n + chainsFromPicks) + "]";
        d.Command.FirstPrompt = d.Command.PromptText;
        d.Host->ShowStatus(d.Command.PromptText);
        s.ButtonSignal = 0;
        s.Cursor.ChainWaiting = true;
        d.Host->SetHourglass(false);
        picked = 0;
        while (picked == 0 && !s.Cursor.ChainChoiceCancel && s.ButtonSignal != 2 && d.Command.AbortFlag == 0) {
            s.Cursor.ChainCandidateCount = 1;
            YieldChainEventsNow(s);
            if (s.ButtonSignal != 1) continue;
            s.ButtonSignal = 0;
            s.Cursor.ChainCandidateCount = 0;
            const int32_t hit = PickAt();
            if (hit == 0 || d.Elements[hit].Group != s.Cursor.ConvertGroup) {
                d.Host->ErrorBeep();
                continue;
            }
            picked = hit;
        }
        s.Cursor.ChainCandidateCount = 0;
        s.Cursor.ChainWaiting = false;
        d.Host->SetHourglass(true);
        if (s.ButtonSignal == 2) {
            if (settings.NoEscMenu) {
                host.CancelCommand();
            } else {
                host.ShowPopupMenu();
            }
        }
        host.DrawGroupLabel(label, x + shift, y + shift, true);
        d.Host->RefreshView();
        s.ChainTable[n] = kept;
        d.Command.PromptText.clear();
        d.Host->ShowStatus("");
    }

    // The element a press at the mouse picks: a point first when the drawing has points.
    int32_t PickAt() {
        if (hasPoints) {
            PickPoint(d);
            const int32_t p = d.Pick.PickedIndex;
            if (p >= FirstDrawingSlot && p <= d.LastElementIndex && Visible(d, d.Elements[p].Layer())) return p;
        }
        PickElement(d);
        const int32_t p = d.Pick.PickedIndex;
        return p >= FirstDrawingSlot && p <= d.LastElementIndex ? p : 0;
    }

    // Turns a closed chain to the side its layer cuts on (and offsets it for nesting) before
    // its file is written, so that each chain file is written once.
    void Orient(int16_t chain) {
        const std::string path = ChainFilePath(s, chain);
        if (!s.HeldChain.Open) {
            // Written already (a close of its own while events ran): take it back.
            s.HeldChain.Path = path;
            s.HeldChain.Open = platform::ReadFileBytes(ChainPathOnDisk(path), s.HeldChain.Content);
        }
        ChainBuffer buffer;
        std::string error = "cannot be read";
        if (!s.HeldChain.Open || !ReadChainBytes(s.HeldChain.Content, buffer, error)) {
            WriteHeldChain(d, s);
            ReportChainError(d, ChainFileUnreadableText + platform::PathInText(path) + "] " + error);
            ended = noMenus = true;
            return;
        }
        std::string& content = s.HeldChain.Content;
        const Extents e = ChainBufferExtents(buffer);
        Extents& run = result.RunExtents;
        run.XMax = std::max(run.XMax, e.XMax), run.YMax = std::max(run.YMax, e.YMax);
        run.XMin = std::min(run.XMin, e.XMin), run.YMin = std::min(run.YMin, e.YMin);
        const bool closed = ChainIsClosed(buffer);
        if (closed) {
            // A positive offset lies to the left of travel: it narrows a counter-clockwise
            // contour. Even layers are to widen under it, odd layers to narrow.
            const double area = ChainTwiceArea(buffer);
            const bool even = buffer.ChainLayer % 2 == 0;
            if ((even && area > 0) || (!even && area < 0)) content = ReversedChainText(d, buffer);
        }
        const bool nesting = settings.NestingKerf != 0;
        bool offset = false;
        if (nesting && closed) {
            offset = host.OffsetChainForNesting(buffer, settings.NestingKerf);
            if (offset) content = ReversedChainText(d, buffer);
        }
        if (!WriteHeldChain(d, s)) {
            if (nesting && closed) {
                ReportChainError(d, Msg(ToldrawText::ProfilesMustClosedNesting));
                d.Command.AbortFlag = -1;
            }
            ended = noMenus = true;
            return;
        }
        if (!nesting) return;
        if (!closed) {
            if (d.VoiceOn && d.Speech) {
                d.Speech->Speak(Msg(ToldrawText::ChainError));
                d.Speech->Speak(Msg(ToldrawText::ProfilesMustClosedNesting));
            }
            ShowBox(d, Msg(ToldrawText::ProfilesMustClosedNesting), Msg(ToldrawText::ChainError),
                    platform::MsgIcon::Information);
            d.Command.AbortFlag = -1;
            ended = noMenus = true;
            return;
        }
        if (!offset) {
            ReportChainError(d, Msg(ToldrawText::ProfilesMustClosedNesting));
            d.Command.AbortFlag = -1;
            ended = noMenus = true;
        }
    }

    // The chains of group ConvertGroup, starting from the slot where it was found.
    void ConvertFrom(int32_t found) {
        int32_t from = found;
        ChainCursor& c = s.Cursor;
        c.PointChainMode = false;
        refX = d.Pick.HitX, refY = d.Pick.HitY;
        for (;;) {
            c.GroupToChainMode = true;
            int32_t chosen = NextElement(from);
            if (ended || chosen == 0) break;
            double startX = refX, startY = refY;
            if (automatic) OpenRunStart(chosen, startX, startY);
            LoadElem(d, chosen);
            if (d.CurrentElement.Type != TypePoint) c.PointChainMode = false;
            double d1 = 0, d2 = 0;
            OrientElementToPoint(d, s, d1, d2, startX, startY);
            // A converted group gives its number up, so its first chain can take it again;
            // the count follows the numbers in use, so the limit below is a real one.
            const int entry = std::abs(c.ConvertGroup);
            if (freedGroups.insert(entry).second && s.NumberInUse(entry)) {
                s.ChainTable[entry].X = FreeChainMarker;
                --s.ChainCount;
            }
            if (!c.PointChainMode && s.ChainCount >= s.MaximumChains) {
                ShowBox(d, ChainLimitText(s.MaximumChains), Msg(ToldrawText::ChainError), platform::MsgIcon::Information);
                ended = noMenus = true;
                break;
            }
            d.Pick.PickedIndex = chosen;
            const bool wasPointChain = c.PointChainMode;
            if (!StartChain(d, s)) {
                ended = noMenus = true;
                break;
            }
            if (!wasPointChain) ++result.ChainsMade;
            if (!automatic && c.PointChainMode) refX = d.Pick.NearX, refY = d.Pick.NearY;
            c.ContinueChain = true;
            const int16_t chain = c.CurrentChain;
            if (!c.PointChainMode) {
                s.HoldClosedChain = automatic;
                AssembleChain(d, s);
                s.HoldClosedChain = false;
            }
            c.ContinueChain = false;
            c.GroupToChainMode = false;
            if (s.Cursor.ChainChoiceCancel || s.ButtonSignal == 2 || d.Command.AbortFlag != 0) {
                WriteHeldChain(d, s);
                ended = true;
                break;
            }
            if (c.PointChainMode) continue;
            if (automatic) {
                Orient(chain);
                if (ended) break;
            } else {
                ++chainsFromPicks;
                break;
            }
        }
        c.GroupToChainMode = false;
        WriteHeldChain(d, s);
        if (s.File.Open) EndChain(d, s);
        c.ConvertGroup = 0;
    }

    bool Remains(int k) const {
        for (int32_t j : groupSlots.at(k)) {
            const ElementRecord& r = d.Elements[j];
            if (r.Group == -k && Visible(d, r.Layer()) && r.Type() >= 0 && r.Type() <= TypeArc && Passes(r)) return true;
        }
        return false;
    }

    void ConvertGroupNumber(int k) {
        auto it = groupSlots.find(k);
        if (it == groupSlots.end()) return;
        for (;;) {
            for (int32_t j : it->second) {
                if (ended) return;
                const ElementRecord& r = d.Elements[j];
                if (r.Group != -k || r.Type() < 0 || !Visible(d, r.Layer()) || !Passes(r)) continue;
                s.Cursor.ConvertGroup = static_cast<int16_t>(-k);
                if (!automatic) {
                    PickStart(j);
                    if (Interrupted()) {
                        ended = true;
                        s.Cursor.ConvertGroup = 0;
                        return;
                    }
                }
                ConvertFrom(j);
            }
            if (automatic || ended || !Remains(k)) return;
        }
    }

    void ConvertInTableOrder() {
        filter = -1;
        for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex && !ended; ++j) {
            const ElementRecord& r = d.Elements[j];
            if (r.Group >= 0 || r.Type() < 0 || !Visible(d, r.Layer())) continue;
            s.Cursor.ConvertGroup = r.Group;
            if (!automatic) {
                PickStart(j);
                if (Interrupted()) {
                    ended = true;
                    break;
                }
            }
            ConvertFrom(j);
        }
    }
};

}  // namespace

GroupToChainResult GroupToChain(Drawing& d, ChainState& s, const GroupToChainSettings& settings,
                                GroupToChainHost& host) {
    Run run(d, s, settings, host);
    if (s.ChainCount == 0) return run.result;
    s.Cursor.ChainChoiceCancel = false;
    // The Esc or right press that ended the command before (CancelCommand leaves both set) is
    // not one this run has seen: left standing it ended a group of points after its first
    // point, since no walk consumes it there. Only a press or Esc while the run goes ends it.
    s.ButtonSignal = 0;
    d.Command.AbortFlag = 0;
    host.SetLabelHeight(GroupLabelHeight);
    d.Host->SetHourglass(true);
    if (s.Cursor.ChainInProgress || s.File.Open) EndChain(d, s);
    run.automatic = !s.Cursor.BranchMode;
    bool orderByElement = false;
    if (settings.OrderByElement) {
        for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex && !orderByElement; ++j) {
            orderByElement = d.Elements[j].Colour == ColourStop;
        }
    }
    int groups = s.ChainCount;
    for (int n = s.ChainCount + 1; n <= s.MaximumChains; ++n) {
        if (s.NumberInUse(n)) ++groups;
    }
    run.Index();

    // The walk asks the index instead of scanning the table once per element taken.
    std::unique_ptr<ChainIndex> index;
    ChainIndex* keptIndex = s.Index;
    if (!s.Index) {
        index = std::make_unique<ChainIndex>(d, s.ChainingTolerance);
        s.Index = index.get();
    }
    // The work folder is read once here rather than once for each chain file written.
    const bool keptSpellings = s.OwnSpellingsOnly;
    s.OwnSpellingsOnly = ChainFilesSpelledAsWritten(s);

    const bool byLayer = run.automatic && settings.WindowChainByLayer != 0;
    if (orderByElement) {
        run.ConvertInTableOrder();
    } else {
        for (int layer = 9; layer >= 0 && !run.ended; --layer) {
            run.filter = byLayer ? layer : -1;
            for (int k = 1; k <= groups && !run.ended; ++k) run.ConvertGroupNumber(k);
            if (!byLayer) break;
        }
    }
    s.Index = keptIndex;
    s.OwnSpellingsOnly = keptSpellings;

    if (d.Command.AbortFlag == 0 && !s.Cursor.ChainChoiceCancel && !run.hidden && !run.noMenus && !run.ended) {
        EnableChainMenus(d, s);
        d.Host->EnableMenu("mnuMWindowToFileChain", false);
        s.GroupCount = 0;
    }
    if (s.File.Open) EndChain(d, s);
    host.RestoreLabelHeight();
    if (settings.NestingKerf != 0 && !settings.NestDatumFixed) {
        run.result.NestDatumSet = true;
        run.result.NestDatumX = run.result.RunExtents.XMin;
        run.result.NestDatumY = run.result.RunExtents.YMin;
    }
    d.Host->SetHourglass(false);
    s.Cursor.ChainChoiceCancel = false;
    return run.result;
}

}  // namespace draw
