"""The object tree of a scene file, and how it is written out.

A Node is one scene object. Fields that refer to other objects are given the Node itself
(or a list of Nodes); they become paths only when the file is written, so a tree can be
rearranged freely while it is being built and every reference still lands where it should.
"""

import json


class Node:
    def __init__(self, name, *, tag=None, active=True, pos=None, rot=None, scale=None, prefab=None):
        if not name or "/" in name:
            raise ValueError(f"bad object name {name!r}")
        self.name = name
        self.tag = tag
        self.active = active
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.prefab = prefab
        self.parent = None
        self.children = []
        self.components = []

    # ------------------------------------------------------------------ building
    def add(self, child):
        if child.parent is not None:
            raise ValueError(f"{child.name} already has a parent")
        child.parent = self
        self.children.append(child)
        return child

    def child(self, name, **kw):
        return self.add(Node(name, **kw))

    def comp(self, type_name, enabled=None, **fields):
        c = {"type": type_name}
        if enabled is not None:
            c["enabled"] = enabled
        if fields:
            c["fields"] = fields
        self.components.append(c)
        return self

    # ------------------------------------------------------------------ paths
    def root(self):
        n = self
        while n.parent is not None:
            n = n.parent
        return n

    def path(self):
        names = []
        n = self
        while n is not None:
            names.append(n.name)
            n = n.parent
        return "/".join(reversed(names))


def _resolve_first(roots, path):
    """The object the engine finds at a path: the first match at each step."""
    parts = path.split("/")
    level = roots
    found = None
    for part in parts:
        found = next((n for n in level if n.name == part), None)
        if found is None:
            return None
        level = found.children
    return found


def _relative(owner, target):
    """A path from `owner` ("./X", "../X") when the target lies under it or under its parent."""
    prefix = owner.path() + "/"
    tp = target.path()
    if tp.startswith(prefix):
        return "./" + tp[len(prefix):]
    if owner.parent is not None:
        pprefix = owner.parent.path() + "/"
        if tp.startswith(pprefix):
            return "../" + tp[len(pprefix):]
    return None


class Writer:
    """Turns a tree into the JSON a scene or prefab file holds."""

    def __init__(self, roots, *, relative_only=False):
        self.roots = roots
        self.relative_only = relative_only  # prefabs: every reference from inside the prefab

    def ref(self, owner, value):
        if not isinstance(value, Node):
            raise TypeError(value)
        if self.relative_only:
            rel = _relative(owner, value)
            if rel is None:
                raise ValueError(f"{owner.path()}: {value.path()} is outside the prefab")
            return rel
        path = value.path()
        if value.root() not in self.roots:
            raise ValueError(f"{owner.path()}: {path} is not in this scene")
        if _resolve_first(self.roots, path) is not value:
            raise ValueError(f"{owner.path()}: {path} does not lead to the one object meant (a name repeats)")
        return path

    def value(self, owner, v):
        if isinstance(v, Node):
            return self.ref(owner, v)
        if isinstance(v, dict):
            return {k: self.value(owner, x) for k, x in v.items()}
        if isinstance(v, (list, tuple)):
            return [self.value(owner, x) for x in v]
        if isinstance(v, float):
            r = round(v, 4)
            return int(r) if r == int(r) and abs(r) < 1e9 else r
        return v

    def node(self, n):
        out = {"name": n.name}
        if n.prefab:
            out["prefab"] = n.prefab
        if n.tag:
            out["tag"] = n.tag
        if not n.active:
            out["active"] = False
        for key, v in (("position", n.pos), ("rotation", n.rot), ("scale", n.scale)):
            if v is not None:
                out[key] = self.value(n, list(v))
        if n.components:
            out["components"] = [self.value(n, c) for c in n.components]
        if n.children:
            out["children"] = [self.node(c) for c in n.children]
        return out


# ---------------------------------------------------------------------- text output
def _inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def dumps(v, indent=0, width=140):
    """JSON laid out for reading and for diffs: short things on one line, objects one per line."""
    pad = " " * indent
    flat = _inline(v)
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    inner = " " * (indent + 2)
    if isinstance(v, list):
        items = [inner + dumps(x, indent + 2, width) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    items = [inner + json.dumps(k) + ": " + dumps(x, indent + 2, width).lstrip() for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def scene_text(roots):
    w = Writer(roots)
    return dumps({"objects": [w.node(r) for r in roots]}) + "\n"


def prefab_text(root):
    w = Writer([root], relative_only=True)
    return dumps({"object": w.node(root)}) + "\n"
