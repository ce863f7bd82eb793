"""What things look like: coloured primitives (the MeshRenderer component) and the palette.

A look is one primitive on an object, in the object's own space; a composed model (a bus, a
building with its windows) is a tree of objects, each with its own primitive. Only looks live
here: nothing in this module adds a collider or changes where anything stands.
"""

BOX, CYLINDER, SPHERE, CAPSULE, PLANE = range(5)


def mesh(shape, size, color, center=None, emissive=False, minimap=False, windows=None):
    """The MeshRenderer component: `size` is the full extent before the object's scale.
    `windows`: a box's upright sides drawn as storeys of windows in this colour."""
    fields = {"shape": shape, "size": [float(v) for v in size], "color": list(color)}
    if center is not None and any(center):
        fields["center"] = [float(v) for v in center]
    if emissive:
        fields["emissive"] = True
    if minimap:
        fields["onMinimap"] = True
    if windows is not None:
        fields["windowColor"] = list(windows)
    return {"type": "MeshRenderer", "fields": fields}


def part(parent, name, shape, size, color, pos=(0, 0, 0), rot=None, emissive=False, minimap=False, active=True):
    """A child object that only shows a primitive."""
    n = parent.child(name, pos=tuple(pos), rot=rot, active=active)
    n.components.append(mesh(shape, size, color, emissive=emissive, minimap=minimap))
    return n


def rgb(r, g, b, a=1.0):
    return [round(r, 3), round(g, 3), round(b, 3), a]


# ---------------------------------------------------------------------- the palette
GRASS = rgb(0.40, 0.56, 0.30)
FIELD = rgb(0.46, 0.60, 0.32)
ASPHALT = rgb(0.20, 0.20, 0.22)
MOTORWAY = rgb(0.24, 0.24, 0.26)
LINE_WHITE = rgb(0.92, 0.92, 0.88)
LINE_YELLOW = rgb(0.95, 0.78, 0.18)
PAVEMENT = rgb(0.64, 0.63, 0.60)
LAWN = rgb(0.36, 0.54, 0.28)
TRUNK = rgb(0.42, 0.30, 0.20)
LEAVES = [rgb(0.22, 0.45, 0.20), rgb(0.28, 0.50, 0.22), rgb(0.18, 0.40, 0.22)]
FACADES = [rgb(0.82, 0.75, 0.62), rgb(0.72, 0.42, 0.32), rgb(0.66, 0.67, 0.69), rgb(0.88, 0.85, 0.78),
           rgb(0.55, 0.62, 0.70), rgb(0.78, 0.60, 0.45), rgb(0.60, 0.52, 0.48), rgb(0.86, 0.70, 0.55),
           rgb(0.70, 0.76, 0.66)]
GLASS = [rgb(0.62, 0.74, 0.84), rgb(0.70, 0.80, 0.86), rgb(0.55, 0.66, 0.76)]
ROOF = rgb(0.34, 0.33, 0.32)
METAL = rgb(0.55, 0.56, 0.58)
DARK_GLASS = rgb(0.12, 0.16, 0.22)
TYRE = rgb(0.08, 0.08, 0.09)
HUB = rgb(0.72, 0.72, 0.74)
BUMPER = rgb(0.15, 0.15, 0.16)
HEADLIGHT = rgb(1.0, 0.97, 0.85)
TAIL_LIGHT = rgb(0.95, 0.10, 0.08)
SIGN_AMBER = rgb(1.0, 0.65, 0.10)
BARRIER_RED = rgb(0.85, 0.12, 0.10)
WHITE = rgb(0.95, 0.95, 0.95)
SKIN = [rgb(0.93, 0.78, 0.65), rgb(0.76, 0.57, 0.42), rgb(0.55, 0.38, 0.26), rgb(0.98, 0.85, 0.74)]
CLOTHES = [rgb(0.80, 0.20, 0.20), rgb(0.20, 0.40, 0.80), rgb(0.25, 0.65, 0.30), rgb(0.90, 0.75, 0.20),
           rgb(0.55, 0.30, 0.65), rgb(0.95, 0.55, 0.15), rgb(0.30, 0.30, 0.35)]
