#pragma once
// The pieces a trimmed offset is made of (straight lines and circular arcs given by their
// ends), with the exact geometry the trimming needs: where two pieces cross, how near two
// pieces come, and the area a closed run of pieces encloses.
#include <cstdint>

namespace draw {

struct OffsetPiece {
    bool Arc = false;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // start and end
    // An arc: centre, radius (> 0) and signed sweep in radians (counter-clockwise > 0, a
    // whole turn at most). The ends lie on the circle.
    double Cx = 0, Cy = 0, R = 0, Sweep = 0;
    double Z0 = 0, Z1 = 0;
    int16_t Colour = 0;
    // The element of the chain the piece was offset from; -1 for a join made between two.
    int32_t Source = -1;
};

// An arc piece from its centre, radius, start angle and signed sweep (radians).
OffsetPiece ArcPiece(double cx, double cy, double r, double start, double sweep);
OffsetPiece LinePiece(double x0, double y0, double x1, double y1);

// A piece with what the questions about it ask again and again worked out once: for an
// arc, the direction of its sweep's middle, against which a direction is told to lie
// within the sweep without angles.
class PieceShape {
public:
    explicit PieceShape(const OffsetPiece& p);
    const OffsetPiece& Piece() const { return *piece_; }
    // Whether a direction from the arc's centre lies within its sweep, give or take slack
    // radians (small).
    bool InSweep(double vx, double vy, double slack) const;

private:
    const OffsetPiece* piece_;
    bool whole_ = false;
    double mx_ = 1, my_ = 0, cos_ = -1, sin_ = 0;
};

struct PieceBox {
    double XMin, YMin, XMax, YMax;
};
PieceBox BoxOf(const OffsetPiece& p);

// The point at t along the piece, 0 its start and 1 its end.
void PointOn(const OffsetPiece& p, double t, double& x, double& y);
// Where along the piece (0..1) a point on it lies.
double ParameterOf(const OffsetPiece& p, double x, double y);
// The part of the piece from t0 to t1 (t0 < t1), with its ends at the given points.
OffsetPiece SubPiece(const OffsetPiece& p, double t0, double t1, double x0, double y0, double x1, double y1);
double PieceLength(const OffsetPiece& p);

struct PieceCrossing {
    double X, Y, Ta, Tb;  // the point, and where it lies along each piece
};
// Where two pieces meet (up to two points), with points within slack of a piece's ends
// taken as on it. Returns how many.
int CrossPieces(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]);
// CrossPieces without the places along the pieces (Ta and Tb are left unset): for the
// questions that only ask whether and where.
int CrossPoints(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]);
int CrossPoints(const PieceShape& a, const PieceShape& b, double slack, PieceCrossing out[2]);

// The distance from a point to a piece.
double PointToPiece(const OffsetPiece& p, double x, double y);
double PointToPiece(const PieceShape& p, double x, double y);
// Whether the two pieces come nearer each other than limit anywhere. The caller has
// already found that their boxes come that near.
bool PiecesNearer(const OffsetPiece& a, const OffsetPiece& b, double limit);
bool PiecesNearer(const PieceShape& a, const PieceShape& b, double limit);

// Twice the signed area a piece adds to a run closed by the line back to (ox, oy)
// (counter-clockwise positive): its chord's share about that point and, for an arc, the
// segment between chord and arc. Taken about a point of the run, far from the origin the
// products keep their digits, and a run that closes within the slack adds no share for
// the gap.
double TwiceAreaShare(const OffsetPiece& p, double ox, double oy);

}  // namespace draw
