// Reversing a chain, orienting an element towards a point, Auto Direction and the messages
// the drawing window and the cutting code share.
#include "draw/paths/offset/chain_reader.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_nesting.h"
#include "draw/paths/offset/chain_records.h"
#include "draw/paths/offset/offset_engine.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

namespace {

// The test offset of Auto Direction: small enough to change no shape, large enough to move
// the X extent of any chain measurably.
constexpr double DirectionTestOffset = 0.002 + OffsetBias;
constexpr int DirectionReadMode = 1;

double XExtent(const ChainBuffer& b) {
    const Extents e = ChainBufferExtents(b);
    return std::fabs(e.XMax - e.XMin);
}

}  // namespace

void ReverseChainBuffer(Machining& m) { ReverseChainBuffer(m.Buffer); }

bool SaveChainReversed(Machining& m) {
    Drawing& d = m.D;
    m.Buffer.ChainLayer = m.Read.ChainLayer;
    const bool written = SaveChainReversed(d, m.Chains, m.Buffer, m.Settings.WorkFolder + m.Read.CurrentChainFile);
    if (d.Command.CommandCode == ReverseChainCommand) {
        for (int32_t i = 2; i <= m.Buffer.Count(); ++i) {
            d.Host->HighlightElement(RecordElement(m.Buffer.Records[static_cast<size_t>(i)], m.Buffer.ChainLayer));
        }
        PromptChainPick(d, m.Chains);
        if (d.Command.PickStep == 0) d.Command.PromptText.clear();
        d.Host->ShowStatus(d.Command.PromptText);
    }
    return written;
}

void OrientElementToPoint(Machining& m, double& dStart, double& dEnd, double x, double y) {
    OrientElementToPoint(m.D, m.Chains, dStart, dEnd, x, y);
}

void OrientChains(Machining& m, bool leftCompensation) {
    m.Parameter(18) = SharpCorner;
    ChainReadState& r = m.Read;
    const bool append = r.Append;
    r.Append = false;
    m.Driver.NestedChains.clear();
    const std::vector<std::string> names = ChainFileNames(m.Settings.WorkFolder);
    const std::vector<NestedContour> nesting = NestContours(m.D, m.Settings.ChainingTolerance, m.Settings.WorkFolder, names);
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        r.CurrentChainFile = name;
        r.ChainReadMode = DirectionReadMode;
        const bool read = ReadChainFile(m);
        if (r.ChainReadCancelled != 0) break;
        if (!read) continue;
        m.Offset.OrientationTestMode = false;
        const double before = XExtent(m.Buffer);
        double distance = DirectionTestOffset;
        OffsetChain(m, distance);
        if (r.ChainReadCancelled != 0) break;
        const double after = XExtent(m.Buffer);
        // A positive offset lies to the left, so it grows a chain that runs clockwise. Under
        // Left compensation outsides must run clockwise and insides the other way; under
        // Right the other way round. A contour inside an odd number of others (the run's, or
        // drawn on the run's layers and cut in another run) is a hole whatever layer it was
        // drawn on (most drawings come on one layer); one that nothing holds is cut on the side
        // of its layer (even: outside).
        const bool layerOutside = r.ChainLayer % 2 == 0;
        bool outside = layerOutside;
        if (nesting[k].depth > 0) {
            outside = nesting[k].depth % 2 == 0;
            if (outside != layerOutside)
                m.Driver.NestedChains.push_back(
                    {name, std::string(outside ? "cut outside" : "cut inside") + " by the nesting, not by the layer"});
        }
        const bool reverse = outside == leftCompensation ? before > after : before < after;
        if (reverse && ReadChainFile(m)) SaveChainReversed(m);
        ReadChainFile(m);
        r.ChainReadMode = 0;
    }
    r.ChainReadMode = 0;
    r.Append = append;
}

void ReportTooManyElements(Machining& m) {
    Drawing& d = m.D;
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->SystemBeep();
    ShowBox(d, Msg(ToldrawText::MaximumNumberElementsExceeded), Msg(ToldrawText::ChainError),
            platform::MsgIcon::Information);
    m.Host->FocusCanvas();
}

bool ShowXformStatus(Machining& m) {
    Drawing& d = m.D;
    const bool copying = d.CopyMode != 0;
    d.Command.PromptText = Msg(ToldrawText::MouseXform) + Msg(copying ? ToldrawText::CopyTag : ToldrawText::MoveTag) +
                           Msg(ToldrawText::RotationAngleLabelSpaced) + platform::StrNumber(d.Transform.RotationAngle);
    d.Host->ShowStatus(d.Command.PromptText);
    return copying;
}

}  // namespace draw
