"""The drivable worlds: ground, roads, buildings, start markers and the route of every level.

Two maps. The city (the Classic scene) is a street grid with a second district to the east and
a loop out through the city gates to the north. Kestrune (the Highway and Multiplayer scene) is
a ring motorway with a cross road through its middle. Roads lie with their tops on the ground
plane (y = 0), so the wheels never meet a kerb; buildings stand well back from the streets.
"""

import random

import geometry as g
from scene import Node

ROAD_THICKNESS = 0.2
MARKER_HEIGHT = 0.5


def visual(kind, size):
    """The components that make a piece of the world visible. The renderer is still to come:
    when it does, this is the one place that gives every road, building and bus its mesh."""
    del kind, size
    return []


def add_visual(node, kind, size):
    for c in visual(kind, size):
        node.components.append(c)
    return node


def ground(half):
    n = Node("Ground", tag="ground")
    n.comp("MeshCollider", vertices=[[-half, 0, -half], [half, 0, -half], [half, 0, half], [-half, 0, half]],
           indices=[0, 2, 1, 0, 3, 2])
    return add_visual(n, "ground", [2 * half, 0, 2 * half])


def road(name, a, b, width, extend=None):
    """A flat box from a to b (ground points), reaching `extend` past each end to close joins."""
    d = g.sub(b, a)
    run = g.length(d)
    if extend is None:
        extend = width / 2
    mid = g.mul(g.add(a, b), 0.5)
    size = [width, ROAD_THICKNESS, run + 2 * extend]
    n = Node(name, tag="road", pos=(mid[0], -ROAD_THICKNESS / 2, mid[1]), rot=(0, g.yaw_of(*d), 0))
    n.comp("BoxCollider", size=size)
    return add_visual(n, "road", size)


def road_along(parent, prefix, points, width):
    """Chords of a curved road, each a flat box; consecutive chords overlap at their joins."""
    for i, (a, b) in enumerate(zip(points, points[1:])):
        parent.add(road(f"{prefix}{i}", a, b, width, extend=1.0))


def building(name, x, z, w, d, h):
    size = [w, h, d]
    n = Node(name, tag="building", pos=(x, h / 2, z))
    n.comp("BoxCollider", size=size)
    return add_visual(n, "building", size)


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


def _city_block_buildings(parent, x0, x1, z0, z1, rng, prefix):
    """Two or three buildings inside a block, clear of every street."""
    ix0, ix1, iz0, iz1 = x0 + SETBACK, x1 - SETBACK, z0 + SETBACK, z1 - SETBACK
    w = ix1 - ix0
    d = iz1 - iz0
    count = rng.choice([2, 3])
    for k in range(count):
        bw = w / count - 8
        cx = ix0 + (k + 0.5) * w / count
        depth = rng.uniform(0.45, 0.9) * d
        cz = iz0 + depth / 2 if k % 2 == 0 else iz1 - depth / 2
        parent.add(building(f"{prefix}_{k}", cx, cz, bw, depth, rng.choice([9, 12, 15, 18, 24, 30, 42])))


def city_world():
    w = World()
    rng = random.Random(20)
    w.env.append(ground(1500))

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
            _city_block_buildings(b1 if x1 <= CITY_EAST else b2, x0, x1, z0, z1, rng, f"Block{i}{j}")

    # Out through the gates and back: the checkpost run of Classic level 18.
    oroads = outskirts.child("Roads")
    oroads.add(road("WestGateRoad", (-200, zmax), (-200, OUTER_Z), CITY_ROAD))
    oroads.add(road("OuterRoad", (-200, OUTER_Z), (0, OUTER_Z), CITY_ROAD))
    oroads.add(road("EastGateRoad", (0, OUTER_Z), (0, zmax), CITY_ROAD))
    ob = outskirts.child("Buildings")
    ob.add(building("Depot", -100, 540, 120, 90, 8))
    for k, x in enumerate((-330, 130)):
        ob.add(building(f"Warehouse{k}", x, 540, 60, 120, 12))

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
    w.env.append(ground(2000))
    motorway = Node("KestruneEnv")
    town = Node("CityEnv")          # the services town inside the ring
    city2 = Node("City2", active=False)  # a hamlet east of the ring, shown by no level of this scene
    w.env += [motorway, town, city2]
    w.districts = {"CityEnv": town, "CityEnv1": motorway, "City2": city2}

    ring = kestrune_ring()
    roads = motorway.child("Roads")
    road_along(roads, "Ring", ring, MOTORWAY)
    roads.add(road("CrossRoad", (0, -RING_HALF_Z), (0, RING_HALF_Z), CITY_ROAD))

    tb = town.child("Buildings")
    for k, x in enumerate([-520, -380, -240, -100, 100, 240, 380, 520]):
        tb.add(building(f"Services{k}", x, rng.choice([-160, 150]), 60, 70, rng.choice([8, 10, 14, 20])))
    hb = city2.child("Buildings")
    for k in range(4):
        hb.add(building(f"Farm{k}", 1250 + 70 * k, -100 + 60 * (k % 2), 30, 30, 9))

    total = g.polyline_length(ring)

    def ring_level(title, start, run, lateral):
        pts = g.offset(g.section(ring, start, start + run), lateral)
        return Level(title, g.densify(pts, 50.0))

    # Highway levels: stretches of the ring of some 800 m, bends included.
    for h, s in enumerate([900.0, 1700.0, 2500.0, 3300.0, 4100.0 % total]):
        w.levels[20 + h] = ring_level(f"Highway {h + 1}", s, 800.0, LANE)
    # Races from one grid on the south side; the player in the right lane, the opponent beside.
    race_runs = [900.0, 1300.0, 1800.0, 2400.0]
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
    tp2, ty2 = g.along(ring, 3700.0)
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
