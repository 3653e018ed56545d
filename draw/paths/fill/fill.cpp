#include "draw/paths/fill/fill.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/fill/scan_fill.h"
#include "draw/paths/offset/chain_reader.h"

#include <string>
#include <vector>

namespace draw {

namespace {

// A chain is closed when its ends agree to this many places.
constexpr int ClosedPlaces = 4;
// The buffer bound when the setting is missing or out of its range.
constexpr int DefaultMaximumElements = 2000;
constexpr int MaximumElementsLimit = 32765;

int MaximumBufferRecords(const MachiningSettings& s) {
    const int n = s.MaximumElements;
    return n <= 0 || n > MaximumElementsLimit ? DefaultMaximumElements : n;
}

enum class Collected { Ready, NotClosed, TooMany, Stopped };

// Every chain file of the work folder behind the ones before it, arcs over 180 degrees split.
Collected CollectChains(Machining& m, std::vector<FillChainRange>& chains) {
    Drawing& d = m.D;
    ChainReadState& read = m.Read;
    const int limit = MaximumBufferRecords(m.Settings);
    const std::vector<std::string> names = ChainFileNames(m.Settings.WorkFolder);
    for (size_t k = 0; k < names.size(); ++k) {
        const int32_t startRecord = m.Buffer.Count() + 1;
        read.CurrentChainFile = names[k];
        // A chain that could not be read (reported by the reader) may be the island that keeps
        // the fill out of a hole: nothing is filled without it.
        if (!ReadChainFile(m)) return Collected::Stopped;
        if (m.Buffer.Count() > limit) {
            ReportTooManyElements(m);
            m.Buffer.Clear();
            return Collected::TooMany;
        }
        // A chain file that gave no record has nothing to fill.
        if (m.Buffer.Count() < startRecord) continue;
        if (!SameAt(read.ChainEndX, read.ChainStartX, ClosedPlaces) ||
            !SameAt(read.ChainEndY, read.ChainStartY, ClosedPlaces)) {
            d.Command.PromptText =
                Msg(ToldrawText::ChainBracket) + std::to_string(k + 1) + Msg(ToldrawText::IsNotClosed);
            d.Host->ShowStatus(d.Command.PromptText);
            m.Fill.AreaMode = false;
            d.Host->ErrorBeep();
            return Collected::NotClosed;
        }
        chains.push_back(FillChainRange{startRecord + 1, m.Buffer.Count()});
    }
    return Collected::Ready;
}

}  // namespace

void FillChains(Machining& m) {
    Drawing& d = m.D;
    FillState& f = m.Fill;
    ChainReadState& read = m.Read;
    const bool hatchLines = !f.AreaMode;
    const double startX = d.CurrentElement.V[1], startY = d.CurrentElement.V[2], startZ = d.CurrentElement.V[3];
    read.PickedStartX = read.PickedStartY = NoPickedStart;
    d.Command.AbortFlag = 0;
    const int16_t colour = d.CurrentColour;
    m.Buffer.Clear();
    if (hatchLines) ++f.HatchNumber;

    const bool append = read.Append, split = read.SplitArcsOnRead;
    read.Append = true;
    read.SplitArcsOnRead = true;
    std::vector<FillChainRange> chains;
    const Collected collected = CollectChains(m, chains);
    read.Append = append;
    read.SplitArcsOnRead = split;

    SweepResult swept;
    if (collected == Collected::Ready) swept = SweepChains(m, chains, hatchLines, colour);

    d.Command.PromptText.clear();
    // The chain reader's last word ("Completed Input of [...]") and the progress are no news
    // once the fill has run; a chain found open keeps its word on the prompt line.
    if (swept.ProgressShown || collected != Collected::NotClosed) d.Host->ShowStatusQuiet(d.Command.PromptText);
    read.PickedStartX = read.PickedStartY = NoPickedStart;
    if (hatchLines && swept.Segments == 0) --f.HatchNumber;
    if (collected == Collected::Ready && swept.End == SweepEnd::ZeroSpacing) {
        d.Host->ErrorBeep();
        ShowBox(d, Msg(ToldrawText::StepSizeCannotZero), Msg(ToldrawText::MachiningError), platform::MsgIcon::Critical);
    }
    // Only a sweep that ran to its end measured the area; any other end would give a part of
    // it, or nothing, as if it were the whole.
    if (collected != Collected::Ready || swept.End != SweepEnd::Complete) f.AreaMode = false;
    d.CurrentElement.V[1] = startX;
    d.CurrentElement.V[2] = startY;
    d.CurrentElement.V[3] = startZ;
}

}  // namespace draw
