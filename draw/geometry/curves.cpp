/*
 * Turns a list of points into many short lines added to the drawing. FitCurve cuts the list where
 * the chosen coordinate turns back, copies each stretch into a run and walks it in even steps,
 * asking SplineYX or SplineXY for the other coordinate. Both go through Spline, which solves the
 * whole run again on each call. Neighbouring runs share their turning point, and an AbortFlag of
 * -1 after AddLine ends the walk early.
 */
#include "draw/geometry/curves.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

namespace {

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The natural cubic spline of v over t at tStar (both 0-based arrays of the run).
double Spline(const std::vector<double>& t, const std::vector<double>& v, double tStar, int direction) {
    const size_t n = t.size();
    if (n < 2) return 0;
    // m first holds the elimination factors and ends as the second derivatives; the zeros at both
    // ends make the spline natural. For t = 0, 1, 2 and v = 0, 1, 0 the middle one becomes -3, and
    // tStar = 0.5 gives 0.5 + 0.1875 = 0.6875.
    std::vector<double> m(n, 0), u(n, 0);
    for (size_t k = 1; k + 1 < n; ++k) {
        const double sig = (t[k] - t[k - 1]) / (t[k + 1] - t[k - 1]);
        const double q = sig * m[k - 1] + 2;
        m[k] = (sig - 1) / q;
        u[k] = (v[k + 1] - v[k]) / (t[k + 1] - t[k]) - (v[k] - v[k - 1]) / (t[k] - t[k - 1]);
        u[k] = (6 * u[k] / (t[k + 1] - t[k - 1]) - sig * u[k - 1]) / q;
    }
    m[n - 1] = 0;
    for (size_t k = n - 1; k-- > 0;) m[k] = m[k] * m[k + 1] + u[k];

    // Walks back from the last knot to the interval holding tStar. A value outside the run ends in
    // the first or last interval and is extrapolated; direction turns the comparison round for
    // falling t.
    size_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const size_t c = hi - 1;
        if ((direction >= 0 && t[c] > tStar) || (direction < 0 && t[c] < tStar)) {
            hi = c;
        } else {
            lo = c;
        }
    }
    const double h = t[hi] - t[lo];
    const double a = (t[hi] - tStar) / h;
    const double b = (tStar - t[lo]) / h;
    const double result = a * v[lo] + b * v[hi] + ((a * a * a - a) * m[lo] + (b * b * b - b) * m[hi]) * h * h / 6;
    // A failed evaluation yields 0, as the curve has always drawn it.
    return std::isfinite(result) ? result : 0;
}

std::vector<double> Column(const CurvePoints& run, bool xs) {
    std::vector<double> out;
    out.reserve(run.size());
    for (const CurvePoint& p : run) out.push_back(xs ? p.x : p.y);
    return out;
}

// Compares rounded values, so two points that agree to ComparePlaces make no line.
bool Differs(double ax, double ay, double bx, double by) {
    return RoundAt(ax, ComparePlaces) != RoundAt(bx, ComparePlaces) ||
           RoundAt(ay, ComparePlaces) != RoundAt(by, ComparePlaces);
}

// How many steps from point s keep the sign of the first step along one axis.
size_t SameSignSteps(const CurvePoints& pts, size_t s, bool xs) {
    auto diff = [&](size_t k) { return xs ? pts[k + 1].x - pts[k].x : pts[k + 1].y - pts[k].y; };
    const int first = Sign(diff(s));
    size_t count = 0;
    for (size_t k = s; k + 1 < pts.size() && Sign(diff(k)) == first; ++k) ++count;
    return count;
}

}  // namespace

double SplineYX(const CurvePoints& run, double y, int direction) {
    return Spline(Column(run, false), Column(run, true), y, direction);
}

double SplineXY(const CurvePoints& run, double x, int direction) {
    return Spline(Column(run, true), Column(run, false), x, direction);
}

void FitCurve(Drawing& d, CurvePoints& points) {
    double steps = 0;
    if (d.CurveStep.has_value()) {
        steps = *d.CurveStep;
    } else if (auto typed = d.Host->AskCurveSteps(" " + Msg(ToldrawText::StepsBetweenPoints))) {
        steps = *typed;
    }
    // Written as a negation so that NaN also falls back to the default. After rounding, 0.3 would
    // give 0 steps, hence the minimum of 1.
    if (!(steps > 0)) steps = DefaultCurveStep;
    const int perPair = std::max(1, static_cast<int>(std::lround(steps)));

    const size_t n = points.size();
    size_t s = 0;
    int progress = 0;
    // A store the table refused (it is full) has said so in its box and asked for the end of
    // the operation; the points still to come would each say it again.
    bool tableFull = false;
    auto addLine = [&d, &tableFull](double x1, double y1, double x2, double y2) {
        // The flag is cleared first so that a -1 afterwards can only come from this AddLine;
        // otherwise the earlier value is put back.
        const auto abortBefore = d.Command.AbortFlag;
        d.Command.AbortFlag = 0;
        double z1 = 0;
        AddLine(d, x1, y1, z1, x2, y2, 0);
        tableFull = d.Command.AbortFlag == -1;
        if (!tableFull) d.Command.AbortFlag = abortBefore;
    };
    while (n >= 2 && s + 1 < n && !tableFull) {
        const size_t i = SameSignSteps(points, s, true);
        const size_t j = SameSignSteps(points, s, false);
        // The coordinate that keeps its sign longer becomes the free one, and x wins a tie. With
        // points (0,0), (1,2), (2,1), x has two rising steps and y one, so x is free and one run
        // covers all three.
        const bool yFree = i < j;
        auto freeOf = [&](const CurvePoint& p) { return yFree ? p.y : p.x; };
        const int dir = Sign(freeOf(points[s + 1]) - freeOf(points[s]));
        size_t k = s + 1;
        while (k + 1 < n && Sign(freeOf(points[k + 1]) - freeOf(points[k])) == dir) ++k;
        if (k + 1 < n) d.Host->MarkPoint(points[k].x, points[k].y, d.CurrentZ, 0);

        const CurvePoints run(points.begin() + static_cast<std::ptrdiff_t>(s),
                              points.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        d.ZeroLengthMode = 1;
        double px = run.front().x, py = run.front().y;
        for (size_t a = 0; a + 1 < run.size() && !tableFull; ++a) {
            const double ta = freeOf(run[a]), tb = freeOf(run[a + 1]);
            if (ta == tb) continue;
            const double step = (tb - ta) / perPair;
            for (int m = 0; m <= perPair && !tableFull; ++m) {
                // The last step takes tb itself, so rounding in m * step cannot miss the point.
                const double t = m == perPair ? tb : ta + m * step;
                double x, y;
                if (yFree) {
                    y = t;
                    x = SplineYX(run, y, dir);
                    if (++progress % CurveProgressEvery == 0) {
                        d.Command.PromptText = "Processing Chain" + platform::StrNumber(progress);
                        d.Host->ShowStatus(d.Command.PromptText);
                    }
                } else {
                    x = t;
                    y = SplineXY(run, x, dir);
                }
                // Measured from the last point drawn, so steps too small to show add up until one
                // does.
                if (Differs(x, y, px, py)) {
                    addLine(px, py, x, y);
                    px = x;
                    py = y;
                }
            }
        }
        const CurvePoint& end = run.back();
        if (!tableFull && Differs(end.x, end.y, px, py)) addLine(px, py, end.x, end.y);
        d.ZeroLengthMode = 0;
        s = k;
    }
    points.clear();
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
}

}  // namespace draw
