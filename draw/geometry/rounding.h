#pragma once
// Rounding for comparisons: every stored value and every comparison of the geometry routines
// goes through these.
namespace draw {

// KFROUND, with a shortcut for magnitudes where the rounding cannot change the double (the
// table stores every value rounded to 14 places; appending must stay cheap).
double RoundAt(double value, int places);
// Whether value rounds to 0 at that many places.
bool RoundsToZero(double value, int places);
// Whether two values agree when their difference is rounded to that many places.
inline bool SameAt(double a, double b, int places) { return RoundsToZero(a - b, places); }

}  // namespace draw
