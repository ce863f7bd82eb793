"""The two gameplay scenes: the Classic city (build index 2) and Kestrune, the scene of the
Highway and Multiplayer modes (build index 3). One GameManagerU in each, every field of its
record wired to an object of the scene."""

import cameras
import effects
import geometry as g
import hazards
import menu_select
import pickups
import race
import rival
import robber
import roadside
import scripted_traffic
import stops
import ui
import texts
import traffic
import vehicles
import world as wd
from scene import Node

GROUP_NAMES = ([f"Classic{k}" for k in range(1, 21)] + [f"Highway{k}" for k in range(1, 6)]
               + [f"Multiplayer{k}" for k in range(1, 6)])
BUS_NAMES = ["BUS", "6_bus_New_Compressed", "bus1", "5_opt", "bus1_A", "bus2_A_Compressed"]
SLIDER_MIN = 0.0001  # above 0: the mixers take 20 log10 of the value
GM_PATH = "GameManager"

# The start marker of each route group, as the session places the bus: Classic 1..20, then
# Highway 1..5 and Multiplayer 1..5.
START_MARKERS = [0, 1, 1, 2, 2, 4, 22, 6, 7, 22, 6, 5, 10, 0, 0, 21, 12, 13, 14, 14] + list(range(15, 25))
# Route groups whose bus takes the marker's position but another heading.
HEADINGS = {10: lambda w: -90.0, 11: lambda w: w.markers[20][1], 17: lambda w: 0.0}


def check_starts(w):
    """Every route begins where its level puts the bus, facing the way the bus faces."""
    for group, level in w.levels.items():
        point, yaw = w.markers[START_MARKERS[group]]
        if group in HEADINGS:
            yaw = HEADINGS[group](w)
        if abs(point[0] - level.start[0]) > 0.01 or abs(point[1] - level.start[1]) > 0.01:
            raise ValueError(f"{level.title} starts at {level.start}, its marker is at {point}")
        if abs((yaw - level.yaw + 180) % 360 - 180) > 0.5:
            raise ValueError(f"{level.title} sets off at {level.yaw} degrees, its bus faces {yaw}")


def gm(operation, argument=None):
    return ui.handler("GameManagerU." + operation, argument, GM_PATH)


class Hud:
    """Everything on the gameplay canvas the session and the bus trigger rules point at."""


def build_canvas(scene_kind):
    h = Hud()
    c = ui.canvas("Canvas")
    h.canvas = c

    # ---------------------------------------------------------------- the driving screen
    gp = ui.panel(c, "GamePlayPanel", active=True, color=None)
    h.GamePlayPanel = gp
    h.TimerText = ui.group(gp, "TimerText", pos=(0, -140), size=(260, 80), anchor=ui.TOP)
    ui.image(h.TimerText, "Backdrop", size=(260, 80), color=ui.GREY)
    h.crntTime = ui.text(h.TimerText, "crntTime", "00:00", size=(240, 70), font=44)
    cash = ui.group(gp, "Cash", pos=(-200, -140), size=(320, 60), anchor=ui.TOP_RIGHT)
    ui.image(cash, "CashIcon", pos=(-130, 0), size=(56, 56), color=ui.YELLOW, sprite="cash")
    h.TotalScore = ui.text(cash, "TotalScore", "0", pos=(30, 0), size=(240, 60), font=36, align="MiddleLeft")
    lvl = ui.group(gp, "Level", pos=(180, -60), size=(300, 70), anchor=ui.TOP_LEFT)
    ui.text(lvl, "Caption", "Level", pos=(-60, 0), size=(140, 60), font=32)
    h.LevelNmbr = ui.text(lvl, "LevelNmbr", "1", pos=(70, 0), size=(100, 60), font=40)
    fuel = ui.group(gp, "FuelGauge", pos=(180, -150), size=(300, 40), anchor=ui.TOP_LEFT)
    ui.image(fuel, "Frame", size=(300, 40), color=ui.BLACK)
    h.fuelImage = ui.image(fuel, "fuelImage", size=(290, 30), color=ui.GREEN, sprite="fuel",
                           fillMethod="Horizontal", fillAmount=1)
    h.watchVideoBtn = ui.button(gp, "watchVideoBtn", "Refuel (video)", pos=(180, -205), size=(300, 70),
                                anchor=ui.TOP_LEFT, on_click=[gm("WatchVideo2")], active=False)
    h.RefuelText = ui.text(gp, "RefuelText", "Fuel is low! Refuel at a fuel station.", pos=(0, 200),
                           color=ui.RED, active=False)
    h.WatchToRefuelReminder = ui.text(gp, "WatchToRefuelReminder", "Out of fuel? Watch a video to refuel.",
                                      pos=(0, 140), active=False)
    h.RobbersAlert = ui.text(gp, "RobbersAlert", "Robbers are coming! Keep driving!", pos=(0, 260),
                             color=ui.RED, font=40, active=False)
    h.checkpointBg = ui.image(gp, "checkpointBg", pos=(-200, -210), size=(320, 60), anchor=ui.TOP_RIGHT,
                              color=ui.GREY, active=False)
    ui.text(h.checkpointBg, "Caption", "Checkposts: 5", size=(300, 50), font=28)
    h.CoinsTaskCompleteMsg = ui.text(gp, "CoinsTaskCompleteMsg", "Coins collected! Go to the terminal.",
                                     pos=(0, 320), color=ui.YELLOW, active=False)
    h.CashTaskCompleteMsg = ui.text(gp, "CashTaskCompleteMsg", "Cash collected! Go to the terminal.",
                                    pos=(0, 320), color=ui.YELLOW, active=False)
    h.checkpostTaskMsg = ui.text(gp, "checkpostTaskMsg", "All checkposts passed! Go to the terminal.",
                                 pos=(0, 320), color=ui.YELLOW, active=False)
    h.BrakeFailedNotify = ui.text(gp, "BrakeFailedNotify", "Your brakes have failed!", pos=(0, 260),
                                  color=ui.RED, font=40, active=False)
    h.CountDownTimer = ui.group(gp, "CountDownTimer", size=(300, 300), active=False)
    h.CountDownObjects = [ui.text(h.CountDownTimer, name, label, size=(300, 300), font=160, active=False)
                          for name, label in (("Three", "3"), ("Two", "2"), ("One", "1"), ("Go", "GO!"))]
    h.PauseBtn = ui.button(gp, "PauseBtn", "II", pos=(-70, -60), size=(90, 90), anchor=ui.TOP_RIGHT,
                           on_click=[gm("OnClickPause")])
    h.RespawnBtn = ui.button(gp, "RespawnBtn", "Respawn", pos=(-435, -280), size=(150, 60), anchor=ui.TOP_RIGHT,
                             on_click=[gm("PlayerRespawn")])
    ui.button(gp, "ResetBtn", "Reset", pos=(-275, -280), size=(150, 60), anchor=ui.TOP_RIGHT,
              on_click=[gm("ResetBus")])
    h.CameraButtons = [
        ui.button(gp, "CameraBtn", "Camera", pos=(-115, -280), size=(150, 60), anchor=ui.TOP_RIGHT),
        ui.button(gp, "CameraBtnBus", "Camera", pos=(-115, -280), size=(150, 60), anchor=ui.TOP_RIGHT),
    ]
    cameras.hud(gp, h)
    h.InteriorImage = gp.add(ui.stretch(Node("InteriorImage")))
    h.InteriorImage.comp("Image", color=[1, 1, 1, 0.6], sprite="interior", raycastTarget=False)
    # The parking indicator: a frame with the bar that fills while the bus stands in a bay. The
    # terminal of a collection level hides the bar alone when the task is still to do.
    h.ParkingSprite = ui.image(gp, "ParkingSprite", pos=(0, -265), size=(400, 40), anchor=ui.TOP, color=ui.GREY,
                               active=False)
    h.ParkingImage = ui.image(h.ParkingSprite, "Fill", size=(400, 40), color=ui.GREEN, sprite="parking",
                              fillMethod="Horizontal", fillAmount=0)
    h.GearSprite = ui.image(gp, "GearSprite", pos=(-200, 400), size=(80, 80), anchor=ui.BOTTOM_RIGHT, sprite="gear_n",
                            touch=False)
    # The speed and the gear as the bus really moves, over the reverse button and the pedals.
    speedometer = ui.text(gp, "Speedometer", "0 km/h", pos=(-200, 480), size=(150, 44), anchor=ui.BOTTOM_RIGHT,
                          font=30)
    speedometer.comp("GearDisplay", gearImage=h.GearSprite, speedText=speedometer)
    h.RefuelCompleted = ui.text(gp, "RefuelCompleted", "Refuel completed!", pos=(0, 200), color=ui.GREEN,
                                active=False)
    h.enginePanel = ui.text(gp, "enginePanel", "Click the engine button, or press E, to start the bus.", pos=(0, -190),
                            size=(640, 100), font=30, active=False)
    h.UItoHide = ui.group(gp, "UItoHide", pos=(0, -212), size=(600, 50), anchor=ui.TOP)
    # The highway scene also holds the races, which have no stops to point at.
    hint = "Follow the arrow to the next stop." if scene_kind == "city" else "Follow the road and watch the minimap."
    ui.text(h.UItoHide, "Hint", hint, size=(600, 50), font=28)
    h.PositionDisplay = ui.text(gp, "PositionDisplay", "1st", pos=(-220, -140), size=(140, 70), anchor=ui.TOP,
                                font=40)
    if scene_kind != "kestrune":
        h.PositionDisplay.active = False

    # The task display of the bus trigger rules.
    main_bg = ui.image(gp, "MainBG", pos=(0, -365), size=(520, 90), anchor=ui.TOP, color=ui.GREY, active=False)
    h.MainBG = main_bg
    h.TimerBG = ui.image(main_bg, "TimerBG", pos=(-175, 0), size=(160, 80), color=ui.GREY, active=False)
    ui.text(h.TimerBG, "Caption", "Time left", size=(150, 70), font=26)
    h.CoinsBG = ui.image(main_bg, "CoinsBG", pos=(0, 0), size=(160, 80), color=ui.GREY, active=False)
    h.coinsCountText = ui.text(h.CoinsBG, "coinsCountText", "0", size=(150, 70), font=32)
    h.CashBg = ui.image(main_bg, "CashBg", pos=(0, 0), size=(160, 80), color=ui.GREY, active=False)
    h.CashCountText = ui.text(h.CashBg, "CashCountText", "0", size=(150, 70), font=32)
    h.CheckpointsCounterObj = ui.image(main_bg, "CheckpointsCounterObj", pos=(175, 0), size=(160, 80),
                                       color=ui.GREY, active=False)
    h.CheckpointsCounter = ui.text(h.CheckpointsCounterObj, "CheckpointsCounter", "0", size=(150, 70), font=32)
    h.HealthBar = ui.image(main_bg, "HealthBar", pos=(175, 0), size=(160, 40), color=ui.BLACK, active=False)
    h.HealthBarforBus = ui.image(h.HealthBar, "HealthBarforBus", size=(150, 30), color=ui.RED, sprite="health",
                                 fillMethod="Horizontal", fillAmount=1)
    h.HeathlBar2 = ui.image(main_bg, "HeathlBar2", pos=(175, -50), size=(160, 20), color=ui.RED, active=False)
    h.ShowCashDeductParent = ui.image(gp, "ShowCashDeductParent", pos=(0, 120), size=(900, 90), color=ui.DIM,
                                      active=False)
    h.showCashDeductText = ui.text(h.ShowCashDeductParent, "showCashDeductText", "", size=(880, 80), font=30)
    h.CoinBonusText = ui.text(gp, "CoinBonusText", "", pos=(0, 60), color=ui.YELLOW, font=48)
    h.DollarLogo = ui.image(gp, "DollarLogo", pos=(0, -120), size=(120, 120), color=ui.YELLOW, sprite="dollar",
                            active=False)
    h.SpeedLimitText = ui.text(gp, "SpeedLimitText", "Speed limit 55 km/h", pos=(0, -340), color=ui.YELLOW,
                               active=False)
    h.OverSpeedText = ui.text(gp, "OverSpeedText", "Over speed! 300 cash fined.", pos=(0, -340), color=ui.RED,
                              active=False)
    h.waitASecond = ui.text(gp, "waitASecond", "Please wait...", pos=(0, -400), active=False)
    # The end stand's bomb alert of Classic 20.
    h.alertbg = ui.image(gp, "alertbg", pos=(0, -360), size=(900, 80), anchor=ui.TOP, color=[0.8, 0.1, 0.1, 0.8],
                         active=False)
    ui.text(h.alertbg, "Caption", "A bomb is on board! Reach the terminal in time!", size=(880, 70), font=30)

    # ---------------------------------------------------------------- the driving controls
    grp = ui.stretch(c.add(Node("UIGrp")))
    h.UIGrp = grp
    pedals = ui.group(grp, "Pedals", pos=(-310, 190), size=(560, 320), anchor=ui.BOTTOM_RIGHT)
    h.BrakeBtn = ui.image(pedals, "BrakeBtn", pos=(-170, 0), size=(160, 240), color=ui.RED, sprite="brake")
    h.BrakeBtn.comp("PedalHandler", role=1)
    h.HandBrake = ui.image(pedals, "HandBrake", pos=(0, 0), size=(120, 200), color=ui.GREY, sprite="handbrake")
    h.HandBrake.comp("PedalHandler", role=2)
    h.GasBtn = ui.image(pedals, "GasBtn", pos=(160, 0), size=(160, 280), color=ui.GREEN, sprite="gas")
    h.GasBtn.comp("PedalHandler", role=0)
    steer = ui.group(grp, "Steering", pos=(330, 190), size=(620, 320), anchor=ui.BOTTOM_LEFT)
    left = ui.image(steer, "Left", pos=(-235, 0), size=(130, 160), color=ui.GREY, sprite="arrow_left")
    left.comp("PedalHandler", role=3)
    right = ui.image(steer, "Right", pos=(235, 0), size=(130, 160), color=ui.GREY, sprite="arrow_right")
    right.comp("PedalHandler", role=4)
    wheel = ui.image(steer, "SteeringWheel", size=(300, 300), color=ui.WHITE, sprite="steering_wheel")
    wheel.comp("SteeringWheelHandler", returnSpeed=2.5)

    selector = ui.group(grp, "ControlSelector", pos=(-280, -520), size=(520, 100), anchor=ui.TOP_RIGHT)
    selector.comp("Animator", controller={
        "entry": "Closed", "parameters": {"onOff": False},
        "states": [{"name": "Closed", "clip": "SelectorOut", "length": 0.3},
                   {"name": "Open", "clip": "SelectorIn", "length": 0.3}],
        "transitions": [{"from": "Closed", "when": "onOff", "is": True, "to": "Open"},
                        {"from": "Open", "when": "onOff", "is": False, "to": "Closed"}]})
    h.control = ui.button(selector, "control", "Controls", pos=(-85, 0), size=(150, 100), anchor=ui.LEFT,
                          on_click=[gm("ButtonsControl", "control")])
    holder = selector.add(Node("controlHolder"))
    holder.comp("RectTransform", anchoredPosition=[99.8, 0.9], sizeDelta=[420, 100], anchorMin=[0, 0.5],
                anchorMax=[0, 0.5], pivot=[0, 0.5])
    h.controlHolder = holder
    h.gameplayControlTargetImages = scheme_buttons(holder, with_selector=True)
    h.AutoDriveBtn = ui.button(grp, "AutoDriveBtn", "Auto", pos=(-140, -350), size=(200, 60), anchor=ui.TOP_RIGHT,
                               on_click=[gm("ButtonsControl", "manual")], active=False)
    h.ManualDriveBtn = ui.button(grp, "ManualDriveBtn", "Manual", pos=(-140, -350), size=(200, 60),
                                 anchor=ui.TOP_RIGHT, on_click=[gm("ButtonsControl", "auto")], active=False)
    # No target: the first visible vehicle, which is the player's (their buses come before the
    # opponents in the scene), whichever of the six was chosen.
    h.engineBtn = ui.button(grp, "engineBtn", "Engine", pos=(-470, 400), size=(130, 120), anchor=ui.BOTTOM_RIGHT,
                            on_click=[ui.handler("VehicleController.StartEngine"), gm("DisAbletutorial")],
                            active=False)
    h.gareButton = ui.button(grp, "gareButton", "R", pos=(-330, 400), size=(100, 100), anchor=ui.BOTTOM_RIGHT,
                             on_click=[gm("SetGearValuetoReverse")])

    # The first-play tutorial: a banner over the driving screen between the gauges and the buttons
    # down its sides, so the pedals, the wheel and the pause button still answer while it shows,
    # and under the session's screens, which cover it while they show. The banner itself is the
    # next button (the session greys it out from the map step on, when a tap on the map goes on);
    # Skip closes it at any step, and starting the engine closes it at the last.
    tp = c.add(Node("TutorialPanel", active=False))
    tp.comp("RectTransform", anchoredPosition=[70, -315], sizeDelta=[-660, 140], anchorMin=[0, 1], anchorMax=[1, 1],
            pivot=[0.5, 1])
    tp.comp("Image", color=[0, 0, 0, 0.6])
    tp.comp("Button", onClick=[gm("ContinueTutorial" if scene_kind == "city" else "ContinueTutorialHighway")])
    h.TutorialPanel = tp
    # A step shows up to two entries at once (1 and 8, 2 and 3, 4 and 5, 6 and 7): the first of
    # each pair takes the upper line, its companion the lower, so they never print over each other.
    lower = {3, 5, 7, 8, 9}
    h.TutorialObjects = []
    # Each entry spans the banner, two lines at most; Next and Skip share the row under them.
    for k, s in enumerate(texts.TUTORIAL):
        step = tp.add(Node(f"Step{k}", active=False))
        step.comp("RectTransform", anchoredPosition=[0, 0 if k in lower else 46], sizeDelta=[-40, 46],
                  anchorMin=[0, 0.5], anchorMax=[1, 0.5])
        step.comp("Text", text=s, fontSize=20, color=ui.WHITE, alignment="MiddleCenter")
        h.TutorialObjects.append(step)
    ui.text(tp, "NextLabel", "Next >", pos=(110, 24), size=(200, 40), anchor=ui.BOTTOM_LEFT, font=24,
            color=ui.YELLOW)
    ui.button(tp, "Skip", "Skip", pos=(-110, 25), size=(200, 44), anchor=ui.BOTTOM_RIGHT, on_click=[gm("DisAbletutorial")])
    # Just past the banner's left end, pointing at the map beside it.
    h.MapArrowPointer = ui.image(tp, "MapArrowPointer", pos=(-50, 0), size=(100, 100), anchor=ui.LEFT,
                                 color=ui.YELLOW, sprite="arrow_left", active=False, touch=False)

    # ---------------------------------------------------------------- the screens
    d = ui.panel(c, "levelDescriptionPanel")
    h.levelDescriptionPanel = d
    ui.text(d, "Title", "Mission", size=(1100, 100), pos=(0, 300), font=64)
    missions = ui.group(d, "MissionTexts", size=(1200, 300))
    h.MissionTexts = [ui.text(missions, GROUP_NAMES[k], s, size=(1200, 300), font=40, active=False)
                      for k, s in enumerate(texts.MISSIONS)]
    ui.button(d, "OK", "OK", pos=(0, -300), on_click=[gm("OnClickOK")])

    p = ui.panel(c, "PausePanel")
    h.PausePanel = p
    ui.text(p, "Title", "Paused", size=(1100, 100), pos=(0, 440), font=72)
    ui.button(p, "Resume", "Resume", pos=(0, 310), on_click=[gm("OnClickResume")])
    ui.button(p, "Restart", "Restart", pos=(0, 200), on_click=[gm("OnClickRestart")])
    ui.button(p, "Home", "Home", pos=(0, 90), on_click=[gm("OnClickHome")])
    h.AudioSlider = ui.slider(p, "AudioSlider", "Music", (0, -10), gm("Volume_Controller"), SLIDER_MIN)
    h.SoundsSlider = ui.slider(p, "SoundsSlider", "Sounds", (0, -80), gm("Sounds_Controller"), SLIDER_MIN)
    pc = ui.group(p, "Controls", pos=(0, -180), size=(700, 100))
    h.pauseControlTargetImages = scheme_buttons(pc, with_selector=False)

    lc = ui.panel(c, "levelCompletePanel")
    h.levelCompletePanel = lc
    ui.text(lc, "Title", "Level Complete!", size=(1100, 100), pos=(0, 440), font=72, color=ui.YELLOW)
    ui.text(lc, "RewardCaption", "Reward", pos=(-160, 330), size=(300, 60))
    h.AcievedScore = ui.text(lc, "AcievedScore", "0", pos=(160, 330), size=(300, 60), font=44)
    h.EarlyArrivalTimeObj = ui.group(lc, "EarlyArrivalTimeObj", pos=(0, 260), size=(700, 60), active=False)
    ui.text(h.EarlyArrivalTimeObj, "Caption", "Time left", pos=(-160, 0), size=(300, 60))
    h.ArrivalTimeText = ui.text(h.EarlyArrivalTimeObj, "ArrivalTimeText", "00:00", pos=(160, 0), size=(300, 60))
    h.TotalTimeObj = ui.text(lc, "TotalTimeObj", "Total time 05:00", pos=(0, 195), active=False)
    # The end stand's late-arrival fine of Classic 4, shown at the win: it reads beside the reward it cut.
    h.LateArrivalfineText = ui.text(lc, "LateArrivalfineText", "Late arrival! Your reward is cut.", pos=(0, 260),
                                    color=ui.RED, active=False)
    ui.button(lc, "Next", "Next", pos=(290, -120), on_click=[gm("OnClickNext")])
    ui.button(lc, "Restart", "Restart", pos=(0, -120), on_click=[gm("OnClickRestart")])
    ui.button(lc, "Home", "Home", pos=(-290, -120), on_click=[gm("OnClickHome")])
    free = ui.button(lc, "FreeCash", "Free cash (video)", pos=(0, 40), size=(420, 90),
                     on_click=[gm("WatchVideoToGiveCash")])
    h.loadingTextComplete = ui.text(free, "loadingTextComplete", "", pos=(0, -70), size=(400, 50), font=26)
    h.loadingTextComplete1 = ui.text(lc, "loadingTextComplete1", "1000 cash added!", pos=(0, 130),
                                     color=ui.GREEN, active=False)
    ui.button(lc, "Rate", "Rate us", pos=(0, -210), size=(200, 60), on_click=[gm("OnClickRateUs")])

    rw = ui.panel(c, "RewardPanel")
    h.RewardPanel = rw
    ui.text(rw, "Title", "Well driven!", size=(1100, 100), pos=(0, 100), font=80, color=ui.YELLOW)
    ui.text(rw, "Caption", "Counting your reward...", pos=(0, -40))

    lf = ui.panel(c, "levelFailedPanel")
    h.levelFailedPanel = lf
    ui.text(lf, "Title", "Level Failed", size=(1100, 100), pos=(0, 440), font=72, color=ui.RED)
    ui.button(lf, "Restart", "Restart", pos=(-160, 320), on_click=[gm("OnClickRestart")])
    ui.button(lf, "Home", "Home", pos=(160, 320), on_click=[gm("OnClickHome")])
    skip = ui.button(lf, "SkipLevel", "Skip level (video)", pos=(0, 210), size=(420, 90),
                     on_click=[gm("WatchVideoToUnlockLvl")])
    h.loadingVideotextToNext = ui.text(skip, "loadingVideotextToNext", "", pos=(0, -70), size=(400, 50), font=26)
    h.AudioSliderFailPanel = ui.slider(lf, "AudioSliderFailPanel", "Music", (0, 60), gm("Volume_Controller"),
                                       SLIDER_MIN)
    h.SoundsSliderFailPanel = ui.slider(lf, "SoundsSliderFailPanel", "Sounds", (0, -10), gm("Sounds_Controller"),
                                        SLIDER_MIN)
    fc = ui.group(lf, "Controls", pos=(0, -150), size=(700, 100))
    h.FailControlTargetImages = scheme_buttons(fc, with_selector=False)

    lo = ui.panel(c, "loadingPanel", color=ui.BLACK)
    h.loadingPanel = lo
    ui.text(lo, "Caption", "Loading...", pos=(0, 0), font=56)
    ui.image(lo, "Bar", pos=(0, -120), size=(800, 30), color=ui.GREEN, fillMethod="Horizontal", fillAmount=0)

    wv = ui.panel(c, "WatchVideoPanel")
    h.WatchVideoPanel = wv
    ui.text(wv, "Caption", "Your video is on its way...", pos=(0, 60), font=44)
    ui.button(wv, "Close", "Back", pos=(0, -160), on_click=[gm("showGameplay")])

    tw = ui.panel(c, "TapToWatch")
    h.TapToWatch = tw
    ui.text(tw, "Title", "Time is up!", size=(1100, 100), pos=(0, 340), font=72, color=ui.RED)
    ui.text(tw, "Caption", "Watch a video for one more minute", pos=(0, 250))
    h.TapToReviveImage = ui.image(tw, "TapToReviveImage", pos=(0, 40), size=(260, 260), color=ui.YELLOW,
                                  sprite="ring", fillMethod="Radial360", fillOrigin=2, fillAmount=1)
    watch = ui.button(tw, "Watch", "Watch video", pos=(0, -170), size=(360, 90), on_click=[gm("TapToWatchAndcontinue")])
    h.revivetext = ui.text(watch, "revivetext", "", pos=(0, -70), size=(360, 50), font=26)
    h.NoThanksButtonForRevive = ui.button(tw, "NoThanksButtonForRevive", "No thanks", pos=(0, -330),
                                          size=(260, 70), on_click=[gm("HideTapPanel"), gm("showLevelFailed")],
                                          active=False)

    rf = ui.panel(c, "RefillCashPanel")
    h.RefillCashPanel = rf
    ui.text(rf, "Title", "Refuel", size=(1100, 100), pos=(0, 300), font=64)
    ui.text(rf, "Caption", "Fill the tank for 200 cash, or watch a video.", pos=(0, 130), size=(1100, 60))
    ui.button(rf, "Pay", "Pay 200", pos=(-200, 40), on_click=[gm("RefillOnCash")])
    video = ui.button(rf, "Video", "Watch video", pos=(200, 40), on_click=[gm("WatchVideo1")])
    h.loading_text = ui.text(video, "loading_text", "", pos=(0, -70), size=(300, 50), font=26)
    ui.button(rf, "Close", "Close", pos=(0, -200), on_click=[gm("CloseRefuelPopUp")])
    h.NotEnoughCashText = ui.text(rf, "NotEnoughCashText", "", pos=(0, -100), color=ui.RED)
    h.RefillSuccessfulPnl = ui.panel(c, "RefillSuccessfulPnl")
    ui.text(h.RefillSuccessfulPnl, "Caption", "Refuel successful!", font=56, color=ui.GREEN)

    rt = ui.panel(c, "RateUSPanel")
    h.RateUSPanel = rt
    ui.text(rt, "Title", "Enjoying the ride?", size=(1100, 100), pos=(0, 300), font=56)
    stars = ui.group(rt, "Stars", pos=(0, 120), size=(700, 120))
    h.Starfill = []
    for k in range(1, 6):
        fill = Node(f"Starfill{k}", active=False)
        ui.place(fill, size=(110, 110))
        fill.comp("Image", color=ui.YELLOW, sprite="star_full")
        # One or two stars ask for feedback, three and up for a rating in the store.
        then = "Thansks" if k <= 2 else "RateUs"
        ui.button(stars, f"Star{k}", None, pos=(-280 + 140 * (k - 1), 0), size=(120, 120),
                  on_click=[gm(f"Star{k}"), gm(then)], sprite="star_empty", first_child=fill)
        h.Starfill.append(fill)
    h.ThanksBtn = ui.button(rt, "ThanksBtn", "Send feedback", pos=(0, -80), size=(380, 90),
                            on_click=[gm("ThanksFtn")], active=False)
    h.RateUsBtn = ui.button(rt, "RateUsBtn", "Rate us", pos=(0, -80), size=(380, 90), on_click=[gm("RateFtn")],
                            active=False)
    ui.button(rt, "Close", "Not now", pos=(0, -220), on_click=[gm("OnRateUsClosed")])

    wp = ui.panel(c, "warmingPanel")
    h.warmingPanel = wp
    ui.text(wp, "Caption", "Drive carefully and follow the traffic rules.", pos=(0, 80), size=(1100, 110), font=40)
    ui.button(wp, "OK", "OK", pos=(0, -120), on_click=[gm("OnClickOKk")])

    # The arrival checks' notice of Classic 4, over every panel: it says why when a second late
    # arrival ends the level, between the failed screen's title and its buttons.
    h.LateArrivalText = ui.image(c, "LateArrivalText", pos=(0, 300), size=(900, 80), color=[0, 0, 0, 0.6],
                                 active=False, touch=False)
    ui.text(h.LateArrivalText, "Caption", "The rival bus got there first!", size=(880, 70), color=ui.YELLOW, font=40)
    return h


def scheme_buttons(parent, with_selector):
    """The three control-scheme buttons (wheel, arrows, tilt); each button's first child is its
    tick mark."""
    nodes = []
    for k, (name, label, mode) in enumerate((("SteerBtn", "Wheel", "steer"), ("ArrowsBtn", "Arrows", "button"),
                                             ("TiltBtn", "Tilt", "tilt"))):
        tick = Node("Tick", active=False)
        ui.place(tick, pos=(40, 40), size=(40, 40))
        tick.comp("Image", color=ui.GREEN, sprite="tick")
        clicks = [gm("ChangeController", k)]
        if with_selector:
            clicks.append(gm("ButtonsControl", mode))
        nodes.append(ui.button(parent, name, label, pos=(-140 + 140 * k, 0), size=(120, 100), on_click=clicks,
                               first_child=tick))
    return nodes


def minimap(name, active, target=None):
    c = ui.canvas(name, sort=1, active=active)
    # Top left, under the level's gauges: the top-right column is the pause, respawn, reset and
    # camera buttons, which a map over them would take every touch from.
    m = ui.place(Node("Map"), pos=(200, -470), size=(340, 340), anchor=ui.TOP_LEFT)
    c.add(m)
    m.comp("Image", color=[0.1, 0.12, 0.1, 0.85], sprite="map_frame")
    m.comp("Minimap", zoom=220, fullScreenZoom=1400, rotateWithTarget=True, **({"target": target} if target else {}))
    # The tap also takes the first-play tutorial on from its map step.
    m.comp("Button", onClick=[ui.handler("Minimap.Toggle", target=f"{name}/Map"), gm("OnTutorialMapTap")])
    return c


def audio_source(name, clip, *, loop=False, volume=1.0, group="SoundsMixer/Sounds", active=True):
    n = Node(name, active=active)
    fields = {"volume": volume, "loop": loop, "playOnAwake": False, "outputGroup": group}
    if clip:
        fields["clip"] = clip
    n.comp("AudioSource", **fields)
    return n


def build(scene_kind):
    """scene_kind: "city" (Classic) or "kestrune" (Highway and Multiplayer)."""
    w = wd.city_world() if scene_kind == "city" else wd.kestrune_world()
    check_starts(w)
    roots = []

    ads = Node("AdsManager", prefab="ads")
    roots.append(ads)
    manager = Node(GM_PATH)
    roots.append(manager)

    start_point, start_yaw = w.markers[0 if scene_kind == "city" else 15]
    # The chase camera starts where it settles behind a bus on the first start marker, so the
    # first level opens on the bus. It swings round after a turn a little quicker than it rises and
    # falls with the road, and keeps its distance exactly (isStore's lagging place is the store's).
    follow_distance, follow_height = 16, 6
    ahead = g.heading(start_yaw)
    bus_at = (start_point[0], wd.MARKER_HEIGHT, start_point[1])
    cam_at = (bus_at[0] - ahead[0] * follow_distance, bus_at[1] + follow_height, bus_at[2] - ahead[1] * follow_distance)
    camera = Node("MainCamera", pos=cam_at, rot=g.aim(cam_at, bus_at))
    camera.comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=1000, isMain=True)
    camera.comp("SmoothFollow", isStore=False, distance=follow_distance, height=follow_height, rotationDamping=3.0,
                heightDamping=2.0)
    roots.append(camera)
    cam_pos = Node("CameraPos", pos=(0, 6, -16), rot=(15, 0, 0))
    roots.append(cam_pos)
    temp_transform = Node("tempTransform")
    roots.append(temp_transform)
    if scene_kind == "city":
        sc_point, sc_yaw = w.props["StartingCamera"]
        intro = Node("StartingCamera", pos=(sc_point[0], 40, sc_point[1]), rot=(25, sc_yaw, 0))
        intro.comp("Camera", fieldOfView=55, nearClipPlane=0.3, farClipPlane=1500, isMain=False)
        roots.append(intro)
    else:
        intro_canvas, *intro_parts = cameras.intro_canvas()

    # ---------------------------------------------------------------- the map
    roots += w.env
    gates_parent = w.districts["CityEnv1"] if scene_kind == "city" else w.districts["CityEnv"]
    gates = gates_parent.child("CityGates")
    enterance = [gates.add(wd.gate(f"Gate{k}", p)) for k, p in enumerate(w.gates)]
    tolls = []
    for k, (pt, yaw) in enumerate(w.toll_plazas):
        t = Node("TollPlaza" if k == 0 else "TollPlaza2", pos=(pt[0], 0, pt[1]), rot=(0, yaw, 0))
        # The barrier stands down until its state machine is switched on: then it lifts.
        t.comp("Animator", enabled=False, controller={
            "entry": "Lift", "states": [{"name": "Lift", "clip": "BarrierUp", "length": 1.5}]})
        roadside.toll_plaza_look(t, (wd.CITY_ROAD if scene_kind == "city" else wd.MOTORWAY) / 2)
        tolls.append(t)
    toll_parent = w.districts["CityEnv1"]
    tolls = [toll_parent.add(t) for t in tolls]
    if scene_kind == "city":
        roadside.add_harbour(w.districts["CityEnv1"])
    traffic.add_traffic(roots, w, scene_kind)
    tp_point, _ = w.props["triggercube"]
    triggercube = Node("triggercube", pos=(tp_point[0], 1, tp_point[1]))
    triggercube.comp("BoxCollider", size=[4, 2, 4], isTrigger=True)
    roots.append(triggercube)

    hud = build_canvas(scene_kind)
    if scene_kind == "kestrune":
        race.add_race_hud(hud)
    # How far the road reaches either side of a route's line: the city's routes keep to the
    # street's middle, the motorway's to the right-hand lane.
    road = (stops.Road(wd.CITY_ROAD / 2, wd.CITY_ROAD / 2) if scene_kind == "city"
            else stops.Road(wd.MOTORWAY / 2 + wd.LANE, wd.MOTORWAY / 2 - wd.LANE))
    levels = Node("levelsdata")
    for k, name in enumerate(GROUP_NAMES):
        # A route group this map has no level for stays empty; it keeps the indices in place.
        grp = levels.child(name, active=(k == 0))
        if k in w.levels:
            grp.add(wd.route_node(w.levels[k].points))
            if k < 25:
                stop_nodes, end = stops.add_chain(grp, k, w.levels[k].points, road, hud)
                rival.add_race(grp, k, w.levels[k].points, road, hud, stop_nodes, end)
                robber.add_chase(grp, k, w.levels[k].points, road)
                pickups.add_pickups(grp, k, w.levels[k].points, wd.CITY_ROAD / 2)
                pickups.add_roadside(grp, k, w.levels[k].points, max(road.left, road.right))
                roadside.add_road_content(grp, k, w.levels[k].points, road)
                scripted_traffic.add_traffic(grp, k)
                hazards.add_hazards(grp, k, w.levels[k].points, road)
            race.add_race(grp, k, w.levels[k].points, hud)
    roots.append(levels)

    positions = Node("playerPositions")
    for k in range(25):
        positions.add(wd.marker(f"Pos{k}", *w.markers[k]))
    roots.append(positions)

    ai_start = Node("AIStartPoint", pos=(w.ai_start[0][0], wd.MARKER_HEIGHT, w.ai_start[0][1]),
                    rot=(0, w.ai_start[1], 0))
    roots.append(ai_start)
    ai_paths_root = Node("LevelAIBusPAthsData")
    ai_paths = [ai_paths_root.add(wd.waypoints_node(f"AIPath{k}", pts, active=False))
                for k, pts in enumerate(w.ai_paths)]
    roots.append(ai_paths_root)

    # ---------------------------------------------------------------- the buses
    buses_root = Node("BusesToEnable")
    buses = []
    for name in BUS_NAMES:
        b = Node(name, prefab=vehicles.PLAYER_BUS[scene_kind], tag="Player", active=False,
                 pos=(start_point[0], wd.MARKER_HEIGHT, start_point[1]), rot=(0, start_yaw, 0))
        b.comp("PassengerTrigger",
               warmingPanel=hud.warmingPanel, MainBG=hud.MainBG, TimerBG=hud.TimerBG, CoinsBG=hud.CoinsBG,
               CashBg=hud.CashBg, CheckpointsCounterObj=hud.CheckpointsCounterObj,
               TollPlaza=tolls[0], TollPlaza2=tolls[1],
               SpeedLimitText=hud.SpeedLimitText, OverSpeedText=hud.OverSpeedText,
               RefuelCompleted=hud.RefuelCompleted, GameCanvas=hud.canvas, waitASecond=hud.waitASecond,
               ShowCashDeductParent=hud.ShowCashDeductParent, ParkingImage=hud.ParkingImage,
               showCashDeductText=hud.showCashDeductText, CoinBonusText=hud.CoinBonusText,
               CashCountText=hud.CashCountText, HealthBarforBus=hud.HealthBarforBus, HealthBar=hud.HealthBar,
               HeathlBar2=hud.HeathlBar2, DollarLogo=hud.DollarLogo, coinsCountText=hud.coinsCountText,
               CheckpointsCounter=hud.CheckpointsCounter)
        menu_select.paint(b)
        cameras.bus_views(b, camera, hud)
        if scene_kind != "city":
            cameras.intro(b, camera, intro_parts)
        if scene_kind == "kestrune":
            race.add_racer(b)
        buses.append(buses_root.add(b))
    roots.append(buses_root)

    ai_buses = []
    for k in range(2):
        pt, yaw = w.props[f"AI_BUS_{k}"]
        b = Node(f"AI_BUS_{k}", prefab="aibus", tag="AI", active=False, pos=(pt[0], wd.MARKER_HEIGHT, pt[1]),
                 rot=(0, yaw, 0))
        # Enabled by the session when the race is set up; it keeps to its lane of the course.
        b.comp("ComputerDriver", enabled=False, waypoints=ai_paths[w.ai_driver_path], loop=w.ai_loop, reachRadius=10,
               bendSlowdown=0.6, minimumCornerSpeed=30)
        if scene_kind == "kestrune":
            race.add_racer(b)
        ai_buses.append(b)
        roots.append(b)
    robber_car = robber.robber_car(w.levels[robber.CHASE_GROUPS[0]].points) if scene_kind == "city" else None
    if robber_car is not None:
        roots.append(robber_car)

    # ---------------------------------------------------------------- sound
    music = audio_source("GameplayMusic", "OldGameplaySound" if scene_kind == "city" else "NewGameplaySound",
                         loop=True, group="MusicMixer/Music")
    roots.append(music)
    sounds = Node("Sounds")
    horns = sounds.add(audio_source("TrafficHornSoundsObj", "TrafficHorn1", volume=0.7))
    explosion = sounds.add(audio_source("ExplosionSound", "Explosion"))
    fireworks_sound = sounds.add(audio_source("FireworksSounds", "Fireworks"))
    roots.append(sounds)
    roots += effects.sound_pieces(scene_kind, camera, music, fireworks_sound)
    fireworks = effects.fireworks(camera)
    effects.confetti(hud, camera, sounds.add(effects.celebration_source()))

    roots.append(hud.canvas)
    if scene_kind != "city":
        # After the HUD's canvas: scripts reach that one as the scene's Canvas.
        roots.append(intro_canvas)
    map_follower = cameras.map_follower(scene_kind)
    roots.append(map_follower)
    city_map = minimap("MinimaPCanvasCity", active=False, target=map_follower)
    kestrune_map = minimap("MiniMapCanvasKestrune", active=False, target=map_follower)
    roots += [city_map, kestrune_map]

    manager.comp("GameManagerU",
                 TrafficHornSoundsObj=horns, UIGrp=hud.UIGrp,
                 StorePageLink=texts.STORE_PAGE, SupportEmail=texts.SUPPORT_MAIL,
                 NewGameplaySound="NewGameplaySound", OldGameplaySound="OldGameplaySound",
                 RacingModeMusic="RacingModeMusic",
                 TutorialPanel=hud.TutorialPanel, engineBtn=hud.engineBtn,
                 AI_BUS_0=ai_buses[0], AI_BUS_1=ai_buses[1], FirewoksObj=fireworks,
                 LevelAIBusPAthsData=ai_paths, AI_BusesToEnable=ai_buses,
                 TutorialObjects=hud.TutorialObjects, CountDownObjects=hud.CountDownObjects,
                 Music=music, FireworksSounds=fireworks_sound, TrafficHornSounds=horns,
                 TrafficHorns=["TrafficHorn1", "TrafficHorn2", "TrafficHorn3"],
                 GameplayMusic=music, UItoHide=hud.UItoHide, levelsdata=levels,
                 RobbersAlert=hud.RobbersAlert, checkpointBg=hud.checkpointBg,
                 CityEnv=w.districts["CityEnv"], CityEnv1=w.districts["CityEnv1"], City2=w.districts["City2"],
                 AcievedScore=hud.AcievedScore, TotalScore=hud.TotalScore,
                 NoThanksButtonForRevive=hud.NoThanksButtonForRevive, playerPositions=positions,
                 ExplosionSound=explosion, AIBus=ai_buses[0], CameraPos=cam_pos, cityEnterance=enterance,
                 engineOnOff=["engine_on", "engine_off"],
                 GamePlayPanel=hud.GamePlayPanel, PausePanel=hud.PausePanel, WatchVideoPanel=hud.WatchVideoPanel,
                 levelDescriptionPanel=hud.levelDescriptionPanel, levelCompletePanel=hud.levelCompletePanel,
                 RewardPanel=hud.RewardPanel, levelFailedPanel=hud.levelFailedPanel, loadingPanel=hud.loadingPanel,
                 InteriorImage=hud.InteriorImage, triggercube=triggercube, enginePanel=hud.enginePanel,
                 watchVideoBtn=hud.watchVideoBtn, RefuelText=hud.RefuelText,
                 WatchToRefuelReminder=hud.WatchToRefuelReminder, BusesToEnable=buses, TimerText=hud.TimerText,
                 EarlyArrivalTimeObj=hud.EarlyArrivalTimeObj, TotalTimeObj=hud.TotalTimeObj, TapToWatch=hud.TapToWatch,
                 TotalTime=300, crntTime=hud.crntTime, ArrivalTimeText=hud.ArrivalTimeText,
                 NotEnoughCashText=hud.NotEnoughCashText, RefillCashPanel=hud.RefillCashPanel,
                 RefillSuccessfulPnl=hud.RefillSuccessfulPnl, MapArrowPointer=hud.MapArrowPointer,
                 control=hud.control, engineButton=hud.engineBtn, gareButton=hud.gareButton,
                 fuelImage=hud.fuelImage, loading_text=hud.loading_text,
                 loadingVideotextToNext=hud.loadingVideotextToNext, revivetext=hud.revivetext,
                 loadingTextComplete=hud.loadingTextComplete, loadingTextComplete1=hud.loadingTextComplete1,
                 CameraButtons=hud.CameraButtons,
                 Starfill1=hud.Starfill[0], Starfill2=hud.Starfill[1], Starfill3=hud.Starfill[2],
                 Starfill4=hud.Starfill[3], Starfill5=hud.Starfill[4],
                 ThanksBtn=hud.ThanksBtn, RateUsBtn=hud.RateUsBtn, RateUSPanel=hud.RateUSPanel,
                 LevelNmbr=hud.LevelNmbr, MissionTexts=hud.MissionTexts,
                 CoinsTaskCompleteMsg=hud.CoinsTaskCompleteMsg, CashTaskCompleteMsg=hud.CashTaskCompleteMsg,
                 checkpostTaskMsg=hud.checkpostTaskMsg, BrakeBtn=hud.BrakeBtn, HandBrake=hud.HandBrake,
                 GasBtn=hud.GasBtn, AutoDriveBtn=hud.AutoDriveBtn, ManualDriveBtn=hud.ManualDriveBtn,
                 CountDownTimer=hud.CountDownTimer, BrakeFailedNotify=hud.BrakeFailedNotify,
                 MinimaPCanvasCity=city_map, MiniMapCanvasKestrune=kestrune_map,
                 **({} if robber_car is None else {"RobbersCar": robber_car}),
                 TapToReviveImage=hud.TapToReviveImage, tempTransform=temp_transform, MainCamera=camera,
                 RespawnBtn=hud.RespawnBtn, PauseBtn=hud.PauseBtn, controlHolder=hud.controlHolder,
                 gameplayControlTargetImages=hud.gameplayControlTargetImages,
                 pauseControlTargetImages=hud.pauseControlTargetImages,
                 FailControlTargetImages=hud.FailControlTargetImages,
                 mixer="MusicMixer", SoundsMixer="SoundsMixer",
                 GearSprites=["gear_r", "gear_n", "gear_d"], GearSprite=hud.GearSprite,
                 ParkingSprite=hud.ParkingSprite, RefuelCompleted=hud.RefuelCompleted,
                 AudioSlider=hud.AudioSlider, SoundsSlider=hud.SoundsSlider,
                 AudioSliderFailPanel=hud.AudioSliderFailPanel, SoundsSliderFailPanel=hud.SoundsSliderFailPanel)
    return roots
