"""The menu scene's level lists, bus store and match screen.

`add(canvas)` puts the screens under the menu's canvas and returns the store's 3D scene (a root
of its own: the turntable of the six buses and the camera that looks at them) together with the
nodes the main menu holds in its fields, by the names it holds them under:
LevelSelectionPanel, LevelSelectionPremiumPanel (Classic), LevelSelectionSuperPremium (Highway),
LevelSelectionMultiplayer, StorePanel, StorePromoPanel, StoreElements and PlayerMAtchScreen.

Everything is laid out on anchors for every window from 800 x 600 to 3840 x 2160: the canvas
scales with the screen (reference 1920 x 1080, halfway between width and height), so the
smallest window gives about 1660 x 1250 canvas units and the widest about 2220 x 930; every
row below fits the narrower one and every column the shorter one.
"""

import geometry as g
import looks as lk
import ui
import vehicles
from scene import Node
from world import add_visual, livery

CLASSIC, HIGHWAY, MULTI = 20, 5, 5
# The clocks of the timed Classic levels, as the level list sets them (seconds).
TIMED = {9: 380, 14: 360, 15: 240, 16: 300, 20: 75}
# What each Classic level pays when won (the session's rewards; level 4 pays this when the bus is
# on time, level 14 this and more for its cash notes).
CLASSIC_REWARDS = [5000, 8000, 10000, 12000, 17000, 20000, 22000, 25000, 27000, 30000,
                   33000, 35000, 37000, 40000, 42000, 45000, 47000, 50000, 52000, 55000]
# The content widths the lists start with: the narrower of the two widths their switch offers.
CLASSIC_WIDTH, HIGHWAY_WIDTH = 10846, 1240

BUSES = [  # name, price, livery
    ("City Hopper", 0, lk.rgb(0.96, 0.70, 0.10)),
    ("Harbour Line", 2000, lk.rgb(0.16, 0.45, 0.80)),
    ("Green Arrow", 5000, lk.rgb(0.20, 0.62, 0.30)),
    ("Night Owl", 9000, lk.rgb(0.25, 0.22, 0.35)),
    ("Royal Coach", 15000, lk.rgb(0.62, 0.12, 0.20)),
    ("Silver Star", 25000, lk.rgb(0.78, 0.79, 0.82)),
]
ROW_X, ROW_STEP = 37.0, 80.0

OPPONENTS = ["RoadKing", "Marla_B", "TurboTess", "Okoro77", "LaneLord", "Sefa", "NightDriver", "Bronwen", "Kestrel"]
AVATAR_COLOURS = [ui.RED, [0.2, 0.45, 0.9, 1], ui.GREEN, ui.YELLOW, [0.6, 0.3, 0.7, 1], [0.95, 0.55, 0.15, 1]]

BACKDROP = [0.08, 0.1, 0.16, 1]
CARD = [0.18, 0.22, 0.32, 1]
LOCKED = [0.05, 0.05, 0.08, 0.78]
GOLD = [1, 0.78, 0.2, 1]
CLEAR = [0, 0, 0, 0]


def mm_ss(seconds):
    return f"{seconds // 60}:{seconds % 60:02d}"


# ---------------------------------------------------------------------- level lists
def _level_card(content, n, count, handler, card_w, card_h, picture_colour):
    """Level n's button: child 0 its highlight, child 1 its lock, then its picture and labels,
    and, for a level past the first, the video button (its first child the loading text)."""
    x = (n - 0.5) / count
    card = ui.button(content, str(n), pos=(0, 0), size=(card_w, card_h), anchor=(x, 0.5), color=CARD,
                     interactable=n == 1, on_click=[ui.handler(handler)])
    # The highlight frames the card; the lock is a band across its top.
    frame = card.add(ui.place(Node("Highlight", active=False), size=(card_w + 28, card_h + 28)))
    for bar, pos, size in (("Top", (0, card_h / 2 + 7), (card_w + 28, 14)), ("Bottom", (0, -card_h / 2 - 7), (card_w + 28, 14)),
                           ("Left", (-card_w / 2 - 7, 0), (14, card_h + 28)), ("Right", (card_w / 2 + 7, 0), (14, card_h + 28))):
        ui.image(frame, bar, pos=pos, size=size, color=GOLD, touch=False)
    lock = ui.image(card, "Lock", pos=(0, card_h / 2 - 38), size=(card_w - 24, 52), color=[0.55, 0.12, 0.12, 1],
                    active=n != 1, touch=False)
    ui.text(lock, "LockText", "Locked", size=(card_w - 40, 46), font=28, color=[1, 0.85, 0.8, 1])
    picture = ui.image(card, "Picture", pos=(0, 45), size=(card_w - 40, 170), color=picture_colour, touch=False)
    ui.text(card, "Number", f"Level {n}", pos=(0, -72), size=(card_w - 20, 50), font=34)
    if handler == "LevelSelection1.CallingMethod" and n in TIMED:
        ui.text(card, "TimeLimit", f"Time limit {mm_ss(TIMED[n])}", pos=(0, -116), size=(card_w - 20, 40),
                font=24, color=ui.YELLOW)
    if n > 1:
        loading = ui.place(Node("LoadingText"), pos=(0, 62), size=(card_w - 20, 36))
        loading.comp("Text", text="", fontSize=24, color=ui.YELLOW, alignment="MiddleCenter")
        ui.button(card, "WatchVideo", "Watch to unlock", pos=(0, -card_h * 0.5 + 45), size=(card_w - 40, 64),
                  color=[0.75, 0.2, 0.2, 1], on_click=[ui.handler("LevelSelection1.WatchVideoToUnlockLevel")],
                  first_child=loading)
    return card, picture


def _level_list(parent, name, title, count, handler, width, card, scroller, switch):
    """One mode's list: a title, the cards in a view that scrolls sideways, its scroll bar with the
    scroller that brings the last chosen level into view, and the Next button."""
    panel = ui.panel(parent, name, active=False, color=None)
    ui.text(panel, "Title", title, pos=(0, -70), size=(900, 90), anchor=ui.TOP, font=56)
    view = panel.add(Node("View"))
    view.comp("RectTransform", anchoredPosition=[0, 10], sizeDelta=[-160, -340], anchorMin=[0, 0], anchorMax=[1, 1])
    view.comp("Image", color=[0, 0, 0, 0.25])
    content = view.add(Node("Content"))
    content.comp("RectTransform", anchoredPosition=[30, 0], sizeDelta=[width, 0], anchorMin=[0, 0], anchorMax=[0, 1],
                 pivot=[0, 0.5])
    content.comp("ChangeRectTransform")
    colours = [[0.35 + 0.03 * (k % 7), 0.55 - 0.02 * (k % 5), 0.75 - 0.03 * (k % 4), 1] for k in range(count)]
    buttons, pictures = [], []
    for n in range(1, count + 1):
        b, p = _level_card(content, n, count, handler, card[0], card[1], colours[n - 1])
        buttons.append(b)
        pictures.append(p)
    bar = panel.add(Node("Scrollbar"))
    bar.comp("RectTransform", anchoredPosition=[0, 130], sizeDelta=[-160, 28], anchorMin=[0, 0], anchorMax=[1, 0])
    bar.comp("Image", color=[0.3, 0.3, 0.38, 0.9])
    bar.comp("Scrollbar", size=0.3)
    bar.comp(scroller[0], **{scroller[1]: bar})
    view.comp("ScrollRect", horizontal=True, vertical=False, content=content, horizontalScrollbar=bar)
    ui.button(panel, "Next", "Next", pos=(-200, 60), size=(300, 90), anchor=ui.BOTTOM_RIGHT, color=ui.GREEN,
              on_click=[ui.handler("LevelSelection1.OnClickNext")])
    if switch:
        ui.button(panel, "Wide", "Normal", pos=(160, 60), size=(200, 70), anchor=ui.BOTTOM_LEFT,
                  on_click=[ui.handler("LevelSelection1.PanelSetup")])
        ui.button(panel, "Wider", "Spread", pos=(380, 60), size=(200, 70), anchor=ui.BOTTOM_LEFT,
                  on_click=[ui.handler("LevelSelection1.PanelSetupReverse")])
    return panel, buttons, pictures


def _not_a_level(parent, name):
    """Entry 0 of a button list: no level, kept hidden, with the two children a button has."""
    n = parent.add(ui.place(Node(name, active=False), size=(10, 10)))
    n.child("Highlight", active=False)
    n.child("Lock")
    return n


def level_lists(canvas, hub):
    holder = ui.panel(canvas, "LevelSelectionPanel", active=False, color=BACKDROP)
    classic, c_buttons, c_pics = _level_list(holder, "LevelSelectionPremiumPanel", "Classic", CLASSIC,
                                             "LevelSelection1.CallingMethod", CLASSIC_WIDTH, (300, 420),
                                             ("ScrollChk", "scrollerPremium"), True)
    highway, h_buttons, h_pics = _level_list(holder, "LevelSelectionSuperPremium", "Highway", HIGHWAY,
                                             "LevelSelection1.CallingMethodHighwayMode", HIGHWAY_WIDTH, (220, 420),
                                             ("ScrollChk2", "scrollerSuperPremium"), True)
    multi, m_buttons, m_pics = _level_list(holder, "LevelSelectionMultiplayer", "Multiplayer", MULTI,
                                           "LevelSelection1.CallingMethodMultiMode", HIGHWAY_WIDTH, (220, 420),
                                           ("ScrollChk3", "scrollerSuperPremium"), False)
    # The reward of the chosen Classic level, under the Classic title.
    reward = ui.text(classic, "Reward", "", pos=(0, -140), size=(900, 50), anchor=ui.TOP, font=30, color=ui.YELLOW)
    reward.comp("RewardText", rewards=[f"Reward: {cash} cash" for cash in CLASSIC_REWARDS],
                AcievedScore=reward)
    glow = ui.image(highway, "Glow", size=(250, 450), color=[1, 1, 1, 0.15], active=False, touch=False)
    spare = holder.child("NotALevel", active=False)
    zero = [_not_a_level(spare, f"Level0{k}") for k in range(3)]
    hub.comp("LevelSelection1", Levels=[zero[0]] + c_buttons, LevelsHighwayMode=[zero[1]] + h_buttons,
                LevelsMultiMode=[zero[2]] + m_buttons, GlowHighwayMode=glow, UpdatedIntHighwayMode=HIGHWAY,
                LevelImagesClassic=[zero[0]] + c_pics, LevelImagesHighway=[zero[1]] + h_pics,
                LevelImagesMultiplayer=[zero[2]] + m_pics)
    # The single 20-level list stays out of the menu's flow; the music of the gameplay scene reads
    # its current level.
    hub.comp("LevelSelectionDemo")
    return {"LevelSelectionPanel": holder, "LevelSelectionPremiumPanel": classic,
            "LevelSelectionSuperPremium": highway, "LevelSelectionMultiplayer": multi}


# ---------------------------------------------------------------------- the store
def paint(bus):
    """The gameplay scene's player bus painted in the colour of the bus the store confirmed, so
    the bus a player drives looks like the one picked on the turntable."""
    bus.comp("busselection", Colors=[colour for _, _, colour in BUSES], Body=bus)
    return bus


def _store_bus(row, k, colour):
    """Bus k of the row: the gameplay bus's looks with its body in the colour `paint` gives the
    driven bus, on a turntable."""
    model = row.child(f"Bus{k}", pos=(-ROW_STEP * k, 0, 0))
    lk.part(model, "Turntable", lk.CYLINDER, [18, 0.4, 18], lk.rgb(0.3, 0.3, 0.34), pos=(0, 0.2, 0))
    bus = model.child("Model", pos=(0, 0.4, 0), rot=(0, 140, 0))
    add_visual(bus, "bus", vehicles.BODY, color=colour, center=vehicles.BODY_CENTER)
    vehicles._bus_body(bus, livery("bus"), True)
    wheels = bus.child("Wheels")
    for wname, x, z, _, _ in vehicles.WHEELS:
        w = vehicles.wheel_look(wheels.child(wname, pos=(x, vehicles.WHEEL_Y, z)), vehicles.WHEEL_RADIUS * 2, 0.36)
        w.comp("WheelRotation1", enabled=False)
        w.comp("WheelRotation2", enabled=False)
    return model, wheels


def store_scene():
    root = Node("StoreElements", active=False)
    ground = root.child("Floor")
    ground.components.append(lk.mesh(lk.PLANE, [1400, 0, 1400], lk.rgb(0.55, 0.56, 0.6)))
    cam_at = (ROW_X + 9.0, 6.5, 17.0)
    cam = root.child("StoreCamera", pos=cam_at, rot=g.aim(cam_at, (ROW_X, 2.0, 0.0)))
    cam.comp("Camera", fieldOfView=50, nearClipPlane=0.3, farClipPlane=500, isMain=True)
    row = root.child("BusRow", pos=(ROW_X, 0, 0))
    target = root.child("RowTarget", pos=(ROW_X, 0, 0))
    models, tyres = [], []
    for k, (_, _, colour) in enumerate(BUSES):
        m, t = _store_bus(row, k, colour)
        models.append(m)
        tyres.append(t)
    root.comp("LerpBuses", Buses=row, TargetTransform=target, targetx=0)
    return root, models, tyres


def store_panel(canvas, hub, models, tyres, store_root, close_handler):
    panel = ui.panel(canvas, "StorePanel", active=False, color=None)
    top = ui.group(panel, "TopBar", pos=(0, -60), size=(0, 100), anchor=ui.TOP)
    top.components[-1]["fields"].update(anchorMin=[0, 1], anchorMax=[1, 1], sizeDelta=[0, 100])
    ui.button(top, "Back", "Back", pos=(140, 0), size=(220, 80), anchor=ui.LEFT,
              on_click=[ui.handler("StoreManager.BackToMenu")])
    ui.text(top, "Title", "Bus Store", size=(600, 90), font=56)
    cash = ui.text(top, "Cash", "0", pos=(-290, 0), size=(260, 70), anchor=ui.RIGHT, font=40, color=ui.YELLOW,
                   align="MiddleRight")
    ui.button(top, "AddCash", "+", pos=(-80, 0), size=(90, 80), anchor=ui.RIGHT, color=ui.GREEN,
              on_click=[ui.handler("StoreManager.AddCashWatchVideo")])
    left = ui.button(panel, "LeftNav", "<", pos=(100, 0), size=(120, 160), anchor=ui.LEFT,
                     on_click=[ui.handler("StoreManager.Previous")])
    right = ui.button(panel, "RightNav", ">", pos=(-100, 0), size=(120, 160), anchor=ui.RIGHT,
                      on_click=[ui.handler("StoreManager.Next")])
    # What a locked bus shows: the lock over it and the video that takes it for this visit.
    lock = ui.panel(panel, "Locked", active=True, color=None)
    badge = ui.image(lock, "Badge", pos=(0, -190), size=(300, 70), anchor=ui.TOP, color=LOCKED, touch=False)
    ui.text(badge, "LockText", "Locked", size=(280, 60), font=36, color=[1, 0.6, 0.55, 1])
    info = ui.group(panel, "Info", pos=(0, 170), size=(800, 170), anchor=ui.BOTTOM)
    plates = [ui.text(info, f"Plate{k}", name, pos=(0, 40), size=(760, 70), font=48, active=k == 0)
              for k, (name, _, _) in enumerate(BUSES)]
    name = ui.text(info, "Name", BUSES[0][0], pos=(0, 40), size=(760, 70), font=48, active=False)
    price_ui = ui.text(info, "Price", "", pos=(0, -30), size=(500, 60), font=40, color=ui.YELLOW)
    buy = ui.button(panel, "Buy", "Buy", pos=(-200, 70), size=(300, 100), anchor=ui.BOTTOM_RIGHT, color=GOLD,
                    on_click=[ui.handler("StoreManager.Buy")])
    nxt = ui.button(panel, "Next", "Drive", pos=(-200, 70), size=(300, 100), anchor=ui.BOTTOM_RIGHT, color=ui.GREEN,
                    on_click=[ui.handler("StoreManager.LoadLevel")])
    video = ui.button(lock, "WatchToUnlock", "Watch to unlock", pos=(200, 70), size=(340, 100), anchor=ui.BOTTOM_LEFT,
                      color=[0.75, 0.2, 0.2, 1], on_click=[ui.handler("StoreManager.WatchRewardedToUnlockBus")])
    loading = ui.text(lock, "StoreLoading", "", pos=(200, 150), size=(340, 50), anchor=ui.BOTTOM_LEFT, font=28,
                      color=ui.YELLOW)

    dialog = ui.panel(panel, "NotEnoughCash", active=False)
    box = ui.group(dialog, "Box", size=(900, 460))
    box.comp("Image", color=BACKDROP)
    ui.text(box, "Message", "Not enough cash!", pos=(0, 140), size=(820, 80), font=48)
    ui.text(box, "Offer", "Watch a video for 5000 cash.", pos=(0, 50), size=(820, 60), font=34)
    ui.button(box, "WatchForCash", "Watch video", pos=(-200 if close_handler else 0, -120), size=(340, 100),
              color=ui.GREEN,
              on_click=[ui.handler("StoreManager.WatchRewardedForCashInStore")])
    if close_handler:
        ui.button(box, "Close", "Close", pos=(200, -120), size=(340, 100), on_click=[close_handler])
    purchased = ui.panel(panel, "Purchased", active=False, color=None)
    pbox = ui.group(purchased, "Box", size=(700, 200))
    pbox.comp("Image", color=[0.1, 0.45, 0.2, 0.95])
    ui.text(pbox, "Message", "Bus purchased!", size=(660, 120), font=52)

    promo = ui.panel(canvas, "StorePromoPanel", active=False)
    qbox = ui.group(promo, "Box", size=(1000, 500))
    qbox.comp("Image", color=BACKDROP)
    ui.text(qbox, "Message", "Welcome to the bus store!", pos=(0, 120), size=(940, 80), font=50)
    ui.text(qbox, "Hint", "Buy a new bus with your cash, or watch a video to take one for a ride.", pos=(0, 20),
            size=(940, 90), font=30)
    ui.button(qbox, "Close", "Let's go", pos=(0, -150), size=(340, 100), color=ui.GREEN,
              on_click=[ui.handler("StoreManager.CloseStorePromo")])

    hub.comp("StoreManager", NextButton=nxt, BuyButton=buy, PurchasedDialogue=purchased, BusesNames=plates,
               LoadingTextForStore=loading, TotalCash=cash, _NameText=name, _PriceText=price_ui, LockImage=lock,
               _DialoguePanel=dialog,
               StoreElements=[{"_Name": n, "_Price": float(p), "_Element": m} for (n, p, _), m in zip(BUSES, models)],
               StoreObjects=store_root, StorePromoPanel=promo, _Buses=models, RightNav=right,
               LeftNav=left, PriceTextUI=price_ui, Tyres=tyres)
    return panel, promo, dialog, video


# ---------------------------------------------------------------------- the match screen
def match_screen(canvas):
    screen = ui.panel(canvas, "PlayerMAtchScreen", active=False, color=[0.05, 0.07, 0.12, 1])
    ui.text(screen, "Title", "Finding an opponent...", pos=(0, -90), size=(1200, 90), anchor=ui.TOP, font=56)
    me = ui.group(screen, "You", pos=(-380, 20), size=(520, 560))
    avatars = [ui.image(me, f"Avatar{k}", pos=(0, 70), size=(300, 300), color=c, active=False, touch=False)
               for k, c in enumerate(AVATAR_COLOURS)]
    name = ui.text(me, "PlayerName", "", pos=(0, -150), size=(500, 70), font=42)
    ui.text(screen, "Versus", "VS", pos=(0, 20), size=(200, 120), font=80, color=ui.YELLOW)
    them = ui.group(screen, "Opponent", pos=(380, 20), size=(520, 560))
    window = ui.group(them, "PictureWindow", pos=(0, 70), size=(360, 320))
    window.comp("Image", color=[0, 0, 0, 0.35])
    window.comp("ScrollRect", horizontal=False, vertical=False)
    strip = ui.group(window, "Strip", pos=(0, 0), size=(9 * 340 + 300, 300))
    for k in range(12):
        ui.image(strip, f"Face{k}", pos=(-(9 * 340 + 300) / 2 + 170 + 340 * k, 0), size=(300, 300),
                 color=AVATAR_COLOURS[k % len(AVATAR_COLOURS)], touch=False)
    # The drawn picture settles 179.4 right of its holder's middle: the holder stands that far left
    # of the window's, so it lands in the middle; it slides in from beyond the window's edge.
    finals = ui.group(window, "Picked", pos=(-179.4, 0), size=(360, 320))
    for k in range(9):
        face = ui.image(finals, f"Opponent{k}", pos=(179.4 + 400, 0), size=(300, 300),
                        color=AVATAR_COLOURS[(k + 2) % len(AVATAR_COLOURS)], active=False, touch=False)
        ui.text(face, "Initial", OPPONENTS[k][0], size=(280, 200), font=120)
    name_window = ui.group(them, "NameWindow", pos=(0, -150), size=(500, 80))
    name_window.comp("ScrollRect", horizontal=False, vertical=False)
    names_strip = ui.group(name_window, "Strip", size=(3900, 80))
    for k in range(12):
        ui.text(names_strip, f"Name{k}", OPPONENTS[k % 9], pos=(-1950 + 250 + 330 * k, 0), size=(320, 70), font=38)
    final_names = ui.group(name_window, "Picked", size=(500, 80))
    names = [ui.text(final_names, f"OpponentName{k}", OPPONENTS[k], pos=(600, 0), size=(480, 70), font=42,
                     active=False) for k in range(9)]
    flare = ui.image(them, "Flare", pos=(0, 70), size=(420, 380), color=[1, 0.9, 0.4, 0.35], active=False, touch=False)
    screen.comp("RandomAIFinderNew", AIPlayers=strip, PlayerToactivate=finals, PlayerNametoActivate=final_names,
                AINames=names_strip, Names=names, PlayerName=name, PlayerAvatar=avatars, Flare=flare)
    return screen


def add(canvas, store_close=None):
    """The level lists, the store and the match screen under the menu's canvas; returns the
    store's 3D scene (a root of its own) and the nodes by the main menu's field names.
    `store_close`: the handler of the close button of the store's short-of-cash dialog (the main
    menu's ShowStore(true), ui.handler("MenuManager.ShowStore", True)); without one the dialog
    is closed by the back key or a completed video."""
    # The lists' and the store's controllers live as long as the menu scene, shown or not, as the
    # main menu they stand beside does; their panels come and go.
    hub = canvas.child("SelectionScreens")
    nodes = level_lists(canvas, hub)
    store_root, models, tyres = store_scene()
    store, promo, _, _ = store_panel(canvas, hub, models, tyres, store_root, store_close)
    nodes.update(StorePanel=store, StorePromoPanel=promo, StoreElements=store_root, PlayerMAtchScreen=match_screen(canvas))
    return [store_root], nodes
