#!/usr/bin/env python3
"""Works out the construction fixtures of constructions_test.cpp from the geometry alone
(the conditions each element must meet), with sympy. Run by hand when a case is added; the
test holds the printed values. Not run in CI."""
import sympy as sp

x, y, s, c = sp.symbols("x y s c", real=True)


def show(name, solutions):
    print(name)
    for sol in solutions:
        print("   ", {k: sp.N(v, 17) for k, v in sol.items()})


# A point at radius 10, 30 degrees.
show("PRA 10 at 30", [{x: 10 * sp.cos(sp.pi / 6), y: 10 * sp.sin(sp.pi / 6)}])

# Line y = 5 meets the circle of radius 10 round the origin.
show("line y=5 and circle r10", sp.solve([y - 5, x**2 + y**2 - 100], [x, y], dict=True))

# Circles r5 at (0,0) and (8,0).
show("two circles", sp.solve([x**2 + y**2 - 25, (x - 8) ** 2 + y**2 - 25], [x, y], dict=True))

# The line x sinA - y cosA = c touching circle (0,0) r5 and circle (20,0) r10 with both
# circles on the same side (signed distance -r of each centre), sinA = s, cosA = k.
k = sp.symbols("k", real=True)
show("tangent to (0,0,5) and (20,0,10)",
     sp.solve([s**2 + k**2 - 1, 0 * s - 0 * k - c + 5, 20 * s - 0 * k - c + 10], [s, k, c], dict=True))

# Tangent to (0,0,5) and (10,10,5): both radii equal, the tangents are parallel to the centre line.
show("tangent to (0,0,5) and (10,10,5)",
     sp.solve([s**2 + k**2 - 1, -c + 5, 10 * s - 10 * k - c + 5], [s, k, c], dict=True))

# A circle of radius 3 on the line y = 0 touching circle (0,10) r5 from outside.
show("circle r3 on y=0 touching (0,10,5) outside", sp.solve([y - 3, x**2 + (y - 10) ** 2 - 64], [x, y], dict=True))

# A circle of radius 2 in the corner of the lines y = 0 and x = 0, left of both directions.
show("corner circle r2", sp.solve([y - 2, x + 2], [x, y], dict=True))

# A circle of radius 5 outside both circles (0,0,5) and (16,0,5).
show("circle r5 touching both", sp.solve([x**2 + y**2 - 100, (x - 16) ** 2 + y**2 - 100], [x, y], dict=True))

# The circle through (0,0), (10,0), (0,10).
cx, cy, r = sp.symbols("cx cy r", real=True)
show("three points", sp.solve([cx**2 + cy**2 - r**2, (cx - 10) ** 2 + cy**2 - r**2, cx**2 + (cy - 10) ** 2 - r**2],
                              [cx, cy, r], dict=True))
