#!/usr/bin/env python3
"""Writes offset_cases.txt: chains and what their offsets must look like, worked out with
Shapely's buffer (closed chains) and parallel_offset (open chains), independently of the
offset engine. Mitre joins stand for sharp corners, round joins for rolled ones.

Run with Debian's python3 and python3-shapely from this folder; the tests read only the file
it writes, so nothing else needs Shapely.

Each case: the chain as chain-file records, the signed distance (positive to the left of
travel), the corner style, and the expected area (signed: positive counter-clockwise, 0 when
the path dissolves), number of elements (-1 where a polygon's vertices cannot tell it), the
Hausdorff distance from the original chain, and the expected outline as points.
"""
import math

from shapely.geometry import LineString, Polygon

ARC_STEP = 0.25  # degrees per segment when an arc of the chain is made a polyline
QUAD_SEGS = 64   # segments per quarter circle of a round join


class Chain:
    def __init__(self, x, y):
        self.x, self.y = x, y
        self.records = ["9,%r,%r,0.0,7,0" % (float(x), float(y))]
        self.points = [(x, y)]
        self.has_arcs = False

    def line(self, x, y):
        self.records.append("1,%r,%r,0.0,7,0" % (float(x), float(y)))
        self.x, self.y = x, y
        self.points.append((x, y))
        return self

    def arc(self, cx, cy, sweep):
        """An arc around (cx, cy) from the current point through sweep degrees (positive
        counter-clockwise)."""
        self.has_arcs = True
        radius = math.hypot(self.x - cx, self.y - cy)
        start = math.degrees(math.atan2(self.y - cy, self.x - cx)) % 360
        end = start + sweep
        steps = max(1, int(round(abs(sweep) / ARC_STEP)))
        for k in range(1, steps + 1):
            a = math.radians(start + sweep * k / steps)
            self.points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
        self.x, self.y = self.points[-1]
        signed = radius if sweep > 0 else -radius
        self.records.append("2,%r,%r,%r,%r,0.0,%r,%r,%r,7,0" % (
            self.x, self.y, float(cx), float(cy), signed, start, end))
        return self

    def closed(self):
        return math.hypot(self.points[0][0] - self.x, self.points[0][1] - self.y) < 1e-9


def ccw_square(side):
    return Chain(0, 0).line(side, 0).line(side, side).line(0, side).line(0, 0)


def cw_square(side):
    return Chain(0, 0).line(0, side).line(side, side).line(side, 0).line(0, 0)


def slot(length, radius):
    return (Chain(0, 0).line(length, 0).arc(length, radius, 180).line(0, 2 * radius)
            .arc(0, radius, 180))


def notched(width):
    """A 20 by 10 block with a notch of the given width and depth 5 cut into its top."""
    a, b = 10 - width / 2, 10 + width / 2
    return (Chain(0, 0).line(20, 0).line(20, 10).line(b, 10).line(b, 5).line(a, 5)
            .line(a, 10).line(0, 10).line(0, 0))


def tabbed(width):
    """A 20 by 10 block with a tab of the given width and height 3 on its top."""
    a, b = 10 - width / 2, 10 + width / 2
    return (Chain(0, 0).line(20, 0).line(20, 10).line(b, 10).line(b, 13).line(a, 13)
            .line(a, 10).line(0, 10).line(0, 0))


def rounded_plate():
    """Lines meeting arcs at corners, convex and concave."""
    return (Chain(0, 0).line(12, 0).arc(12, 4, 90).line(16, 10).arc(14, 10, 180).line(6, 10)
            .arc(4, 10, -180).line(0, 10).line(0, 0))


def circle(radius):
    return Chain(radius, 0).arc(0, 0, 360)


def zigzag():
    return Chain(0, 0).line(5, 5).line(10, 0).line(15, 5).line(20, 0)


# Sharp corners between arcs and lines are not in the table: the chain extends the arc itself
# to meet its neighbour, where a mitre join extends the arc's tangent.
CASES = [
    # name, chain, distance, corner
    ("square inwards sharp", ccw_square(10), 1, "sharp"),
    ("square inwards roll", ccw_square(10), 1, "roll"),
    ("square outwards sharp", ccw_square(10), -1, "sharp"),
    ("square outwards roll", ccw_square(10), -1, "roll"),
    ("clockwise square outwards roll", cw_square(10), 2.5, "roll"),
    ("clockwise square inwards sharp", cw_square(10), -2.5, "sharp"),
    ("slot outwards roll", slot(10, 2), -0.5, "roll"),
    ("slot inwards roll", slot(10, 2), 1.5, "roll"),
    ("slot inwards past its width", slot(10, 2), 2.5, "roll"),
    ("circle outwards", circle(3), -1, "roll"),
    ("circle inwards", circle(3), 1, "sharp"),
    ("circle inwards past its centre", circle(3), 3.5, "roll"),
    ("notch closed by the offset sharp", notched(1), -0.8, "sharp"),
    ("notch closed by the offset roll", notched(1), -0.8, "roll"),
    ("notch kept open roll", notched(3), -0.8, "roll"),
    ("tab removed by the offset sharp", tabbed(1), 0.8, "sharp"),
    ("tab removed by the offset roll", tabbed(1), 0.8, "roll"),
    ("plate with arc corners outwards roll", rounded_plate(), -0.5, "roll"),
    ("plate with arc corners inwards roll", rounded_plate(), 0.5, "roll"),
    ("open zigzag left sharp", zigzag(), 1, "sharp"),
    ("open zigzag right roll", zigzag(), -1, "roll"),
]


def ring_points(geometry):
    if geometry.is_empty:
        return []
    if geometry.geom_type == "Polygon":
        return list(geometry.exterior.coords)
    if geometry.geom_type == "LineString":
        return list(geometry.coords)
    raise SystemExit("offset gives %s: not one outline" % geometry.geom_type)


def signed_area(points):
    return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(points, points[1:])) / 2


def element_count(points, distance, corner, has_arcs):
    """The elements of the outline as the chain holds them: straight edges, and each run of
    the short edges that round joins are made of as one arc (a run ends where two arcs meet
    at a corner)."""
    if has_arcs:
        return -1
    # A vertex where the outline runs straight on is no corner of a chain.
    closed = points[0] == points[-1]
    verts = points[:-1] if closed else points
    kept = []
    for i, (x1, y1) in enumerate(verts):
        if not closed and i in (0, len(verts) - 1):
            kept.append((x1, y1))
            continue
        (x0, y0), (x2, y2) = verts[i - 1], verts[(i + 1) % len(verts)]
        if abs((x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1)) > 1e-9 * math.hypot(x1 - x0, y1 - y0):
            kept.append((x1, y1))
    points = kept + kept[:1] if closed else kept
    edges = list(zip(points, points[1:]))
    lengths = [math.hypot(x2 - x1, y2 - y1) for (x1, y1), (x2, y2) in edges]
    if corner == "sharp":
        return len(edges)
    short = 0.2 * abs(distance)
    step = 3 * 90.0 / QUAD_SEGS

    def turn(i, j):
        (a1, a2), (b1, b2) = edges[i], edges[j]
        t = math.degrees(math.atan2(b2[1] - b1[1], b2[0] - b1[0]) - math.atan2(a2[1] - a1[1], a2[0] - a1[0]))
        return abs((t + 180) % 360 - 180)

    starts = 0
    for i, length in enumerate(lengths):
        if length > short:
            starts += 1
            continue
        prev = i - 1 if i > 0 else (len(edges) - 1 if points[0] == points[-1] else None)
        if prev is None or lengths[prev] > short or turn(prev, i) > step:
            starts += 1
    return starts


def main():
    out = []
    for name, chain, distance, corner in CASES:
        join = 1 if corner == "roll" else 2  # round, mitre
        original = LineString(chain.points)
        if chain.closed():
            polygon = Polygon(chain.points)
            ccw = signed_area(chain.points) > 0
            # Positive distances lie to the left: inside a counter-clockwise outline.
            grow = -distance if ccw else distance
            result = polygon.buffer(grow, resolution=QUAD_SEGS, join_style=join, mitre_limit=100)
            if result.geom_type == "MultiPolygon":
                raise SystemExit(name + ": the offset splits the outline")
            points = ring_points(result)
            if points and (signed_area(points) > 0) != ccw:
                points.reverse()
            area = signed_area(points) if points else 0.0
        else:
            side = "left" if distance > 0 else "right"
            result = original.parallel_offset(abs(distance), side, resolution=QUAD_SEGS, join_style=join,
                                              mitre_limit=100)
            points = ring_points(result)
            if side == "right":
                points.reverse()  # Shapely gives the right side against the direction of travel
            area = 0.0
        count = element_count(points, distance, corner, chain.has_arcs) if points else 0
        hausdorff = LineString(points).hausdorff_distance(original) if len(points) > 1 else 0.0
        out.append("case " + name)
        for record in chain.records:
            out.append("record " + record)
        out.append("distance %r" % float(distance))
        out.append("corner " + corner)
        out.append("area %.6f" % area)
        out.append("elements %d" % count)
        out.append("hausdorff %.6f" % hausdorff)
        out.append("outline " + " ".join("%.6f,%.6f" % p for p in points))
        out.append("end")
    with open("offset_cases.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
