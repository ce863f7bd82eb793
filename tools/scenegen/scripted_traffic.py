"""Scripted traffic: path cars ("car1") going round city blocks in the lanes beside the bus's
line, each with a distance keeper, and the volumes on the player's bus that they answer to.

A car drives round its block on a waypoint follower, in the lane on the block's side of each
street (the right-hand lane for the way it goes), so on a route's street it passes the bus in
the lane beside it, going the same way or coming the other way. Nothing it does takes it across
the bus's line: the bus keeps to the middle of the street, the cars to the lanes LANE either side
of it, and their corners are the bus's bends LANE further in or out.

A car carries:
- its body (the tag "car1", which the bus's stop zone halts) and wheels that spin while it moves;
- a sensor volume on the road ahead of it, and its distance keeper (`get_distance`): the bus's
  "PlayerTrafic" volume or another car's "trafic" volume coming into the sensor halts the car,
  and it drives on once that has gone and the bus is DISTANCE away;
- its own "trafic" volume over its body, for the car behind to see (a body of its own, so it
  touches its own car's sensor and body: the keeper knows its own and does not stop for it);
- a `BackTrigger` zone just behind it, so a car that has come up too close (let go by one rule
  while the car ahead still stands) waits there until the one ahead moves off.

A level may also have a parked car: it pulls up along the kerb and a `Trig` at its parking place
stops it there for good.

The player's bus carries (bus_zones):
- "PlayerTrafic", a volume as long as the bus and the width of the road: a car coming towards
  the bus, or one the bus draws level with, stops short of it and waits until the bus is well
  past, so that the passengers who cross the road to the door at a stop walk between standing
  cars;
- a `trigger` zone on its own line just ahead of its nose: a path car (or, in Classic 4, the rival
  bus) that gets in front of the bus stands there and drives on 7 s after the bus has gone. It
  is no wider than the bus and short, so that in a bend it does not reach the lane beside;
- a `BackTrigger` zone on its line just behind it.
Each has a body of its own riding on the bus, so its touches are its own business and not the
bus's trigger rules'.
"""

import math

import geometry as g
import looks as lk
import vehicles
from scene import Node
from world import CITY_RADIUS, LANE, add_visual

# Route group -> the blocks (x0, x1, z0, z1) whose loops run along its streets.
BLOCKS = {
    # Classic 8, west along the street at z 200 and south down the avenue at x -200: the block
    # south-east of the bend brings the oncoming cars of both streets, the one north of the
    # street and the one west of the avenue the cars going the bus's way; the two blocks east
    # of the first crossing do the same along the street where the bus sets off.
    7: [(-200, 0, 0, 200), (-200, 0, 200, 400), (-400, -200, 0, 200), (0, 200, 0, 200), (0, 200, 200, 400)],
}
# Route group -> a kerbside parking place: the car's way along the kerb (from x, to x, at z) and
# where the place is. In the kerb lane, between the lane of the cars going round and the
# pavement, so that neither they nor the bus are in its way.
PARKING = {7: ((70.0, -60.0, 200 + LANE + 2.4), 30.0)}
BAY = [5.0, 2.6]        # the place across the way (x) and along it: the car's front meets it
CARS_PER_LOOP = 6
SPEED = 8.0             # m/s, about 29 km/h: town traffic, slower than a bus driven well
DISTANCE = 30.0         # metres the bus must be away before a car that stopped drives on
CAR = [2.0, 1.5, 4.4]   # its body: width, height, length
SENSOR_AHEAD = 6.0      # metres of road ahead of its front that its sensor covers
SENSOR_WIDTH = 2.0
BACK_ZONE = 2.5         # metres behind it that its back zone covers
GAP = 0.1               # between a car's body and its back zone, so the zone never meets its own car
WHEEL_RADIUS = 0.35
# The middle of a car's volumes above the road: they stand a little clear of it, so that none of
# them touches the road itself and the physics has no pair to keep for it at every step.
MID = CAR[1] / 2 + 0.15
COLOURS = [lk.rgb(0.78, 0.12, 0.12), lk.rgb(0.15, 0.32, 0.72), lk.rgb(0.92, 0.92, 0.90), lk.rgb(0.20, 0.55, 0.30),
           lk.rgb(0.95, 0.75, 0.15), lk.rgb(0.35, 0.35, 0.38), lk.rgb(0.55, 0.20, 0.55)]

# The bus's volumes (its body is 2.5 wide and 12 long, its middle 2 m up).
BUS_HALF_LENGTH = 6.0
BUS_TRAFFIC_WIDTH = 13.0   # the road but its kerbs: the lanes' cars and their sensors are inside it
STOP_ZONE = [3.0, 2.8, 4.0]
STOP_ZONE_GAP = 0.1        # ahead of the nose, so the zone never meets its own bus


def block_loop(x0, x1, z0, z1):
    """Round a block with the block on the right, in the lane LANE in from each street's middle:
    east along its north side, south, west, north. The corners are the streets' bends, LANE in."""
    corners = [(x0 + LANE, z1 - LANE), (x1 - LANE, z1 - LANE), (x1 - LANE, z0 + LANE), (x0 + LANE, z0 + LANE)]
    return g.rounded(corners, CITY_RADIUS - LANE, closed=True)


def _riding_volume(parent, name, tag, size, center):
    """A trigger volume with a kinematic body of its own, carried along by its parent."""
    n = parent.child(name, tag=tag)
    n.comp("BoxCollider", size=size, center=center, isTrigger=True)
    n.comp("Rigidbody", mass=1, isKinematic=True, useGravity=False)
    return n


def _car_look(c, colour):
    """A small saloon in its colour: the lower body, a glass cabin with a roof, lights."""
    w, h, length = CAR
    add_visual(c, "car", [w, h * 0.55, length], color=colour, center=[0, 0.3 + h * 0.275, 0])
    look = c.child("Body")
    top = 0.3 + h * 0.55
    lk.part(look, "Cabin", lk.BOX, [w - 0.2, 0.6, length * 0.5], lk.DARK_GLASS, pos=(0, top + 0.3, -0.2))
    lk.part(look, "Roof", lk.BOX, [w - 0.25, 0.08, length * 0.46], colour, pos=(0, top + 0.62, -0.2))
    for x, side in ((-w / 2 + 0.3, "L"), (w / 2 - 0.3, "R")):
        lk.part(look, f"Headlight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.HEADLIGHT, pos=(x, 0.75, length / 2 + 0.02),
                emissive=True)
        lk.part(look, f"TailLight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.TAIL_LIGHT, pos=(x, 0.75, -length / 2 - 0.02),
                emissive=True)


def _car_body(name, path, start, yaw, colour, loop):
    """A path car's body, wheels and looks, on its follower."""
    h = CAR[1]
    c = Node(name, tag="car1", pos=(start[0], 0, start[1]), rot=(0, yaw, 0))
    c.comp("BoxCollider", size=CAR, center=[0, MID, 0])
    c.comp("Rigidbody", mass=1200, isKinematic=True, useGravity=False)
    c.comp("PathFollower", speed=SPEED, loop=loop, faceAlongPath=True, playOnEnable=True, snapToStart=True, path=path)
    wheels = c.child("Wheels")
    spin = SPEED / (2 * math.pi * WHEEL_RADIUS) * 360.0
    for wname, x, z in (("FrontLeft", -0.8, 1.35), ("FrontRight", 0.8, 1.35), ("RearLeft", -0.8, -1.35),
                        ("RearRight", 0.8, -1.35)):
        wheel = wheels.child(wname, pos=(x, WHEEL_RADIUS, z))
        wheel.comp("WheelRotation", speed=spin)
        vehicles.wheel_look(wheel, WHEEL_RADIUS * 2, 0.22)
    _car_look(c, colour)
    return c


def _car(name, path, start, yaw, colour):
    w, h, length = CAR
    c = _car_body(name, path, start, yaw, colour, loop=True)
    c.comp("get_distance", distance=DISTANCE)
    sensor = c.child("Sensor")
    sensor.comp("BoxCollider", size=[SENSOR_WIDTH, h, SENSOR_AHEAD], center=[0, MID, length / 2 + SENSOR_AHEAD / 2],
                isTrigger=True)
    # A touch inside the body, so that it meets the body but not the sensor or the back zone.
    _riding_volume(c, "Trafic", "trafic", [w - 0.1, h - 0.1, length - 0.1], [0, MID, 0])
    _riding_volume(c, "BackZone", None, [w, h, BACK_ZONE], [0, MID, -length / 2 - GAP - BACK_ZONE / 2]) \
        .comp("BackTrigger")
    return c


def _parking(traffic, paths, group):
    """A car that pulls up at the kerb ahead of the bus's start and stays parked there: its way
    runs on along the kerb, and the parking place's `Trig` stops it for good as it gets there."""
    spot = PARKING.get(group)
    if not spot:
        return
    (x_from, x_to, z), bay_x = spot
    path = paths.child("Parking")
    path.child("WP0", pos=(x_from, 0, z))
    path.child("End", pos=(x_to, 0, z))
    car = traffic.add(_car_body("ParkingCar", path, (x_from, z), g.yaw_of(x_to - x_from, 0), lk.rgb(0.9, 0.9, 0.85),
                                loop=False))
    bay = traffic.child("ParkingPlace", pos=(bay_x, 0, z))
    bay.comp("BoxCollider", size=[BAY[0], CAR[1], BAY[1]], center=[0, CAR[1] / 2, 0], isTrigger=True)
    bay.comp("Trig", cars=[car], Carscount=1)


def add_traffic(grp, group):
    """The path cars of a route group, under its `Traffic`, with the paths they follow."""
    blocks = BLOCKS.get(group)
    if not blocks:
        return
    traffic = grp.child("Traffic")
    paths = traffic.child("Paths", active=False)
    k = 0
    for b, block in enumerate(blocks):
        loop = block_loop(*block)
        lap = g.polyline_length(loop)
        for n in range(CARS_PER_LOOP):
            # Each car follows the whole loop from its own place on it, spread evenly round it.
            s = lap * (n + 0.5 * (b % 2)) / CARS_PER_LOOP
            points = g.section(loop, s, s + lap)
            path = paths.child(f"Loop{k}")
            for i, p in enumerate(points):
                path.child(f"WP{i}", pos=(p[0], 0, p[1]))
            start, yaw = g.along(points, 0.0)
            traffic.add(_car(f"Car{k}", path, start, yaw, COLOURS[k % len(COLOURS)]))
            k += 1
    _parking(traffic, paths, group)


def bus_zones(b):
    """The player's bus's traffic volumes, after every child the game counts."""
    top = 2.8
    _riding_volume(b, "PlayerTrafic", "PlayerTrafic", [BUS_TRAFFIC_WIDTH, top, 2 * BUS_HALF_LENGTH], [0, 2.0, 0])
    ahead = BUS_HALF_LENGTH + STOP_ZONE_GAP + STOP_ZONE[2] / 2
    _riding_volume(b, "TrafficStopZone", None, STOP_ZONE, [0, 2.0, ahead]).comp("trigger")
    _riding_volume(b, "TrafficBackZone", None, STOP_ZONE, [0, 2.0, -ahead]).comp("BackTrigger")
