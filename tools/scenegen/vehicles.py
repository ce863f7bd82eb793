"""The buses (the player's six and the two opponents) and the robber car.

A bus keeps the child layout the session and the stops count on: 0 the explosion of the
time-bomb level, 1 the doors (0 right, 1 left), 2 the seated passengers, 3 and 4 the
passengers who leave by the right and by the left door. What comes after (engine sounds,
wheels) is the bus's own.
"""

from scene import Node
from world import add_visual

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


def _door(name, closes_on):
    n = Node(name, pos=(1.3 if name == "RightDoor" else -1.3, 1.5, 4.6))
    # The default state opens the door; a door closes when its parameter is set.
    n.comp("Animator", controller={
        "entry": "Open",
        "parameters": {"DoorOpenAnim": False, "DoorOpenLeft": False, "reverseAnim": False},
        "states": [{"name": "Open", "clip": name + "Open", "length": 1.0},
                   {"name": "Closed", "clip": name + "Close", "length": 1.0}],
        "transitions": [{"from": "Open", "when": closes_on, "is": True, "to": "Closed"},
                        {"from": "Open", "when": "reverseAnim", "is": True, "to": "Closed"}]})
    return n


def _passengers(name, count, x, z0, active):
    g = Node(name, active=active)
    for k in range(count):
        g.child(f"Passenger{k}", pos=(x, 0.9 if name == "SeatedPassengers" else -0.5, z0 - 1.1 * k))
    return g


def bus(name, *, player):
    """The bus as a prefab: `player` buses read the on-screen controls, opponents are driven."""
    b = Node(name)
    explosion = b.child("Explosion", active=False, pos=(0, 2, 0))
    explosion.comp("ParticleEffect", duration=2.5, looping=False, playOnEnable=True, emissionRate=80)
    doors = b.child("Doors")
    doors.add(_door("RightDoor", "DoorOpenAnim"))
    doors.add(_door("LeftDoor", "DoorOpenLeft"))
    b.add(_passengers("SeatedPassengers", 8, 0.6, 3.0, active=False))
    b.add(_passengers("RightLeavingPassengers", 4, 2.2, 4.0, active=False))
    b.add(_passengers("LeftLeavingPassengers", 4, -2.2, 4.0, active=False))

    sounds = b.child("EngineSounds", pos=(0, 1, -5))
    clips = {"OnLoad": "EngineOnLoad", "OffLoad": "EngineOffLoad", "Idle": "EngineIdle"}
    for part, clip in clips.items():
        sounds.child(part).comp("AudioSource", clip=clip, loop=True, volume=0.0, playOnAwake=False,
                                outputGroup=SOUNDS)
    wheels = b.child("Wheels")
    models = {}
    for wname, x, z, _, _ in WHEELS:
        models[wname] = add_visual(wheels.child(wname, pos=(x, WHEEL_Y, z)), "wheel", [WHEEL_RADIUS * 2] * 3)

    b.comp("BoxCollider", size=BODY, center=BODY_CENTER)
    b.comp("Rigidbody", mass=9000, centerOfMass=[0, 0.7, 0])
    b.comp("VehicleController",
           wheels=[{"position": [x, WHEEL_Y, z], "radius": WHEEL_RADIUS, "steers": st, "driven": dr,
                    "model": models[w]} for w, x, z, st, dr in WHEELS],
           topSpeed=100, engineForce=9000, canControl=player, autoStartEngine=player,
           engineOnLoadSound=sounds.children[0], engineOffLoadSound=sounds.children[1],
           engineIdleSound=sounds.children[2])
    if player:
        # The bus's own autopilot (the script runner's and the demo's): off until asked for, and
        # careful in town, where the corners are tighter than the motorway's bends.
        b.comp("ComputerDriver", enabled=False, reachRadius=12, bendSlowdown=0.8, minimumCornerSpeed=22,
               loop=False, fromFirstWaypoint=True)
    b.comp("MinimapMarker", icon="bus" if player else "opponent", color=[0.2, 0.6, 1, 1] if player else [1, 0.3, 0.2, 1],
           size=1.0)
    return add_visual(b, "bus", BODY)


def robber_car(point, yaw):
    """The robber car of Classic level 3: it chases on its navigation agent and is halted by
    switching that agent and its wheels off."""
    c = Node("RobberCar", tag="RobberCar", active=False, pos=(point[0], 0.1, point[1]), rot=(0, yaw, 0))
    c.comp("BoxCollider", size=[2.0, 1.5, 4.6], center=[0, 0.75, 0], isTrigger=True)
    c.comp("Rigidbody", mass=1400, isKinematic=True)
    c.comp("NavAgent", speed=14, angularSpeed=90, stoppingDistance=4)
    wheels = c.child("Wheels")
    for wname, x, z in (("FrontLeft", -0.8, 1.4), ("FrontRight", 0.8, 1.4), ("RearLeft", -0.8, -1.4),
                        ("RearRight", 0.8, -1.4)):
        wheel = wheels.child(wname, pos=(x, 0.35, z))
        wheel.comp("WheelRotation", speed=720)
        add_visual(wheel, "wheel", [0.7, 0.7, 0.7])
    return add_visual(c, "car", [2.0, 1.5, 4.6])
