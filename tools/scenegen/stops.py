"""The stops of every level: the chain a route's bus works along, from the first stop to the
end stand at the route's end.

A stop stands on the route's road: a volume across the road (tagged "stand") that holds the bus
when it drives in, a yellow bay painted on the road, a shelter on the pavement of the side the
passengers board by, the waiting passengers beside it, their walks to the bus's doors and the
arrow on the road that leads to it. The first stop of a route is shown at the start; finishing a
stop shows the next, and the last stop shows the end stand.

Where the bus stands at a stop follows from the volume: it is held as its front enters, so its
centre comes to rest HOLD_BACK behind the volume's middle, on the route's line (the autopilot's,
and the middle of the lane a driver keeps to). The walks end at the doors of a bus standing
there; all six buses share one body, so the six pairs of walks are the same two.
"""

import geometry as g
import looks as lk
import vehicles
from scene import Node

VOLUME_LENGTH = 4.0
# From the volume's middle back to the held bus's centre: half the volume, half the bus, and the
# little it rolls in the physics steps before it is held (nothing at a crawl, two metres at 90).
HOLD_BACK = VOLUME_LENGTH / 2 + vehicles.BODY[2] / 2 + 1.0
WAITING = 4            # passengers at a stop
WALK_SPEED = 2.4     # hurrying: everyone is aboard within the 8 s the bus waits for them
ARROW_AHEAD = 45.0     # the arrow lies this far before the stop

# Stops before the end stand, by route group (Classic 1..20 are groups 0..19, Highway 1..5 are
# 20..24). Classic 15 and 16 start their clock when "stand 3" and "stand 4" come into view, so they
# have that many stops; Classic 6 asks for two; Classic 8 boards by the right door first and then by
# the left.
STOP_COUNTS = {0: 1, 1: 1, 2: 1, 3: 2, 4: 1, 5: 2, 6: 1, 7: 2, 8: 1, 9: 1, 10: 1, 11: 1, 12: 1, 13: 1, 14: 3,
               15: 4, 16: 1, 17: 1, 18: 2, 19: 1, 20: 1, 21: 1, 22: 1, 23: 1, 24: 1}
FIRST_STOP_MIN = 90.0  # metres from the start: the bus is under way when it gets there
END_CLEAR = 80.0       # and short of the end stand, so the two are never taken for one
# Stops placed by hand, metres along the route. Classic 1 is won at its one stop: it stands at the
# top of the long avenue, just short of the bend, so the first level is a drive of its own before
# the stop (and the demo's first 20 s are all on the road).
STOP_AT = {0: [255.0]}


def boarding_right(group, stand_number):
    """The door a stop boards by, as the stop's rules choose it: True for the right door."""
    if group < 20:
        return group + 1 in (4, 8, 19, 20) and stand_number == 1
    return group - 19 in (2, 5)


def drop_off_right(group):
    """The door the riders leave by at the end stand."""
    if group < 20:
        return group + 1 in (11, 17, 18, 20)
    return group - 19 in (2, 4, 5)


def _on_straight(points, s):
    """Whether a bus coming in to a volume at `s` runs straight: from well before the bus's length
    behind it to past the volume. The window is long enough to span two chords of a bend drawn as
    a polyline, so a bend never passes for straight."""
    _, y0 = g.along(points, s - 40.0)
    for k in range(26):
        _, y = g.along(points, s - 40.0 + 2.0 * k)
        if abs((y - y0 + 180) % 360 - 180) > 0.5:
            return False
    return True


def stop_distances(points, count):
    """Where along the route its stops stand: spread evenly before the end stand, each on a
    straight (a bus held in a bend would stand across the walks), the nearest straight place to
    the even spread, forward or back."""
    total = g.polyline_length(points)
    out = []
    for k in range(count):
        aim = max(FIRST_STOP_MIN, total * (k + 1) / (count + 1))
        tries = [aim + d * sign for d in range(0, 400, 5) for sign in (1, -1)]
        fits = [t for t in tries if FIRST_STOP_MIN <= t <= total - END_CLEAR and _on_straight(points, t)
                and all(abs(t - o) > 60.0 for o in out)]
        if not fits:
            raise ValueError(f"no straight for stop {k + 1} of a route {total:.0f} m long")
        out.append(fits[0])
    return sorted(out)


class Road:
    """How far the road reaches to each side of a route's line."""

    def __init__(self, left, right):
        self.left = left
        self.right = right

    def edge(self, right):
        return self.right if right else self.left


def _local(u, r, origin, point):
    """A ground point in the frame of an object at `origin` facing `u`."""
    d = g.sub(point, origin)
    return (d[0] * r[0] + d[1] * r[1], d[0] * u[0] + d[1] * u[1])


def _door_point(side, lateral):
    """A held bus's door in the stop's frame (x to the right, z ahead)."""
    return (side * lateral, -HOLD_BACK + vehicles.DOOR_Z)


def _bay(node, road, name="Bay", color=None):
    lk.part(node, name, lk.BOX, [road.left + road.right - 1.0, 0.03, VOLUME_LENGTH + 10.0],
            color or lk.rgb(0.95, 0.80, 0.15), pos=((road.right - road.left) / 2, 0.03, -HOLD_BACK + 1.0))


def _arrow(name, at_z):
    """An arrow lying on the road, lit, pointing the way to drive."""
    a = Node(name, pos=(0, 0.05, at_z))
    lk.part(a, "Shaft", lk.BOX, [1.0, 0.04, 6.0], lk.SIGN_AMBER, pos=(0, 0, -1.5), emissive=True)
    lk.part(a, "HeadL", lk.BOX, [0.9, 0.04, 3.4], lk.SIGN_AMBER, pos=(-0.8, 0, 1.6), rot=(0, 40, 0), emissive=True)
    lk.part(a, "HeadR", lk.BOX, [0.9, 0.04, 3.4], lk.SIGN_AMBER, pos=(0.8, 0, 1.6), rot=(0, -40, 0), emissive=True)
    return a


def _waiting_group(name, group, side, edge, active_level):
    """The passengers of one level at this stop, on the pavement beside the shelter."""
    grp = Node(name, active=False)
    if not active_level:
        return grp
    for k in range(WAITING):
        x = side * (edge + 1.6 + 0.5 * (k % 2))
        z = -HOLD_BACK + vehicles.DOOR_Z - 2.0 + 1.3 * k
        p = grp.child(f"Passenger{k}", tag="station1", pos=(x, 0, z), rot=(0, -90 * side, 0))
        vehicles.passenger_look(p, k + group)
        p.comp("BoxCollider", size=[0.6, 1.8, 0.6], center=[0, 0.9, 0], isTrigger=True)
        p.comp("Rigidbody", mass=70, isKinematic=True)
        p.comp("PathFollower", enabled=False, speed=WALK_SPEED, faceAlongPath=True, playOnEnable=True,
               snapToStart=False)
        p.comp("Animation", clips=[{"name": "maleWalk", "length": 1.0, "wrap": "loop"},
                                   {"name": "idle", "length": 2.0, "wrap": "loop"}],
               defaultClip="idle", playAutomatically=True)
    return grp


def _walk(name, side, road):
    """From the pavement across the road at the height of a held bus's door, to the far kerb: a
    bus held off the route's line (a driver keeps to no line) still has its doorway on the way,
    and the first doorway met is the one on the passengers' side."""
    w = Node(name)
    z = _door_point(side, 0)[1]
    near = (side * (road.edge(side > 0) - 0.5), z)
    far = (-side * (road.edge(side < 0) - 0.5), z)
    for k, (x, z) in enumerate((near, far)):
        w.child(f"P{k}", pos=(x, 0, z))
    return w


def stop(name, group, number, points, s, road, nextpoint_of):
    """Stop `number` (1 for the first) of route group `group`, `s` metres along its route.
    `nextpoint_of` is called with the stop once the next link exists."""
    p, yaw = g.along(points, s)
    side = 1 if boarding_right(group, number) else -1
    edge = road.edge(side > 0)
    n = Node(name, tag="stand", active=number == 1, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right, 4.0, VOLUME_LENGTH],
           center=[(road.right - road.left) / 2, 2.0, 0], isTrigger=True)
    n.comp("MinimapMarker", icon="stop", color=[1.0, 0.8, 0.1, 1], size=1.2)
    _bay(n, road)
    shelter = n.child("Shelter", pos=(side * (edge + 3.6), 0, -HOLD_BACK + vehicles.DOOR_Z), rot=(0, -90 * side, 0))
    from world import bus_stop_look
    bus_stop_look(shelter)
    waiting = n.child("StandPasengers")
    for k in range(25):
        waiting.add(_waiting_group(f"Level{k + 1}" if k < 20 else f"Highway{k - 19}", group, side, edge, k == group))
    walks = n.child("Walks")
    left = walks.add(_walk("ToLeftDoor", -1, road))
    right = walks.add(_walk("ToRightDoor", 1, road))
    arrow = n.add(_arrow("DirectionalArrow", -ARROW_AHEAD))
    reminder = _reminder(points, s, yaw, road)
    if reminder:
        n.add(reminder)
    fields = dict(StandPasengers=waiting, currentpoint=n, paths=[left, right] * 6, DirectionalArrow=arrow,
                  Stand_Pasengers=[waiting])
    return n, fields


def end_stand(group, points, road, hud, screams):
    """The terminal at the route's end: the bay the bus parks in to let its riders off.
    `screams` is the passengers' screaming, which the stand starts as it comes out."""
    total = g.polyline_length(points)
    p, yaw = g.along(points, total)
    side = 1 if drop_off_right(group) else -1
    edge = road.edge(side > 0)
    # Named so: the brake failure of Classic 19 and the bomb of Classic 20 start at this stand.
    n = Node("endstand", tag="stand", active=False, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right, 4.0, VOLUME_LENGTH],
           center=[(road.right - road.left) / 2, 2.0, 0], isTrigger=True)
    n.comp("MinimapMarker", icon="stop", color=[0.2, 0.9, 0.3, 1], size=1.5)
    sprite = n.child("ParkingBay", tag="endSprite")
    _bay(sprite, road, "Paint", lk.rgb(0.25, 0.85, 0.35))
    terminal = n.child("Terminal", pos=(side * (edge + 3.6), 0, -HOLD_BACK + vehicles.DOOR_Z),
                       rot=(0, -90 * side, 0))
    from world import bus_stop_look
    bus_stop_look(terminal)
    lk.part(terminal, "Canopy", lk.BOX, [9.0, 0.2, 3.0], lk.rgb(0.2, 0.6, 0.3), pos=(0, 3.2, 0.2))
    # Driven into from beyond the stand, the bus meets this first and is parked the wrong way round.
    wrong = n.child("WrongWay", tag="WrongPark", pos=(0, 0, VOLUME_LENGTH / 2 + 8.0))
    wrong.comp("BoxCollider", size=[road.left + road.right, 4.0, 4.0], center=[(road.right - road.left) / 2, 2.0, 0],
               isTrigger=True)
    arrow = n.add(_arrow("DirectionalArrow", -ARROW_AHEAD))
    n.comp("EndStand", alertbg=hud.alertbg, ScreamSounds=screams, DirectionalArrow=arrow,
           LateArrivalfineText=hud.LateArrivalfineText)
    return n


def chain_distances(group, points):
    """Where along its route each stop of a route group stands, in metres."""
    return STOP_AT.get(group) or stop_distances(points, STOP_COUNTS.get(group, 1))


REMINDER_LENGTH = 8.0   # along the road, where the terminal will stand
REMINDER_CLEAR = 40.0   # the route up to a stop keeps this far from its terminal's place


def _reminder(points, stop_at, stop_yaw, road):
    """A volume where the route's terminal will stand, carried by a stop while it waits for its
    passengers: a bus that reached the route's end some other way is reminded to fetch them
    first. None when the route passes that place on the way to the stop, where it would remind
    a driver who is doing nothing wrong."""
    total = g.polyline_length(points)
    end, end_yaw = g.along(points, total)
    s = 0.0
    while s < stop_at:
        if g.length(g.sub(g.along(points, s)[0], end)) < REMINDER_CLEAR:
            return None
        s += 5.0
    origin, _ = g.along(points, stop_at)
    u = g.heading(stop_yaw)
    x, z = _local(u, g.right_of(u), origin, end)
    n = Node("PassengersReminder", tag="PassengerMissNotify", pos=(x, 0, z), rot=(0, end_yaw - stop_yaw, 0))
    n.comp("BoxCollider", size=[road.left + road.right, 4.0, REMINDER_LENGTH],
           center=[(road.right - road.left) / 2, 2.0, 0], isTrigger=True)
    return n


def _screams(points):
    """The passengers' screaming of the brake and bomb levels, by the terminal. It stands beside
    the end stand, not under it: the stand starts it as it comes out, when its own children are
    not out yet, and a source that is not out does not play."""
    p, _ = g.along(points, g.polyline_length(points))
    screams = Node("ScreamSounds", pos=(p[0], 0, p[1]))
    screams.comp("AudioSource", clip="Screams", volume=0.5, loop=True, playOnAwake=False,
                 outputGroup=vehicles.SOUNDS)
    return screams


def add_chain(grp, group, points, road, hud):
    """A route group's stops and end stand, chained through `nextpoint`."""
    distances = chain_distances(group, points)
    for s in distances:
        if not _on_straight(points, s):
            raise ValueError(f"route group {group}: the stop {s} m along stands in a bend")
    links = []
    for k, s in enumerate(distances):
        links.append(stop(f"stand {k + 1}", group, k + 1, points, s, road, None))
    screams = _screams(points)
    end = end_stand(group, points, road, hud, screams)
    nodes = [grp.add(n) for n, _ in links]
    grp.add(end)
    grp.add(screams)
    for k, (n, fields) in enumerate(links):
        nxt = nodes[k + 1] if k + 1 < len(nodes) else end
        n.comp("pickupPoints", nextpoint=nxt, **fields)
    return nodes, end
