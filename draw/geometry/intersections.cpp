/*
 * Computes the crossings of lines and circles and reports failed constructions. LineNormalForm
 * turns a segment into p, q, r with p * x - q * y = r, the form both line solvers take. Each
 * solver first clears GeometryErrorCode; when it finds no crossing it sets the code and leaves x
 * and y untouched, so callers test the code before using the point. Side chooses between two
 * crossings. ReportGeometryError shows the text of the code and puts the command back to its first
 * pick.
 */
#include "draw/geometry/intersections.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"
#include "platform/voice.h"

#include <cmath>

namespace draw {

namespace {

// Message numbers of the error texts; 0 for the three fixed texts.
constexpr int ErrorMessages[GeometryErrorLast + 1] = {0, 681, 569, 311, 768, 945, 329, 670,
                                                      1071, 652, 659, 796, 0, 0, 0, 935, 954};

}  // namespace

std::string GeometryErrorText(int16_t code) {
    switch (code) {
    case 12: return "ILL Function Error";
    case 13: return "ILA Function Error";
    case 14: return "IAA Function Error";
    default: break;
    }
    if (code < 1 || code > GeometryErrorLast) return {};
    return Msg(ErrorMessages[code]);
}

double MakeGeometricEpsilon(double chainingTolerance) {
    double e = chainingTolerance / 5;
    if (e < 2e-5) e = 2e-5;
    return fnlib::KFSLIP(e);
}

// With l the length, p is dy / l and q is dx / l. The segment (1, 0)-(4, 4) has l = 5 and gives p
// = 0.8, q = 0.6, r = 0.8.
void LineNormalForm(const Drawing& d, double& p, double& q, double& r, double& x1, double& y1, double& x2,
                    double& y2, double& dx, double& dy, double& lengthSquared) {
    const auto& v = d.CurrentElement.V;
    x1 = v[1];
    y1 = v[2];
    x2 = v[4];
    y2 = v[5];
    dx = x2 - x1;
    dy = y2 - y1;
    lengthSquared = dx * dx + dy * dy;
    // Keeps the divisions below defined when both ends coincide; p, q and r then come out 0.
    if (lengthSquared == 0) lengthSquared = 1e-7;
    const double l = fnlib::KFFR(lengthSquared);
    p = dy * l / lengthSquared;
    q = dx * l / lengthSquared;
    r = x1 * p - y1 * q;
}

void LineNormalForm(const Drawing& d, double& p, double& q, double& r) {
    double x1, y1, x2, y2, dx, dy, l2;
    LineNormalForm(d, p, q, r, x1, y1, x2, y2, dx, dy, l2);
}

void IntersectLines(Drawing& d, double p1, double q1, double r1, double p2, double q2, double r2, double& x,
                    double& y, double& r1Copy, double& r2Copy) {
    d.GeometryErrorCode = 0;
    r1Copy = r1;
    r2Copy = r2;
    const double det = p1 * q2 - q1 * p2;
    // For lines in unit normal form det is the sine of the angle between them, so nearly parallel
    // lines are refused too.
    if (std::fabs(det) < d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorParallel;
        return;
    }
    x = (q2 * r1 - r2 * q1) / det;
    y = (p2 * r1 - r2 * p1) / det;
}

void IntersectRegisteredLines(Drawing& d) {
    IntersectRegisters& g = d.Intersect;
    double c1, c2;
    IntersectLines(d, g.LineP, g.LineQ, g.LineR, g.CircleX, g.CircleY, g.CircleR, g.ResultX, g.ResultY, c1, c2);
}

void IntersectLineCircle(Drawing& d, double& x, double& y) {
    IntersectRegisters& g = d.Intersect;
    d.GeometryErrorCode = 0;
    // Signed distance from the centre to the line. Centre (0, 0), radius 5 and the line y = 3
    // running towards +x give dist = -3 and t = 4, so Side 1 yields (-4, 3) and Side -1 yields (4,
    // 3).
    const double dist = g.LineR - g.LineP * g.CircleX + g.LineQ * g.CircleY;
    const double gap = std::fabs(g.CircleR) - std::fabs(dist);
    if (gap < -d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorLineCircle;
        return;
    }
    double t = 0;
    if (gap > TangentTolerance) {
        if (g.Side == 0) g.Side = 1;
        t = fnlib::KFFR(g.CircleR * g.CircleR - dist * dist) * g.Side;
    }
    x = g.CircleX + dist * g.LineP - t * g.LineQ;
    y = g.CircleY - dist * g.LineQ - t * g.LineP;
}

void IntersectCircles(Drawing& d, double cx1, double cy1, double r1, double cx2, double cy2, double r2, double& dist,
                      double& x, double& y) {
    d.GeometryErrorCode = 0;
    // dist comes in as the distance between the centres and goes out as the signed offset of the
    // common chord from centre 1. Centres (0, 0) and (8, 0) with radii 5 give h = -4 and, for Side
    // 1, the point (4, 3).
    const double centres = dist, a = std::fabs(r1), b = std::fabs(r2);
    if (centres - a - b > d.GeometricEpsilon || centres - std::fabs(a - b) < -d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorCircles;
        return;
    }
    // Concentric centres leave nothing to divide by: the outputs stay as they were.
    if (centres == 0) return;
    const double c = (cx1 - cx2) / centres;
    const double s = (cy2 - cy1) / centres;
    double h = ((cx1 + cx2) * c - (cy1 + cy2) * s + (r2 * r2 - r1 * r1) / centres) / 2;
    h = h - c * cx1 + s * cy1;
    dist = h;
    const double gap = std::fabs(r1) - std::fabs(h);
    if (gap < -d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorTangency;
        return;
    }
    const double t = gap > TangentTolerance ? fnlib::KFFR(r1 * r1 - h * h) * d.Intersect.Side : 0;
    x = cx1 + h * c - t * s;
    y = cy1 - h * s - t * c;
}

void ReportGeometryError(Drawing& d) {
    CommandState& cmd = d.Command;
    cmd.PromptText.clear();
    d.Host->ShowStatus(cmd.PromptText);
    cmd.PickStep = 0;
    d.Host->ErrorBeep();
    const std::string text = GeometryErrorText(d.GeometryErrorCode);
    if (d.VoiceOn && d.Speech != nullptr) {
        d.Speech->Speak(Msg(ToldrawText::GeometryError));
        d.Speech->Speak(text);
    }
    ShowBox(d, text, Msg(ToldrawText::GeometryError), platform::MsgIcon::Exclamation);
    d.CandidateMode = 0;
    d.CandidateCount = 0;
    // Loading a pick overwrites CurrentElement. Both picks end at 0, so the restarted command
    // begins without them.
    for (int32_t* pick : {&d.FirstPick, &d.SecondPick}) {
        if (*pick > 0) {
            LoadElem(d, *pick);
            d.Host->HighlightElement(d.CurrentElement);
        }
        *pick = 0;
    }
    RestoreElementCount(d);
    cmd.PickStep = 1;
    cmd.PromptText = cmd.FirstPrompt;
    d.Host->ShowStatusQuiet(cmd.PromptText);
}

}  // namespace draw
