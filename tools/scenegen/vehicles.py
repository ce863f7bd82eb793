"""The buses (the player's six and the two opponents) and the look of a car.

A bus keeps the child layout the session and the stops count on: 0 the explosion of the
time-bomb level, 1 the doors (0 right, 1 left), 2 the seated passengers, 3 and 4 the
passengers who leave by the right and by the left door. What comes after (engine sounds,
wheels) is the bus's own; the player's buses end with the finish view the camera flies to.
"""

import effects
import math

import geometry as g
import looks as lk
import scripted_traffic
from scene import Node
from world import CITY_ROAD, LANE, MOTORWAY, add_visual, livery

BODY = [2.5, 2.8, 12.0]
BODY_CENTER = [0, 2.0, 0]
WHEELS = [  # (name, x, z, steers, driven)
    ("FrontLeft", -1.05, 3.2, True, False),
    ("FrontRight", 1.05, 3.2, True, False),
    ("RearLeft", -1.05, -3.6, False, True),
    ("RearRight", 1.05, -3.6, False, True),
]
WHEEL_Y = 0.6
WHEEL_RADIUS = 0.55
SOUNDS = "SoundsMixer/Sounds"
DOOR_X, DOOR_Z = 1.3, 4.6  # the doors' places on the body, either side


def _door(name, closes_on, controller):
    side = 1 if name == "RightDoor" else -1
    n = Node(name, pos=(DOOR_X * side, 1.5, DOOR_Z))
    # The leaf from the skirt to the roof line, with its glass; what opens is this object.
    n.components.append(lk.mesh(lk.BOX, [0.05, 2.6, 1.1], lk.BUMPER, center=[0, 0.2, 0]))
    lk.part(n, "Glass", lk.BOX, [0.07, 1.9, 0.8], lk.DARK_GLASS, pos=(0, 0.45, 0))
    # The default state opens the door; a door closes when its parameter is set.
    n.comp("Animator", controller={
        "entry": "Open",
        "parameters": {"DoorOpenAnim": False, "DoorOpenLeft": False, "reverseAnim": False},
        "states": [{"name": "Open", "clip": name + "Open", "length": 1.0},
                   {"name": "Closed", "clip": name + "Close", "length": 1.0}],
        "transitions": [{"from": "Open", "when": closes_on, "is": True, "to": "Closed"},
                        {"from": "Open", "when": "reverseAnim", "is": True, "to": "Closed"}]})
    if controller:
        # The session closes the door through it, 10 s after it opened.
        n.comp(controller)
    # The doorway: a passenger who walks into it has boarded.
    way = n.child("Doorway", pos=(0.2 * side, -0.3, 0))
    # Longer than the door: the bus is held a little further on the faster it came in.
    way.comp("BoxCollider", size=[1.8, 2.4, 3.6], isTrigger=True)
    # A body of its own, carried along by the door: the doorway's touches are its own business,
    # not the bus's, so a coin or a checkpost the doorway brushes is not counted again.
    way.comp("Rigidbody", mass=1, isKinematic=True, useGravity=False)
    way.comp("PassengerDestroy")
    return n


def _passenger_view(name, side):
    """Where the camera looks from at a stand: out at the back of the pavement ahead of the door,
    looking back along the bus at the doorway with the waiting passengers and the shelter beside
    it (on the motorway, where they wait across the carriageway, they walk in from the edge)."""
    at = (side * 13.0, 4.5, DOOR_Z + 14.0)
    return Node(name, pos=at, rot=g.aim(at, (side * 5.0, 1.0, DOOR_Z - 1.0)))


def passenger_look(node, k, seated=False):
    """A person: a capsule body in the colours of their clothes, a head, standing on the
    object's origin (seated ones show only above the seat)."""
    body = 1.1 if seated else 1.45
    node.components.append(lk.mesh(lk.CAPSULE, [0.5, body, 0.38], lk.CLOTHES[k % len(lk.CLOTHES)],
                                   center=[0, body / 2, 0]))
    lk.part(node, "Head", lk.SPHERE, [0.3, 0.3, 0.3], lk.SKIN[k % len(lk.SKIN)], pos=(0, body + 0.17, 0))
    return node


def _passengers(name, count, x, z0, active):
    g = Node(name, active=active)
    for k in range(count):
        seated = name == "SeatedPassengers"
        p = g.child(f"Passenger{k}", pos=(x, 0.9 if seated else -0.5, z0 - 1.1 * k))
        passenger_look(p, k + len(name), seated)
    return g


# How far the pavement lies from a held bus's line, to its left and to its right, and how high it
# stands, in the scene each player's bus is made for: the city's routes keep to the street's
# middle, the motorway's to its right-hand lane.
KERBS = {"city": (CITY_ROAD / 2, CITY_ROAD / 2, 0.14), "kestrune": (MOTORWAY / 2 + LANE, MOTORWAY / 2 - LANE, 0.0)}
PLAYER_BUS = {"city": "bus", "kestrune": "motorwaybus"}
# km/h. On the motorway the player's bus has the legs of the races' opponents on the first bus
# (106 in the first races): the one who drives the cleaner line wins.
TOP_SPEED = {"city": 100, "kestrune": 110}
RIDER_Y = -0.3          # the riders' feet below the origin of a bus on its wheels: on the road
RIDER_SPOT_IN = 1.6     # where they stand, this far in from the kerb: in front of the terminal
RIDER_SPOT_AHEAD = 6.2  # along the bus from its middle, for the first; the rest behind, 1.2 apart


def _leaving(name, count, side, kerbs):
    """The riders who leave by one door: in a line by it, to walk off to the pavement by the
    terminal when the stand lets them out, and to stand there. Their spots come out with them,
    so they stay where the bus let them off wherever it goes next; each spot is where its rider
    turns idle, so no one is still walking when they have arrived."""
    g = _passengers(name, count, side * 2.2, 4.0, active=False)
    if kerbs is None:
        return g
    for rider in g.children:
        rider.pos = (rider.pos[0], RIDER_Y, rider.pos[2])
    left, right, pavement = kerbs
    lateral = side * ((right if side > 0 else left) + RIDER_SPOT_IN)
    for k, rider in enumerate(list(g.children)):
        spot = g.child(f"Spot{k}", tag="AnimChanger",
                       pos=(lateral, RIDER_Y + pavement, RIDER_SPOT_AHEAD - 1.2 * k))
        # Small, so a rider is all but on the spot when it turns idle.
        spot.comp("BoxCollider", size=[0.1, 1.8, 0.1], center=[0, 0.9, 0], isTrigger=True)
        rider.comp("BoxCollider", size=[0.6, 1.8, 0.6], center=[0, 0.9, 0], isTrigger=True)
        rider.comp("Rigidbody", mass=70, isKinematic=True, useGravity=False)
        rider.comp("Animation", clips=[{"name": "maleWalk", "length": 1.0, "wrap": "loop"},
                                       {"name": "idle", "length": 2.0, "wrap": "loop"}],
                   defaultClip="maleWalk", playAutomatically=True)
        rider.comp("Passengers", des=spot)
        rider.comp("ChangeAnim")
    return g


def wheel_look(wheel, diameter, width):
    """A tyre with its hub on a wheel object the vehicle turns: the wheel's x axis is its axle,
    and a cylinder stands along y, so the tyre lies on its side. The hub's bar shows the spin."""
    tyre = lk.part(wheel, "Tyre", lk.CYLINDER, [diameter, width, diameter], lk.TYRE, rot=(0, 0, 90))
    lk.part(tyre, "Hub", lk.CYLINDER, [diameter * 0.55, width + 0.04, diameter * 0.55], lk.HUB)
    lk.part(tyre, "Spoke", lk.BOX, [diameter * 0.5, width + 0.06, 0.1], lk.BUMPER)
    return wheel


def _bus_body(b, livery, player):
    """The coach around its collider (2.5 wide, 2.8 tall from 0.6 up, 12 long): livery, a row of
    windows each side, windscreen, lights, bumpers, a destination sign, a roof."""
    look = b.child("Body")
    top = BODY_CENTER[1] + BODY[1] / 2
    half_l = BODY[2] / 2
    half_w = BODY[0] / 2
    stripe = lk.WHITE if player else lk.rgb(0.95, 0.85, 0.2)
    lk.part(look, "Windows", lk.BOX, [BODY[0] + 0.04, 1.05, BODY[2] - 2.2], lk.DARK_GLASS, pos=(0, top - 0.95, -0.5))
    lk.part(look, "Stripe", lk.BOX, [BODY[0] + 0.03, 0.22, BODY[2] + 0.02], stripe, pos=(0, 1.55, 0))
    lk.part(look, "Windscreen", lk.BOX, [BODY[0] - 0.2, 1.4, 0.06], lk.DARK_GLASS, pos=(0, top - 1.05, half_l + 0.02))
    lk.part(look, "RearWindow", lk.BOX, [BODY[0] - 0.5, 0.8, 0.06], lk.DARK_GLASS, pos=(0, top - 0.85, -half_l - 0.02))
    lk.part(look, "Sign", lk.BOX, [BODY[0] - 0.6, 0.28, 0.07], lk.SIGN_AMBER, pos=(0, top - 0.2, half_l + 0.03),
            emissive=True)
    lk.part(look, "Roof", lk.BOX, [BODY[0] - 0.2, 0.12, BODY[2] - 0.4], livery, pos=(0, top + 0.06, 0))
    lk.part(look, "AirCon", lk.BOX, [1.4, 0.3, 2.6], lk.HUB, pos=(0, top + 0.25, -1.5))
    for z, name in ((half_l + 0.08, "FrontBumper"), (-half_l - 0.08, "RearBumper")):
        lk.part(look, name, lk.BOX, [BODY[0] + 0.05, 0.4, 0.18], lk.BUMPER, pos=(0, 0.85, z))
    for x, side in ((-half_w + 0.35, "L"), (half_w - 0.35, "R")):
        lk.part(look, f"Headlight{side}", lk.BOX, [0.4, 0.22, 0.06], lk.HEADLIGHT, pos=(x, 1.25, half_l + 0.03),
                emissive=True)
        lk.part(look, f"TailLight{side}", lk.BOX, [0.3, 0.4, 0.06], lk.TAIL_LIGHT, pos=(x, 1.35, -half_l - 0.03),
                emissive=True)
    # Pillars between the side windows.
    for k in range(6):
        lk.part(look, f"Pillar{k}", lk.BOX, [BODY[0] + 0.07, 1.05, 0.14], livery, pos=(0, top - 0.95, -5.0 + 1.9 * k))
    # The skirt down to the kerb, open over the wheels so they show in their arches.
    bottom = BODY_CENTER[1] - BODY[1] / 2
    arches = sorted((z - WHEEL_RADIUS - 0.15, z + WHEEL_RADIUS + 0.15) for _, _, z, _, _ in WHEELS[::2])
    edges = [-half_l] + [e for arch in arches for e in arch] + [half_l]
    for k, (z0, z1) in enumerate(zip(edges[::2], edges[1::2])):
        lk.part(look, f"Skirt{k}", lk.BOX, [BODY[0], 0.5, z1 - z0], livery, pos=(0, bottom - 0.22, (z0 + z1) / 2))
    return look


def bus(name, *, player, on_path=None, scene_kind=None):
    """The bus as a prefab: `player` buses read the on-screen controls, opponents are driven.
    An opponent `on_path` (its speed in m/s) is carried along a waypoint path instead: a
    kinematic body without a vehicle controller, whose wheels spin at that speed. A player's bus
    is made for the scene it drives in (`scene_kind`), whose pavement its riders walk off to."""
    b = Node(name)
    explosion = b.child("Explosion", active=False, pos=(0, 2, 0))
    explosion.comp("ParticleEffect", duration=2.5, looping=False, playOnEnable=True, emissionRate=80)
    effects.explosion(explosion)
    doors = b.child("Doors")
    doors.add(_door("RightDoor", "DoorOpenAnim", "AnimController" if player else None))
    doors.add(_door("LeftDoor", "DoorOpenLeft", "AnimController1" if player else None))
    b.add(_passengers("SeatedPassengers", 8, 0.6, 3.0, active=False))
    kerbs = KERBS[scene_kind] if player else None
    b.add(_leaving("RightLeavingPassengers", 4, 1, kerbs))
    b.add(_leaving("LeftLeavingPassengers", 4, -1, kerbs))

    if player:
        b.add(_passenger_view("PassengerCamRight", 1))
        b.add(_passenger_view("PassengerCamLeft", -1))
    if on_path is None:
        sounds = b.child("EngineSounds", pos=(0, 1, -5))
        clips = {"OnLoad": "EngineOnLoad", "OffLoad": "EngineOffLoad", "Idle": "EngineIdle"}
        for part, clip in clips.items():
            # Heard from the bus: the chase camera rides within the first 20 m, so the player's own
            # engine is at its full level and the others fade with their distance.
            sounds.child(part).comp("AudioSource", clip=clip, loop=True, volume=0.0, playOnAwake=False,
                                    outputGroup=SOUNDS, spatialBlend=1.0, minDistance=20.0, maxDistance=400.0)
    wheels = b.child("Wheels")
    models = {}
    for wname, x, z, _, _ in WHEELS:
        models[wname] = wheel_look(wheels.child(wname, pos=(x, WHEEL_Y, z)), WHEEL_RADIUS * 2, 0.36)

    b.comp("BoxCollider", size=BODY, center=BODY_CENTER)
    if on_path is None:
        b.comp("Rigidbody", mass=9000, centerOfMass=[0, 0.7, 0])
        b.comp("VehicleController",
               wheels=[{"position": [x, WHEEL_Y, z], "radius": WHEEL_RADIUS, "steers": st, "driven": dr,
                        "model": models[w]} for w, x, z, st, dr in WHEELS],
               topSpeed=TOP_SPEED.get(scene_kind, 100), engineForce=9000, canControl=player, autoStartEngine=player,
               engineOnLoadSound=sounds.children[0], engineOffLoadSound=sounds.children[1],
               engineIdleSound=sounds.children[2])
    else:
        # Nothing pushes it off its path; what it drives into meets a bus that does not give way.
        b.comp("Rigidbody", mass=9000, centerOfMass=[0, 0.7, 0], isKinematic=True, useGravity=False)
        for wheel in models.values():
            wheel.comp("WheelRotation", speed=on_path / (2 * math.pi * WHEEL_RADIUS) * 360.0)
    if player:
        # The nose that gates and traffic see coming: a small volume just ahead of the bumper,
        # on a body of its own so that what it touches is not the bus's business.
        nose = b.child("TrafficTrig", tag="trafficTrig", pos=(0, 1.5, BODY[2] / 2 + 0.9))
        nose.comp("BoxCollider", size=[2.0, 1.6, 1.2], isTrigger=True)
        nose.comp("Rigidbody", mass=1, isKinematic=True, useGravity=False)
        # The last respawn point it drove through, where the respawn button puts it back.
        b.comp("Respawner")
        # The bus's own autopilot (the script runner's and the demo's): off until asked for, and
        # careful in town, where the corners are tighter than the motorway's bends.
        b.comp("ComputerDriver", enabled=False, reachRadius=12, bendSlowdown=0.8, minimumCornerSpeed=22,
               loop=False, fromFirstWaypoint=True)
    b.comp("MinimapMarker", icon="bus" if player else "opponent", color=[0.2, 0.6, 1, 1] if player else [1, 0.3, 0.2, 1],
           size=1.0)
    kind = "bus" if player else "aibus"
    add_visual(b, kind, BODY, center=BODY_CENTER)
    _bus_body(b, livery(kind), player)
    if player:
        import robber
        robber.add_bus_parts(b)
        # Where the camera lands when a race is won: ahead of the bus and off to its left, looking
        # back at it. It rides on the bus, so it frames the bus wherever the race ends.
        finish_pos = (-6.0, 3.5, 13.0)
        b.child("FinishCam", pos=finish_pos, rot=g.aim(finish_pos, (0.0, 2.0, 0.0))).comp("FinishCam")
        scripted_traffic.bus_zones(b)
    return b


def car_look(c, kind, size):
    """A saloon: the lower body (its colour from `kind`), a glass cabin with a roof, lights."""
    w, h, length = size
    add_visual(c, kind, size, center=[0, 0.35 + h / 2, 0])
    look = c.child("Body")
    body_top = 0.35 + h
    lk.part(look, "Cabin", lk.BOX, [w - 0.2, 0.55, length * 0.5], lk.DARK_GLASS, pos=(0, body_top + 0.27, -0.2))
    lk.part(look, "Roof", lk.BOX, [w - 0.3, 0.08, length * 0.44], lk.rgb(0.1, 0.1, 0.12), pos=(0, body_top + 0.58, -0.2))
    for x, side in ((-w / 2 + 0.3, "L"), (w / 2 - 0.3, "R")):
        lk.part(look, f"Headlight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.HEADLIGHT, pos=(x, 0.8, length / 2 + 0.02),
                emissive=True)
        lk.part(look, f"TailLight{side}", lk.BOX, [0.35, 0.15, 0.05], lk.TAIL_LIGHT, pos=(x, 0.8, -length / 2 - 0.02),
                emissive=True)
    # The robbers' flashing bar (lit, so it reads from afar).
    lk.part(look, "Beacon", lk.BOX, [0.9, 0.12, 0.25], lk.rgb(0.15, 0.35, 1.0), pos=(0, body_top + 0.68, -0.2),
            emissive=True)
    return c
