#include "draw/paths/toolpath/composition.h"

#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "draw/paths/offset/chain_nesting.h"
#include "draw/paths/toolpath/compose_support.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace draw {

namespace {

// A taper element at level 0 still has to tell the post processor that it is one.
constexpr double TaperZeroLevel = 0.00001;
constexpr const char* TaperLeadOutLevel = ".00001";
// Compensation codes are the CompensationCode less this ("41" left, "42" right).
constexpr double CompensationCodeBase = 99950;
constexpr const char* CancelCompensation = "40";
constexpr double UserOptionBase = 99993;
// The start kind of a chain that has no element.
constexpr double NoElementStartKind = -1;
// Corner test: an entry between these deflections (degrees) or none keeps its lead arc.
constexpr double SmoothEntryFrom = 90, SmoothEntryTo = 270;
constexpr int AnglePlacesOfCornerTest = 3;
constexpr int KerfPlacesOfCornerTest = 4;
// A hole's lead that does not fit is halved at most this often (to a 64th) before the hole
// is pierced at its centre.
constexpr int LeadHalvings = 6;
// Points tested along a lead for lying inside the hole's cut.
constexpr int ScrapSamples = 16;

double Degrees(double radians) { return fnlib::KFRADTODEG(radians); }
double Cos(double degrees) { return std::cos(fnlib::KFDEGTORAD(degrees)); }
double Sin(double degrees) { return std::sin(fnlib::KFDEGTORAD(degrees)); }
double Direction(double dx, double dy) { return Degrees(fnlib::KFANG(dx, dy)); }

PathPoint Toward(const PathPoint& p, double distance, double degrees) {
    return {p.X + distance * Cos(degrees), p.Y + distance * Sin(degrees), p.Z};
}

PathPoint EndOf(const ChainRecord& r) {
    const auto& v = r.Value;
    if (r.Kind == TypeArc) return {v[1], v[2], v[5]};
    return {v[4], v[5], v[6]};
}

// Direction of travel at the start of a record.
double StartDirection(const ChainRecord& r) {
    const auto& v = r.Value;
    if (r.Kind == TypeArc) return v[7] + (v[6] > 0 ? 90 : 270);
    return Direction(v[4] - v[1], v[5] - v[2]);
}

// Direction of travel at the end of a record.
double EndDirection(const ChainRecord& r) {
    const auto& v = r.Value;
    if (r.Kind == TypeArc) return Direction(v[1] - v[3], v[2] - v[4]) + (v[6] > 0 ? 90 : -90);
    return Direction(v[4] - v[1], v[5] - v[2]);
}

std::string Joined(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) {
        if (!out.empty()) out += '_';
        out += f;
    }
    return out;
}

// The composition of one chain.
class ChainComposer {
public:
    ChainComposer(Machining& m, const std::string& path) : m_(m), c_(m.Compose), w_(m), scope_(m, w_), path_(path) {}

    void Run();

private:
    using Carry = std::optional<std::string>;  // no value: the current text, which it uses up

    double& P(int i) { return m_.Parameter(i); }
    const ChainRecord& Rec(int i) const { return m_.Buffer.Records[static_cast<size_t>(i)]; }
    int Count() const { return m_.Buffer.Count(); }
    bool CompensationOn() { return P(16) > CompensationOff; }
    bool HasPickedStart() const { return m_.Read.PickedStartX != NoPickedStart; }
    PathPoint PickedStart() const { return {m_.Read.PickedStartX, m_.Read.PickedStartY, 0}; }

    std::string N(double v);
    std::string C(double v);
    bool Move(const std::string& code, const Carry& comp, const std::string& x, const std::string& y,
              const std::string& z, bool feed);
    void Arc(const std::string& code, const Carry& comp, const std::string& x, const std::string& y,
             const std::string& cx, const std::string& cy, const PathPoint& end);
    bool ForcedRapid(int i) const;
    void DrawHole(const PathPoint& p);

    // A lead-in: its arc's centre and start, where it is pierced, and the values it was
    // planned with; from the centre of the hole, or none, when no lead fits into a hole.
    struct Lead {
        PathPoint centre, arcStart, approach;
        double r = 0, lineLength = 0;
        bool lineStyle = false, atCentre = false, noLead = false;
    };
    Lead PlanLead(const PathPoint& s, double theta, double r, double lineLength, bool lineStyle) const;
    bool InScrap(const PathPoint& from, const PathPoint& to) const;
    bool LeadFits(const Lead& l, const PathPoint& s, double theta) const;
    void FitHoleLead(Lead& l, const PathPoint& s, double theta);
    PathPoint ExitPoint(const PathPoint& e, double phi, double r, const PathPoint& arcEnd, double along);
    bool CutsHole();

    void Header();
    void LeadIn();
    void CornerTest(double& r, double theta, const PathPoint& s);
    void Element(int i);
    void LeadOut();
    void HoleStart();
    void ChainEnd();
    bool NextChain();

    Machining& m_;
    ComposeState& c_;
    ToolpathRecordWriter w_;
    compose::ActiveWriterScope scope_;
    std::string path_;
    bool hole_ = false;
    bool headerWritten_ = false;
    bool holeLevelFixed_ = false;
    bool cornerCase_ = false;
    std::string chainComp_ = "0";
    PathPoint entryPoint_;
    bool cutsHole_ = false;
    std::vector<OutlinePoint> cutOutline_;  // the cut of a hole, for its lead to stay inside
    double exitScale_ = 1;                  // how much of the asked lead-out fits the hole
};

std::string ChainComposer::N(double v) {
    if (!std::isfinite(v)) {
        w_.Fail(compose::InvalidNumberFailure, "Overflow");
        return "0";
    }
    return platform::NumberForm(v);
}

std::string ChainComposer::C(double v) {
    if (!std::isfinite(v)) {
        w_.Fail(compose::InvalidNumberFailure, "Overflow");
        return "0";
    }
    return CoordinateForm(v);
}

bool ChainComposer::Move(const std::string& code, const Carry& comp, const std::string& x, const std::string& y,
                         const std::string& z, bool feed) {
    const std::string compText = comp ? *comp : c_.CompensationText;
    const bool written = w_.Write(code, Joined({compText, x, y, z, feed ? c_.FeedText : "0"}));
    if (written && !comp) c_.CompensationText = "0";
    if (written && feed) c_.FeedText = "0";
    return written;
}

void ChainComposer::Arc(const std::string& code, const Carry& comp, const std::string& x, const std::string& y,
                        const std::string& cx, const std::string& cy, const PathPoint& end) {
    const std::string compText = comp ? *comp : c_.CompensationText;
    if (!w_.Write(code, Joined({compText, "0", x, y, cx, cy, c_.LevelText, c_.FeedText}), end)) return;
    if (!comp) c_.CompensationText = "0";
    c_.FeedText = "0";
}

bool ChainComposer::ForcedRapid(int i) const {
    if (i < 2 || i > Count() || m_.Settings.ForceRapids == 0) return false;
    const ChainRecord& r = Rec(i);
    return r.Kind == TypeLine && r.Colour >= 0 && r.Colour <= 15 && r.Colour == m_.Settings.RapidColour;
}

void ChainComposer::DrawHole(const PathPoint& p) { m_.Host->DrawArc(p.X, p.Y, 0, 360, P(4) / 2, ColourFeed); }

void ChainComposer::Run() {
    Drawing& d = m_.D;
    const int16_t layer = d.CurrentLayer;
    d.CurrentLayer = InternalLayer;
    m_.Driver.MachiningErrorCount = 0;
    const double leadIn = m_.Driver.LeadInRadius, leadOut = m_.Driver.LeadOutRadius;
    const double p10 = P(10), p11 = P(11), p12 = P(12), p13 = P(13);
    hole_ = P(15) == OperationHole;
    if (m_.State.ToolpathShown) {
        m_.State.ToolpathShown = false;
        m_.Host->EnableAnalyseMenus(true);
        c_.LastX = d.CurrentElement.V[4];
        c_.LastY = d.CurrentElement.V[5];
        c_.LastZ = d.CurrentElement.V[6];
    }

    bool cancelled = false;
    for (int i = 1; i <= Count() && !w_.Stopped(); ++i) {
        YieldChainEvents(m_.Chains);
        if (d.Command.AbortFlag != 0) {
            cancelled = true;
            break;
        }
        if (!hole_) c_.LevelText = "0";
        if (Rec(i).Kind == TypeChainStart) {
            if (headerWritten_) continue;
            Header();
            headerWritten_ = true;
            if (hole_) {
                HoleStart();
            } else {
                LeadIn();
            }
            continue;
        }
        Element(i);
    }
    if (cancelled) {
        CloseLineFile(m_);
        m_.Read.ChainReadCancelled = ChainReadCancelledCode;
    } else if (headerWritten_ && !w_.Stopped()) {
        if (!hole_) LeadOut();
        ChainEnd();
    }

    m_.Driver.LeadInRadius = leadIn;
    m_.Driver.LeadOutRadius = leadOut;
    P(10) = p10;
    P(11) = p11;
    P(12) = p12;
    P(13) = p13;
    const bool stopped = cancelled || w_.Stopped();
    if (stopped) {
        // Nothing more of this run may be cut into a line file that is closed.
        m_.Read.CurrentChainFile.clear();
        m_.Read.PendingChainFiles.clear();
    } else if (!NextChain()) {
        if (CloseLineFile(m_)) {
            AcceptToolpath(m_, path_);
        } else {
            const std::string& error = m_.LineFile.Error;
            compose::ReportNotSaved(m_, compose::FileAccessFailure, error.empty() ? "Path/File access error" : error);
        }
    }
    d.CurrentLayer = layer;
    m_.Driver.MachiningErrorCount = 0;
    m_.Host->FocusCanvas();
}

// Moves on to the next chain file of the run; false after the last one.
bool ChainComposer::NextChain() {
    ChainReadState& r = m_.Read;
    if (hole_ || r.PendingChainFiles.empty()) {
        r.CurrentChainFile.clear();
        r.PendingChainFiles.clear();
        return false;
    }
    r.CurrentChainFile = r.PendingChainFiles.front();
    r.PendingChainFiles.erase(r.PendingChainFiles.begin());
    return true;
}

void ChainComposer::Header() {
    const ChainRecord& start = Rec(1);
    const double nozzle = std::fabs(P(2));
    chainComp_ = CompensationOn() ? N(P(16) - CompensationCodeBase) : "0";
    c_.CompensationText = chainComp_;
    c_.FeedText = N(P(5));
    c_.KerfText = N(P(4));
    c_.PlungeFeedText = "0";
    c_.ClearanceText = "0";
    const std::string perPassStep = m_.Run.HoleFillers[0];

    w_.WriteDirect("15", m_.Run.ProgramComment);
    m_.Run.ProgramComment.clear();
    w_.Write("5", Joined({c_.KerfText, N(m_.Driver.ChainIsOpen != 0 ? 1 : 0), N(P(7)), N(P(8)), N(hole_ ? P(9) : P(12))}));
    w_.Write("11", Joined({chainComp_, c_.KerfText, N(P(6)), "1", hole_ ? "4" : "5",
                           N(std::max(m_.State.BurnToolInUse, 1))}));

    const bool sameTool = c_.LastToolWritten == static_cast<int>(std::lround(nozzle));
    const double kerfEntry = m_.Run.KerfFromProfileDialog != 0 ? EvaluateEntry(m_.D, m_.Run.KerfText, false)
                                                               : platform::Val(perPassStep);
    const std::string data =
        Joined({N(P(1)), N(Count() < 2 ? NoElementStartKind : start.Colour), N(c_.LeadOffset), N(nozzle), "0",
                N(kerfEntry), m_.Run.OperationFlagText, N(P(3)), c_.FeedText, N(P(17) - UserOptionBase),
                C(start.Value[4]), C(start.Value[5]), hole_ ? N(P(11)) : "0", N(P(7)), N(P(8)),
                hole_ ? N(P(9)) : "0", sameTool ? "0" : N(P(14)), c_.PlungeFeedText});
    w_.Write(sameTool ? "14" : "10", data);
    c_.LastToolRecord = FormRecordData(data);

    if (m_.Run.IndexTicked) {
        w_.WriteDirect("91", N(EvaluateEntry(m_.D, m_.Run.IndexText)));
        m_.Run.IndexTicked = false;
    }
}

ChainComposer::Lead ChainComposer::PlanLead(const PathPoint& s, double theta, double r, double lineLength,
                                            bool lineStyle) const {
    Lead l;
    l.lineStyle = lineStyle;
    l.r = r;
    l.lineLength = lineLength;
    const double side = r > 0 ? 1 : -1;
    l.centre = Toward(s, r, theta + 90);
    l.arcStart = Toward(l.centre, std::fabs(r), theta + 180);
    l.approach = Toward(l.arcStart, lineLength * side, theta + 90);
    if (l.lineStyle) {
        double turned = theta;
        if (m_.Run.LeadAnglesEnabled != 0 && m_.Run.LeadInAngle != 0) {
            turned += r < 0 ? -m_.Run.LeadInAngle : m_.Run.LeadInAngle;
        }
        l.centre = Toward(s, r, turned + 90);
        l.approach = l.centre;
    }
    return l;
}

bool ChainComposer::InScrap(const PathPoint& from, const PathPoint& to) const {
    for (int k = 0; k < ScrapSamples; ++k) {
        const double t = static_cast<double>(k) / ScrapSamples;
        if (!InsideOutline(cutOutline_, from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t)) return false;
    }
    return true;
}

// Whether the pierce and the lead stay in the hole's scrap, inside the cut.
bool ChainComposer::LeadFits(const Lead& l, const PathPoint& s, double theta) const {
    if (l.atCentre || l.lineStyle) return InScrap(l.approach, s);
    if (l.lineLength != 0 && !InScrap(l.approach, l.arcStart)) return false;
    const double side = l.r > 0 ? 1 : -1;
    for (int k = 0; k < ScrapSamples; ++k) {
        const double a = theta + 180 + side * 90.0 * k / ScrapSamples;
        const PathPoint p = Toward(l.centre, std::fabs(l.r), a);
        if (!InsideOutline(cutOutline_, p.X, p.Y)) return false;
    }
    return true;
}

// A hole's lead as asked, else shortened, else from the centre of the hole, each only when
// it stays in the hole: a lead that leaves it cuts the part, and a pierce outside it leaves
// a crater in the part. The lead-out is fitted the same way (none when nothing fits).
void ChainComposer::FitHoleLead(Lead& l, const PathPoint& s, double theta) {
    const Lead asked = l;
    bool fits = LeadFits(l, s, theta);
    for (int k = 0; k < LeadHalvings && !fits; ++k) {
        l = PlanLead(s, theta, l.r / 2, l.lineLength / 2, asked.lineStyle);
        fits = LeadFits(l, s, theta);
    }
    std::string said;
    if (!fits) {
        const Extents box = ChainBufferExtents(m_.Buffer);
        l = asked;
        l.atCentre = true;
        l.approach = {(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2, s.Z};
        if (LeadFits(l, s, theta)) {
            said = "pierced at the centre of the hole, the lead does not fit into it";
        } else {
            l.noLead = true;
            said = "pierced on the cut, no lead fits into the hole";
        }
    } else if (l.r != asked.r) {
        said = "lead shortened to " + N(std::fabs(l.r)) + " to fit into the hole";
    }

    entryPoint_ = l.atCentre ? l.approach : l.centre;
    const double out = m_.Driver.LeadOutRadius;
    if (l.noLead) m_.Driver.LeadOutRadius = 0;
    if (out != 0 && Count() >= 2 && !l.noLead) {
        const ChainRecord& lastRec = Rec(Count());
        const PathPoint e = EndOf(lastRec);
        const double phi = EndDirection(lastRec) + 180;
        double r = out;
        auto exitFits = [&](double radius) {
            const double side = radius > 0 ? 1 : -1;
            const PathPoint centre = Toward(e, radius, phi - 90);
            const PathPoint arcEnd = Toward(centre, std::fabs(radius), phi + 180);
            const double lineLength = m_.Run.LeadLineLength * (radius / out);
            const PathPoint exit = ExitPoint(e, phi, radius, arcEnd, lineLength * side);
            if (P(11) < 0) return InScrap(exit, e);
            for (int k = 1; k <= ScrapSamples; ++k) {
                const PathPoint p = Toward(centre, std::fabs(radius), phi + 90 * side + side * 90.0 * k / ScrapSamples);
                if (!InsideOutline(cutOutline_, p.X, p.Y)) return false;
            }
            return lineLength == 0 || InScrap(exit, arcEnd);
        };
        int k = 0;
        while (!exitFits(r) && k++ < LeadHalvings) r /= 2;
        if (k > LeadHalvings) r = 0;
        if (r != out) {
            m_.Driver.LeadOutRadius = r;
            exitScale_ = r / out;
            if (said.empty()) said = r == 0 ? "no lead-out fits into the hole" : "lead-out shortened to fit into the hole";
        }
    }
    if (said.empty()) return;
    m_.Driver.LeadChains.push_back({m_.Read.CurrentChainFile, said});
    m_.D.Host->ShowStatus(ChainName(m_.Read.CurrentChainFile) + ": " + said);
}

void ChainComposer::LeadIn() {
    const ChainRecord& start = Rec(1);
    const PathPoint s{start.Value[4], start.Value[5], start.Value[6]};
    double r = m_.Driver.LeadInRadius;
    if (r == 0 || Count() < 2) {
        const double lead = P(6);
        if (lead > 0) Move("0", std::nullopt, C(s.X), C(s.Y), N(lead), false);
        Move("0", std::nullopt, C(s.X), C(s.Y), "0", false);
        c_.CompensationText = "0";
        return;
    }
    const double theta = StartDirection(Rec(2));
    cutsHole_ = CutsHole();
    if (m_.Driver.ChainIsOpen == 0) CornerTest(r, theta, s);
    const bool lineStyle = P(10) < 0;
    Lead lead = PlanLead(s, theta, r, m_.Run.LeadLineLength, lineStyle);
    if (cutsHole_) {
        cutOutline_ = ChainOutline(m_.Buffer);
        FitHoleLead(lead, s, theta);
    }
    if (lead.noLead) {
        Move("0", std::nullopt, C(s.X), C(s.Y), c_.ClearanceText, false);
        entryPoint_ = s;
        return;
    }
    const double lineLength = lead.lineLength;
    r = lead.r;
    const PathPoint centre = lead.centre, arcStart = lead.arcStart, approach = lead.approach;
    entryPoint_ = lead.atCentre ? approach : centre;

    const Carry rapidComp = lineLength == 0 && !lead.atCentre ? Carry{} : Carry{"0"};
    if (HasPickedStart()) {
        const PathPoint p = PickedStart();
        Move("0", rapidComp, C(p.X), C(p.Y), c_.ClearanceText, false);
        Move("1", Carry{"0"}, N(approach.X), N(approach.Y), c_.LevelText, false);
    } else {
        Move("0", rapidComp, N(approach.X), N(approach.Y), c_.ClearanceText, false);
    }
    if (lead.atCentre) {
        Move("1", std::nullopt, C(s.X), C(s.Y), c_.LevelText, true);
        return;
    }
    if (lineLength != 0 || lineStyle) {
        if (lineStyle) {
            Move("1", std::nullopt, C(s.X), C(s.Y), c_.LevelText, true);
        } else {
            Move("1", std::nullopt, N(arcStart.X), N(arcStart.Y), c_.LevelText, true);
        }
    }
    if (P(10) > 0) {
        Arc(r > 0 ? "3" : "2", Carry{"0"}, C(s.X), C(s.Y), N(centre.X), N(centre.Y), s);
        m_.Host->DrawArc(centre.X, centre.Y, theta + 180, theta + (r > 0 ? 270 : 90), r, ColourFeed);
    }
}

// Whether the cut goes round the inside of a closed contour: the compensation side is its
// inside (left of a counter-clockwise chain).
bool ChainComposer::CutsHole() {
    if (m_.Driver.ChainIsOpen != 0 || !CompensationOn() || Count() < 2) return false;
    const bool counterClockwise = ChainTwiceArea(m_.Buffer) > 0;
    return counterClockwise == (m_.Parameter(16) == CompensationLeft);
}

// A closed chain whose start lies in an inside corner is entered along the corner's
// bisector: a lead arc there would cut into the neighbouring side.
void ChainComposer::CornerTest(double& r, double theta, const PathPoint& s) {
    const ChainRecord& first = Rec(2);
    const ChainRecord& last = Rec(Count());
    // Turned away from a small arc: but a hole's lead stays in the hole, fitted to it later.
    for (const ChainRecord* a : {&first, &last}) {
        if (cutsHole_) break;
        if (a->Kind != TypeArc || std::fabs(a->Value[6]) > std::fabs(r)) continue;
        // A rolled corner's arc is the kerf's own and leaves the lead arc where it is.
        const bool rollArc = fnlib::KFROUND(std::fabs(a->Value[6]) - P(4) / 2, 4) == 0 && P(18) == RollCorner;
        if (rollArc) continue;
        r = -std::fabs(r);
        P(10) = r;
    }
    auto rounded = [](double degrees) {
        double v = fnlib::KFROUND(std::fmod(std::fmod(degrees, 360) + 360, 360), AnglePlacesOfCornerTest);
        return v == 0 || v == 360 ? 360.0 : v;
    };
    const double a = rounded(theta);
    const double b = rounded(Direction(s.X - m_.Read.ChainStartX, s.Y - m_.Read.ChainStartY));
    double d = std::fabs(a - b);
    if (fnlib::KFROUND(P(4), KerfPlacesOfCornerTest) == 0) d = 0;
    const double whole = fnlib::KFROUND(d, 0);
    if ((whole >= SmoothEntryFrom && whole <= SmoothEntryTo) || whole == 0) return;

    r = -std::fabs(r);
    P(10) = r;
    P(11) = r;
    m_.Driver.LeadOutRadius = r;
    double half = fnlib::KFROUND((theta - EndDirection(last)) / 2, AnglePlacesOfCornerTest);
    while (half > 90) half -= 180;
    while (half <= -90) half += 180;
    if (P(16) == CompensationLeft) half += 180;
    m_.Run.LeadInAngle = half;
    cornerCase_ = true;
}

void ChainComposer::Element(int i) {
    const ChainRecord& rec = Rec(i);
    const auto& v = rec.Value;
    const bool last = i == Count();
    const bool taper = !hole_ && rec.Colour == ColourTaper;
    const double z = rec.Kind == TypeArc ? v[5] : v[6];
    if (hole_) {
        if (!holeLevelFixed_) c_.LevelText = C(z);
    } else if (taper) {
        c_.LevelText = z == 0 ? N(TaperZeroLevel) : C(z);
    } else if (m_.Run.ExitRadiusTyped == 0) {
        c_.LevelText = C(z);
    }
    const bool noExit = m_.Driver.LeadOutRadius == 0;
    if (!hole_ && last && noExit) w_.Write("99", "LastFeed");

    if (rec.Kind == TypeLine || rec.Kind == TypeArc) {
        if (P(10) == 0) {
            c_.CompensationText = "0";
        } else {
            // The cutter leaves compensation before a rapid the drawing asks for and takes
            // it up again after it.
            if (ForcedRapid(i - 1)) c_.CompensationText = chainComp_;
            if (ForcedRapid(i + 1)) c_.CompensationText = CancelCompensation;
        }
    }
    switch (rec.Kind) {
    case TypePoint:
        if (hole_) {
            // A hole is only pierced at its point: compensation on the rapid to it would make
            // the control shift that one hole by the kerf (the first hole, in the cycle
            // record, carries none) and leave it on to the program's end. The cutting
            // direction travels in the cycle record.
            Move("0", std::string("0"), C(v[4]), C(v[5]), c_.LevelText, false);
            DrawHole(EndOf(rec));
        } else {
            Move("0", std::nullopt, C(v[4]), C(v[5]), c_.LevelText, false);
        }
        break;
    case TypeLine:
        Move(ForcedRapid(i) ? "0" : "1", std::nullopt, C(v[4]), C(v[5]), c_.LevelText, true);
        break;
    case TypeArc:
        Arc(v[6] > 0 ? "3" : "2", std::nullopt, C(v[1]), C(v[2]), C(v[3]), C(v[4]), EndOf(rec));
        m_.Host->DrawArc(v[3], v[4], v[7], v[8], v[6], taper ? ColourTaper : ColourFeed);
        break;
    default:
        break;
    }
    if (taper && z == 0) c_.LevelText = TaperLeadOutLevel;
    if (!hole_ && last && noExit && CompensationOn()) w_.Write("4", "Comp.Off");
}

// Where the lead-out line ends: on from the arc's end by the line length, or for Line style
// the lead's length from the cut's end (back at the entry after a corner's bisector).
PathPoint ChainComposer::ExitPoint(const PathPoint& e, double phi, double r, const PathPoint& arcEnd, double along) {
    if (P(11) >= 0) return Toward(arcEnd, along, phi - 90);
    if (cornerCase_) return entryPoint_;
    double turned = phi;
    // Turned forwards, as the entry is turned backwards, so both lean with the cut.
    if (m_.Run.LeadAnglesEnabled != 0 && m_.Run.LeadOutAngle != 0) {
        turned += r < 0 ? m_.Run.LeadOutAngle : -m_.Run.LeadOutAngle;
    }
    return Toward(e, r, turned - 90);
}

void ChainComposer::LeadOut() {
    const double lineLength = m_.Run.LeadLineLength * exitScale_;
    const double r = m_.Driver.LeadOutRadius;
    if (Count() >= 2 && r != 0) {
        const ChainRecord& lastRec = Rec(Count());
        const PathPoint e = EndOf(lastRec);
        const double phi = EndDirection(lastRec) + 180;
        const double side = r > 0 ? 1 : -1;
        const PathPoint centre = Toward(e, r, phi - 90);
        const PathPoint arcEnd = Toward(centre, std::fabs(r), phi + 180);
        if (P(11) > 0) {
            Arc(r > 0 ? "3" : "2", std::nullopt, C(arcEnd.X), C(arcEnd.Y), N(centre.X), N(centre.Y), arcEnd);
            m_.Host->DrawArc(centre.X, centre.Y, phi + (r > 0 ? 90 : -90), phi + (r > 0 ? 180 : -180), r, ColourFeed);
        }
        if (CompensationOn()) w_.Write("4", "Comp.Off");
        w_.Write("99", "LastFeed");
        const bool lineStyle = P(11) < 0;
        const PathPoint exit = ExitPoint(e, phi, r, arcEnd, lineLength * side);
        if (lineLength != 0 || lineStyle) Move("1", std::nullopt, N(exit.X), N(exit.Y), c_.LevelText, true);
    }
    if (HasPickedStart() && m_.Settings.AllowPointEnd) {
        const PathPoint p = PickedStart();
        Move("1", Carry{"0"}, C(p.X), C(p.Y), c_.LevelText, false);
    }
    if (m_.Driver.ChainIsOpen != 0) {
        const std::string x = w_.LastXText().empty() ? N(c_.LastX) : w_.LastXText();
        const std::string y = w_.LastYText().empty() ? N(c_.LastY) : w_.LastYText();
        Move("0", std::nullopt, x, y, P(11) < P(6) ? N(P(6)) : c_.ClearanceText, false);
    }
}

void ChainComposer::HoleStart() {
    const ChainRecord& start = Rec(1);
    const PathPoint s{start.Value[4], start.Value[5], start.Value[6]};
    double direction = P(13);
    if (!m_.Run.HoleFillers[0].empty() && m_.Run.HoleFillers[0][0] == '-') direction = -direction;
    m_.Host->DrawMove(c_.LastX, c_.LastY, s.X, s.Y, ColourRapid, true);
    w_.Write("81", Joined({"0", C(s.X), C(s.Y), N(s.Z), N(P(14)), N(P(5)), "0", N(direction), "0", "0", N(P(11)),
                           N(P(6))}),
             s);
    DrawHole(s);
    if (P(11) < P(6)) {
        c_.ClearanceText = N(P(6));
        c_.LevelText = c_.ClearanceText;
        holeLevelFixed_ = true;
    }
}

void ChainComposer::ChainEnd() {
    if (hole_) {
        w_.Write("80", "");
        if (Count() == 2 && Rec(2).Kind == TypeArc) w_.Write("30", "0");
    }
    std::string tool = c_.LastToolRecord;
    for (char& ch : tool) {
        if (ch == ' ') ch = '_';
    }
    w_.Write("12", Joined({tool, N(ProgramVersion)}));
}

}  // namespace

void ComposeToolpath(Machining& m, const std::string& path) {
    ChainComposer composer(m, path);
    composer.Run();
}

}  // namespace draw
