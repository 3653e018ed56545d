#!/usr/bin/env python3
"""Writes expected_geometry.txt: intersections and spline values computed independently of the
solvers under test (parametric lines, the textbook circle-circle construction, and a natural
spline from its tridiagonal system solved in exact fractions).

Lines of the output:
  LL x1 y1 x2 y2 x3 y3 x4 y4 : X Y                     lines through the two point pairs
  LC x1 y1 x2 y2 cx cy r : X1 Y1 X2 Y2                 both points, ordered by x then y
  CC cx1 cy1 r1 cx2 cy2 r2 : X1 Y1 X2 Y2               both points, ordered by x then y
  SP axis t1,v1 t2,v2 ... : t* v                       natural spline of v over t at t*
"""
from fractions import Fraction as F
import math


def line_line(a, b, c, d):
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = a, b, c, d
    dx1, dy1, dx2, dy2 = x2 - x1, y2 - y1, x4 - x3, y4 - y3
    den = dx1 * dy2 - dy1 * dx2
    t = ((x3 - x1) * dy2 - (y3 - y1) * dx2) / den
    return x1 + t * dx1, y1 + t * dy1


def line_circle(a, b, c, r):
    (x1, y1), (x2, y2), (cx, cy) = a, b, c
    dx, dy = x2 - x1, y2 - y1
    fx, fy = x1 - cx, y1 - cy
    qa, qb, qc = dx * dx + dy * dy, 2 * (fx * dx + fy * dy), fx * fx + fy * fy - r * r
    disc = math.sqrt(qb * qb - 4 * qa * qc)
    pts = [(x1 + t * dx, y1 + t * dy) for t in ((-qb - disc) / (2 * qa), (-qb + disc) / (2 * qa))]
    return sorted(pts)


def circle_circle(c1, r1, c2, r2):
    (x1, y1), (x2, y2) = c1, c2
    d = math.hypot(x2 - x1, y2 - y1)
    a = (d * d + r1 * r1 - r2 * r2) / (2 * d)
    h = math.sqrt(max(r1 * r1 - a * a, 0))
    mx, my = x1 + a * (x2 - x1) / d, y1 + a * (y2 - y1) / d
    pts = [(mx + h * (y2 - y1) / d, my - h * (x2 - x1) / d), (mx - h * (y2 - y1) / d, my + h * (x2 - x1) / d)]
    return sorted(pts)


def natural_spline(ts, vs, t_star):
    n = len(ts)
    ts = [F(t) for t in ts]
    vs = [F(v) for v in vs]
    h = [ts[i + 1] - ts[i] for i in range(n - 1)]
    # Unknowns M1..M(n-2); M0 = M(n-1) = 0. Dense Gaussian elimination in fractions.
    m = n - 2
    rows = []
    for i in range(1, n - 1):
        row = [F(0)] * (m + 1)
        if i - 1 >= 1:
            row[i - 2] = h[i - 1]
        row[i - 1] = 2 * (h[i - 1] + h[i])
        if i + 1 <= n - 2:
            row[i] = h[i]
        row[m] = 6 * ((vs[i + 1] - vs[i]) / h[i] - (vs[i] - vs[i - 1]) / h[i - 1])
        rows.append(row)
    for col in range(m):
        piv = next(r for r in range(col, m) if rows[r][col] != 0)
        rows[col], rows[piv] = rows[piv], rows[col]
        for r in range(m):
            if r != col and rows[r][col] != 0:
                f = rows[r][col] / rows[col][col]
                rows[r] = [a - f * b for a, b in zip(rows[r], rows[col])]
    M = [F(0)] + [rows[i][m] / rows[i][i] for i in range(m)] + [F(0)]
    lo, hi = min(ts), max(ts)
    order = sorted(range(n), key=lambda i: ts[i])
    t = F(t_star)
    for k in range(n - 1):
        i, j = order[k], order[k + 1]
        if ts[i] <= t <= ts[j]:
            break
    a, b = (i, j) if ts[i] < ts[j] else (j, i)
    hh = ts[b] - ts[a]
    s = ts[b] - t
    u = t - ts[a]
    val = (M[a] * s ** 3 + M[b] * u ** 3) / (6 * hh) + (vs[a] / hh - M[a] * hh / 6) * s + (vs[b] / hh - M[b] * hh / 6) * u
    return float(val)


def fmt(*vals):
    return " ".join(repr(float(v)) for v in vals)


out = []
for a, b, c, d in [((0, 0), (10, 10), (0, 10), (10, 0)),
                   ((1, 2), (4, 3), (-2, 7), (5, -1)),
                   ((0, 0), (0, 5), (-3, 1), (3, 2))]:
    out.append("LL %s : %s" % (fmt(*a, *b, *c, *d), fmt(*line_line(a, b, c, d))))
for a, b, c, r in [((-10, 0), (10, 0), (0, 0), 5),
                   ((0, -3), (7, 4), (2, 1), 3.5),
                   ((1, 1), (2, 5), (-1, 3), 4)]:
    p, q = line_circle(a, b, c, r)
    out.append("LC %s : %s" % (fmt(*a, *b, *c, r), fmt(*p, *q)))
for c1, r1, c2, r2 in [((0, 0), 5, (8, 0), 5),
                       ((1, 2), 3, (4, 6), 4),
                       ((-2, -1), 6, (3, 2), 2.5)]:
    p, q = circle_circle(c1, r1, c2, r2)
    out.append("CC %s : %s" % (fmt(*c1, r1, *c2, r2), fmt(*p, *q)))
spline_runs = [
    ([0, 1, 2], [0, 1, 0], [0.5, 1.25, 1.9]),
    ([0, 1, 3, 4, 7], [1, 3, 2, 5, 4], [0.3, 2, 3.5, 6.2]),
    ([5, 3, 2, 0], [0, 2, -1, 1], [4, 2.5, 0.5]),
]
for ts, vs, probes in spline_runs:
    pts = " ".join("%r,%r" % (float(t), float(v)) for t, v in zip(ts, vs))
    for t in probes:
        out.append("SP %s : %s" % (pts, fmt(t, natural_spline(ts, vs, t))))
with open(__file__.replace(".py", ".txt"), "w") as f:
    f.write("\n".join(out) + "\n")
