"""What the bus meets on the road besides its stops and pickups: the toll plazas' booths, canopy
and the volumes that lift their barriers; the road works of Classic 2 and 10 (cones, barrels and
crates that a bus knocks over, hurdles that stand firm); fuel bays and cans; the lights of Classic
6 that a bus runs going straight on; the humps of Classic 7; and the harbour beyond the outer road,
where a bus that leaves the road ends in the water.

Volumes and knockable things stand under their level's route group, so they are out only while
that level is played; the toll plazas and the harbour are part of the map.
"""

import geometry as g
import looks as lk
import world as wd
from scene import Node

CONE_ORANGE = lk.rgb(0.98, 0.45, 0.08)
CRATE_WOOD = lk.rgb(0.62, 0.46, 0.26)
CONCRETE = lk.rgb(0.74, 0.73, 0.70)
CANOPY_WHITE = lk.rgb(0.90, 0.91, 0.93)
TOLL_BLUE = lk.rgb(0.12, 0.32, 0.70)
FUEL_GREEN = lk.rgb(0.10, 0.58, 0.30)
BAY_PAINT = lk.rgb(0.42, 0.44, 0.46)
WATER = lk.rgb(0.14, 0.36, 0.56, 0.92)
HULL = [lk.rgb(0.85, 0.85, 0.82), lk.rgb(0.20, 0.30, 0.55), lk.rgb(0.70, 0.20, 0.18)]

# ---------------------------------------------------------------------- toll plazas
# Route group -> ((tag, metres along), ...): the volume that asks the plaza to lift its barrier.
# It lies well before the barrier: the barrier starts up a fifth of a second after the bus is in
# the volume and takes a second and a half, so even at the motorway's top speed it is up in time.
TOLL_VOLUMES = {
    17: [("tollplaza", 215.0), ("tollplaza2", 560.0)],  # Classic 18, out and back through the gates
    20: [("tollplaza", 550.0)],                         # Highway 1
    23: [("tollplaza2", 550.0)],                        # Highway 4
}


def toll_plaza_look(plaza, half_width):
    """Dresses a toll plaza's object (origin on the road's centre line, facing the way the bus
    comes through): the barrier arm across the road, booths on islands either side, a canopy on
    pillars over the carriageway, the blue toll board, and warning stripes painted across the road
    before it. Looks only, nothing here stops a bus. The arm pivots at the left-hand booth and
    swings up as the plaza's state machine plays."""
    reach = 2 * half_width + 1.0
    arm = plaza.child("Barrier", pos=(-(half_width + 1.0), 1.2, 0))
    arm.comp("BarrierLift", liftDegrees=80.0)
    for k in range(7):
        color = lk.BARRIER_RED if k % 2 == 0 else lk.WHITE
        lk.part(arm, f"Arm{k}", lk.BOX, [reach / 7, 0.3, 0.3], color, pos=((k + 0.5) * reach / 7, 0, 0))
    lk.part(plaza, "BarrierPost", lk.BOX, [0.6, 1.5, 0.6], lk.METAL, pos=(-(half_width + 1.0), 0.75, 0))
    span = 2 * half_width + 8.0
    for side, x in (("L", -(half_width + 2.2)), ("R", half_width + 2.2)):
        island = plaza.child(f"Island{side}", pos=(x, 0, 0))
        lk.part(island, "Kerb", lk.BOX, [2.6, 0.25, 16.0], CONCRETE, pos=(0, 0.12, 0))
        lk.part(island, "Booth", lk.BOX, [2.0, 2.6, 3.2], lk.FACADES[3], pos=(0, 1.55, 0))
        lk.part(island, "Window", lk.BOX, [2.04, 1.0, 2.4], lk.GLASS[1], pos=(0, 2.0, 0))
        lk.part(island, "Pillar", lk.BOX, [0.6, 6.5, 0.6], lk.METAL, pos=(0, 3.25, 5.5))
        lk.part(island, "Pillar2", lk.BOX, [0.6, 6.5, 0.6], lk.METAL, pos=(0, 3.25, -5.5))
        # A lit yellow nose on each island, where a driver must not aim.
        lk.part(island, "Nose", lk.BOX, [2.6, 0.9, 0.3], lk.LINE_YELLOW, pos=(0, 0.7, -8.0), emissive=True)
    lk.part(plaza, "Canopy", lk.BOX, [span, 0.7, 13.0], CANOPY_WHITE, pos=(0, 6.8, 0))
    lk.part(plaza, "Fascia", lk.BOX, [span, 0.9, 0.2], TOLL_BLUE, pos=(0, 6.8, -6.6))
    lk.part(plaza, "TollBoard", lk.BOX, [6.0, 1.6, 0.2], TOLL_BLUE, pos=(0, 8.2, -6.6), emissive=True)
    lk.part(plaza, "TollLamp", lk.BOX, [4.0, 0.35, 0.05], lk.SIGN_AMBER, pos=(0, 8.2, -6.72), emissive=True)
    # Stripes across the road in the plaza's approach, closer together as it nears.
    for k, z in enumerate((-60.0, -45.0, -33.0, -24.0, -17.0)):
        lk.part(plaza, f"Stripe{k}", lk.BOX, [2 * half_width - 1.0, 0.03, 0.6], lk.LINE_WHITE,
                pos=(0, wd.MARK_LIFT, z))
    lk.part(plaza, "StopLine", lk.BOX, [2 * half_width - 1.0, 0.03, 0.4], lk.LINE_YELLOW, pos=(0, wd.MARK_LIFT, -1.0))
    return plaza


def _toll_volume(name, tag, p, yaw, reach):
    n = Node(name, tag=tag, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[2 * reach, 4.0, 3.0], center=[0, 2.0, 0], isTrigger=True)
    return n


# ---------------------------------------------------------------------- road works
# Classic 2 and 10, whose buses carry a health bar: things by the kerb and in closed-off lanes
# that a careless driver knocks and a careful one passes. Entries: (kind, metres along, metres to
# the right of the route's line, which keeps to the street's middle). A bus keeps 1.25 m either
# side of the line; the nearest cone stands 4 m out. Never near a stop, whose passengers walk
# across the road, nor in a bend, where a bus swings wide.
def _works(first, last, side, step=6.0):
    """A lane closed by a row of cones `side` metres out (negative: to the left), tapering in
    from the kerb over its first and last 12 m, a hurdle across the closed lane at each end."""
    sign = 1 if side > 0 else -1
    kerb = sign * 7.2
    out = []
    s = first
    while s <= last + 1e-6:
        if s - first < 12.0:
            lat = kerb + (side - kerb) * (s - first) / 12.0
        elif last - s < 12.0:
            lat = kerb + (side - kerb) * (last - s) / 12.0
        else:
            lat = side
        out.append(("cone", s, lat))
        s += step
    out.append(("hurdle", first + 14.0, sign * 6.0))
    out.append(("hurdle", last - 14.0, sign * 6.0))
    return out


ROADWORKS = {
    # Classic 2: works on the right of the long avenue, barrels and crates left on the kerb, then
    # a lane closed on the left of the street east.
    1: (_works(55.0, 121.0, 4.2) + [("barrel", 160.0, -5.2), ("barrel", 163.0, -5.6), ("crate", 186.0, -5.4),
                                     ("block", 200.0, 6.0)]
        + _works(335.0, 389.0, -4.2) + [("barrel", 418.0, 5.2), ("crate", 426.0, 5.6)]),
    # Classic 10: a lane closed on the right going south, then things on both kerbs and a lane
    # closed on the left along the street west.
    9: (_works(125.0, 173.0, 4.3) + [("barrel", 335.0, -5.2), ("crate", 341.0, -5.6), ("block", 356.0, 6.0)]
        + _works(378.0, 444.0, -4.2) + [("barrel", 470.0, 5.2), ("barrel", 473.0, 5.6), ("crate", 490.0, 5.4)]),
}

# Knockable: (footprint of the body, mass). Kinematic until the bus knocks one, then it falls
# about. Every body reaches up to BODY_TOP, whatever its looks: the bus's own body rides a metre
# above the road on its wheels, so a body only knee-high would pass under it unmet.
BODY_TOP = 2.0
_PROPS = {"cone": ([0.6, 0.6], 8.0), "barrel": ([0.8, 0.8], 40.0), "crate": ([1.1, 1.1], 30.0)}
# Firm: the body's footprint. A road-works hurdle across a closed lane, a concrete block on the kerb.
_HURDLES = {"hurdle": [2.4, 0.3], "block": [0.7, 3.0]}


def _prop(name, kind, p, yaw):
    (width, depth), mass = _PROPS[kind]
    n = Node(name, tag="prop", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[width, BODY_TOP, depth], center=[0, BODY_TOP / 2, 0])
    n.comp("Rigidbody", mass=mass, isKinematic=True)
    if kind == "cone":
        lk.part(n, "Base", lk.BOX, [0.6, 0.06, 0.6], lk.BUMPER, pos=(0, 0.03, 0))
        lk.part(n, "Cone", lk.CYLINDER, [0.4, 0.8, 0.4], CONE_ORANGE, pos=(0, 0.45, 0))
        lk.part(n, "Band", lk.CYLINDER, [0.42, 0.14, 0.42], lk.WHITE, pos=(0, 0.6, 0), emissive=True)
    elif kind == "barrel":
        lk.part(n, "Drum", lk.CYLINDER, [0.8, 1.1, 0.8], CONE_ORANGE, pos=(0, 0.55, 0))
        for k, y in enumerate((0.35, 0.75)):
            lk.part(n, f"Band{k}", lk.CYLINDER, [0.82, 0.14, 0.82], lk.WHITE, pos=(0, y, 0), emissive=True)
    else:
        lk.part(n, "Crate", lk.BOX, [1.1, 1.1, 1.1], CRATE_WOOD, pos=(0, 0.55, 0))
        lk.part(n, "Slat", lk.BOX, [1.12, 0.12, 1.12], lk.TRUNK, pos=(0, 0.55, 0))
    return n


def _hurdle(name, kind, p, yaw):
    width, depth = _HURDLES[kind]
    n = Node(name, tag="hur", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[width, BODY_TOP, depth], center=[0, BODY_TOP / 2, 0])
    if kind == "hurdle":
        for k, x in enumerate((-1.05, 1.05)):
            lk.part(n, f"Leg{k}", lk.BOX, [0.1, 1.1, 0.3], lk.METAL, pos=(x, 0.55, 0))
        for k in range(4):
            color = lk.BARRIER_RED if k % 2 == 0 else lk.WHITE
            lk.part(n, f"Board{k}", lk.BOX, [0.6, 0.35, 0.08], color, pos=(-0.9 + 0.6 * k, 0.85, 0))
        lk.part(n, "Lamp", lk.SPHERE, [0.2, 0.2, 0.2], lk.SIGN_AMBER, pos=(1.05, 1.2, 0), emissive=True)
    else:
        lk.part(n, "Block", lk.BOX, [width, 0.9, depth], CONCRETE, pos=(0, 0.45, 0))
        lk.part(n, "Stripe", lk.BOX, [0.72, 0.2, 3.02], lk.BARRIER_RED, pos=(0, 0.7, 0))
    return n


# ---------------------------------------------------------------------- fuel
# Route group -> (bay from, bay to, metres right of the line, free cans along the line). A bay is
# a lay-by beside the road with a pump island and a can by the pump; a can touched while the bus
# stands in the bay is left where it is. The free cans stand on the road for the taking.
FUEL = {
    17: (630.0, 674.0, 13.5, [160.0]),   # Classic 18: the depot's fuel bay on the way back in
    24: (560.0, 604.0, 11.0, [250.0]),   # Highway 5: the services' fuel bay on the south side
}
BAY_DEPTH = 8.0
BAY_APRON = 3.0  # between the road's edge and the bay


def _fuel_can(name, p, yaw):
    n = Node(name, tag="fuelTank", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[1.6, 2.0, 1.6], center=[0, 1.0, 0], isTrigger=True)
    lk.part(n, "Can", lk.BOX, [0.5, 0.65, 0.25], lk.TAIL_LIGHT, pos=(0, 0.4, 0))
    lk.part(n, "Spout", lk.CYLINDER, [0.1, 0.2, 0.1], lk.METAL, pos=(0.15, 0.8, 0))
    lk.part(n, "Glow", lk.SPHERE, [0.9, 0.9, 0.9], lk.rgb(1.0, 0.55, 0.2, 0.35), pos=(0, 0.45, 0), emissive=True)
    return n


def _fuel_bay(name, p, yaw, length):
    """The bay's volume (tagged "refuelpoint") and its looks: grey paving with a green edge line,
    the pump island at the far side, a canopy and a green fuel sign on a pole by the road."""
    n = Node(name, tag="refuelpoint", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[BAY_DEPTH, 4.0, length], center=[0, 2.0, 0], isTrigger=True)
    lk.part(n, "Paving", lk.BOX, [BAY_DEPTH, 0.04, length], BAY_PAINT, pos=(0, 0.02, 0))
    # Paved from the road's edge, so the way in and out is plain to see.
    lk.part(n, "Apron", lk.BOX, [BAY_APRON, 0.04, length + 8.0], BAY_PAINT,
            pos=(-(BAY_DEPTH + BAY_APRON) / 2, 0.02, 0))
    for side, x in (("In", -BAY_DEPTH / 2), ("Out", BAY_DEPTH / 2)):
        lk.part(n, f"Edge{side}", lk.BOX, [0.25, 0.03, length], FUEL_GREEN, pos=(x, 0.05, 0))
    for k, z in enumerate((-length / 2, length / 2)):
        lk.part(n, f"End{k}", lk.BOX, [BAY_DEPTH, 0.03, 0.25], FUEL_GREEN, pos=(0, 0.05, z))
    island = n.child("PumpIsland", pos=(BAY_DEPTH / 2 + 1.5, 0, 0))
    lk.part(island, "Kerb", lk.BOX, [1.8, 0.25, 12.0], CONCRETE, pos=(0, 0.12, 0))
    for k, z in enumerate((-3.0, 3.0)):
        lk.part(island, f"Pump{k}", lk.BOX, [0.8, 1.8, 1.0], FUEL_GREEN, pos=(0, 1.15, z))
        lk.part(island, f"Display{k}", lk.BOX, [0.84, 0.4, 0.6], lk.HEADLIGHT, pos=(0, 1.7, z), emissive=True)
    lk.part(n, "Canopy", lk.BOX, [BAY_DEPTH + 4.0, 0.5, 16.0], CANOPY_WHITE, pos=(1.5, 5.6, 0))
    lk.part(n, "CanopyEdge", lk.BOX, [BAY_DEPTH + 4.1, 0.4, 16.1], FUEL_GREEN, pos=(1.5, 5.2, 0), emissive=True)
    for k, z in enumerate((-6.0, 6.0)):
        lk.part(island, f"Post{k}", lk.BOX, [0.35, 5.4, 0.35], lk.METAL, pos=(0, 2.7, z))
    sign = n.child("Sign", pos=(-BAY_DEPTH / 2 - 1.0, 0, -length / 2 - 4.0))
    lk.part(sign, "Pole", lk.CYLINDER, [0.2, 5.0, 0.2], lk.METAL, pos=(0, 2.5, 0))
    lk.part(sign, "Board", lk.BOX, [2.2, 2.2, 0.15], FUEL_GREEN, pos=(0, 5.6, 0), emissive=True)
    lk.part(sign, "Pump", lk.BOX, [0.7, 1.0, 0.05], lk.WHITE, pos=(0, 5.6, -0.1), emissive=True)
    return n


# ---------------------------------------------------------------------- signals and humps
# Classic 6 turns right at the top of the central avenue, where the lights stand red for
# straight on with a green arrow for the turn. A bus that goes straight on runs the red.
# Route group -> ((x, z) of the volume, its yaw, (x, z) of the signal post).
RED_SIGNALS = {5: ((18.0, 200.0), 90.0, (11.0, 190.5))}
# Humps on Classic 7's road north, a little before its second and third cameras: metres along.
HUMPS = {6: [250.0, 330.0]}


def _red_signal(name, at, yaw, post_at, reach):
    n = Node(name, tag="signalbreaker", pos=(at[0], 0, at[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[2 * reach, 4.0, 6.0], center=[0, 2.0, 0], isTrigger=True)
    # The post stands at the corner the bus turns at, its lamps facing the oncoming bus.
    post = Node("SignalPost", pos=(post_at[0], 0, post_at[1]), rot=(0, yaw, 0))
    lk.part(post, "Pole", lk.CYLINDER, [0.18, 4.2, 0.18], lk.METAL, pos=(0, 2.1, 0))
    lk.part(post, "Head", lk.BOX, [0.55, 1.5, 0.4], lk.BUMPER, pos=(0, 4.6, 0))
    lk.part(post, "Red", lk.SPHERE, [0.34, 0.34, 0.1], lk.TAIL_LIGHT, pos=(0, 5.05, -0.22), emissive=True)
    lk.part(post, "Amber", lk.SPHERE, [0.34, 0.34, 0.1], lk.rgb(0.35, 0.25, 0.05), pos=(0, 4.6, -0.22))
    lk.part(post, "Green", lk.SPHERE, [0.34, 0.34, 0.1], lk.rgb(0.05, 0.25, 0.08), pos=(0, 4.15, -0.22))
    # The arrow beside it that lets the bus turn right.
    lk.part(post, "ArrowHead", lk.BOX, [0.5, 0.5, 0.4], lk.BUMPER, pos=(0.55, 4.15, 0))
    lk.part(post, "Arrow", lk.BOX, [0.36, 0.12, 0.1], lk.rgb(0.2, 0.95, 0.3), pos=(0.55, 4.15, -0.22), emissive=True)
    return n, post


def _hump(name, p, yaw, reach):
    n = Node(name, tag="speedReducer", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[2 * reach, 3.0, 1.5], center=[0, 1.5, 0], isTrigger=True)
    lk.part(n, "Hump", lk.BOX, [2 * reach - 0.4, 0.1, 1.4], lk.LINE_YELLOW, pos=(0, 0.05, 0))
    for k in range(int(reach)):
        x = -reach + 1.0 + 2 * k
        lk.part(n, f"Bar{k}", lk.BOX, [1.0, 0.11, 1.42], lk.BUMPER, pos=(x, 0.05, 0))
    for k, z in enumerate((-12.0, -6.0)):
        lk.part(n, f"Warn{k}", lk.BOX, [2 * reach - 1.0, 0.03, 0.3], lk.LINE_WHITE, pos=(0, wd.MARK_LIFT, z))
    return n


# ---------------------------------------------------------------------- the level's share
def _at(points, s, lateral):
    p, yaw = g.along(points, s)
    return g.add(p, g.mul(g.right_of(g.heading(yaw)), lateral)), yaw


def add_road_content(grp, group, points, road):
    """What route group `group` meets on its road (toll volumes, road works, fuel, red signals,
    humps), under the group; the number of each tag laid."""
    laid = {}

    def count(tag):
        laid[tag] = laid.get(tag, 0) + 1

    reach = max(road.left, road.right)
    if group in TOLL_VOLUMES:
        parent = grp.child("TollVolumes")
        for k, (tag, s) in enumerate(TOLL_VOLUMES[group]):
            p, yaw = g.along(points, s)
            parent.add(_toll_volume(f"{tag}{k}", tag, p, yaw, reach))
            count(tag)
    if group in ROADWORKS:
        parent = grp.child("RoadWorks")
        for k, (kind, s, lateral) in enumerate(ROADWORKS[group]):
            p, yaw = _at(points, s, lateral)
            if kind in _PROPS:
                parent.add(_prop(f"{kind.capitalize()}{k}", kind, p, yaw))
                count("prop")
            else:
                parent.add(_hurdle(f"{kind.capitalize()}{k}", kind, p, yaw))
                count("hur")
    if group in FUEL:
        first, last, lateral, cans = FUEL[group]
        parent = grp.child("Fuel")
        p, yaw = _at(points, (first + last) / 2, lateral)
        parent.add(_fuel_bay("FuelBay", p, yaw, last - first))
        count("refuelpoint")
        # The can by the pump, in the bay where a bus standing at the pump meets it.
        p, yaw = _at(points, (first + last) / 2 + 6.0, lateral)
        parent.add(_fuel_can("BayCan", p, yaw))
        count("fuelTank")
        for k, s in enumerate(cans):
            p, yaw = _at(points, s, 0.0)
            parent.add(_fuel_can(f"Can{k}", p, yaw))
            count("fuelTank")
    if group in RED_SIGNALS:
        at, yaw, post_at = RED_SIGNALS[group]
        volume, post = _red_signal("RedSignal", at, yaw, post_at, wd.CITY_ROAD / 2)
        grp.add(volume)
        grp.add(post)
        count("signalbreaker")
    if group in HUMPS:
        parent = grp.child("Humps")
        for k, s in enumerate(HUMPS[group]):
            p, yaw = g.along(points, s)
            parent.add(_hump(f"Hump{k}", p, yaw, reach))
            count("speedReducer")
    return laid


# ---------------------------------------------------------------------- the harbour
def add_harbour(parent):
    """North of the city's outer road: grass down to a stone quay, then the harbour's water. A
    bus that runs off the road there is in the water (tagged "water") a second before the level
    is lost. It lies 20 m and more from the road, clear of every route."""
    quay_z, far_z, x0, x1 = 672.0, 780.0, -340.0, 140.0
    h = parent.child("Harbour")
    water = h.child("Water", tag="water", pos=((x0 + x1) / 2, 0, (quay_z + far_z) / 2))
    water.comp("BoxCollider", size=[x1 - x0, 4.0, far_z - quay_z], center=[0, 1.0, 0], isTrigger=True)
    lk.part(water, "Surface", lk.PLANE, [x1 - x0, 0, far_z - quay_z], WATER, pos=(0, -0.05, 0))
    lk.part(h, "Quay", lk.BOX, [x1 - x0, 0.3, 1.2], CONCRETE, pos=((x0 + x1) / 2, 0.1, quay_z - 0.6))
    for k in range(12):
        x = x0 + 20.0 + 40.0 * k
        lk.part(h, f"Bollard{k}", lk.CYLINDER, [0.35, 0.6, 0.35], lk.BUMPER, pos=(x, 0.45, quay_z - 0.7))
    for k, (x, dz, length) in enumerate(((-250.0, 14.0, 22.0), (-130.0, 12.0, 16.0), (60.0, 16.0, 26.0))):
        boat = h.child(f"Boat{k}", pos=(x, 0, quay_z + dz), rot=(0, 90, 0))
        lk.part(boat, "Hull", lk.BOX, [5.0, 2.0, length], HULL[k % len(HULL)], pos=(0, 0.6, 0))
        lk.part(boat, "Cabin", lk.BOX, [3.6, 2.2, length * 0.3], lk.WHITE, pos=(0, 2.7, -length * 0.15))
    return h
