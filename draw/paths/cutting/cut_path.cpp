#include "draw/paths/cutting/cut_path.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_nesting.h"
#include "draw/paths/offset/chain_reader.h"
#include "draw/paths/offset/offset_engine.h"
#include "draw/paths/toolpath/composition.h"
#include "platform/fnlib.h"
#include "platform/ui_host.h"
#include "platform/pi.h"

#include <cmath>
#include <exception>
#include <functional>

namespace draw {

namespace {

// Gives the edge allowance its side when the kerf is 0.
constexpr double AllowanceOnlyOffset = 0.00000001;
// The ends of an unoffset chain meet when their difference rounds to 0 at this many places.
constexpr int ClosedChainPlaces = 3;
constexpr double Pi = platform::StatedPi;

void ShowMachineError(Machining& m, const std::string& description) {
    if (m.D.Ui) m.D.Ui->MessageBox(description, MachineErrorTitle, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    ++m.Driver.MachiningErrorCount;
    m.D.Command.AbortFlag = -1;
}

// Runs one step; an error in it is shown and counted, and the run goes on.
template <typename Step>
void Trapped(Machining& m, Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        ShowMachineError(m, e.what());
    } catch (...) {
        ShowMachineError(m, "Unknown error");
    }
}

void GapRefused(Machining& m, const std::string& text) {
    if (m.D.Ui) m.D.Ui->MessageBox(text, "Gap not possible", platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

bool EndsMeet(const Machining& m) {
    return fnlib::KFROUND(m.Read.ChainStartX - m.Read.ChainEndX, ClosedChainPlaces) == 0 &&
           fnlib::KFROUND(m.Read.ChainStartY - m.Read.ChainEndY, ClosedChainPlaces) == 0;
}

// The angle an arc turns through in its direction of travel, so that an arc whose angles
// pass 0 (350 to 10 counter-clockwise) measures 20 degrees, not 340.
double ArcSpan(const ChainRecord& r) {
    const double raw = r.Value[6] > 0 ? r.Value[8] - r.Value[7] : r.Value[7] - r.Value[8];
    if (raw == 0) return 0;
    const double span = std::fmod(raw, 360.0);
    if (span == 0) return 360;
    return span < 0 ? span + 360 : span;
}

void EndRun(Machining& m) {
    if (m.LineFile.Open) CloseLineFile(m);
}

// A chain that gives the composition nothing to cut is named on the status line at once and
// again in the acceptance question.

void LeaveOut(Machining& m, const std::string& chainFile, const std::string& why) {
    const std::string text = ChainName(chainFile) + " left out: " + why;
    m.Driver.LeftOutChains.push_back(text);
    m.D.Host->ShowStatus(text);
}

// The cut goes across features the kerf cannot enter (the part comes out without them): as
// a contour left out, this is said, never done silently.
void SayBridged(Machining& m, const std::string& chainFile, int features) {
    const std::string text = ChainName(chainFile) + ": " + std::to_string(features) +
                             (features == 1 ? " feature" : " features") + " narrower than the kerf bridged";
    m.Driver.BridgedChains.push_back(text);
    m.D.Host->ShowStatus(text);
}

}  // namespace

void SetCutOffsets(Machining& m) {
    const double compensation = m.Parameter(16);
    const bool right = compensation == CompensationRight, off = compensation == CompensationOff;
    DriverState& drv = m.Driver;
    drv.KerfOffset = std::max(m.Parameter(4), 0.0) / 2;
    if (drv.KerfOffset == 0 && m.Parameter(14) != 0) drv.KerfOffset = AllowanceOnlyOffset;
    if (right) drv.KerfOffset = -drv.KerfOffset;
    if (off) drv.KerfOffset = 0;
    auto signedRadius = [&](double r) { return off ? 0.0 : (right ? -std::fabs(r) : std::fabs(r)); };
    drv.LeadInRadius = signedRadius(m.Parameter(10));
    const bool profile = m.Run.HoleDialogRun == 0 && m.Parameter(15) == OperationProfile;
    drv.LeadOutRadius = profile ? signedRadius(m.Parameter(11)) : drv.LeadInRadius;
}

bool OffsetsChains(const Machining& m) {
    return m.Driver.KerfOffset != 0 && m.State.CuttingParameters[15] != OperationHole;
}

double ChainOffsetDistance(const Machining& m) {
    const double sign = m.Driver.KerfOffset > 0 ? 1 : -1;
    return m.Driver.KerfOffset + m.State.CuttingParameters[14] * sign + OffsetBias;
}

bool LeaveGap(Machining& m, double gap) {
    if (gap == 0 || m.Buffer.Count() < 1) return true;
    ChainRecord& r = m.Buffer.Records.back();
    auto& v = r.Value;
    if (r.Kind == TypeLine) {
        const double a = fnlib::KFANG(v[4] - v[1], v[5] - v[2]);
        const double length = fnlib::KFRAD(v[4] - v[1], v[5] - v[2]);
        if (!(std::fabs(length) > std::fabs(gap))) {
            GapRefused(m, "Final Line is smaller than the Gap");
            return false;
        }
        v[4] = v[1] + (length - gap) * std::cos(a);
        v[5] = v[2] + (length - gap) * std::sin(a);
        return true;
    }
    if (r.Kind != TypeArc) return true;
    const double radius = std::fabs(v[6]);
    const double span = ArcSpan(r);
    const double length = 2 * radius * Pi * span / 360;
    if (!(length > std::fabs(gap))) {
        GapRefused(m, "Final Arc Length is smaller than the Gap");
        return false;
    }
    // The gap is measured along the arc, so the angle it takes is gap / radius in radians.
    const double angle = fnlib::KFRADTODEG(gap / radius);
    // A negative gap runs on past the arc's end; one that would pass the arc's start again
    // is left out. A full circle (a round part, a bore) takes its gap like any arc: without
    // it the part drops when the circle closes.
    if (angle < 0 && span - angle >= 360) return true;
    v[8] += v[6] > 0 ? -angle : angle;
    const double end = fnlib::KFDEGTORAD(v[8]);
    v[1] = v[3] + radius * std::cos(end);
    v[2] = v[4] + radius * std::sin(end);
    return true;
}

std::vector<std::string> InsidesFirst(const std::string& workFolder, const std::vector<std::string>& chainFiles) {
    const std::vector<NestedContour> contours = NestContours(workFolder, chainFiles, false);
    auto holds = [&](size_t outer, size_t inner) { return BoxHolds(contours[outer], contours[inner]); };
    std::vector<std::string> order;
    order.reserve(chainFiles.size());
    std::vector<char> placed(chainFiles.size(), 0);
    // Each contour after everything it holds, and otherwise in the order of the files.
    std::function<void(size_t)> place = [&](size_t i) {
        placed[i] = 1;
        for (size_t j = 0; j < chainFiles.size(); ++j) {
            if (!placed[j] && holds(i, j)) place(j);
        }
        order.push_back(chainFiles[i]);
    };
    for (size_t i = 0; i < chainFiles.size(); ++i) {
        if (!placed[i]) place(i);
    }
    return order;
}

void MakeCutPath(Machining& m) {
    m.Run.RepeatOperation = false;
    m.Offset.InputState = 0;
    m.Host->ClearPendingKey();
    m.Read.ChainReadCancelled = 0;
    m.Driver.LeftOutChains.clear();
    m.Driver.BridgedChains.clear();
    m.Driver.LeadChains.clear();
    m.Driver.ToolpathRefused = false;
    if (m.State.ContinueToolpath == 0) m.Compose.LastToolWritten = 0;
    SetCutOffsets(m);

    std::vector<std::string> chains;
    Trapped(m, [&] { chains = InsidesFirst(m.Settings.WorkFolder, ChainFileNames(m.Settings.WorkFolder)); });
    if (chains.empty()) {
        m.D.Host->ErrorBeep();
        if (m.D.Ui)
            m.D.Ui->MessageBox(Msg(ToldrawText::NoChainExisting), Msg(ToldrawText::MachiningError),
                               platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        m.Driver.MachiningErrorCount = 0;
        return;
    }
    m.Read.CurrentChainFile = chains.front();
    m.Read.PendingChainFiles.assign(chains.begin() + 1, chains.end());

    bool cancelled = false;
    Trapped(m, [&] {
        const std::string lineFile = m.Settings.WorkFolder + LineFileName;
        const bool allowed = EnsureWritable(m, lineFile);
        const bool opened = allowed && m.D.Command.AbortFlag != -1 && OpenLineFile(m);
        // An Esc pressed while the chains were read for their nesting is seen in the events
        // let run here: the run ends as at any other Esc, not as a file it cannot create.
        if (!opened && allowed && m.D.Command.AbortFlag == -1 && m.LineFile.Error.empty()) {
            cancelled = true;
            return;
        }
        if (!opened) {
            const std::string& error = m.LineFile.Error;
            throw std::runtime_error("Cannot create " + lineFile + (error.empty() ? "" : " (" + error + ")"));
        }
    });
    if (m.Driver.MachiningErrorCount > 0) {
        m.Driver.MachiningErrorCount = 0;
        return;
    }
    if (cancelled) m.Read.CurrentChainFile.clear();

    while (!m.Read.CurrentChainFile.empty()) {
        const std::string chain = m.Read.CurrentChainFile;
        const size_t pending = m.Read.PendingChainFiles.size();
        m.Driver.ChainIsOpen = 1;
        m.Buffer.Clear();
        const int errorsBefore = m.Driver.MachiningErrorCount;
        Trapped(m, [&] { ReadChainFile(m); });
        if (m.Read.ChainReadCancelled != 0) {
            EndRun(m);
            break;
        }
        const bool readFailed = m.Driver.MachiningErrorCount != errorsBefore, empty = m.Buffer.Count() < 2;
        Trapped(m, [&] {
            if (!OffsetsChains(m)) {
                if (EndsMeet(m)) m.Driver.ChainIsOpen = 0;
                return;
            }
            double distance = ChainOffsetDistance(m);
            OffsetChain(m, distance);
        });
        if (readFailed || empty) {
            LeaveOut(m, chain, readFailed ? "it could not be read" : "it holds no elements");
        } else if (m.Buffer.Count() < 2) {
            // Every element vanished in the offset: the kerf does not fit inside the contour.
            LeaveOut(m, chain, "no path is left at half the kerf");
        } else if (OffsetsChains(m) && m.Offset.BridgedFeatures > 0) {
            SayBridged(m, chain, m.Offset.BridgedFeatures);
        }
        if (m.Run.GapLength != 0) Trapped(m, [&] { LeaveGap(m, m.Run.GapLength); });
        if (m.Host->PendingKey() == 2) {
            EndRun(m);
            break;
        }
        Trapped(m, [&] {
            const int16_t colour = m.D.CurrentColour;
            m.D.CurrentColour = 0;
            ComposeToolpath(m, m.State.CurrentToolpath);
            m.D.CurrentColour = colour;
        });
        // The composition moves on to the next chain file; should it not, the driver does,
        // so that one chain can never be cut over and over.
        if (m.Read.CurrentChainFile == chain && m.Read.PendingChainFiles.size() == pending) {
            if (m.Read.PendingChainFiles.empty()) {
                m.Read.CurrentChainFile.clear();
            } else {
                m.Read.CurrentChainFile = m.Read.PendingChainFiles.front();
                m.Read.PendingChainFiles.erase(m.Read.PendingChainFiles.begin());
            }
        }
        m.D.Host->YieldEvents();
    }
    EndRun(m);
    m.Driver.MachiningErrorCount = 0;
    // What was left out stays on the status line after the run; a refused toolpath is said
    // first, since the user must not take the notes for a saved run.
    std::string& prompt = m.D.Command.PromptText;
    prompt = m.Driver.ToolpathRefused ? Msg(ToldrawText::ToolpathNOTSaved) : std::string();
    for (const std::string& chain : ChainsToSay(m.Driver)) prompt += (prompt.empty() ? "" : "  ") + chain;
    if (!prompt.empty()) m.D.Host->ShowStatus(prompt);
    // Auto Direction sets its list before each run; a run without it says nothing of it.
    m.Driver.NestedChains.clear();
}

}  // namespace draw
