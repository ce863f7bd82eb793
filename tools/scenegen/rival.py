"""Classic level 4's race to the stops: the rival bus that drives the route to the same stops as
the player, and the two arrival checks that tell which bus got to a stop first.

The rival (tagged "bus1") keeps the lane to the right of the route's line all the way, from
beside the player's start to just past the end stand, where it parks. A lane of its own rather
than the player's line: it is carried along its path at a steady speed and nothing pushes it
off, so on the player's line it would ram a bus pulling away from a stop (a held rival is let go
at the same moment as the player, right behind it). Beside the player it never meets a bus that
keeps to the route, the autopilot's included; a player who swerves into its lane hits a bus that
does not give way. The stops' and the end stand's volumes span the road, so it drives into them
from its lane as the player does from the middle.

Before each stop stands an arrival check across the road: a `PosDetect` before the first stop
and a `PosDetect1` before the second, each class deciding its own race. The bus that reaches a
check second is late there. A late player is told so and shown the next stop; a rival that comes
second waits at the check, its front at the check's back edge, until the player's stop lets both
buses go. The checks stand CHECK_BEFORE short of their stops so that a rival waiting there stands
clear of the stop's volume.

The rival sets off when the player confirms the level, at SPEED. A player who drives to the
stops without lingering gets there first: the autopilot reaches the first check some 20 s after
the start, the rival half a minute after it; one who takes longer than that is late there. Held
at the first check until the player's stop lets it go, the rival then needs over half a minute
more to the second check, where a bus driven on at once arrives some 15 s ahead of it.
"""

import geometry as g
import stops
import vehicles
import world as wd
from scene import Node

RACE_GROUPS = (3,)      # Classic 4
LANE = 4.5              # right of the route's line: two metres clear of a bus keeping to it
SPEED = 5.5             # m/s, about 20 km/h: a bus in no hurry, slower than one driven well
CHECK_BEFORE = 20.0     # metres from a check to its stop, along the route
CHECK_LENGTH = 4.0
RUN_ON = 40.0           # past the end stand, where the rival parks out of the way
RIDE_HEIGHT = 0.0       # the bus's origin above the road, as its wheels carry the player's
CHECKS = ("PosDetect", "PosDetect1")


def _rival_path(points):
    """The route shifted into the rival's lane, run on past its end."""
    lane = g.offset(points, LANE)
    last, heading = g.along(points, g.polyline_length(points))
    ahead = g.heading(heading)
    lane.append(g.add(lane[-1], g.mul(ahead, RUN_ON)))
    path = Node("RivalPath", active=False)
    for i, p in enumerate(lane):
        path.child("End" if i == len(lane) - 1 else f"WP{i}", pos=(p[0], RIDE_HEIGHT, p[1]))
    return path, lane


def _rival(lane, path):
    """The rival bus, in the opponents' looks, standing at the start of its lane."""
    start = lane[0]
    yaw = g.yaw_of(*g.sub(lane[1], lane[0]))
    b = vehicles.bus("RivalBus", player=False, on_path=SPEED)
    b.tag = "bus1"
    b.pos = (start[0], RIDE_HEIGHT, start[1])
    b.rot = (0, yaw, 0)
    # Off until the player confirms the level: RivalBus switches it on then.
    b.comp("PathFollower", enabled=False, speed=SPEED, loop=False, faceAlongPath=True, playOnEnable=True,
           snapToStart=False, path=path)
    b.comp("RivalBus")
    return b


def _check(name, kind, points, s, road, next_pickup, notice):
    p, yaw = g.along(points, s)
    n = Node(name, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right, 4.0, CHECK_LENGTH],
           center=[(road.right - road.left) / 2, 2.0, 0], isTrigger=True)
    n.comp(kind, NextPickup=next_pickup, LateArrivalText=notice)
    return n


def add_race(grp, group, points, road, hud, stop_nodes, end):
    """The rival and the arrival checks of a route group that races, after its chain of stops."""
    if group not in RACE_GROUPS:
        return
    distances = stops.chain_distances(group, points)
    if len(distances) != len(CHECKS):
        raise ValueError(f"route group {group}: a race has one check per stop, {len(CHECKS)} stops")
    links = list(stop_nodes[1:]) + [end]
    for k, s in enumerate(distances):
        grp.add(_check(f"ArrivalCheck{k + 1}", CHECKS[k], points, s - CHECK_BEFORE, road, links[k],
                       hud.LateArrivalText))
    path, lane = _rival_path(points)
    grp.add(path)
    grp.add(_rival(lane, path))
