"""The traffic: the lane graph of each map (made from the same streets and ring as the roads in
world.py), the light groups at the city's junctions with their lamps on poles, and the cars.

City streets are 16 m wide with one lane each way, driven on the right, 5 m from the centre line:
the bus keeps to the middle of the street, so the cars leave it room and meet it only where it
turns or crosses. Every lane stops 10 m before a crossing's middle; the ways across a junction
are lanes of their own, each marked as a junction, which a car takes only when it can clear it.
On Kestrune's ring the cars run the other way round, on the far side of the carriageway, so they
never stand in the bus's lane (nor in the lane the race opponent keeps to).
"""

import math
import random

import geometry as g
import looks as lk
import pickups
import roadside
import world as wd
from scene import Node

LANE_OFFSET = 5.0      # metres right of a city street's centre line
STOP_BACK = 10.0       # a lane ends this far before a crossing's middle
BUS_STOP_BACK = 20.0   # where the bus waits on the centre line for its green
CITY_SPEED = 11.0      # m/s (about 40 km/h)
TURN_SPEED = {"straight": 10.0, "left": 7.0, "right": 5.0}
GREEN, YELLOW = 25.0, 5.0
# Cars per kilometre of lane in play: a car every 100-odd metres each way, busy but passable.
CITY_DENSITY = 7.0
CITY_CARS = 90
RING_OFFSET = -7.6     # left of the ring's centre line as the bus runs it: the far carriageway's outer lane
RING_SPEED = 20.0
RING_DENSITY = 8.0
RING_CARS = 40
RING_PIECE = 250.0     # the ring's lane is cut into pieces about this long
# A junction this close to one of the levels' own signals keeps to that signal alone.
SIGNAL_CLEAR = 60.0
# Lights whose ways north and south start the day on green: the first crossing of Classic 1, so the
# first level's first minute is a drive up the avenue rather than a wait.
GREEN_FIRST = {(0, -200)}
BLOCKERS = ["Player", "station1", "RobberCar", "car1", "bus1", "AI"]

BODY_COLOURS = [lk.rgb(0.75, 0.12, 0.12), lk.rgb(0.15, 0.30, 0.70), lk.rgb(0.85, 0.85, 0.85), lk.rgb(0.10, 0.10, 0.12),
                lk.rgb(0.20, 0.55, 0.30), lk.rgb(0.90, 0.70, 0.15), lk.rgb(0.55, 0.55, 0.60)]
BRAKE_LIT = lk.rgb(1.0, 0.05, 0.03)
LAMP_ON = {"Red": lk.rgb(1.0, 0.10, 0.06), "Yellow": lk.rgb(1.0, 0.75, 0.10), "Green": lk.rgb(0.15, 1.0, 0.35)}
LAMP_OFF = {"Red": lk.rgb(0.30, 0.06, 0.05), "Yellow": lk.rgb(0.32, 0.24, 0.05), "Green": lk.rgb(0.05, 0.25, 0.10)}


class Graph:
    """Lanes as the TrafficSystem reads them, gathered with their successors."""

    def __init__(self):
        self.lanes = []

    def add(self, points, speed, junction=False, area=None, fallback=False):
        lane = {"points": [[round(p[0], 3), 0.0, round(p[1], 3)] for p in points], "next": [], "speed": speed}
        if junction:
            lane["junction"] = True
        if fallback:
            lane["fallback"] = True
        if area is not None:
            lane["area"] = area
        self.lanes.append(lane)
        return len(self.lanes) - 1

    def link(self, a, b):
        self.lanes[a]["next"].append(b)

    def length(self, lane):
        pts = [(p[0], p[2]) for p in self.lanes[lane]["points"]]
        return g.polyline_length(pts)


def _bezier(p0, c, p1, n=8):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]) for t in (k / n for k in range(n + 1))]


def _turn(u_in, u_out):
    cross = u_in[0] * u_out[1] - u_in[1] * u_out[0]
    if abs(cross) < 1e-6:
        return "straight"
    # x right, z forward: turning from north to east is clockwise seen from above, a right turn.
    return "right" if cross < 0 else "left"


def _signal_points(w):
    """Where the levels' own signals stand: Classic 6's red light and Classic 12's signal."""
    out = [at for at, _, _ in roadside.RED_SIGNALS.values()]
    for group, items in pickups.ROADSIDE.items():
        if group in w.levels:
            for tag, s in items:
                if tag.startswith("signal"):
                    out.append(g.along(w.levels[group].points, s)[0])
    return out


def _pole(parent, name, at, yaw):
    """A signal post on the corner before a junction, its three lamps facing the cars that come
    up to it; the lit lamps are the objects the group switches."""
    post = parent.child(name, pos=(at[0], 0, at[1]), rot=(0, yaw, 0))
    lk.part(post, "Pole", lk.CYLINDER, [0.18, 4.2, 0.18], lk.METAL, pos=(0, 2.1, 0))
    lk.part(post, "Head", lk.BOX, [0.55, 1.5, 0.4], lk.BUMPER, pos=(0, 4.6, 0))
    lit = {}
    for k, colour in enumerate(("Red", "Yellow", "Green")):
        y = 5.05 - 0.45 * k
        lk.part(post, f"{colour}Off", lk.SPHERE, [0.34, 0.34, 0.1], LAMP_OFF[colour], pos=(0, y, -0.21))
        lit[colour] = lk.part(post, f"{colour}Lamp", lk.SPHERE, [0.36, 0.36, 0.12], LAMP_ON[colour], pos=(0, y, -0.23),
                              emissive=True, active=False)
    return lit


def city_traffic(w):
    """The city's lane graph, light groups and cars: one root object, "Traffic"."""
    xs, zs = wd.CITY_X, wd.CITY_Z
    city2 = w.districts["City2"]
    graph = Graph()
    junctions = [(x, z) for x in xs for z in zs]
    # The streets between neighbouring crossings, both ways: (from, to) -> lane. None meets a
    # crossing where a level's own signal stands: the level's rules work that crossing alone.
    signals = _signal_points(w)
    quiet = {j for j in [(x, z) for x in xs for z in zs] if any(g.length(g.sub(j, s)) < SIGNAL_CLEAR for s in signals)}
    street = {}
    for (x, z) in junctions:
        for (dx, dz) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx = xs[xs.index(x) + dx] if 0 <= xs.index(x) + dx < len(xs) else None
            nz = zs[zs.index(z) + dz] if 0 <= zs.index(z) + dz < len(zs) else None
            if nx is None or nz is None or (x, z) in quiet or (nx, nz) in quiet:
                continue
            a, b = (x, z), (nx, nz)
            u = g.norm(g.sub(b, a))
            r = g.right_of(u)
            p0 = g.add(g.add(a, g.mul(u, STOP_BACK)), g.mul(r, LANE_OFFSET))
            p1 = g.add(g.sub(b, g.mul(u, STOP_BACK)), g.mul(r, LANE_OFFSET))
            east = max(a[0], b[0]) > wd.CITY_EAST
            street[(a, b)] = graph.add([p0, p1], CITY_SPEED, area=city2 if east else None)

    rng = random.Random(29)
    root = Node("Traffic")
    lights = root.child("Lights")
    # The second district's lights stand with its streets, out of sight until it opens.
    east_lights = city2.child("TrafficLights")
    ways = {}  # junction -> [(incoming lane, direction in)]
    for j in junctions:
        arms_in = [(a, b) for (a, b) in street if b == j]
        arms_out = [(a, b) for (a, b) in street if a == j]
        ways[j] = []
        for (a, b) in arms_in:
            u_in = g.norm(g.sub(b, a))
            lane_in = street[(a, b)]
            end = graph.lanes[lane_in]["points"][-1]
            ways[j].append((lane_in, u_in))
            for (c, d) in arms_out:
                u_out = g.norm(g.sub(d, c))
                if u_out[0] == -u_in[0] and u_out[1] == -u_in[1]:
                    continue  # no U-turns
                lane_out = street[(c, d)]
                start = graph.lanes[lane_out]["points"][0]
                kind = _turn(u_in, u_out)
                p0, p1 = (end[0], end[2]), (start[0], start[2])
                if kind == "straight":
                    pts = [p0, p1]
                else:
                    r_in, r_out = g.right_of(u_in), g.right_of(u_out)
                    corner = g.add(g.add(j, g.mul(r_in, LANE_OFFSET)), g.mul(r_out, LANE_OFFSET))
                    pts = _bezier(p0, corner, p1)
                hidden = graph.lanes[lane_in].get("area") or graph.lanes[lane_out].get("area")
                across = graph.add(pts, TURN_SPEED[kind], junction=True, area=hidden)
                graph.link(lane_in, across)
                graph.link(across, lane_out)
            # Back the way it came, round the middle of the crossing: only for a car with no other
            # way on (the streets of the level's route are kept clear of cars).
            back = [(c, d) for (c, d) in arms_out if d == a]
            if back:
                lane_back = street[back[0]]
                centre = g.sub(j, g.mul(u_in, STOP_BACK))
                r_in = g.right_of(u_in)
                pts = [g.add(centre, g.add(g.mul(r_in, LANE_OFFSET * math.cos(math.pi * k / 8)),
                                           g.mul(u_in, LANE_OFFSET * math.sin(math.pi * k / 8)))) for k in range(9)]
                hidden = graph.lanes[lane_in].get("area") or graph.lanes[lane_back].get("area")
                turn = graph.add(pts, TURN_SPEED["right"], junction=True, area=hidden, fallback=True)
                graph.link(lane_in, turn)
                graph.link(turn, lane_back)
        # Lights where three or four ways meet.
        if len(arms_in) < 3:
            continue
        offset = rng.choice([0.0, 10.0, 20.0, 30.0, 40.0, 50.0])
        if j in GREEN_FIRST:
            offset = 0.0
        parent = (east_lights if j[0] > wd.CITY_EAST else lights).child(f"Junction{j[0]}_{j[1]}")
        for axis, extra in (("NS", 0.0), ("EW", GREEN + YELLOW)):
            grp = parent.child(f"Lights{axis}")
            mine = [(lane, u) for lane, u in ways[j] if (u[0] == 0) == (axis == "NS")]
            lamps = {"Red": [], "Yellow": [], "Green": []}
            stop_lines = []
            for k, (lane, u) in enumerate(mine):
                r = g.right_of(u)
                # On the pavement at the near right-hand corner, facing the cars that come.
                at = g.add(g.sub(j, g.mul(u, STOP_BACK + 1.0)), g.mul(r, wd.CITY_ROAD / 2 + 1.2))
                lit = _pole(grp, f"Post{k}", at, g.yaw_of(*u))
                for colour, obj in lit.items():
                    lamps[colour].append(obj)
                line_at = g.sub(j, g.mul(u, BUS_STOP_BACK))
                stop_lines.append(grp.child(f"StopLine{k}", pos=(line_at[0], 0, line_at[1]), rot=(0, g.yaw_of(*u), 0)))
            grp.comp("TrafficLightGroup", green=GREEN, yellow=YELLOW, red=GREEN + YELLOW, offset=offset + extra,
                     lanes=[lane for lane, _ in mine], stopLines=stop_lines, stopLineHalfWidth=wd.CITY_ROAD / 2,
                     greenLamps=lamps["Green"], yellowLamps=lamps["Yellow"], redLamps=lamps["Red"])
    cars = root.child("Cars")
    for k in range(CITY_CARS):
        cars.add(car(f"Car{k}", k))
    root.comp("TrafficSystem", lanes=graph.lanes, density=CITY_DENSITY, cellLength=5.0, gap=2.0,
              blockerTags=BLOCKERS)
    return root, graph


def ring_traffic(w):
    """Kestrune's ring run the other way round, on the far carriageway: a loop of lanes."""
    ring = list(reversed(wd.kestrune_ring()))
    lane_line = g.offset(ring, -RING_OFFSET)  # right of the reversed way = left of the bus's
    total = g.polyline_length(lane_line)
    pieces = max(3, int(round(total / RING_PIECE)))
    graph = Graph()
    for k in range(pieces):
        part = g.section(lane_line, total * k / pieces, total * (k + 1) / pieces)
        graph.add(part, RING_SPEED)
    for k in range(pieces):
        graph.link(k, (k + 1) % pieces)
    # The loop's pieces must meet end to start exactly.
    for k in range(pieces):
        graph.lanes[(k + 1) % pieces]["points"][0] = list(graph.lanes[k]["points"][-1])
    root = Node("Traffic")
    cars = root.child("Cars")
    for k in range(RING_CARS):
        cars.add(car(f"Car{k}", k))
    root.comp("TrafficSystem", lanes=graph.lanes, density=RING_DENSITY, cellLength=6.0, gap=4.0,
              blockerTags=BLOCKERS)
    return root, graph


def car(name, k):
    """A car of the traffic: a kinematic body the system moves, a box the bus meets, a cabin,
    wheels, headlights that come on while the bus is close and brake lights."""
    c = Node(name, tag="TrafficCar", active=False)
    c.comp("TrafficCar", length=4.4, width=1.9, topSpeed=22.0,
           brakeLights=[])  # filled below, once the lamps exist
    c.comp("Rigidbody", mass=1200, isKinematic=True, useGravity=False)
    # The solid box and the sensor stop short of the road: the bus, the robber's car and whatever
    # the bus knocks over still meet them, but the road under them is no pair for the physics to
    # work through every step.
    c.comp("BoxCollider", size=[1.9, 1.2, 4.4], center=[0, 0.85, 0])
    colour = BODY_COLOURS[k % len(BODY_COLOURS)]
    lk.part(c, "Body", lk.BOX, [1.85, 0.75, 4.3], colour, pos=(0, 0.65, 0))
    lk.part(c, "Cabin", lk.BOX, [1.65, 0.6, 2.2], lk.DARK_GLASS, pos=(0, 1.3, -0.2))
    lk.part(c, "Roof", lk.BOX, [1.6, 0.08, 2.0], colour, pos=(0, 1.62, -0.2))
    for side, x in (("L", -0.93), ("R", 0.93)):
        for end, z in (("F", 1.35), ("B", -1.35)):
            lk.part(c, f"Wheel{end}{side}", lk.CYLINDER, [0.62, 0.22, 0.62], lk.TYRE, pos=(x, 0.31, z), rot=(0, 0, 90))
    head, brake = [], []
    for side, x in (("L", -0.62), ("R", 0.62)):
        lk.part(c, f"Lamp{side}", lk.BOX, [0.38, 0.16, 0.05], lk.rgb(0.55, 0.55, 0.5), pos=(x, 0.75, 2.16))
        head.append(lk.part(c, f"HeadLight{side}", lk.BOX, [0.42, 0.2, 0.06], lk.HEADLIGHT, pos=(x, 0.75, 2.18),
                            emissive=True, active=False))
        lk.part(c, f"Tail{side}", lk.BOX, [0.36, 0.14, 0.05], lk.rgb(0.40, 0.05, 0.04), pos=(x, 0.8, -2.16))
        brake.append(lk.part(c, f"BrakeLight{side}", lk.BOX, [0.4, 0.18, 0.06], BRAKE_LIT, pos=(x, 0.8, -2.18),
                             emissive=True, active=False))
    c.components[0]["fields"]["brakeLights"] = brake
    # The bus close by, ahead, behind or beside: the car lights up and brakes for it.
    sensor = c.child("Sensor")
    sensor.comp("BoxCollider", size=[7.0, 2.4, 16.0], center=[0, 1.8, 2.0], isTrigger=True)
    sensor.comp("TrafficCarHorn", HeadLights=head)
    return c


def add_traffic(roots, w, scene_kind):
    """Adds the map's traffic to the scene's roots."""
    root, _ = city_traffic(w) if scene_kind == "city" else ring_traffic(w)
    roots.append(root)
    return root
