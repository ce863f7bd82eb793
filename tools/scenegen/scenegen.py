#!/usr/bin/env python3
"""Writes the game's scenes, prefabs, clip list and mixers into the asset folder.

    python3 tools/scenegen/scenegen.py            # write assets/ of this checkout
    python3 tools/scenegen/scenegen.py --check    # exit 1 if the files on disk differ from the generator's
    python3 tools/scenegen/scenegen.py --out DIR  # write into another asset folder
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing to leave behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import audio  # noqa: E402
import frontend  # noqa: E402
import gameplay  # noqa: E402
import vehicles  # noqa: E402
from scene import dumps, prefab_text, scene_text  # noqa: E402

BUILD_LIST = [
    ("Splash", "splash.json"),
    ("Menu_", "menu.json"),
    ("Gameplay", "gameplay.json"),
    ("HighwayGameplay", "highway_gameplay.json"),
]


def outputs():
    """Every generated file: path under the asset folder -> its text."""
    files = {
        "scenes/buildlist.json": dumps({"scenes": [{"name": n, "file": f} for n, f in BUILD_LIST]}) + "\n",
        "scenes/splash.json": scene_text(frontend.splash()),
        "scenes/menu.json": scene_text(frontend.menu()),
        "scenes/gameplay.json": scene_text(gameplay.build("city")),
        "scenes/highway_gameplay.json": scene_text(gameplay.build("kestrune")),
        "scenes/prefabs/ads.json": prefab_text(frontend.ads_prefab()),
        "scenes/prefabs/bus.json": prefab_text(vehicles.bus("Bus", player=True, scene_kind="city")),
        "scenes/prefabs/motorwaybus.json": prefab_text(vehicles.bus("Bus", player=True, scene_kind="kestrune")),
        "scenes/prefabs/aibus.json": prefab_text(vehicles.bus("AIBus", player=False)),
        "audio/clips.json": dumps(audio.clips()) + "\n",
        "audio/mixers.json": dumps(audio.mixers()) + "\n",
    }
    return files


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets"))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=default_out, help="the asset folder (default: %(default)s)")
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    args = ap.parse_args()

    stale = []
    for rel, text in outputs().items():
        path = os.path.join(args.out, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(rel)
            except FileNotFoundError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"wrote {path}")
    if args.check:
        for rel in stale:
            print(f"out of date: {os.path.join(args.out, rel)}")
        if stale:
            print("run tools/scenegen/scenegen.py to write them again")
            return 1
        print("generated files are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
