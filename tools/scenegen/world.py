"""The drivable worlds: ground, roads, buildings, start markers and the route of every level.

Two maps. The city (the Classic scene) is a street grid with a second district to the east and
a loop out through the city gates to the north. Kestrune (the Highway and Multiplayer scene) is
a ring motorway with a cross road through its middle. Roads lie with their tops on the ground
plane (y = 0), so the wheels never meet a kerb; buildings stand well back from the streets.
"""

import random

import geometry as g
import looks as lk
from scene import Node

ROAD_THICKNESS = 0.2
MARKER_HEIGHT = 0.5
# The ground is drawn a little below the road tops (which lie on y = 0), so the two never fight
# over the same depth; the wheels meet the collider, not the picture.
GROUND_DROP = 0.12
MARK_LIFT = 0.02  # lane markings stand this far above the road


# Each kind's primitive and colour; a colour given to visual() wins.
_KINDS = {
    "ground": (lk.PLANE, lk.GRASS),
    "field": (lk.PLANE, lk.FIELD),
    "road": (lk.BOX, lk.ASPHALT),
    "motorway": (lk.BOX, lk.MOTORWAY),
    "building": (lk.BOX, lk.FACADES[0]),
    "gate": (lk.BOX, lk.BARRIER_RED),
    "barrier": (lk.BOX, lk.BARRIER_RED),
    "booth": (lk.BOX, lk.FACADES[3]),
    "bus": (lk.BOX, lk.rgb(0.96, 0.70, 0.10)),
    "aibus": (lk.BOX, lk.rgb(0.78, 0.14, 0.12)),
    "car": (lk.BOX, lk.rgb(0.12, 0.12, 0.14)),
}
_ON_MINIMAP = {"road", "motorway", "building", "bus", "aibus", "car"}


def visual(kind, size, color=None, center=None, windows=None):
    """The components that make a piece of the world visible: one primitive of the object's
    size in its own space. Details (wheels, markings) are children made beside it."""
    shape, default = _KINDS[kind]
    if center is None and shape == lk.PLANE:
        center = [0, -GROUND_DROP, 0]
    return [lk.mesh(shape, size, color or default, center=center, minimap=kind in _ON_MINIMAP, windows=windows)]


def livery(kind):
    """The colour a kind of vehicle's body is painted."""
    return _KINDS[kind][1]


def add_visual(node, kind, size, color=None, center=None, windows=None):
    for c in visual(kind, size, color, center, windows):
        node.components.append(c)
    return node


def ground(half, kind="ground", paved=None):
    """The ground plane. `paved` (x0, z0, x1, z1): a part that the town's own pavements and
    roads cover; the grass is drawn round it and not under it, as every pixel drawn twice
    costs a software renderer dearly."""
    n = Node("Ground", tag="ground")
    n.comp("MeshCollider", vertices=[[-half, 0, -half], [half, 0, -half], [half, 0, half], [-half, 0, half]],
           indices=[0, 2, 1, 0, 3, 2])
    if paved is None:
        return add_visual(n, kind, [2 * half, 0, 2 * half])
    x0, z0, x1, z1 = paved
    strips = {"South": (-half, -half, half, z0), "North": (-half, z1, half, half),
              "West": (-half, z0, x0, z1), "East": (x1, z0, half, z1)}
    for name, (a0, b0, a1, b1) in strips.items():
        strip = n.child(f"Grass{name}", pos=((a0 + a1) / 2, 0, (b0 + b1) / 2))
        add_visual(strip, kind, [a1 - a0, 0, b1 - b0])
    return n


def road(name, a, b, width, extend=None, kind="road"):
    """A flat box from a to b (ground points), reaching `extend` past each end to close joins."""
    d = g.sub(b, a)
    run = g.length(d)
    if extend is None:
        extend = width / 2
    mid = g.mul(g.add(a, b), 0.5)
    size = [width, ROAD_THICKNESS, run + 2 * extend]
    n = Node(name, tag="road", pos=(mid[0], -ROAD_THICKNESS / 2, mid[1]), rot=(0, g.yaw_of(*d), 0))
    n.comp("BoxCollider", size=size)
    return add_visual(n, kind, size)


def road_along(parent, prefix, points, width, kind="road"):
    """Chords of a curved road, each a flat box; consecutive chords overlap at their joins."""
    for i, (a, b) in enumerate(zip(points, points[1:])):
        parent.add(road(f"{prefix}{i}", a, b, width, extend=1.0, kind=kind))


def _mark(parent, name, a, u, along, lateral, length, width, color):
    """One painted stripe `length` long starting `along` metres from a, `lateral` to the right."""
    r = g.right_of(u)
    c = g.add(a, g.add(g.mul(u, along + length / 2), g.mul(r, lateral)))
    return lk.part(parent, name, lk.BOX, [width, 0.03, length], color, pos=(c[0], MARK_LIFT, c[1]),
                   rot=(0, g.yaw_of(*u), 0))


def markings(parent, prefix, a, b, width, gaps=(), gap_half=None, dash=3.0, period=12.0, centre=lk.LINE_WHITE):
    """The paint of a straight road from a to b: a dashed centre line and solid edge lines,
    broken where other roads cross it (`gaps`: distances along the road)."""
    run = g.length(g.sub(b, a))
    u = g.norm(g.sub(b, a))
    if gap_half is None:
        gap_half = width / 2 + 2.0
    cuts = sorted((max(0.0, s - gap_half), min(run, s + gap_half)) for s in gaps)
    spans, at = [], 0.0
    for c0, c1 in cuts:
        if c0 > at:
            spans.append((at, c0))
        at = max(at, c1)
    if at < run:
        spans.append((at, run))
    for k, (s0, s1) in enumerate(spans):
        if s1 - s0 < 4.0:
            continue
        for side, lateral in (("L", -(width / 2 - 0.6)), ("R", width / 2 - 0.6)):
            _mark(parent, f"{prefix}_{k}{side}", a, u, s0, lateral, s1 - s0, 0.22, lk.LINE_WHITE)
        n = int((s1 - s0 - 4.0 + (period - dash)) // period)
        first = s0 + (s1 - s0 - (n * period - (period - dash))) / 2
        for j in range(max(n, 0)):
            _mark(parent, f"{prefix}_{k}D{j}", a, u, first + j * period, 0.0, dash, 0.18, centre)


def tree(parent, name, point, rng):
    t = parent.child(name, pos=(point[0], 0, point[1]))
    height = rng.uniform(4.0, 7.0)
    lk.part(t, "Trunk", lk.CYLINDER, [0.45, height * 0.55, 0.45], lk.TRUNK, pos=(0, height * 0.275, 0))
    crown = rng.uniform(3.0, 4.6)
    lk.part(t, "Crown", lk.SPHERE, [crown, crown, crown], rng.choice(lk.LEAVES), pos=(0, height * 0.55 + crown * 0.35, 0))
    return t


def bus_stop_look(node):
    """A bus shelter on the object's origin, its open side facing +z (the road): a roof on two
    posts, a glass back wall, a bench and a lit sign on a pole. Looks only: the stop's volume and
    its waiting passengers are the stop's own objects."""
    lk.part(node, "Roof", lk.BOX, [4.0, 0.15, 1.8], lk.ROOF, pos=(0, 2.6, 0))
    for x, side in ((-1.9, "L"), (1.9, "R")):
        lk.part(node, f"Post{side}", lk.BOX, [0.12, 2.6, 0.12], lk.METAL, pos=(x, 1.3, -0.8))
    lk.part(node, "Back", lk.BOX, [3.8, 2.0, 0.06], lk.rgb(0.60, 0.75, 0.85, 0.55), pos=(0, 1.3, -0.85))
    lk.part(node, "Bench", lk.BOX, [2.6, 0.12, 0.5], lk.TRUNK, pos=(0, 0.5, -0.5))
    lk.part(node, "Pole", lk.CYLINDER, [0.1, 3.0, 0.1], lk.METAL, pos=(2.4, 1.5, 0.6))
    lk.part(node, "Sign", lk.BOX, [0.7, 0.7, 0.06], lk.rgb(0.15, 0.45, 0.95), pos=(2.4, 3.0, 0.6), emissive=True)
    return node


def building(name, x, z, w, d, h, style=0):
    """A block with its storeys' windows round all four sides and a flat roof; `style` picks
    the facade and the glass."""
    size = [w, h, d]
    n = Node(name, tag="building", pos=(x, h / 2, z))
    n.comp("BoxCollider", size=size)
    # Its sides are drawn with storeys of windows (the renderer's window grid, fitted to each
    # side): a box for every window would cost a software renderer more than the whole town.
    add_visual(n, "building", size, lk.FACADES[style % len(lk.FACADES)],
               windows=lk.GLASS[style % len(lk.GLASS)])
    lk.part(n, "Roof", lk.BOX, [w + 0.5, 0.5, d + 0.5], lk.ROOF, pos=(0, h / 2 + 0.25, 0))
    if h > 20:
        lk.part(n, "RoofHouse", lk.BOX, [min(w, 8) * 0.6, 2.5, min(d, 8) * 0.6], lk.METAL, pos=(0, h / 2 + 1.75, 0))
    return n


def marker(name, point, yaw):
    return Node(name, pos=(point[0], MARKER_HEIGHT, point[1]), rot=(0, yaw, 0))


def route_node(points):
    """The path the autopilot (and the demo) follows: the object tagged "Route", its children
    the waypoints in order."""
    r = Node("Route", tag="Route")
    for i, p in enumerate(points):
        r.child("End" if i == len(points) - 1 else f"W{i}", pos=(p[0], 0, p[1]))
    return r


def waypoints_node(name, points, active=True):
    n = Node(name, active=active)
    for i, p in enumerate(points):
        n.child("End" if i == len(points) - 1 else f"WP{i}", pos=(p[0], 0, p[1]))
    return n


class Level:
    """One level's route: where its bus starts (a start marker) and the way from there."""

    def __init__(self, title, points):
        self.title = title
        self.points = points

    @property
    def start(self):
        return self.points[0]

    @property
    def yaw(self):
        return g.yaw_of(*g.sub(self.points[1], self.points[0]))


class World:
    """What a gameplay scene needs from its map."""

    def __init__(self):
        self.env = []           # root objects of the map (ground, districts, ...)
        self.districts = {}     # CityEnv, CityEnv1, City2 and the like
        self.levels = {}        # route group index -> Level
        self.markers = {}       # start marker index -> (point, yaw)
        self.ai_paths = []      # four opponent routes, as point lists
        self.ai_start = None    # (point, yaw)
        self.ai_driver_path = 0  # the opponent route the computer drivers are given
        self.ai_loop = True
        self.gates = []         # city entrance blockers
        self.toll_plazas = []   # two
        self.props = {}         # named spots for the scene's other objects: name -> (point, yaw)


# ---------------------------------------------------------------------- the city
CITY_X = [-400, -200, 0, 200, 400, 600]
CITY_Z = [-400, -200, 0, 200, 400]
CITY_EAST = 200          # streets east of this line belong to the second district
CITY_ROAD = 16.0
CITY_RADIUS = 35.0
SETBACK = 26.0           # from a street's centre line to the nearest wall
GATE_Z = 440.0
OUTER_Z = 650.0


KERB = 6.0               # pavement from the road's edge to the lawn
FRONT = 26.0             # from a street's centre line to the buildings' fronts: room for a U-turn
CORNER_CLEAR = 45.0      # along a street from a crossing, where the bends of the routes pass


def _city_block(parent, x0, x1, z0, z1, rng, prefix):
    """A block between four streets: a raised pavement round a lawn, rows of buildings facing
    each street, trees on the corners. The corners stay open, as the routes' bends cut
    across them."""
    block = parent.child(prefix)
    half = CITY_ROAD / 2
    w, d = x1 - x0 - 2 * half, z1 - z0 - 2 * half
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    # The pavement round the block's edge and the lawn inside it, side by side rather than one
    # over the other.
    for name, (px, pz, sx, sz) in {"S": (cx, z0 + half + KERB / 2, w, KERB), "N": (cx, z1 - half - KERB / 2, w, KERB),
                                   "W": (x0 + half + KERB / 2, cz, KERB, d - 2 * KERB),
                                   "E": (x1 - half - KERB / 2, cz, KERB, d - 2 * KERB)}.items():
        lk.part(block, f"Pavement{name}", lk.BOX, [sx, 0.14, sz], lk.PAVEMENT, pos=(px, 0.07, pz))
    lk.part(block, "Lawn", lk.BOX, [w - 2 * KERB, 0.24, d - 2 * KERB], lk.LAWN, pos=(cx, 0.12, cz))
    n = 0
    # One row along each side, between the open corners; x across the row, depth into the block.
    sides = [("S", (x0, z0), (1, 0), (0, 1)), ("N", (x1, z1), (-1, 0), (0, -1)),
             ("W", (x0, z1), (0, -1), (1, 0)), ("E", (x1, z0), (0, 1), (-1, 0))]
    for tag, corner, along, inward in sides:
        at = CORNER_CLEAR
        end = (x1 - x0 if along[0] else z1 - z0) - CORNER_CLEAR
        while at < end - 12:
            bw = min(rng.choice([16, 18, 20, 24, 28]), end - at)
            depth = rng.choice([14, 16, 18, 20, 22])
            h = rng.choice([9, 12, 12, 15, 18, 18, 21, 24, 30, 36])
            mid = at + bw / 2
            px = corner[0] + along[0] * mid + inward[0] * (FRONT + depth / 2)
            pz = corner[1] + along[1] * mid + inward[1] * (FRONT + depth / 2)
            # Width runs along the street: a row along x is w by depth, along z depth by w.
            size_x, size_z = (bw, depth) if along[0] else (depth, bw)
            block.add(building(f"{prefix}_{tag}{n}", px, pz, size_x, size_z, h, style=rng.randrange(99)))
            n += 1
            at += bw + rng.choice([3, 4, 6])
    # A tower or a little park in the courtyard.
    if rng.random() < 0.5:
        block.add(building(f"{prefix}_Tower", cx, cz, 26, 26, rng.choice([42, 48, 54]), style=rng.randrange(99)))
    else:
        for k in range(3):
            tree(block, f"{prefix}_Park{k}", (cx + rng.uniform(-25, 25), cz + rng.uniform(-25, 25)), rng)
    # Trees on the open corners, on the lawn.
    inset = half + KERB + 4
    for k, (sx, sz) in enumerate(((x0, z0), (x1, z0), (x0, z1), (x1, z1))):
        ix = 1 if sx == x0 else -1
        iz = 1 if sz == z0 else -1
        for j, (ax, az) in enumerate(((inset, inset + 12), (inset + 12, inset))):
            tree(block, f"{prefix}_Tree{k}{j}", (sx + ix * ax, sz + iz * az), rng)


def _city_markings(parent, xs, zs, prefix):
    """The paint of a district's streets, broken at every crossing."""
    zmin, zmax = CITY_Z[0], CITY_Z[-1]
    for x in xs:
        markings(parent, f"{prefix}Avenue{x}", (x, zmin), (x, zmax), CITY_ROAD, gaps=[z - zmin for z in CITY_Z])
    for z in zs:
        x0, x1 = xs[0], xs[-1]
        markings(parent, f"{prefix}Street{z}", (x0, z), (x1, z), CITY_ROAD, gaps=[x - x0 for x in CITY_X if x0 <= x <= x1])


def city_world():
    w = World()
    looks = random.Random(71)
    # The western district's streets and blocks pave all of it; the rest is grass.
    half_road = CITY_ROAD / 2
    w.env.append(ground(1500, paved=(CITY_X[0] - half_road, CITY_Z[0] - half_road, CITY_EAST + half_road,
                                     CITY_Z[-1] + half_road)))

    city = Node("CityEnv")
    city2 = Node("City2", active=False)   # shown from Classic level 11 on
    outskirts = Node("CityEnv1")          # the ring outside the gates
    w.env += [city, city2, outskirts]
    w.districts = {"CityEnv": city, "CityEnv1": outskirts, "City2": city2}

    roads1 = city.child("Roads")
    roads2 = city2.child("Roads")
    zmin, zmax = CITY_Z[0], CITY_Z[-1]
    for x in CITY_X:
        (roads1 if x <= CITY_EAST else roads2).add(road(f"Avenue{x}", (x, zmin), (x, zmax), CITY_ROAD))
    for z in CITY_Z:
        roads1.add(road(f"Street{z}", (CITY_X[0], z), (CITY_EAST, z), CITY_ROAD))
        roads2.add(road(f"Street{z}", (CITY_EAST, z), (CITY_X[-1], z), CITY_ROAD))

    b1 = city.child("Buildings")
    b2 = city2.child("Buildings")
    for i, (x0, x1) in enumerate(zip(CITY_X, CITY_X[1:])):
        for j, (z0, z1) in enumerate(zip(CITY_Z, CITY_Z[1:])):
            _city_block(b1 if x1 <= CITY_EAST else b2, x0, x1, z0, z1, looks, f"Block{i}{j}")
    west = [x for x in CITY_X if x <= CITY_EAST]
    _city_markings(city.child("Markings"), west, CITY_Z, "")
    _city_markings(city2.child("Markings"), [x for x in CITY_X if x >= CITY_EAST], CITY_Z, "East")

    # Out through the gates and back: the checkpost run of Classic level 18.
    oroads = outskirts.child("Roads")
    oroads.add(road("WestGateRoad", (-200, zmax), (-200, OUTER_Z), CITY_ROAD))
    oroads.add(road("OuterRoad", (-200, OUTER_Z), (0, OUTER_Z), CITY_ROAD))
    oroads.add(road("EastGateRoad", (0, OUTER_Z), (0, zmax), CITY_ROAD))
    om = outskirts.child("Markings")
    markings(om, "WestGateRoad", (-200, zmax), (-200, OUTER_Z), CITY_ROAD, gaps=[0, OUTER_Z - zmax])
    markings(om, "OuterRoad", (-200, OUTER_Z), (0, OUTER_Z), CITY_ROAD, gaps=[0, 200])
    markings(om, "EastGateRoad", (0, OUTER_Z), (0, zmax), CITY_ROAD, gaps=[0, OUTER_Z - zmax])
    ob = outskirts.child("Buildings")
    ob.add(building("Depot", -100, 540, 120, 90, 8, style=2))
    for k, x in enumerate((-330, 130)):
        ob.add(building(f"Warehouse{k}", x, 540, 60, 120, 12, style=6 + k))

    w.gates = [(-200, GATE_Z), (0, GATE_Z)]
    w.toll_plazas = [((-200, 560), 0.0), ((0, 560), 180.0)]

    def lv(title, *corners):
        for a, b in zip(corners, corners[1:]):
            on_street = (a[0] == b[0] and (a[0] in CITY_X)) or (a[1] == b[1] and (a[1] in CITY_Z or a[1] == OUTER_Z))
            if not on_street:
                raise ValueError(f"{title}: {a} to {b} does not run along a street")
        return Level(title, g.rounded(list(corners), CITY_RADIUS))

    # Route group index -> level. Each begins at its start marker, facing along the street.
    w.levels = {
        0: lv("Classic 1", (0, -300), (0, 0), (-100, 0)),
        1: lv("Classic 2", (-200, -100), (-200, 200), (0, 200), (0, 300)),
        2: lv("Classic 3", (-200, -100), (-200, 0), (-400, 0), (-400, 300)),
        3: lv("Classic 4", (100, -200), (-200, -200), (-200, -400), (-300, -400)),
        4: lv("Classic 5", (100, -200), (0, -200), (0, 200), (100, 200)),
        5: lv("Classic 6", (-300, 200), (0, 200), (0, -100)),
        6: lv("Classic 7", (100, 0), (200, 0), (200, 300)),
        7: lv("Classic 8", (100, 200), (-200, 200), (-200, -100)),
        8: lv("Classic 9", (-400, -300), (-400, -200), (200, -200)),
        9: lv("Classic 10", (100, 0), (200, 0), (200, -200), (-100, -200)),
        10: lv("Classic 11", (100, 200), (0, 200), (0, 400), (400, 400), (400, 300)),
        11: lv("Classic 12", (400, -300), (400, 0), (600, 0), (600, 200)),
        12: lv("Classic 13", (500, 0), (400, 0), (400, -400), (100, -400)),
        13: lv("Classic 14", (0, -300), (0, 200), (350, 200)),
        14: lv("Classic 15", (0, -300), (0, -200), (-200, -200), (-200, 100)),
        15: lv("Classic 16", (500, -200), (600, -200), (600, 400), (500, 400)),
        16: lv("Classic 17", (300, 200), (400, 200), (400, -100)),
        17: lv("Classic 18", (-200, 300), (-200, OUTER_Z), (0, OUTER_Z), (0, 300)),
        18: lv("Classic 19", (300, -400), (600, -400), (600, -100)),
        19: lv("Classic 20", (300, -400), (400, -400), (400, 200), (200, 200)),
    }
    # Start marker -> the route group whose first point and heading it takes.
    from_route = {0: 0, 1: 1, 2: 3, 4: 5, 22: 6, 6: 7, 7: 8, 10: 12, 21: 15, 12: 16, 13: 17, 14: 18}
    for k, group in from_route.items():
        w.markers[k] = (w.levels[group].start, w.levels[group].yaw)
    # Classic 12 stands on marker 5 but faces as marker 20 does, which looks along its route;
    # marker 5 itself looks across the street, so a bus turned by the wrong marker shows.
    w.markers[5] = (w.levels[11].start, w.levels[11].yaw + 90.0)
    spare = {3: ((-300, -200), 90.0), 8: ((-400, 100), 0.0), 9: ((100, 400), -90.0), 11: ((-100, -400), 90.0),
             15: ((300, 0), 90.0), 16: ((200, 100), 0.0), 17: ((-300, 400), 90.0), 18: ((-100, 200), -90.0),
             19: ((0, 100), 180.0), 20: ((600, -300), w.levels[11].yaw), 23: ((500, 200), 90.0),
             24: ((-400, -100), 0.0)}
    w.markers.update(spare)

    # Opponent routes here are laps round city blocks (the city holds no race; the buses park).
    w.ai_paths = [
        g.rounded([(-200, -200), (0, -200), (0, 0), (-200, 0)], CITY_RADIUS, closed=True),
        g.rounded([(0, 0), (200, 0), (200, 200), (0, 200)], CITY_RADIUS, closed=True),
        g.rounded([(-400, 200), (-200, 200), (-200, 400), (-400, 400)], CITY_RADIUS, closed=True),
        g.rounded([(-400, -400), (-200, -400), (-200, -200), (-400, -200)], CITY_RADIUS, closed=True),
    ]
    w.ai_start = ((-100, -200), 90.0)
    w.ai_driver_path, w.ai_loop = 0, True
    w.props = {
        "RobberCar": ((-200, -160), 0.0),
        "AI_BUS_0": ((-340, -400), 90.0),
        "AI_BUS_1": ((-310, -400), 90.0),
        "triggercube": ((-380, -380), 0.0),
        "StartingCamera": ((0, -340), 0.0),
    }
    return w


# ---------------------------------------------------------------------- Kestrune
RING_HALF_X = 800.0
RING_HALF_Z = 400.0
RING_RADIUS = 250.0
MOTORWAY = 18.0
LANE = 4.5
RACE_START_S = 300.0   # along the ring from its south-west tangent point


def kestrune_ring():
    """The ring motorway, run anticlockwise seen from above (east along the south side)."""
    hx, hz = RING_HALF_X, RING_HALF_Z
    # Starting on the south side where the south-west bend ends, so distances read naturally.
    corners = [(-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)]
    pts = g.rounded(corners, RING_RADIUS, step_deg=6.0, spacing=50.0, closed=True)
    # Rotate the list so it begins at the end of the south-west bend.
    i0 = min(range(len(pts)), key=lambda i: g.length(g.sub(pts[i], (-hx + RING_RADIUS, -hz))))
    loop = pts[i0:-1] + pts[:i0] + [pts[i0]]
    return loop


def kestrune_world():
    w = World()
    rng = random.Random(3)
    looks = random.Random(5)  # drawn apart from `rng`, so a change of looks moves nothing
    w.env.append(ground(2000, kind="field"))
    motorway = Node("KestruneEnv")
    town = Node("CityEnv")          # the services town inside the ring
    city2 = Node("City2", active=False)  # a hamlet east of the ring, shown by no level of this scene
    w.env += [motorway, town, city2]
    w.districts = {"CityEnv": town, "CityEnv1": motorway, "City2": city2}

    ring = kestrune_ring()
    roads = motorway.child("Roads")
    road_along(roads, "Ring", ring, MOTORWAY, kind="motorway")
    roads.add(road("CrossRoad", (0, -RING_HALF_Z), (0, RING_HALF_Z), CITY_ROAD))
    paint = motorway.child("Markings")
    for i, (a, b) in enumerate(zip(ring, ring[1:])):
        markings(paint, f"Ring{i}", a, b, MOTORWAY, period=15.0, dash=4.0)
    markings(paint, "CrossRoad", (0, -RING_HALF_Z), (0, RING_HALF_Z), CITY_ROAD, gaps=[0, 2 * RING_HALF_Z],
             gap_half=MOTORWAY / 2 + 2.0, centre=lk.LINE_YELLOW)

    tb = town.child("Buildings")
    for k, x in enumerate([-520, -380, -240, -100, 100, 240, 380, 520]):
        tb.add(building(f"Services{k}", x, rng.choice([-160, 150]), 60, 70, rng.choice([8, 10, 14, 20]),
                        style=looks.randrange(99)))
    verge = motorway.child("Trees")
    total_ring = g.polyline_length(ring)
    for k in range(int(total_ring // 55)):
        # Both verges, staggered, well clear of the carriageway.
        p, yw = g.along(ring, 55.0 * k + looks.uniform(0, 20))
        side = 1 if k % 2 else -1
        tree(verge, f"Tree{k}", g.add(p, g.mul(g.right_of(g.heading(yw)), side * (MOTORWAY / 2 + looks.uniform(9, 16)))),
             looks)
    trees = town.child("Trees")
    for k in range(60):
        # Along both sides of the cross road, clear of the services' yards.
        z = -340 + 680 * k / 59
        side = 1 if k % 2 else -1
        tree(trees, f"Tree{k}", (side * looks.uniform(16, 24), z), looks)
    hb = city2.child("Buildings")
    for k in range(4):
        hb.add(building(f"Farm{k}", 1250 + 70 * k, -100 + 60 * (k % 2), 30, 30, 9, style=3 + k))

    total = g.polyline_length(ring)

    def ring_level(title, start, run, lateral):
        pts = g.offset(g.section(ring, start, start + run), lateral)
        return Level(title, g.densify(pts, 50.0))

    # Highway levels: stretches of the ring of some 800 m, bends included.
    for h, s in enumerate([900.0, 1700.0, 2500.0, 3300.0, 4100.0 % total]):
        w.levels[20 + h] = ring_level(f"Highway {h + 1}", s, 800.0, LANE)
    # Races from one grid on the south side; the player in the right lane, the opponent beside.
    # Each route runs on past its finish line to brake in (race.py), almost a lap for the last.
    race_runs = [1650.0, 2350.0, 3050.0, 3750.0]
    for m, entry in enumerate([0, 1, 2, 3, 3]):
        w.levels[25 + m] = ring_level(f"Multiplayer {m + 1}", RACE_START_S, race_runs[entry], LANE)
    w.ai_paths = [g.densify(g.offset(g.section(ring, RACE_START_S, RACE_START_S + run), -LANE), 50.0)
                  for run in race_runs]
    # Every course is the start of the longest one, so a driver on the longest course drives
    # each race's course whichever of them the level chose.
    w.ai_driver_path, w.ai_loop = len(race_runs) - 1, False
    p, yaw = g.along(ring, RACE_START_S)
    w.ai_start = (g.add(p, g.mul(g.right_of(g.heading(yaw)), -LANE)), yaw)

    for k in range(15, 20):
        lvl = w.levels[20 + k - 15]
        w.markers[k] = (lvl.start, lvl.yaw)
    for k in range(20, 25):
        lvl = w.levels[25 + k - 20]
        w.markers[k] = (lvl.start, lvl.yaw)
    # The Classic markers have no level here; they wait along the cross road and the ring.
    for k in range(15):
        if k < 6:
            w.markers[k] = ((0, -300 + 120 * k), 0.0)
        else:
            pt, yw = g.along(ring, 200.0 + 400.0 * (k - 6))
            w.markers[k] = (g.add(pt, g.mul(g.right_of(g.heading(yw)), LANE)), yw)

    # Kestrune has no town gate to close: its blockers stand off the road, beyond the cross
    # road's ends.
    w.gates = [(0, -RING_HALF_Z - 60), (0, RING_HALF_Z + 60)]
    tp1, ty1 = g.along(ring, 1500.0)
    # The second stands after Highway 4's stop, on the same straight.
    tp2, ty2 = g.along(ring, 3900.0)
    w.toll_plazas = [(tp1, ty1), (tp2, ty2)]
    w.props = {
        "RobberCar": ((60, -300), 0.0),
        "AI_BUS_0": (w.ai_start[0], w.ai_start[1]),
        "AI_BUS_1": (w.ai_start[0], w.ai_start[1]),
        "triggercube": ((40, 380), 0.0),
        "StartingCamera": (g.add(w.ai_start[0], (-40, -40)), w.ai_start[1]),
    }
    return w


def gate(name, point):
    """A barrier across the road out of the city."""
    size = [CITY_ROAD + 2, 3.0, 1.0]
    n = Node(name, pos=(point[0], 1.5, point[1]))
    n.comp("BoxCollider", size=size)
    return add_visual(n, "gate", size)
