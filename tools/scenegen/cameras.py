"""The cameras of the gameplay scenes: the views of each player's bus and the camera button that
steps through them, the look-back view and its button, the minimap's followers, and the race's
opening fly-by with its countdown.

The views ride on the bus, so they frame it wherever a level starts; the chase view is the scene's
main camera, first in every bus's list. The intro rides on the bus too (its poses are the bus's
own), and only the Highway and Multiplayer scene has one: the Highway set-up switches it off, so
it opens the races alone.
"""

import geometry as g
import ui
import vehicles
from scene import Node

# The views after the chase view, in the camera button's order; the analytics name each by place.
# (name, eye, looking at), in the bus's own frame: x right, y up, z ahead.
_SIDE_VIEWS = [
    # Low at the road off the back corner, looking up along the flank and the road ahead.
    ("GroundCam", (4.2, 0.7, -15.0), (0.0, 1.8, 6.0)),
    # Out of the driver's window on each side, looking back along the bus like its mirrors.
    ("LeftCam", (-2.3, 2.7, 5.2), (-1.5, 1.6, -12.0)),
    ("RightCam", (2.3, 2.7, 5.2), (1.5, 1.6, -12.0)),
]
# The driver's view, from just before the windscreen (the body is solid, so the eye sits out of
# it): the eye is ahead of the pivot, so turning the pivot round takes it to the back of the bus
# looking out behind.
_DRIVER_EYE = (0.0, 2.6, 6.5)


def hud(gp, h):
    """The camera buttons step the views; the look-back button, beside them, waits for the
    driver's view."""
    gp.comp("SwithCamras")
    for b in h.CameraButtons:
        for c in b.components:
            if c["type"] == "Button":
                c.setdefault("fields", {})["onClick"] = [ui.handler("SwithCamras.switch_Camera")]
    h.LookBackBtn = ui.button(gp, "LookBackBtn", "Look back", pos=(-360, -420), size=(200, 70), anchor=ui.TOP_RIGHT,
                              on_click=[ui.handler("CustomCamOrbit.ToggleCamDirection")], active=False)


def bus_views(b, main_camera, h):
    """The bus's own views and its Camera_Manager listing them after the chase view."""
    views = b.child("Views")
    pivot = views.child("InteriorCam", active=False)
    eye = pivot.child("Eye", pos=_DRIVER_EYE, rot=(8.0, 0.0, 0.0))
    eye.comp("Camera", fieldOfView=70, nearClipPlane=0.1, farClipPlane=1000, isMain=True)
    pivot.comp("CustomCamOrbit", OurVehicleCam=eye, lookBackButton=h.LookBackBtn, target=b)
    listed = [main_camera, pivot]
    for name, at, look in _SIDE_VIEWS:
        v = views.child(name, active=False, pos=at, rot=g.aim(at, look))
        v.comp("Camera", fieldOfView=60, nearClipPlane=0.1, farClipPlane=1000, isMain=True)
        listed.append(v)
    b.comp("Camera_Manager", player_Cameras=listed)


def map_follower(scene_kind):
    """What the minimap is centred on: the city's map follows a level rider over the bus, the
    motorway's an overhead eye looking down. Both turn with the bus, keeping its heading up."""
    if scene_kind == "city":
        n = Node("MapFollower", pos=(0, 60, 0))
        n.comp("moveWithbus")
    else:
        n = Node("MiniMapCamera", pos=(0, 120, 0), rot=(90, 0, 0))
        n.comp("miniMap")
    return n


def intro_canvas():
    """The fade to black between the shots and the countdown pictures, over everything else."""
    c = ui.canvas("IntroCanvas", sort=4)
    fade = c.child("Fade")
    ui.stretch(fade)
    fade.comp("Image", color=[0, 0, 0, 0], raycastTarget=False)
    numbers = ui.group(c, "CountDowns", pos=(0, 160), size=(400, 300))
    pictures = [ui.text(numbers, name, label, size=(400, 300), font=200, color=colour, active=False)
                for name, label, colour in (("Three", "3", ui.WHITE), ("Two", "2", ui.WHITE),
                                            ("One", "1", ui.WHITE), ("Go", "GO!", ui.GREEN))]
    go = ui.group(c, "Go_Obj", pos=(0, 160), size=(1920, 200))
    ui.image(go, "Flash", size=(1920, 180), color=[0.1, 0.7, 0.2, 0.35], active=False, touch=False)
    return c, fade, pictures


# The three shots round a bus waiting on its line, in its own frame: each (end, jump after it).
# They open high ahead, sweep down past its nose, run along its right flank (its door's, away
# from a rival on its left) from behind, and end behind it where the chase camera takes over.
_INITIAL = (18.0, 32.0, 70.0)
_SHOTS = [
    ((22.0, 9.0, 16.0), (16.0, 2.5, -14.0)),
    ((9.0, 3.5, 14.0), (10.0, 14.0, -30.0)),
    ((0.0, 7.0, -18.0), (0.0, 6.0, -16.0)),
]
_LOOK_AT = (0.0, 1.8, 0.0)


def intro(b, main_camera, canvas):
    """The bus's opening fly-by: it flies the scene's main camera from pose to pose."""
    fade, pictures = canvas
    n = b.child("StartingCamera")
    initial = n.child("InitialPos", pos=_INITIAL, rot=g.aim(_INITIAL, _LOOK_AT))
    ends, jumps = [], []
    for k, (end, jump) in enumerate(_SHOTS):
        ends.append(n.child(f"Shot{k}", pos=end, rot=g.aim(end, _LOOK_AT)))
        jumps.append(n.child(f"Jump{k}", pos=jump, rot=g.aim(jump, _LOOK_AT)))
    # Greets the passengers at the door of the two coaches that have a crew.
    stewardess = n.child("Stewardess", active=False, pos=(vehicles.DOOR_X + 1.0, vehicles.RIDER_Y, vehicles.DOOR_Z + 0.6),
                         rot=(0, 90, 0))
    vehicles.passenger_look(stewardess, 3)
    n.comp("StartingCamAnimationHandler", animateTransforms=ends, jumpTransforms=jumps, target=main_camera,
           fadeHandlerImage=fade, InitialPos=initial, Stewardess=stewardess, CountDowns=pictures, goShownFor=1.5)
    return n
