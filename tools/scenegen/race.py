"""The Multiplayer races on the Kestrune ring: the track every racer measures its place on, the
place markers over the two racing buses, the volumes that reveal them, and the finish line.

Each race runs from the grid on the ring's south side (the player in the right-hand lane, the
opponent in the left) along the ring, anticlockwise, for the length of its level's route less
FINISH_BEFORE: the route and the opponent's course run on past the line, so both buses cross it
at speed and brake to a stand beyond it (each bus's `HandleTraffic` pulls its hand brake at the
line).

The track (`WaypointsContainer` "RaceTrack" in the race's route group) follows the ring's middle
line, a waypoint every TRACK_STEP metres from TRACK_FIRST past the grid, so that neither bus is
inside the pass radius of the first one at the start, to TRACK_PAST beyond the finish, so that
nobody starts a second lap before the line. Both lanes lie the same distance from the middle,
so the places compare like with like.

The markers (a lit diamond above each bus's roof, in the colour of its place) are off until the
bus drives through a `BannerShow` volume: the first stands just past the grid, the others every
REVEAL_EVERY metres, for a bus that somehow missed one. The HUD's place text ("PositionDisplay")
carries `RacePlaceLabel`, which writes the player's place there.

The finish line is the object "Finish": a volume across the whole carriageway with the
`PositionCounter`, a chequered band painted across the road and a gantry over it. Its banners
"YouWon" and "YouLose" wait off the right of the screen on the canvas itself (the driving screen
and UIGrp are hidden when they come in).
"""

import geometry as g
import looks as lk
import ui
import world as wd
from scene import Node

RACE_GROUPS = range(25, 30)   # Multiplayer 1..5
FINISH_BEFORE = 150.0         # metres from the finish to the end of the route, to brake in
TRACK_FIRST = 100.0           # metres past the grid to the track's first waypoint
TRACK_STEP = 100.0
TRACK_PAST = 100.0            # the track's last waypoint beyond the finish
PASS_RADIUS = 40              # the racers' nextWaypoint_PassRadius
REVEAL_FIRST = 40.0           # the first BannerShow, past the grid
REVEAL_EVERY = 600.0
LINE_DEPTH = 3.0              # the finish volume, along the road
PLACE_LOOKS = [lk.rgb(1.0, 0.78, 0.10), lk.rgb(0.85, 0.12, 0.10), lk.rgb(0.55, 0.35, 0.20),
               lk.rgb(0.45, 0.45, 0.50)]  # 1st gold, 2nd red, then bronze and grey
MARKER_AT = (0, 4.8, -2.0)    # the diamond's middle: clear of the roof, over its rear half, so
                              # that from the chase camera it hides the bus and not the road ahead
BANNER_PARKED = (1600, 220)   # off the right of the screen


def _ring_middle(route_points):
    """The ring's middle line under a route in the right-hand lane."""
    return g.offset(route_points, -wd.LANE)


def _track(middle, finish_s):
    track = Node("RaceTrack")
    track.comp("WaypointsContainer")
    s, k = TRACK_FIRST, 0
    while s <= finish_s + TRACK_PAST + 1e-6:
        p, _ = g.along(middle, s)
        track.child(f"WP{k}", pos=(p[0], 0, p[1]))
        s += TRACK_STEP
        k += 1
    return track


def _across(name, middle, s, depth, height=5.0):
    """A volume across the whole carriageway at `s` along the middle line."""
    p, yaw = g.along(middle, s)
    n = Node(name, pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
    n.comp("BoxCollider", size=[wd.MOTORWAY + 4.0, height, depth], center=[0, height / 2, 0], isTrigger=True)
    return n


def _finish(middle, finish_s, hud):
    n = _across("Finish", middle, finish_s, LINE_DEPTH)
    n.comp("PositionCounter", YouWon=hud.YouWon, YouLose=hud.YouLose)
    # A chequered band across the road, and a gantry over it to see it coming from afar.
    squares = 12
    width = wd.MOTORWAY / squares
    for row in range(2):
        for k in range(squares):
            colour = lk.WHITE if (k + row) % 2 == 0 else lk.rgb(0.08, 0.08, 0.09)
            x = -wd.MOTORWAY / 2 + width * (k + 0.5)
            lk.part(n, f"Check{row}_{k}", lk.BOX, [width, 0.04, 1.0], colour,
                    pos=(x, wd.MARK_LIFT + 0.02, (row - 0.5) * 1.0))
    for side in (-1, 1):
        lk.part(n, "PostL" if side < 0 else "PostR", lk.BOX, [0.5, 7.0, 0.5], lk.METAL,
                pos=(side * (wd.MOTORWAY / 2 + 1.5), 3.5, 0))
    lk.part(n, "Gantry", lk.BOX, [wd.MOTORWAY + 3.5, 1.4, 0.4], lk.rgb(0.08, 0.08, 0.09), pos=(0, 7.0, 0))
    for k in range(8):
        colour = lk.WHITE if k % 2 == 0 else lk.rgb(0.08, 0.08, 0.09)
        lk.part(n, f"Flag{k}", lk.BOX, [(wd.MOTORWAY + 3.5) / 8, 1.0, 0.1], colour,
                pos=(-(wd.MOTORWAY + 3.5) / 2 + (wd.MOTORWAY + 3.5) / 8 * (k + 0.5), 7.0, -0.26), emissive=True)
    return n


def add_race_hud(hud):
    """The race's banners on the canvas, and the HUD's place text that follows the player's place."""
    hud.YouWon = ui.text(hud.canvas, "YouWon", "You Won!", pos=BANNER_PARKED, size=(900, 160), font=96,
                         color=ui.YELLOW)
    hud.YouLose = ui.text(hud.canvas, "YouLose", "You Lose!", pos=BANNER_PARKED, size=(900, 160), font=96,
                          color=ui.RED)
    hud.PositionDisplay.comp("RacePlaceLabel")


def add_race(grp, group, points, hud):
    """The track, the reveal volumes and the finish line of a route group that is a race."""
    if group not in RACE_GROUPS:
        return
    middle = _ring_middle(points)
    finish_s = g.polyline_length(middle) - FINISH_BEFORE
    grp.add(_track(middle, finish_s))
    s, k = REVEAL_FIRST, 0
    while s < finish_s - REVEAL_EVERY / 2:
        grp.add(_across(f"BannerShow{k}", middle, s, 4.0)).comp("BannerShow")
        s += REVEAL_EVERY
        k += 1
    grp.add(_finish(middle, finish_s, hud))


def add_racer(bus):
    """What a racing bus carries: its place on the track, the marker over its roof (off until a
    BannerShow), and its rule at the finish line."""
    marker = bus.child("PositionMarker", pos=MARKER_AT, rot=(0, 45, 45))
    marker.components.append({"type": "MeshRenderer", "enabled": False,
                              "fields": {"shape": lk.BOX, "size": [1.0, 1.0, 1.0], "color": PLACE_LOOKS[0],
                                         "emissive": True}})
    bus.comp("PositionManager", positions_Material=PLACE_LOOKS, positonDisplay_Object=marker,
             nextWaypoint_PassRadius=PASS_RADIUS)
    bus.comp("HandleTraffic")
    return bus
