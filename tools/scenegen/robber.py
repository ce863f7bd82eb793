"""Classic level 3's robbers: the car that chases the bus, what it chases, and where it is held.

The robber car is a car like any other on the road: a body on four wheels under a vehicle
controller, driven by its navigation agent's driver (`NavDriver`) over the mesh of the roads the
session builds at the level's start. `EnemyAI` picks where to: the bus's "followtarget", carried
FOLLOW_BEHIND metres behind it, while the bus keeps moving, and its "newtarget", a small volume
at the bus's left side, once the bus is down to 10 km/h. The car's own trigger volume reaching
"newtarget" is the capture: the level is lost 2 s later.

It waits parked at the kerb START_BEHIND metres behind the bus's start, facing the same way, and
sets off when the player confirms the level. A player who drives off has it in the mirror and on
the minimap (a red marker) all the way: it keeps some 30 to 50 m behind a bus that drives on, and
closes in on one that crawls. At the start bay, at the stop and at the terminal the bus stands, so
a "RobberStop" volume round each holds the car while the bus is inside: it reaches from
HOLD_BEFORE before to HOLD_AFTER past the place the bus stands, long enough that a bus pulling
away is well above 10 km/h before it leaves the volume, and one pulling in is still above it when
it enters.

The bus's sides, "PlayerLeft" and "PLayerRight", are thin solid slabs on bodies of their own just
clear of the coach's flanks: the robber car that rams one is held off for 1.5 s. Bodies of their
own, so that what they touch is not told to the bus's rules a second time.
"""

import geometry as g
import looks as lk
import stops
import world as wd
from scene import Node

CHASE_GROUPS = (2,)       # Classic 3
START_BEHIND = 120.0      # metres behind the bus's start, along the road
KERB_SIDE = 3.5           # right of the route's line, where it waits parked
FOLLOW_BEHIND = 25.0      # the followtarget behind the bus's middle
CATCH_SIDE = 3.4          # the newtarget left of the bus's middle
HOLD_BEFORE = 25.0
HOLD_AFTER = 30.0
START_HOLD = (10.0, 10.0)  # behind and ahead of the bus's start

CAR_BODY = [1.9, 1.1, 4.4]
CAR_BODY_Y = 0.95          # the body's middle above the car's origin
CAR_WHEELS = [  # (name, x, z, steers, driven)
    ("FrontLeft", -0.82, 1.35, True, False),
    ("FrontRight", 0.82, 1.35, True, False),
    ("RearLeft", -0.82, -1.35, False, True),
    ("RearRight", 0.82, -1.35, False, True),
]
CAR_WHEEL_Y = 0.45
CAR_WHEEL_RADIUS = 0.36
PAINT = lk.rgb(0.09, 0.09, 0.11)


def add_bus_parts(b):
    """What a player's bus carries for the robbers: its sides and the two chase targets."""
    import vehicles
    half_w = vehicles.BODY[0] / 2
    for name, side in (("PlayerLeft", -1), ("PLayerRight", 1)):
        # 10 cm clear of the flank: a slab touching the coach would push it about.
        s = b.child(name, tag=name, pos=(side * (half_w + 0.15), vehicles.BODY_CENTER[1], 0))
        s.comp("BoxCollider", size=[0.1, vehicles.BODY[1] * 0.6, vehicles.BODY[2] * 0.8])
        s.comp("Rigidbody", mass=1, isKinematic=True, useGravity=False)
    b.child("followtarget", tag="followtarget", pos=(0, 0, -FOLLOW_BEHIND))
    catch = b.child("newtarget", tag="newtarget", pos=(-CATCH_SIDE, 1.0, 0))
    catch.comp("BoxCollider", size=[1.0, 1.2, 2.0], isTrigger=True)
    catch.comp("Rigidbody", mass=1, isKinematic=True, useGravity=False)


def _look(c):
    """A dark saloon with tinted glass and the robbers' lit bar on the roof."""
    import vehicles
    w, h, length = CAR_BODY
    wd.add_visual(c, "car", CAR_BODY, color=PAINT, center=[0, CAR_BODY_Y, 0])
    look = c.child("Body")
    top = CAR_BODY_Y + h / 2
    lk.part(look, "Cabin", lk.BOX, [w - 0.2, 0.55, length * 0.5], lk.DARK_GLASS, pos=(0, top + 0.27, -0.2))
    lk.part(look, "Roof", lk.BOX, [w - 0.3, 0.08, length * 0.44], PAINT, pos=(0, top + 0.58, -0.2))
    for x, side in ((-w / 2 + 0.3, "L"), (w / 2 - 0.3, "R")):
        lk.part(look, f"Headlight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.HEADLIGHT,
                pos=(x, CAR_BODY_Y + 0.2, length / 2 + 0.02), emissive=True)
        lk.part(look, f"TailLight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.TAIL_LIGHT,
                pos=(x, CAR_BODY_Y + 0.2, -length / 2 - 0.02), emissive=True)
    lk.part(look, "Beacon", lk.BOX, [0.9, 0.12, 0.25], lk.rgb(0.15, 0.35, 1.0), pos=(0, top + 0.68, -0.2),
            emissive=True)
    wheels = c.child("Wheels")
    models = {}
    for name, x, z, _, _ in CAR_WHEELS:
        wheel = wheels.child(name, pos=(x, CAR_WHEEL_Y, z))
        # Switched off with the car when it is halted.
        wheel.comp("WheelRotation", speed=720)
        models[name] = vehicles.wheel_look(wheel, CAR_WHEEL_RADIUS * 2, 0.25)
    return models


def robber_car(points):
    """The robber car, parked behind the start of Classic 3's route (`points`); shown by the
    session in that level only."""
    start, yaw = g.along(points, 0.0)
    ahead = g.heading(yaw)
    at = g.add(g.add(start, g.mul(ahead, -START_BEHIND)), g.mul(g.right_of(ahead), KERB_SIDE))
    c = Node("RobberCar", tag="RobberCar", active=False, pos=(at[0], 0.3, at[1]), rot=(0, yaw, 0))
    models = _look(c)
    c.comp("BoxCollider", size=CAR_BODY, center=[0, CAR_BODY_Y, 0])
    # Its own reach: the bus touching it is trapped, "newtarget" touching it is caught.
    c.comp("BoxCollider", size=[CAR_BODY[0] + 0.7, 1.8, CAR_BODY[2] + 1.0], center=[0, CAR_BODY_Y, 0],
           isTrigger=True)
    c.comp("Rigidbody", mass=1400, centerOfMass=[0, 0.5, 0])
    c.comp("VehicleController",
           wheels=[{"position": [x, CAR_WHEEL_Y, z], "radius": CAR_WHEEL_RADIUS, "steers": st, "driven": dr,
                    "model": models[n]} for n, x, z, st, dr in CAR_WHEELS],
           topSpeed=95, engineForce=3000, canControl=False, autoStartEngine=False, engineStartSeconds=0.5)
    c.comp("NavAgent", stoppingDistance=3.0, cornerRadius=4.0, replanDistance=4.0)
    c.comp("NavDriver", cruiseSpeed=85, cornerSpeed=22)
    c.comp("EnemyAI")
    c.comp("MinimapMarker", icon="opponent", color=[0.9, 0.1, 0.1, 1], size=0.8)
    return c


def _hold(name, points, s0, s1, road):
    """A "RobberStop" volume across the road from `s0` to `s1` metres along the route."""
    mid, yaw = g.along(points, (s0 + s1) / 2)
    n = Node(name, tag="RobberStop", pos=(mid[0], 0, mid[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right + 4.0, 5.0, s1 - s0],
           center=[(road.right - road.left) / 2, 2.5, 0], isTrigger=True)
    return n


def add_chase(grp, group, points, road):
    """The robbers' holds of a route group with a chase: the start bay, each stop, the terminal."""
    if group not in CHASE_GROUPS:
        return
    grp.add(_hold("RobberStopStart", points, -START_HOLD[0], START_HOLD[1], road))
    for k, s in enumerate(stops.chain_distances(group, points)):
        # The bus stands with its middle HOLD_BACK short of the stop's volume.
        at = s - stops.HOLD_BACK
        grp.add(_hold(f"RobberStop{k + 1}", points, at - HOLD_BEFORE, at + HOLD_AFTER, road))
    end = g.polyline_length(points) - stops.HOLD_BACK
    grp.add(_hold("RobberStopEnd", points, end - HOLD_BEFORE, end + HOLD_AFTER, road))
