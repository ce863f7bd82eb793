#!/usr/bin/env python3
"""Writes a script for the game's script runner that plays levels through on the autopilot:
for each level, the session sets it up, the autopilot follows its route, and the bus must
reach the route's last waypoint in time.

    python3 tools/scenegen/drive_levels.py > /tmp/drive.vts            # every level
    python3 tools/scenegen/drive_levels.py classic:1 highway:3 > x.vts  # some of them
    vantrell script --scenes assets/scenes /tmp/drive.vts
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing to leave behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import geometry as g  # noqa: E402
import world  # noqa: E402

MODES = {"classic": (1, "Gameplay", "LevelSelection1.currentLevel", 0, 20),
         "highway": (2, "HighwayGameplay", "LevelSelection1.currentLevelHighwayMode", 20, 5),
         "multiplayer": (3, "HighwayGameplay", "LevelSelection1.currentLevelMultiMode", 25, 5)}


def level_script(mode_name, level, route, bus=0, ai_paths=4):
    mode, scene, static, first_group, _ = MODES[mode_name]
    group = first_group + level - 1
    seconds = int(g.polyline_length(route.points) / 5) + 30  # at no less than 18 km/h on average
    lines = [
        f"# {route.title}: {int(g.polyline_length(route.points))} m",
        "prefs reset",
        "pref set ShowTutorial int 1",
        f"pref set SelectedPlayer int {bus}",
        f"static set MenuManager.CurrentModeSelected {mode}",
        f"static set {static} {level}",
        "static set MenuManager.currentTime 900",
        f"load {scene}",
    ]
    if mode != 3:
        lines.append("call GameManagerU.OnClickOK")
    else:
        lines.append("call GameManagerU.StartCountDown")
    lines += [
        "frames 5",
        "autopilot on",
        f"wait-until position tag:Player near levelsdata/@{group}/Route/End 10 within {seconds}",
        "wait-until speed tag:Player < 1 within 20",
        "autopilot off",
        "expect active GameManagerU.levelFailedPanel false",
    ]
    if mode == 3:
        # The opponent drives the longest course, of which every race's course is the start.
        # The opponent drives the course the session switches on for the level: 0, 1, 2, then 3 twice.
        course = min(level - 1, ai_paths - 1)
        lines.append(f"wait-until position tag:AI near LevelAIBusPAthsData/@{course}/End 100 within 150")
    return lines


def main(args):
    city = world.city_world()
    kestrune = world.kestrune_world()
    wanted = []
    for mode_name, (_, _, _, first, count) in MODES.items():
        levels = (city if mode_name == "classic" else kestrune).levels
        for level in range(1, count + 1):
            wanted.append((mode_name, level, levels[first + level - 1]))
    if args:
        keep = {(a.split(":")[0], int(a.split(":")[1])) for a in args}
        wanted = [w for w in wanted if (w[0], w[1]) in keep]
    out = []
    for mode_name, level, route in wanted:
        out += level_script(mode_name, level, route, ai_paths=len(kestrune.ai_paths))
        out.append("")
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
