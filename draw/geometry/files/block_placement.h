#pragma once
// Where the elements of a block land: the affine map of one block reference (its plane,
// insertion point, rotation, scales and the block's base point), composed over every level
// of nesting, and the plane of an entity given by its extrusion direction.
#include <array>

namespace draw {

struct Point3 {
    double X = 0, Y = 0, Z = 0;
};

// world = Linear * p + Offset, kept as the three rows of a 3 x 4 matrix.
struct Placement {
    std::array<std::array<double, 4>, 3> M{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

    Point3 Apply(const Point3& p) const;
    Point3 ApplyLinear(const Point3& v) const;
    // This map after inner: the placement of a block inside the block this one places.
    Placement Then(const Placement& inner) const;
    bool IsIdentity() const;
};

// The plane of an entity whose extrusion direction is (nx, ny, nz): its object coordinates
// into world coordinates by the arbitrary axis rule of the DXF format. A zero direction is
// taken as +z.
Placement PlaneOf(double nx, double ny, double nz);

// Whether a direction is the drawing's z axis, up or down, within what a drawing can show.
bool AlongZ(double nx, double ny, double nz);

// One block reference.
struct InsertTransform {
    double X = 0, Y = 0, Z = 0;  // insertion point, in the reference's own plane
    double Rotation = 0;         // degrees, about the plane's z axis
    double ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    double BaseX = 0, BaseY = 0, BaseZ = 0;  // the block's base point
    double ExtrusionX = 0, ExtrusionY = 0, ExtrusionZ = 1;
};

Placement PlacementOf(const InsertTransform& t);

}  // namespace draw
