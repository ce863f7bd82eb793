#!/usr/bin/env python3
"""Writes a script for the game's script runner that plays levels through on the autopilot:
for each level, the session sets it up, the autopilot follows its route, and the bus must
reach the route's last waypoint in time.

    python3 tools/scenegen/drive_levels.py > /tmp/drive.vts            # every level
    python3 tools/scenegen/drive_levels.py classic:1 highway:3 > x.vts  # some of them
    python3 tools/scenegen/drive_levels.py --won > /tmp/won.vts         # and each one won
    python3 tools/scenegen/drive_levels.py --board > /tmp/board.vts     # everyone aboard at stop 1
    vantrell script --scenes assets/scenes /tmp/drive.vts

With --won, each Classic and Highway level must also be won: every stop of the route was
arrived at, the level's task collected on the way, and the level-complete screen shows.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing to leave behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import geometry as g  # noqa: E402
import pickups  # noqa: E402
import roadside  # noqa: E402
import stops  # noqa: E402
import world  # noqa: E402

# The bus's counters of the tasks the pickups make up, by kind.
TASK_COUNTERS = {"coin": "CoinsCount", "cash": "cashcount", "checkpoint": "CheckpostCount"}

MODES = {"classic": (1, "Gameplay", "LevelSelection1.currentLevel", 0, 20),
         "highway": (2, "HighwayGameplay", "LevelSelection1.currentLevelHighwayMode", 20, 5),
         "multiplayer": (3, "HighwayGameplay", "LevelSelection1.currentLevelMultiMode", 25, 5)}


def level_script(mode_name, level, route, bus=0):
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
    if mode == 3:
        # A race is over at its finish line, won or lost: the player's bus reaches the line, and
        # the opponent crosses it too (first or second), where both stand on their hand brakes.
        return lines + [
            "frames 5",
            "autopilot on",
            f"wait-until position tag:Player near levelsdata/@{group}/Finish 15 within {seconds}",
            "wait-until static PositionCounter.FinishCounter == 2 within 60",
            "autopilot off",
        ]
    lines += [
        "frames 5",
        "autopilot on",
        f"wait-until position tag:Player near levelsdata/@{group}/Route/End 10 within {seconds}",
        "wait-until speed tag:Player < 1 within 20",
        "autopilot off",
        "expect active GameManagerU.levelFailedPanel false",
    ]
    return lines


def won_lines(mode_name, level):
    """What a won Classic or Highway level leaves: all its stops arrived at, its pickups taken,
    and the screen the session shows for a won level of that number."""
    _, _, _, first_group, _ = MODES[mode_name]
    group = first_group + level - 1
    lines = [f"expect static pickupPoints.StandNmber == {stops.STOP_COUNTS[group]}"]
    kinds = dict([pickups.LAYOUT[group][:2]]) if group in pickups.LAYOUT else {}
    if group in pickups.CHECKPOSTS:
        kinds["checkpoint"] = len(pickups.CHECKPOSTS[group])
    for kind, count in kinds.items():
        if kind in TASK_COUNTERS:
            lines.append(f"expect static PassengerTrigger.{TASK_COUNTERS[kind]} == {count}")
    # Driven with care, the road works leave the health bar full and the red light is not run.
    if group in roadside.ROADWORKS:
        lines.append("expect fill PassengerTrigger.HealthBarforBus == 1")
    if group in roadside.RED_SIGNALS:
        lines.append("expect field tag:Player:PassengerTrigger.cashDeductCounter == true")
    # Every fifth Classic level closes on the rating panel instead.
    panel = "RateUSPanel" if mode_name == "classic" and level % 5 == 0 else "levelCompletePanel"
    lines.append(f"wait-until active GameManagerU.{panel} true within 40")
    return lines


def board_script(mode_name, level):
    """The first stop of a level: the bus comes in on the autopilot, and all its waiting
    passengers have got on before it is let go."""
    mode, scene, static, first_group, _ = MODES[mode_name]
    group = first_group + level - 1
    lines = [f"# {mode_name} {level}: the first stop", "prefs reset", "pref set ShowTutorial int 1",
             f"static set MenuManager.CurrentModeSelected {mode}", f"static set {static} {level}",
             "static set MenuManager.currentTime 900", f"load {scene}", "call GameManagerU.OnClickOK", "frames 5",
             "autopilot on", "wait-until kinematic tag:Player true within 120",
             # They set off 3 s after the arrival; the bus waits for them until 11 s.
             "wait 3.5"]
    for k in range(stops.WAITING):
        lines.append(f"wait-until exists levelsdata/@{group}/@1/StandPasengers/@{group}/@{k} false "
                     f"within {8 if k == 0 else 1}")
    lines.append("expect kinematic tag:Player true")
    return lines


def main(args):
    won = "--won" in args
    board = "--board" in args
    args = [a for a in args if a not in ("--won", "--board")]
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
    if won or board:
        wanted = [w for w in wanted if w[0] != "multiplayer"]
    if board:
        print("\n\n".join("\n".join(board_script(m, lv)) for m, lv, _ in wanted))
        return
    for mode_name, level, route in wanted:
        lines = level_script(mode_name, level, route)
        if won:
            # The held bus counts for nothing against the clock: 12 s at every stop.
            held = 13 * stops.STOP_COUNTS[MODES[mode_name][3] + level - 1]
            lines = [_more_time(l, held) if l.startswith("wait-until position") else l for l in lines]
            lines += won_lines(mode_name, level)
        out += lines
        out.append("")
    print("\n".join(out))


def _more_time(line, seconds):
    head, limit = line.rsplit(" within ", 1)
    return f"{head} within {int(limit) + seconds}"


if __name__ == "__main__":
    main(sys.argv[1:])
