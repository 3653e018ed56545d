#include "draw/geometry/files/block_placement.h"

#include "draw/geometry/geometry_support.h"

#include <cmath>

namespace draw {

namespace {

// Below this share of a unit vector a direction's x and y count as nothing: a circle of
// radius 10 m tilted by that much is drawn less than a nanometre narrower.
constexpr double AxisTolerance = 1e-9;

// The arbitrary axis rule switches from the world y axis to the world z axis here.
constexpr double ArbitraryAxisLimit = 1.0 / 64.0;

Point3 Cross(const Point3& a, const Point3& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

Point3 Unit(const Point3& v) {
    const double n = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    if (!(n > 0) || !std::isfinite(n)) return {0, 0, 1};
    return {v.X / n, v.Y / n, v.Z / n};
}

Placement Columns(const Point3& x, const Point3& y, const Point3& z) {
    Placement p;
    p.M = {{{x.X, y.X, z.X, 0}, {x.Y, y.Y, z.Y, 0}, {x.Z, y.Z, z.Z, 0}}};
    return p;
}

}  // namespace

Point3 Placement::Apply(const Point3& p) const {
    const Point3 v = ApplyLinear(p);
    return {v.X + M[0][3], v.Y + M[1][3], v.Z + M[2][3]};
}

Point3 Placement::ApplyLinear(const Point3& v) const {
    return {M[0][0] * v.X + M[0][1] * v.Y + M[0][2] * v.Z, M[1][0] * v.X + M[1][1] * v.Y + M[1][2] * v.Z,
            M[2][0] * v.X + M[2][1] * v.Y + M[2][2] * v.Z};
}

Placement Placement::Then(const Placement& inner) const {
    Placement out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double s = c == 3 ? M[r][3] : 0;
            for (int k = 0; k < 3; ++k) s += M[r][k] * inner.M[k][c];
            out.M[r][c] = s;
        }
    }
    return out;
}

bool Placement::IsIdentity() const { return M == Placement{}.M; }

bool AlongZ(double nx, double ny, double nz) {
    const Point3 n = Unit({nx, ny, nz});
    return std::fabs(n.X) <= AxisTolerance && std::fabs(n.Y) <= AxisTolerance;
}

Placement PlaneOf(double nx, double ny, double nz) {
    const Point3 n = Unit({nx, ny, nz});
    if (AlongZ(n.X, n.Y, n.Z)) {
        // Exactly the rule's result for +z and -z, without its rounding.
        return n.Z > 0 ? Placement{} : Columns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    }
    const Point3 world = std::fabs(n.X) < ArbitraryAxisLimit && std::fabs(n.Y) < ArbitraryAxisLimit ? Point3{0, 1, 0}
                                                                                                    : Point3{0, 0, 1};
    const Point3 ax = Unit(Cross(world, n));
    const Point3 ay = Unit(Cross(n, ax));
    return Columns(ax, ay, n);
}

Placement PlacementOf(const InsertTransform& t) {
    const double a = t.Rotation * Pi / 180;
    double c = std::cos(a), s = std::sin(a);
    // Quarter turns exactly: a block turned by 90 degrees must meet its neighbours.
    if (std::fmod(t.Rotation, 90.0) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    Placement local;
    local.M = {{{c * t.ScaleX, -s * t.ScaleY, 0, t.X}, {s * t.ScaleX, c * t.ScaleY, 0, t.Y}, {0, 0, t.ScaleZ, t.Z}}};
    Placement base;
    base.M[0][3] = -t.BaseX;
    base.M[1][3] = -t.BaseY;
    base.M[2][3] = -t.BaseZ;
    return PlaneOf(t.ExtrusionX, t.ExtrusionY, t.ExtrusionZ).Then(local).Then(base);
}

}  // namespace draw
