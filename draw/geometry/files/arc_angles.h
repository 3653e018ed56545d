#pragma once
// Arc angle ranges as the element table keeps them: 0 <= start < 360, start < end <= start + 360.
namespace draw {
void NormaliseAngles(double& start, double& end);
}
