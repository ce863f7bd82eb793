"""Plane geometry on the ground (x right, z forward, y up) for roads and routes.

Headings are yaw angles in degrees as the engine reads them: 0 faces +z, 90 faces +x.
"""

import math


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def aim(frm, to):
    """The Euler angles (pitch down, yaw, 0) in degrees of a view from one point in space at another."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    return (math.degrees(math.atan2(-dy, math.hypot(dx, dz))), yaw_of(dx, dz), 0.0)


def heading(yaw):
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n)


def right_of(d):
    """The unit vector to the right of a direction on the ground."""
    return (d[1], -d[0])


def _fillet(p0, p1, p2, radius, step_deg):
    """The arc that rounds the corner at p1, as points (excluding its two tangent points' run-ins)."""
    d1 = norm(sub(p1, p0))
    d2 = norm(sub(p2, p1))
    cos_t = max(-1.0, min(1.0, d1[0] * d2[0] + d1[1] * d2[1]))
    turn = math.acos(cos_t)
    if turn < 1e-6:
        return [p1]
    t = radius * math.tan(turn / 2)
    if t > length(sub(p1, p0)) / 2 + 1e-6 or t > length(sub(p2, p1)) / 2 + 1e-6:
        raise ValueError(f"corner at {p1} too tight for radius {radius}")
    a = sub(p1, mul(d1, t))
    b = add(p1, mul(d2, t))
    side = right_of(d1)
    if side[0] * d2[0] + side[1] * d2[1] < 0:
        side = mul(side, -1)
    c = add(a, mul(side, radius))
    a0 = math.atan2(a[1] - c[1], a[0] - c[0])
    a1 = math.atan2(b[1] - c[1], b[0] - c[0])
    delta = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    n = max(2, int(math.ceil(abs(math.degrees(delta)) / step_deg)))
    return [(c[0] + radius * math.cos(a0 + delta * k / n), c[1] + radius * math.sin(a0 + delta * k / n))
            for k in range(n + 1)]


def rounded(corners, radius, step_deg=15.0, spacing=40.0, closed=False):
    """A polyline through `corners` with every inner corner rounded to an arc of `radius`, and
    long straights cut into points at most `spacing` apart."""
    pts = list(corners)
    if closed:
        pts = pts + pts[:2]
    out = [pts[0]] if not closed else []
    for i in range(1, len(pts) - 1):
        arc = _fillet(pts[i - 1], pts[i], pts[i + 1], radius, step_deg)
        out.extend(arc)
    if not closed:
        out.append(pts[-1])
    if closed:
        out.append(out[0])
    return densify(out, spacing)


def densify(points, spacing):
    out = [points[0]]
    for p in points[1:]:
        q = out[-1]
        d = length(sub(p, q))
        if d < 1e-6:
            continue
        n = int(math.ceil(d / spacing))
        for k in range(1, n + 1):
            out.append(add(q, mul(sub(p, q), k / n)))
    return out


def polyline_length(points):
    return sum(length(sub(b, a)) for a, b in zip(points, points[1:]))


def along(points, distance):
    """The point and the heading at a distance along a polyline (held at its ends)."""
    left = distance
    for a, b in zip(points, points[1:]):
        d = length(sub(b, a))
        if d < 1e-9:
            continue
        if left <= d:
            u = mul(sub(b, a), 1 / d)
            return add(a, mul(u, left)), yaw_of(*u)
        left -= d
    a, b = points[-2], points[-1]
    return b, yaw_of(*sub(b, a))


def section(points, start, end):
    """The part of a closed loop between two distances along it, wrapping round its end."""
    doubled = points + points[1:]
    out = [along(doubled, start)[0]]
    pos = 0.0
    for a, b in zip(doubled, doubled[1:]):
        pos += length(sub(b, a))
        if start + 0.5 < pos < end - 0.5:
            out.append(b)
        if pos >= end:
            break
    out.append(along(doubled, end)[0])
    return out


def offset(points, lateral):
    """The same polyline shifted sideways (positive: to the right of the way it runs)."""
    out = []
    for i, p in enumerate(points):
        a = points[max(0, i - 1)]
        b = points[min(len(points) - 1, i + 1)]
        r = right_of(norm(sub(b, a)))
        out.append(add(p, mul(r, lateral)))
    return out
