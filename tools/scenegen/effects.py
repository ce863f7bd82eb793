"""The gameplay scenes' sound pieces and effects: the music switch, the sound controller with its
one-shots, and the clips they name."""

from scene import Node

# Clips the sound pieces name, with their lengths in seconds (the synthesizer picks each one's
# recipe from its name).
CLIPS = [
    ("ChangedGameplaySound", 90.0),  # the other music of Classic 3, 13, 19 and 20
    ("CountDown", 3.8),              # three beeps and the go
    ("CoinPickUp", 0.5),
    ("Celebration", 3.5),            # the level-complete cheer
    ("Typing", 1.5),
    ("Counter", 1.5),                # a score counting up
    ("CheckpointCollected", 0.9),
    ("OpponentEliminated", 1.6),
]

# Classic levels whose music the handler switches.
CHANGED_MUSIC_LEVELS = (3, 13, 19, 20)


def _source(name, clip, volume=1.0):
    # Screen sounds: no place in the world, so heard the same wherever the camera is.
    n = Node(name)
    n.comp("AudioSource", clip=clip, volume=volume, loop=False, playOnAwake=False, outputGroup="SoundsMixer/Sounds")
    return n


def sound_pieces(scene_kind, camera, music, fireworks_sound):
    """Puts the music switch on the Classic scene's music object and returns the sound controller's
    object, for the scene's roots."""
    if scene_kind == "city":
        # The four levels are Classic levels; the motorway scene keeps the music its session sets.
        music.comp("MusicHandler", GameplayMusicChanged="ChangedGameplaySound")
    sc = Node("SoundController")
    count_down = sc.add(_source("CountDownSound", "CountDown", 0.8))
    pick_up = sc.add(_source("PickUpSound", "CoinPickUp", 0.8))
    eliminated = sc.add(_source("OpponentEliminatedSound", "OpponentEliminated"))
    checkpoint = sc.add(_source("CheckpointCollectedSound", "CheckpointCollected"))
    typing = sc.add(_source("TypingSound", "Typing", 0.6))
    counter = sc.add(_source("CounterSound", "Counter", 0.6))
    first = sc.add(_source("SwitchSource0", None))
    second = sc.add(_source("SwitchSource1", None))
    sc.comp("SoundController",
            countDownAudioSource=count_down, pickUpSound=pick_up, OpponentEliminated=eliminated,
            CheckpointCollected=checkpoint, typingSound=typing, CounterSound=counter, countDown=count_down,
            fireworksSounds=fireworks_sound, main_=camera,
            typingSound1="Typing", CounterSound1="Counter", ExplosionSound="Explosion",
            audioSources=[first, second])
    return [sc]


# ---------------------------------------------------------------- particle effects

def _particles(node, effect, **fields):
    node.comp("ParticleSystem", effect=effect, **fields)
    return node


def explosion(node):
    """The bus's explosion: a fireball and smoke where it stands, once each time it is shown."""
    return _particles(node, "Explosion", seed=11)


def fireworks(camera):
    """The race finish's fireworks: a hidden object riding with the main camera, so the shells
    burst ahead of and above whatever the finish view looks at."""
    fw = camera.child("FirewoksObj", active=False, pos=(0, 16, 55))
    fw.comp("ParticleEffect", duration=4, looping=True, playOnEnable=True, emissionRate=120)
    return _particles(fw, "Fireworks", seed=5, scale=1.5, unscaledTime=True)


def confetti(hud, camera, celebration):
    """The level-complete screen's confetti: it falls in front of the camera a moment after the
    screen shows, with the cheer, and the driving controls go."""
    # Far enough ahead that no scrap falls past the lens: they are flecks on the screen, not tiles.
    paper = camera.child("Confetti", active=False, pos=(0, 5, 15))
    _particles(paper, "Confetti", seed=3, unscaledTime=True)
    panel = hud.levelCompletePanel
    panel.tag = "sig"  # the screen the cheer plays on
    panel.comp("EnableConfet", ConfetObj=[paper], ControlsCanvasObj=hud.UIGrp, CelebraionSound=celebration)
    return paper


def celebration_source():
    return _source("CelebrationSound", "Celebration")


def mine_blast(node):
    """A mine going off: a white flash at its foot and earth thrown up in a column. For the
    mine's hidden blast object, in place of primitives standing for the fire."""
    return _particles(node, "MineBlast", seed=13)
