"""The road's hazards and helpers that are components of their own: the respawn points along
every route, the fuel stations on the fuel bays, the minefield along Classic 13's south edge, and
the level crossings whose gates lift as traffic comes up to them.

Everything here stands under its level's route group, so it is out only while that level is
played. `add_hazards` runs after the rest of the group is laid: the respawn points keep clear of
every volume the group already holds.
"""

import effects
import math

import geometry as g
import looks as lk
import roadside
import world as wd
from scene import Node

MINE_DRAB = lk.rgb(0.30, 0.33, 0.20)
WARNING_YELLOW = lk.rgb(1.0, 0.82, 0.10)
RAIL = lk.rgb(0.42, 0.40, 0.38)
SLEEPERS = lk.rgb(0.30, 0.27, 0.24)

# ---------------------------------------------------------------------- respawn points
# The first point well after the start (pressing respawn before it leaves the bus where it is),
# then one every 200 m or so; none in the last stretch before the terminal.
RESPAWN_FIRST = 120.0
RESPAWN_EVERY = 200.0
RESPAWN_END_CLEAR = 60.0
RESPAWN_SEARCH = 90.0  # how far a point may move along the route to find clear road
# A bus put on a point stands 12 m long round it: it must not reach into a stop, a camera, a
# checkpost or a mine. Pickups on the line (coins, notes, gifts) may be landed on.
BUS_CLEARANCE = 10.0
LANDABLE = {"coin", "cash", "gift"}


def _yaw_rotate(yaw, x, z):
    """Local (x, z) of an object turned by `yaw` to the world's axes."""
    r = math.radians(yaw)
    return (x * math.cos(r) + z * math.sin(r), -x * math.sin(r) + z * math.cos(r))


def trigger_volumes(node, at=(0.0, 0.0), yaw=0.0):
    """Every trigger box under `node`: (x, z, reach, tag), reach being the half diagonal of the
    box's footprint. Parents are turned about the upright only, as everything on a route is."""
    out = []
    pos = node.pos or (0, 0, 0)
    dx, dz = _yaw_rotate(yaw, pos[0], pos[2])
    here = (at[0] + dx, at[1] + dz)
    turn = yaw + ((node.rot or (0, 0, 0))[1] or 0.0)
    for c in node.components:
        fields = c.get("fields", {})
        if c["type"] == "BoxCollider" and fields.get("isTrigger"):
            size = fields.get("size", [1, 1, 1])
            scale = node.scale or (1, 1, 1)
            centre = fields.get("center", [0, 0, 0])
            cx, cz = _yaw_rotate(turn, centre[0], centre[2])
            out.append((here[0] + cx, here[1] + cz,
                        math.hypot(size[0] * scale[0], size[2] * scale[2]) / 2, node.tag or ""))
    for child in node.children:
        out += trigger_volumes(child, here, turn)
    return out


def _at(points, s, lateral):
    p, yaw = g.along(points, s)
    return g.add(p, g.mul(g.right_of(g.heading(yaw)), lateral)), yaw


def _straight(points, s, reach=15.0):
    _, y0 = g.along(points, s - reach)
    for k in range(7):
        _, y = g.along(points, s - reach + reach * k / 3)
        if abs((y - y0 + 180) % 360 - 180) > 2.0:
            return False
    return True


def _clear(p, volumes):
    return all(math.hypot(p[0] - x, p[1] - z) > reach + BUS_CLEARANCE
               for x, z, reach, tag in volumes if tag not in LANDABLE)


def respawn_distances(points, volumes):
    """Where along the route its respawn points stand: on a straight, clear of every volume."""
    total = g.polyline_length(points)
    out = []
    wanted = RESPAWN_FIRST
    while wanted <= total - RESPAWN_END_CLEAR:
        for k in range(int(RESPAWN_SEARCH / 5) * 2 + 1):
            s = wanted + (k + 1) // 2 * 5.0 * (1 if k % 2 else -1)
            if not RESPAWN_FIRST - 20.0 <= s <= total - RESPAWN_END_CLEAR:
                continue
            if out and s - out[-1] < RESPAWN_EVERY / 2:
                continue
            p, _ = g.along(points, s)
            if _straight(points, s) and _clear(p, volumes):
                out.append(s)
                break
        wanted += RESPAWN_EVERY
    return out


def _respawn_point(name, points, s, road):
    """A volume across the carriageway at the bus's height on its start marker, facing along
    the route: the bus put back here stands on its line, ready to drive on. A slim green post
    by the kerb on the bus's right marks it."""
    p, yaw = g.along(points, s)
    n = Node(name, tag="respawn", pos=(p[0], wd.MARKER_HEIGHT, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right, 4.0, 3.0], center=[(road.right - road.left) / 2, 1.5, 0],
           isTrigger=True)
    post = n.child("Post", pos=(road.right + 0.6, -wd.MARKER_HEIGHT, 0))
    lk.part(post, "Pole", lk.BOX, [0.2, 1.2, 0.2], lk.WHITE, pos=(0, 0.6, 0))
    lk.part(post, "Lamp", lk.BOX, [0.24, 0.3, 0.24], roadside.FUEL_GREEN, pos=(0, 1.3, 0), emissive=True)
    return n


# ---------------------------------------------------------------------- fuel stations
STATION_LENGTH = 12.0  # the pump island's length: the offer comes as the bus draws up to the pumps


def _fuel_station(bay):
    """The forecourt at the pumps of a fuel bay: a bus drawing up there is offered a refill."""
    size = bay.components[0]["fields"]["size"]
    n = Node("FuelStation", tag="fuelstation", pos=bay.pos, rot=bay.rot)
    n.comp("BoxCollider", size=[size[0] - 1.0, 4.0, STATION_LENGTH], center=[0, 2.0, 0], isTrigger=True)
    n.comp("Refuel1")
    return n


# ---------------------------------------------------------------------- mines
# Route group -> (metres along, metres right of the line). Classic 13's last run west along the
# city's south edge passes an old firing range: mines lie on both edges of the carriageway and on
# the verges, a warning sign before them either way. The bus keeps 1.25 m either side of the
# line; the nearest mine lies 6.5 m out, in no lane a bus drives.
MINES = {12: [(592.0, -6.8), (604.0, 9.5), (616.0, 6.8), (630.0, -9.8), (642.0, -6.5), (655.0, 7.0),
              (668.0, -9.5), (680.0, 9.8)]}
MINE_WARNING_BEFORE = 25.0


def _mine(name, p, yaw):
    n = Node(name, tag="landmine", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[1.6, 1.6, 1.6], center=[0, 0.8, 0], isTrigger=True)
    # A red ring painted round it and a red pennant on a stake beside it, so a mine reads from
    # a driver's seat well before the bus is on it.
    lk.part(n, "Ring", lk.CYLINDER, [2.2, 0.02, 2.2], lk.BARRIER_RED, pos=(0, wd.MARK_LIFT, 0), emissive=True)
    lk.part(n, "Case", lk.CYLINDER, [1.0, 0.2, 1.0], MINE_DRAB, pos=(0, 0.1, 0))
    lk.part(n, "Fuse", lk.SPHERE, [0.35, 0.22, 0.35], lk.TAIL_LIGHT, pos=(0, 0.24, 0), emissive=True)
    lk.part(n, "Stake", lk.BOX, [0.08, 1.8, 0.08], lk.WHITE, pos=(0.8, 0.9, 0))
    lk.part(n, "Pennant", lk.BOX, [0.03, 0.5, 0.7], lk.BARRIER_RED, pos=(0.8, 1.55, 0.35), emissive=True)
    blast = n.child("ExplosionEffect", active=False, pos=(0, 0.5, 0))
    blast.comp("ParticleEffect", duration=1.5, looping=False, playOnEnable=True, emissionRate=120)
    # The flash and the earth thrown up are particles (effects.py).
    effects.mine_blast(blast)
    n.comp("landmines", ExplosionEffect=blast)
    return n


def _warning_sign(name, p, yaw):
    """A yellow diamond with a black mark on a post; its face is its +z side."""
    n = Node(name, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    lk.part(n, "Post", lk.BOX, [0.12, 2.4, 0.12], lk.METAL, pos=(0, 1.2, 0))
    lk.part(n, "Board", lk.BOX, [1.3, 1.3, 0.06], WARNING_YELLOW, pos=(0, 2.6, 0), rot=(0, 0, 45), emissive=True)
    lk.part(n, "Rim", lk.BOX, [1.5, 1.5, 0.04], lk.BUMPER, pos=(0, 2.6, -0.03), rot=(0, 0, 45))
    lk.part(n, "Mark", lk.BOX, [0.16, 0.6, 0.08], lk.BUMPER, pos=(0, 2.75, 0.03))
    lk.part(n, "Dot", lk.BOX, [0.16, 0.16, 0.08], lk.BUMPER, pos=(0, 2.28, 0.03))
    return n


def _minefield(grp, points, mines, reach):
    parent = grp.child("Minefield")
    for k, (s, lateral) in enumerate(mines):
        p, yaw = _at(points, s, lateral)
        parent.add(_mine(f"Mine{k}", p, yaw))
    first = min(s for s, _ in mines) - MINE_WARNING_BEFORE
    last = max(s for s, _ in mines) + MINE_WARNING_BEFORE
    for k, (s, side, facing) in enumerate(((first, 1, 180), (first, -1, 180), (last, 1, 0), (last, -1, 0))):
        p, yaw = _at(points, s, side * (reach + 1.5))
        parent.add(_warning_sign(f"MineWarning{k}", p, yaw + facing))
    return parent


# ---------------------------------------------------------------------- level crossings
# Route group -> ((metres along, opener class, its gates' tag), ...). A tram line crosses the
# street there; its gates stand down until traffic comes within OPEN_REACH of them either way,
# then lift in GATE_LIFT seconds and stay up. At the bus's top speed (100 km/h) it covers
# OPEN_REACH in more than two seconds, so the gates are up before it is there; and nothing at a
# crossing stops a bus, so a gate can never close on one.
CROSSINGS = {
    8: [(480.0, "BarrierOpener3", "Barrier7")],     # Classic 9, past the stop
    10: [(500.0, "BarrierOpener", "Barriers")],     # Classic 11, past the stop
    11: [(150.0, "BarrierOpener4", "Barrier8")],    # Classic 12, before the stop
    12: [(230.0, "BarrierOpener1", "Barriers2")],   # Classic 13, before the stop
    13: [(650.0, "BarrierOpener5", "Barrier9")],    # Classic 14, past the stop
    19: [(250.0, "BarrierOpener2", "Barrier6")],    # Classic 20, before the stop
}
OPEN_REACH = 60.0
GATE_LIFT = 1.2
GATE_SET_BACK = 5.0  # each gate stands this far from the rails


def _gate(name, tag, p, yaw, span):
    """One gate: a post by the kerb with its lamps and crossing sign, and the arm across the
    road that swings up about the post while the gate's state machine plays."""
    n = Node(name, tag=tag, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("Animator", enabled=False, controller={
        "entry": "Lift", "states": [{"name": "Lift", "clip": "GateUp", "length": GATE_LIFT}]})
    lk.part(n, "Post", lk.BOX, [0.5, 1.6, 0.5], lk.METAL, pos=(0, 0.8, 0))
    arm = n.child("Arm", pos=(0, 1.25, 0))
    arm.comp("BarrierLift", liftDegrees=85.0)
    for k in range(6):
        color = lk.BARRIER_RED if k % 2 == 0 else lk.WHITE
        lk.part(arm, f"Arm{k}", lk.BOX, [span / 6, 0.25, 0.25], color, pos=((k + 0.5) * span / 6, 0, 0),
                emissive=k % 2 == 1)
    mast = n.child("Mast", pos=(-0.9, 0, 0))
    lk.part(mast, "Pole", lk.CYLINDER, [0.18, 3.6, 0.18], lk.METAL, pos=(0, 1.8, 0))
    for k, x in enumerate((-0.3, 0.3)):
        lk.part(mast, f"Lamp{k}", lk.SPHERE, [0.3, 0.3, 0.12], lk.TAIL_LIGHT, pos=(x, 2.7, -0.12), emissive=True)
    for k, roll in enumerate((45, -45)):
        lk.part(mast, f"Cross{k}", lk.BOX, [1.4, 0.22, 0.05], lk.WHITE, pos=(0, 3.4, -0.12), rot=(0, 0, roll),
                emissive=True)
    return n


def _crossing(grp, name, points, s, opener, tag, reach):
    p, yaw = g.along(points, s)
    n = grp.child(name, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    # Rails and sleepers across the road and a little way past both kerbs.
    across = 2 * reach + 12.0
    lk.part(n, "Sleepers", lk.BOX, [across, 0.03, 2.4], SLEEPERS, pos=(0, wd.MARK_LIFT, 0))
    for k, z in enumerate((-0.72, 0.72)):
        lk.part(n, f"Rail{k}", lk.BOX, [across, 0.06, 0.12], RAIL, pos=(0, wd.MARK_LIFT + 0.03, z))
    n.comp("BoxCollider", size=[2 * reach, 4.0, 2 * OPEN_REACH], center=[0, 2.0, 0], isTrigger=True)
    n.comp(opener)
    span = 2 * reach - 0.6
    # One gate on each side of the line, each across the whole road from its own kerb: the near
    # one from the bus's right, the far one from its left.
    q, _ = _at(points, s - GATE_SET_BACK, reach + 0.4)
    grp.add(_gate(f"{name}Gate0", tag, q, yaw + 180, span))
    q, _ = _at(points, s + GATE_SET_BACK, -(reach + 0.4))
    grp.add(_gate(f"{name}Gate1", tag, q, yaw, span))
    return n


# ---------------------------------------------------------------------- the level's share
def add_hazards(grp, group, points, road):
    """Route group `group`'s hazards and respawn points, under the group; the number of each tag
    laid."""
    laid = {}
    reach = max(road.left, road.right)
    fuel = next((c for c in grp.children if c.name == "Fuel"), None)
    bay = fuel and next((c for c in fuel.children if c.name == "FuelBay"), None)
    if bay is not None:
        fuel.add(_fuel_station(bay))
        laid["fuelstation"] = 1
    if group in MINES:
        _minefield(grp, points, MINES[group], reach)
        laid["landmine"] = len(MINES[group])
    for k, (s, opener, tag) in enumerate(CROSSINGS.get(group, [])):
        if not _straight(points, s, OPEN_REACH):
            raise ValueError(f"route group {group}: the crossing {s} m along is not on a straight")
        _crossing(grp, f"Crossing{k}", points, s, opener, tag, reach)
        laid[tag] = 2
    # Last: the points keep clear of everything the group holds by now.
    volumes = trigger_volumes(grp)
    respawns = grp.child("RespawnPoints")
    for k, s in enumerate(respawn_distances(points, volumes)):
        respawns.add(_respawn_point(f"Respawn{k}", points, s, road))
    laid["respawn"] = len(respawns.children)
    return laid
