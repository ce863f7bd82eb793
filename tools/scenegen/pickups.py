"""What a level lays along its route for the bus to collect or pass: the coins of Classic 9, the
cash notes of Classic 14 and 17, the gifts of Classic 5 and the five checkposts of Classic 18;
and what stands by the road: the speed cameras of Classic 7 and Highway 3, the signal of Classic
12 and the motorway's limit signs.

Each is a trigger volume on the route's line (the bus's trigger rules act on its tag) with the
children those rules show and hide by index. They stand under the level's route group, so they
are out only while that level is played.
"""

import geometry as g
import looks as lk
from scene import Node

GOLD = lk.rgb(1.0, 0.80, 0.15)
NOTE_GREEN = lk.rgb(0.35, 0.75, 0.35)
GIFT_RED = lk.rgb(0.85, 0.15, 0.25)

# Route group -> (kind, count, from, to): `from` metres along the route, `to` metres short of its
# end (the end stand). The coin and note tasks ask for 50; a few more leave room for a miss.
LAYOUT = {
    8: ("coin", 60, 40.0, 30.0),
    13: ("cash", 60, 40.0, 30.0),
    16: ("cash", 20, 40.0, 30.0),
    4: ("gift", 8, 60.0, 40.0),
}
# Classic 18: the five checkposts beyond the city gates, metres along its route, clear of its
# stop, its toll plazas and one another (each counts once per 3 s).
CHECKPOSTS = {17: [110.0, 200.0, 480.0, 700.0, 790.0]}


def _coin(name, p, yaw):
    n = Node(name, tag="coin", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[4.0, 3.0, 2.0], center=[0, 1.5, 0], isTrigger=True)
    # Child 0 the coin, child 1 the sparkle left when it is taken.
    lk.part(n, "Coin", lk.CYLINDER, [1.0, 0.15, 1.0], GOLD, pos=(0, 1.4, 0), rot=(90, 0, 0), emissive=True)
    lk.part(n, "Taken", lk.SPHERE, [0.5, 0.5, 0.5], lk.WHITE, pos=(0, 1.4, 0), emissive=True, active=False)
    return n


def _note(name, p, yaw):
    n = Node(name, tag="cash", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[4.0, 3.0, 2.0], center=[0, 1.5, 0], isTrigger=True)
    lk.part(n, "Note", lk.BOX, [1.2, 0.6, 0.05], NOTE_GREEN, pos=(0, 1.4, 0), emissive=True)
    return n


def _gift(name, p, yaw):
    n = Node(name, tag="gift", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[4.0, 3.0, 2.0], center=[0, 1.5, 0], isTrigger=True)
    # Child 0 the burst shown when it is opened; 1 to 4 the wrapped box, hidden then.
    lk.part(n, "Opened", lk.SPHERE, [1.4, 1.4, 1.4], GOLD, pos=(0, 1.2, 0), emissive=True, active=False)
    lk.part(n, "Box", lk.BOX, [1.0, 1.0, 1.0], GIFT_RED, pos=(0, 0.7, 0))
    lk.part(n, "RibbonA", lk.BOX, [1.04, 1.04, 0.18], GOLD, pos=(0, 0.7, 0))
    lk.part(n, "RibbonB", lk.BOX, [0.18, 1.04, 1.04], GOLD, pos=(0, 0.7, 0))
    lk.part(n, "Bow", lk.SPHERE, [0.4, 0.3, 0.4], GOLD, pos=(0, 1.3, 0))
    return n


# The booth and boom stand this far past the checkpost's volume: the boom starts up as the bus
# enters the volume and takes a second and a half, so even a bus at 100 km/h meets it well up.
CHECKPOST_AHEAD = 26.0


def _checkpost(name, points, s, road_half):
    """A checkpost `s` metres along the route: its volume there, its booth and boom further on,
    beside the road however it turns in between."""
    p, yaw = g.along(points, s)
    n = Node(name, tag="checkpoint", pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[2 * road_half, 4.0, 3.0], center=[0, 2.0, 0], isTrigger=True)
    u = g.heading(yaw)
    r = g.right_of(u)
    q, yaw_q = g.along(points, s + CHECKPOST_AHEAD)
    r_q = g.right_of(g.heading(yaw_q))

    def beside(lateral, height):
        """A point `lateral` metres right of the road's line where the booth stands, in the
        checkpost's frame."""
        d = g.sub(g.add(q, g.mul(r_q, lateral)), p)
        return (d[0] * r[0] + d[1] * r[1], height, d[0] * u[0] + d[1] * u[1])

    turn = yaw_q - yaw
    # Child 0 the boom, which lifts when its state machine is switched on; child 1 the red light,
    # out once the bus has passed. The boom lies across the road from its post by the booth and
    # swings up about that post, the way the toll barriers do.
    reach = 2 * road_half + 1.0
    boom = n.child("Boom", pos=beside(road_half + 1.0, 1.2), rot=(0, turn + 180, 0))
    boom.comp("Animator", enabled=False, controller={
        "entry": "Lift", "states": [{"name": "Lift", "clip": "BarrierUp", "length": 1.5}]})
    arm = boom.child("Arm")
    arm.comp("BarrierLift", liftDegrees=80.0)
    for k in range(7):
        color = lk.BARRIER_RED if k % 2 == 0 else lk.WHITE
        lk.part(arm, f"Stripe{k}", lk.BOX, [reach / 7, 0.3, 0.3], color, pos=((k + 0.5) * reach / 7, 0, 0))
    lk.part(n, "StopLight", lk.SPHERE, [0.6, 0.6, 0.6], lk.TAIL_LIGHT, pos=beside(road_half + 2.5, 3.2),
            emissive=True)
    lk.part(n, "Booth", lk.BOX, [2.0, 2.6, 2.0], lk.FACADES[3], pos=beside(road_half + 2.5, 1.3), rot=(0, turn, 0))
    lk.part(n, "Post", lk.BOX, [0.5, 1.4, 0.5], lk.METAL, pos=beside(road_half + 1.0, 0.7), rot=(0, turn, 0))
    return n


def add_pickups(grp, group, points, road_half):
    """What route group `group` lays along its route; the number of each kind laid."""
    total = g.polyline_length(points)
    laid = {}
    if group in LAYOUT:
        kind, count, first, short = LAYOUT[group]
        parent = grp.child({"coin": "Coins", "cash": "CashNotes", "gift": "Gifts"}[kind])
        make = {"coin": _coin, "cash": _note, "gift": _gift}[kind]
        span = total - short - first
        for k in range(count):
            p, yaw = g.along(points, first + span * k / max(count - 1, 1))
            parent.add(make(f"{kind.capitalize()}{k}", p, yaw))
        laid[kind] = count
    if group in CHECKPOSTS:
        parent = grp.child("Checkposts")
        for k, s in enumerate(CHECKPOSTS[group]):
            parent.add(_checkpost(f"Checkpost{k}", points, s, road_half))
        laid["checkpoint"] = len(CHECKPOSTS[group])
    return laid


# What stands beside the road and acts as the bus passes, by route group: (tag, metres along).
# Classic 7's speed cameras fine above 55 km/h, every time; Classic 12's signal is where its
# automatic drive pulls up; Highway 3's limit starts at its sign and ends at the exit.
ROADSIDE = {
    6: [("speedcheck", 150.0), ("speedcheck", 290.0), ("speedcheck", 350.0)],
    11: [("signal1", 560.0)],
    22: [("speedLimit", 40.0), ("speedcheck", 250.0), ("speedcheck", 560.0), ("motorwayExit", 760.0)],
}


def _roadside(name, tag, p, yaw, reach):
    n = Node(name, tag=tag, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[2 * reach, 4.0, 2.0], center=[0, 2.0, 0], isTrigger=True)
    post = n.child("Post", pos=(reach + 1.0, 0, 0))
    lk.part(post, "Pole", lk.CYLINDER, [0.15, 4.0, 0.15], lk.METAL, pos=(0, 2.0, 0))
    if tag == "speedcheck":
        lk.part(post, "Camera", lk.BOX, [0.5, 0.5, 0.8], lk.rgb(0.15, 0.2, 0.25), pos=(-0.2, 3.8, -0.3))
        lk.part(post, "Flash", lk.BOX, [0.3, 0.2, 0.05], lk.SIGN_AMBER, pos=(-0.2, 3.8, -0.72), emissive=True)
    elif tag == "signal1":
        lk.part(post, "Lights", lk.BOX, [0.5, 1.4, 0.4], lk.BUMPER, pos=(0, 4.3, 0))
        for k, color in enumerate((lk.TAIL_LIGHT, lk.SIGN_AMBER, lk.rgb(0.2, 0.9, 0.3))):
            lk.part(post, f"Lamp{k}", lk.SPHERE, [0.3, 0.3, 0.1], color, pos=(0, 4.75 - 0.45 * k, -0.22),
                    emissive=k == 0)
    else:
        # A round sign: the limit starts at a red rim, ends at a grey one.
        rim = lk.TAIL_LIGHT if tag == "speedLimit" else lk.METAL
        lk.part(post, "Rim", lk.CYLINDER, [1.1, 0.06, 1.1], rim, pos=(0, 3.8, -0.1), rot=(90, 0, 0))
        lk.part(post, "Face", lk.CYLINDER, [0.85, 0.08, 0.85], lk.WHITE, pos=(0, 3.8, -0.12), rot=(90, 0, 0))
    return n


def add_roadside(grp, group, points, reach):
    """The speed cameras, signals and limit signs of route group `group`."""
    if group not in ROADSIDE:
        return 0
    parent = grp.child("Roadside")
    for k, (tag, s) in enumerate(ROADSIDE[group]):
        p, yaw = g.along(points, s)
        parent.add(_roadside(f"{tag}{k}", tag, p, yaw, reach))
    return len(ROADSIDE[group])
