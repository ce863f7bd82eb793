"""User-interface building blocks: rectangles, texts, images, buttons and sliders on a canvas.

Sizes and positions are in the canvas's reference units (1920 x 1080); anchors are fractions of
the parent. Handlers are written {"handler": "Type.Operation", ...} as the loader reads them.
"""

from scene import Node

WHITE = [1, 1, 1, 1]
BLACK = [0, 0, 0, 1]
DIM = [0, 0, 0, 0.75]
GREEN = [0.1, 0.8, 0.2, 1]
RED = [0.9, 0.15, 0.1, 1]
YELLOW = [1, 0.85, 0.1, 1]
GREY = [0.25, 0.25, 0.3, 0.9]

CENTER = (0.5, 0.5)
TOP_LEFT = (0, 1)
TOP = (0.5, 1)
TOP_RIGHT = (1, 1)
BOTTOM_LEFT = (0, 0)
BOTTOM = (0.5, 0)
BOTTOM_RIGHT = (1, 0)
LEFT = (0, 0.5)
RIGHT = (1, 0.5)


def handler(name, argument=None, target=None):
    h = {"handler": name}
    if argument is not None:
        h["argument"] = argument
    if target is not None:
        h["target"] = target
    return h


def place(node, pos=(0, 0), size=(200, 80), anchor=CENTER):
    node.comp("RectTransform", anchoredPosition=list(pos), sizeDelta=list(size), anchorMin=list(anchor),
              anchorMax=list(anchor))
    return node


def stretch(node):
    node.comp("RectTransform", anchoredPosition=[0, 0], sizeDelta=[0, 0], anchorMin=[0, 0], anchorMax=[1, 1])
    return node


def canvas(name, sort=0, active=True):
    n = Node(name, active=active)
    n.comp("Canvas", sortOrder=sort, scaleMode="ScaleWithScreenSize", referenceResolution=[1920, 1080],
           matchWidthOrHeight=0.5)
    return n


def group(parent, name, active=True, pos=(0, 0), size=(400, 300), anchor=CENTER):
    return parent.add(place(Node(name, active=active), pos, size, anchor))


def panel(parent, name, active=False, color=DIM):
    """A screen that covers the canvas; with a colour, a backdrop that catches touches (the
    driving screen has none, so touches reach the pedals)."""
    n = parent.add(stretch(Node(name, active=active)))
    if color is not None:
        n.comp("Image", color=color)
    return n


def text(parent, name, s, pos=(0, 0), size=(600, 60), anchor=CENTER, font=32, color=WHITE, active=True,
         align="MiddleCenter"):
    n = parent.add(place(Node(name, active=active), pos, size, anchor))
    n.comp("Text", text=s, fontSize=font, color=color, alignment=align)
    return n


def image(parent, name, pos=(0, 0), size=(100, 100), anchor=CENTER, color=WHITE, sprite="", active=True,
          touch=True, **fill):
    n = parent.add(place(Node(name, active=active), pos, size, anchor))
    fields = {"color": color}
    if not touch:
        fields["raycastTarget"] = False
    if sprite:
        fields["sprite"] = sprite
    fields.update(fill)
    n.comp("Image", **fields)
    return n


def button(parent, name, label=None, pos=(0, 0), size=(260, 90), anchor=CENTER, on_click=(), active=True,
           color=GREY, interactable=None, sprite="", first_child=None):
    """A button with its picture and, when given, a label. `first_child` is put in front of the
    label (the tick mark of a control-scheme button is its first child)."""
    n = parent.add(place(Node(name, active=active), pos, size, anchor))
    img = {"color": color}
    if sprite:
        img["sprite"] = sprite
    n.comp("Image", **img)
    fields = {}
    if interactable is not None:
        fields["interactable"] = interactable
    if on_click:
        fields["onClick"] = list(on_click)
    n.comp("Button", **fields)
    if first_child is not None:
        n.add(first_child)
    if label:
        text(n, "Label", label, size=(size[0] - 10, size[1] - 10), font=30)
    return n


def slider(parent, name, label, pos, on_change, minimum, anchor=CENTER):
    n = parent.add(place(Node(name), pos, (520, 50), anchor))
    n.comp("Slider", minValue=minimum, maxValue=1, value=1, onValueChanged=[on_change])
    # The bar and its knob are drawn from the slider's value; only the label is an element.
    text(n, "Label", label, pos=(-380, 0), size=(220, 50), font=28, align="MiddleRight")
    return n
