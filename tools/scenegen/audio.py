"""The sound clips the scenes may name and the two mixers the volume sliders drive."""

import effects

CLIPS = [
    ("OldGameplaySound", 96.0),   # Classic music
    ("NewGameplaySound", 88.0),   # Highway music
    ("RacingModeMusic", 72.0),    # Multiplayer music
    ("EngineOnLoad", 2.0),
    ("EngineOffLoad", 2.0),
    ("EngineIdle", 2.0),
    ("TrafficHorn1", 0.8),
    ("TrafficHorn2", 1.1),
    ("TrafficHorn3", 0.6),
    ("Explosion", 2.5),
    ("Fireworks", 4.0),
    ("Screams", 3.0),             # the passengers of Classic 19 and 20
]


def clips():
    return {"clips": [{"name": n, "seconds": s} for n, s in CLIPS + effects.CLIPS]}


def mixers():
    # Volumes in decibels; the sliders write 20 log10 of their value, 0 dB at full.
    return {"mixers": [
        {"name": "MusicMixer", "parameters": {"MusicVol": 0},
         "groups": [{"name": "Music", "volume": "MusicVol"}]},
        {"name": "SoundsMixer", "parameters": {"SoundsVol": 0},
         "groups": [{"name": "Sounds", "volume": "SoundsVol"}]},
    ]}
