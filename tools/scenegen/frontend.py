"""The ads manager prefab every scene holds, and the front door: the splash scene (consent,
the launch pop-up, the loading wheel) and the menu scene "Menu_" (profile, modes, settings, quit,
pop-ups, cross-promotion, sharing, the free-cash video and the places where the level lists, the
store and the match screen go).

Layout. The canvases are laid out in the reference 1920 x 1080 and scale with the window (half by
width, half by height), so the canvas is never narrower than about 1660 units (4:3) nor lower than
1080 (16:9 and squarer). Everything a screen shows sits inside a centred 1600 x 1000 box or is
pinned to the edge it belongs to, which keeps every size from 800 x 600 to 3840 x 2160 free of
overlap and clipping.
"""

import importlib.util

import ui
from scene import Node

# The level lists, the bus store and the match screen are built by their own module; where it is
# not part of the generator, the menu keeps their places as empty panels under the same names.
HAS_SELECTION = importlib.util.find_spec("menu_select") is not None
if HAS_SELECTION:
    import menu_select

MENU_PATH = "MenuController"
SPLASH_PATH = "Splash"
SLIDER_MIN = 0.0001  # above 0: the mixers take 20 log10 of the value
NAME_LIMIT = 16      # characters of a player's name: it has to fit the match screen's label
AVATAR_COLORS = [[0.95, 0.55, 0.15, 1], [0.2, 0.6, 0.95, 1], [0.35, 0.8, 0.35, 1], [0.85, 0.3, 0.6, 1]]
BLUE = [0.08, 0.16, 0.3, 1]
BOX = [0.12, 0.14, 0.2, 0.97]
# A screen's title hangs this far below the top edge: the top banner (up to about 75 canvas units
# high at any window size) sits above it, never over it.
TITLE_DROP = 150
ACCENT = [0.95, 0.6, 0.1, 1]

# Where the menu's outbound links go (configuration): the game's store page, the maker's page and
# the cross-promoted titles.
LINKS = {
    "StorePageLink": "https://vantrell.example/store/vantrell",
    "DeveloperPageLink": "https://vantrell.example/store/developer/vantrell-studio",
    "KestruneLink": "https://vantrell.example/store/kestrune-highway",
    "DovalkLink": "https://vantrell.example/store/dovalk-trucks",
    "PelluminLink": "https://vantrell.example/store/pellumin-harbour",
    "TarrowinLink": "https://vantrell.example/store/tarrowin-rails",
}
PRIVACY_URL = "https://vantrell.example/privacy"


def ads_prefab():
    """The first ads manager of a run survives every scene load; the copies later scenes bring
    along destroy themselves."""
    root = Node("AdsManager")
    backdrops = root.child("Backdrops")
    spots = {}
    for name in ("Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight", "Rect"):
        spots[name] = backdrops.child(name, active=False)
    root.comp("adsManager",
              AdAppID="vantrell-app",
              BannerAdPosition=0,
              BannerAdID="vantrell/banner-top",
              BannerAdIdTopRight="vantrell/banner-top-right",
              InterstitialAdID="vantrell/interstitial",
              InterstitialAdID2="vantrell/interstitial-2",
              RewardedVideoAdID="vantrell/rewarded",
              RectBannerAdID="vantrell/rect-banner",
              NativeAdvanceAdID="vantrell/native",
              IsShowTestAds=False,
              ShowDebugLogs=False,
              topbannerbackground=spots["Top"], topLeftbannerBackground=spots["TopLeft"],
              topRightBannerbackground=spots["TopRight"], bottomBannerBackground=spots["Bottom"],
              bottomLeftBannerBackground=spots["BottomLeft"], BottomRightBannerBackground=spots["BottomRight"],
              rectbannerBackground=spots["Rect"],
              _FloatValues=[{"Name": "retry_delay", "value": 10, "defaultValue": 10}],
              _StringValues=[{"Name": "welcome_text", "value": "", "defaultValue": "Welcome aboard!"}],
              _BoleanValues=[{"Name": "show_ads", "value": True, "defaultValue": True}])
    return root


# ---------------------------------------------------------------------- building blocks
def mm(operation, argument=None):
    return ui.handler("MenuManager." + operation, argument, MENU_PATH)


def splash_op(operation):
    return ui.handler("loadingImage." + operation, None, SPLASH_PATH)


def box(parent, name, size, pos=(0, 0)):
    """The card a dialog's content sits on."""
    return ui.image(parent, name, pos=pos, size=size, color=BOX)


def wheel(parent, pos=(0, 0), anchor=ui.CENTER):
    """A loading wheel: a steering wheel the loading controller turns for as long as it is shown."""
    return ui.image(parent, "Wheel", pos=pos, size=(120, 120), anchor=anchor, color=ACCENT, sprite="steering_wheel",
                    touch=False)


def loading_overlay(parent, name, caption):
    """A screen that covers the menu while a level list or a level comes up; its wheel spins
    through the loading controller, which in this scene only spins it."""
    o = ui.panel(parent, name, color=[0.04, 0.08, 0.16, 0.96])
    ui.text(o, "Caption", caption, pos=(0, 60), size=(1200, 90), font=56)
    w = wheel(o, pos=(0, -100))
    o.comp("loadingImage", CrossCount=0, wheel=w, PrivacyURL=PRIVACY_URL)
    return o


def notice(parent, name, title, body, close):
    n = ui.panel(parent, name)
    card = box(n, "Card", (1000, 520))
    ui.text(card, "Title", title, pos=(0, 170), size=(900, 90), font=52, color=ui.YELLOW)
    ui.text(card, "Body", body, pos=(0, 20), size=(880, 180), font=34)
    ui.button(card, "OK", "OK", pos=(0, -170), on_click=[close])
    return n


# ---------------------------------------------------------------------- the splash scene
def splash():
    ads = Node("AdsManager", prefab="ads")
    controller = Node(SPLASH_PATH)
    c = ui.canvas("SplashCanvas")
    ui.panel(c, "Background", active=True, color=BLUE)
    ui.text(c, "Title", "Vantrell", pos=(0, 160), size=(1200, 200), font=150, color=ACCENT)
    ui.text(c, "Tagline", "Drive the city. Ride the highways.", pos=(0, 20), size=(1200, 80), font=44)
    w = wheel(c, pos=(0, 260), anchor=ui.BOTTOM)
    ui.text(c, "Loading", "Loading...", pos=(0, 150), size=(600, 70), anchor=ui.BOTTOM, font=36)

    privacy = ui.panel(c, "PrivacyPanel")
    card = box(privacy, "Card", (1200, 640))
    ui.text(card, "Title", "Your privacy", pos=(0, 230), size=(1000, 90), font=56, color=ui.YELLOW)
    ui.text(card, "Body", "We use advertising and analytics to keep Vantrell free. Read how we handle your data in our "
            "privacy policy. By clicking Accept you agree to it.", pos=(0, 50), size=(1060, 220), font=34)
    ui.button(card, "AcceptButton", "Accept", pos=(260, -200), size=(420, 100), color=ui.GREEN,
              on_click=[splash_op("OnAcceptClicked"), splash_op("ClosePrivacyPanel")])
    ui.button(card, "PolicyButton", "Privacy Policy", pos=(-260, -200), size=(420, 100),
              on_click=[splash_op("OpenPrivacyURL")])

    launch = ui.panel(c, "LaunchPopUpBG")
    card = box(launch, "Card", (1100, 600))
    ui.text(card, "Title", "Welcome back, driver!", pos=(0, 190), size=(800, 90), font=56, color=ui.YELLOW)
    ui.text(card, "Body", "Your passengers are waiting at the stops. New routes and buses wait in the store.",
            pos=(0, 30), size=(980, 180), font=36)
    ui.button(card, "Continue", "Let's go", pos=(0, -190), size=(420, 100), color=ui.GREEN,
              on_click=[splash_op("CloseLaunchPanel")])
    ui.button(card, "Close", "X", pos=(-60, -60), size=(90, 90), anchor=ui.TOP_RIGHT,
              on_click=[splash_op("CloseLaunchPanel")])

    controller.comp("loadingImage", CrossCount=0, LaunchPopUpBG=launch, PrivacyPanel=privacy, wheel=w,
                    PrivacyURL=PRIVACY_URL)
    # A machine short of memory starts the game smaller; it is asked once, at launch.
    resolution = Node("GameResolution")
    resolution.comp("GameResolutionManager")
    return [ads, controller, resolution, c]


# ---------------------------------------------------------------------- the menu scene
class Menu:
    """Everything on the menu canvas the menu controller points at."""


def main_panel(c, m):
    p = ui.panel(c, "MenuPanel", active=True, color=None)
    m.MenuPanel = p
    ui.text(p, "Title", "Vantrell", pos=(0, -TITLE_DROP), size=(1000, 130), anchor=ui.TOP, font=100, color=ACCENT)
    cash = ui.group(p, "Cash", pos=(-230, -70), size=(380, 80), anchor=ui.TOP_RIGHT)
    ui.image(cash, "CashIcon", pos=(-150, 0), size=(60, 60), color=ui.YELLOW, sprite="cash")
    m.CurrentCash = ui.text(cash, "CurrentCash", "0", pos=(40, 0), size=(280, 70), font=44, align="MiddleLeft")
    # Play comes first: the keys' highlight starts on the first button of a screen.
    play = ui.button(p, "Play", "Play", pos=(0, 190), size=(520, 120), color=ui.GREEN,
                     on_click=[mm("OpenSelectionScreen")])
    m.PlayIcon = ui.image(play, "PlayIcon", pos=(-200, 0), size=(70, 70), sprite="arrow_right", touch=False)
    ui.button(p, "Store", "Bus Store", pos=(0, 75), size=(460, 95), on_click=[mm("SetStorePref"), mm("OnclickStore")])
    ui.button(p, "Settings", "Settings", pos=(0, -30), size=(460, 95), on_click=[mm("OnClickSetting")])
    ui.button(p, "FreeCash", "Free Cash (video)", pos=(0, -135), size=(460, 95), color=[0.15, 0.5, 0.2, 0.95],
              on_click=[mm("WatchVideo")])
    ui.button(p, "Quit", "Quit", pos=(0, -240), size=(460, 95), on_click=[mm("ShowQuit")])

    # The maker's other titles down the left side.
    promo = ui.group(p, "CrossPromo", pos=(180, 0), size=(280, 380), anchor=ui.LEFT)
    ui.text(promo, "Caption", "Our games", pos=(0, 165), size=(280, 50), font=28, color=ui.YELLOW)
    ui.button(promo, "Kestrune", "Kestrune", pos=(0, 85), size=(260, 80), on_click=[mm("OnClickKestruneAd")])
    ui.button(promo, "Pellumin", "Pellumin", pos=(0, -10), size=(260, 80), on_click=[mm("OnClickPelluminAd")])
    ui.button(promo, "Tarrowin", "Tarrowin", pos=(0, -105), size=(260, 80), on_click=[mm("OpenCpLink", "TarrowinCp")])

    row = ui.group(p, "Links", pos=(0, 90), size=(1500, 90), anchor=ui.BOTTOM)
    for k, (name, label, calls) in enumerate((
            ("Share", "Share", [mm("OnClickShare")]),
            ("RateUs", "Rate Us", [mm("OnClickRateUs")]),
            ("MoreGames", "More Games", [mm("OnClickMoreGames")]),
            ("Extras", "Extras", [mm("OpenExtrasPanel")]),
            ("Tips", "Tips", [ui.handler("PopUps.LoadingMethod", None, "Canvas/PopUpRotator")]))):
        ui.button(row, name, label, pos=(-580 + 290 * k, 0), size=(260, 80), on_click=calls)


def profile_screen(c, m):
    p = ui.panel(c, "ProfileCreator", color=BLUE)
    m.ProfileCreator = p
    ui.text(p, "Title", "Create your profile", pos=(0, 380), size=(1200, 110), font=72, color=ACCENT)
    ui.text(p, "AvatarCaption", "Pick your driver", pos=(0, 270), size=(800, 60), font=36)
    avatars = ui.group(p, "Avatars", pos=(0, 140), size=(1000, 220))
    m.PlayerAvatars = [ui.button(avatars, str(k), None, pos=(-345 + 230 * k, 0), size=(100, 100),
                                 color=AVATAR_COLORS[k], sprite="player", on_click=[mm("OnAvatarClick")])
                       for k in range(len(AVATAR_COLORS))]
    # The glow behind the name entry; its animation is switched on once an avatar is picked.
    m.InputFlare = ui.image(p, "InputFlare", pos=(0, -40), size=(860, 130), color=[1, 0.85, 0.2, 0.35], touch=False)
    m.InputFlare.comp("Animation", enabled=False, clips=[{"name": "glow", "length": 1.0, "wrap": "loop"}])
    m.EnterNameButton = ui.button(p, "EnterNameButton", "Enter your name", pos=(0, -40), size=(600, 100),
                                  on_click=[mm("EnterName")])
    field = ui.group(p, "InpputNameField", pos=(0, -40), size=(820, 110), active=False)
    m.InpputNameField = field
    name = ui.image(field, "NameInput", pos=(-120, 0), size=(560, 96), color=[0.95, 0.95, 0.95, 1])
    name.comp("InputField", characterLimit=NAME_LIMIT, placeholder="Your name")
    m.inputText = name
    ui.button(field, "Save", "Save", pos=(290, 0), size=(220, 96), color=ui.GREEN, on_click=[mm("ProfileSaved")])
    shown = ui.group(p, "YourNameText", pos=(0, -40), size=(820, 100), active=False)
    m.YourNameText = shown
    ui.text(shown, "Name", "", pos=(0, 0), size=(800, 90), font=48, color=ui.YELLOW)
    # A skipped name leaves the profile nameless; the skip is the menu's way in as much as Next is.
    m.SkipButton = ui.button(p, "SkipButton", "Skip", pos=(0, -260), size=(320, 95),
                             on_click=[mm("LoadMenuAfterProfileCreation")])
    m.NxtBtonToLoadPlayerMatchScreen = ui.button(p, "NxtBtonToLoadPlayerMatchScreen", "Next", pos=(0, -260),
                                                 size=(320, 95), color=ui.GREEN, active=False,
                                                 on_click=[mm("LoadMenuAfterProfileCreation")])


def mode_selection(c, m):
    s = ui.panel(c, "SelectionScreen", color=BLUE)
    m.SelectionScreen = s
    ui.text(s, "Title", "Choose a mode", pos=(0, -TITLE_DROP), size=(1200, 110), anchor=ui.TOP, font=72, color=ACCENT)
    cards = ui.group(s, "Modes", pos=(0, 0), size=(1500, 340))
    for k, (name, label, detail, op) in enumerate((
            ("Classic", "Classic", "20 city routes", "OnclickPlay"),
            ("Highway", "Highway", "5 highway runs", "OpenSuperPremium"),
            ("Multiplayer", "Multiplayer", "Race a rival", "OpenMultiPlayer"))):
        b = ui.button(cards, name, label, pos=(-480 + 480 * k, 0), size=(420, 300), on_click=[mm(op)])
        ui.text(b, "Detail", detail, pos=(0, -100), size=(400, 50), font=28)
        if name == "Multiplayer":
            # The lock covers the mode's button while Multiplayer is closed and says why when tapped.
            lock = ui.button(b, "MultiplayerModeLocked", None, pos=(0, 0), size=(420, 300),
                             color=[0.05, 0.05, 0.08, 0.8], on_click=[mm("MultiPlayerNotification")])
            # Above the mode's name, which shows through the shade.
            ui.text(lock, "Label", "Locked", pos=(0, 95), size=(400, 60), font=34, color=ui.YELLOW)
            m.MultiplayerModeLocked = lock
    ui.button(s, "Back", "Back", pos=(170, 90), size=(260, 90), anchor=ui.BOTTOM_LEFT, on_click=[mm("OpenMenuPanel")])
    ui.button(s, "Store", "Bus Store", pos=(-190, 90), size=(300, 90), anchor=ui.BOTTOM_RIGHT,
              on_click=[mm("OnclickStore")])


def level_lists(c, m):
    """The three level lists' places. Their buttons are the level selection's; each list has its
    title and its way back to the mode selection."""
    ls = ui.panel(c, "LevelSelectionPanel", color=BLUE)
    m.LevelSelectionPanel = ls
    lists = {}
    for field, name, title in (("LevelSelectionPremiumPanel", "LevelSelectionPremiumPanel", "Classic levels"),
                               ("LevelSelectionSuperPremium", "LevelSelectionSuperPremium", "Highway levels"),
                               ("LevelSelectionMultiplayer", "LevelSelectionMultiplayer", "Multiplayer levels")):
        panel = ui.panel(ls, name, color=None)
        ui.text(panel, "Title", title, pos=(0, -TITLE_DROP), size=(1200, 110), anchor=ui.TOP, font=64, color=ACCENT)
        ui.group(panel, "Levels", pos=(0, -20), size=(1500, 660))
        ui.button(panel, "Back", "Back", pos=(170, 90), size=(260, 90), anchor=ui.BOTTOM_LEFT,
                  on_click=[mm("OpenSelectionScreen")])
        lists[field] = panel
    for field, panel in lists.items():
        setattr(m, field, panel)


def store_place(c, m):
    """The store's 2D panel: its screens are the store's."""
    st = ui.panel(c, "StorePanel", color=None)
    m.StorePanel = st
    ui.text(st, "Title", "Bus Store", pos=(0, -TITLE_DROP), size=(1000, 110), anchor=ui.TOP, font=64, color=ACCENT)
    ui.group(st, "StoreScreen", pos=(0, 0), size=(1600, 800))
    ui.button(st, "Back", "Back", pos=(170, 90), size=(260, 90), anchor=ui.BOTTOM_LEFT, on_click=[mm("ShowMenu")])


def settings(c, m):
    s = ui.panel(c, "SettingPanel")
    m.SettingPanel = s
    card = box(s, "Card", (1300, 880))
    ui.text(card, "Title", "Settings", pos=(0, 370), size=(800, 100), font=64, color=ACCENT)
    ui.text(card, "ControlsCaption", "Steering", pos=(0, 270), size=(600, 60), font=36)
    marks = {}
    for k, (name, label, scheme, mark) in enumerate((
            ("SteerButton", "Steering wheel", "steer", "SteerSelector"),
            ("ArrowsButton", "Arrows", "button", "ButtonSelector"),
            ("TiltButton", "Tilt", "tilt", "TiltSelector"))):
        tick = ui.place(Node(mark, active=False), pos=(-150, 0), size=(50, 50))
        tick.comp("Image", color=ui.GREEN, sprite="tick", raycastTarget=False)
        ui.button(card, name, label, pos=(-400 + 400 * k, 160), size=(360, 110), first_child=tick,
                  on_click=[mm("ControlSelector", k), mm("ButtonsControl", scheme)])
        marks[mark] = tick
    m.SteerSelector, m.ButtonSelector, m.TiltSelector = marks["SteerSelector"], marks["ButtonSelector"], marks["TiltSelector"]
    m.AudioSlider = ui.slider(card, "AudioSlider", "Music", (120, 10), mm("Volume_Controller"), SLIDER_MIN)
    m.SoundsSlider = ui.slider(card, "SoundsSlider", "Effects", (120, -90), mm("Sounds_Controller"), SLIDER_MIN)
    # Audio on and off: the button's picture is a tick while the game sounds, an empty ring muted.
    icon = ui.place(Node("AudioIcon"), pos=(-130, 0), size=(50, 50))
    icon.comp("Image", color=ui.GREEN, sprite="tick", raycastTarget=False)
    ui.button(card, "AudioButton", "Sound", pos=(-200, -200), size=(360, 95), first_child=icon, on_click=[mm("Sound")])
    m.Musicbtn = icon
    ui.button(card, "KeysButton", "Keys", pos=(200, -200), size=(360, 95), on_click=[mm("OpenKeysPanel")])
    ui.button(card, "Close", "Close", pos=(0, -330), size=(320, 100), on_click=[mm("CloseSettingPAnel")])


# The actions of the keys panel, page by page, as the game names them (its stored keys say the
# same names) and as the player reads them (the panel writes the game's own words over these).
KEY_PAGES = (
    ("Driving", (("Gas", "Gas"), ("Brake", "Brake"), ("SteerLeft", "Steer left"), ("SteerRight", "Steer right"),
                 ("Handbrake", "Hand brake"), ("EngineStart", "Engine start"), ("Camera", "Camera"),
                 ("LookBack", "Look back"), ("Pause", "Pause"))),
    ("Menus", (("MenuUp", "Highlight up"), ("MenuDown", "Highlight down"), ("MenuLeft", "Highlight left"),
               ("MenuRight", "Highlight right"), ("Submit", "OK"), ("Cancel", "Skip"))),
    ("Everywhere", (("Back", "Back"), ("Fullscreen", "Fullscreen"), ("Overlay", "Overlay"))),
)
KEY_ROW_TOP = 195
KEY_ROW_STEP = 60
# Label, first key, second key, controller button: x and width of each column.
KEY_COLUMNS = ((-395, 370), (-75, 240), (180, 240), (445, 260))


def keys_panel(c, m):
    """The keys and buttons, over the settings: a tab per page, a row per action with a button per
    slot (the panel writes what each holds into its label), the line that asks and warns, the way
    back to the defaults and to the settings."""
    # Darker than a pop-up's shade: the settings lie right under it.
    k = ui.panel(c, "KeysPanel", color=[0, 0, 0, 0.9])
    m.KeysPanel = k
    card = box(k, "Card", (1280, 900))
    ui.text(card, "Title", "Keys and buttons", pos=(0, 395), size=(900, 80), font=56, color=ACCENT)
    panel_op = lambda op, arg=None: ui.handler("KeyBindingsPanel." + op, arg, k)
    tabs, pages = [], []
    for n, (page, _) in enumerate(KEY_PAGES):
        tabs.append(ui.button(card, page + "Tab", page, pos=(-400 + 400 * n, 315), size=(360, 70),
                              on_click=[panel_op("ShowPage", n)]))
    for (x, w), caption in zip(KEY_COLUMNS[1:], ("Key", "Second key", "Controller")):
        ui.text(card, caption.replace(" ", "") + "Caption", caption, pos=(x, 248), size=(w, 44), font=28,
                color=ui.YELLOW)
    for page, actions in KEY_PAGES:
        g = ui.group(card, page, active=page == KEY_PAGES[0][0], pos=(0, 0), size=(1280, 900))
        pages.append(g)
        for r, (action, label) in enumerate(actions):
            row = ui.group(g, action, pos=(0, KEY_ROW_TOP - KEY_ROW_STEP * r), size=(1240, 52))
            (lx, lw) = KEY_COLUMNS[0]
            ui.text(row, "Name", label, pos=(lx, 0), size=(lw, 52), font=30, align="MiddleRight")
            for (x, w), slot in zip(KEY_COLUMNS[1:], ("Key1", "Key2", "Pad")):
                ui.button(row, slot, "-", pos=(x, 0), size=(w, 52), on_click=[panel_op("Rebind", action + "." + slot)])
    message = ui.text(card, "Message", "", pos=(0, -346), size=(1200, 50), font=30, color=ui.YELLOW)
    # Back under the controller column and the reset under the keys: the highlight comes down a
    # column onto either.
    ui.button(card, "Reset", "Reset to defaults", pos=(70, -410), size=(400, 64), color=ui.RED,
              on_click=[panel_op("ResetToDefaults")])
    ui.button(card, "Back", "Back", pos=(445, -410), size=(260, 64), on_click=[mm("CloseKeysPanel")])
    k.comp("KeyBindingsPanel", Pages=pages, Tabs=tabs, Message=message)


def quit_dialog(c, m):
    q = ui.panel(c, "QuitPanel")
    m.QuitPanel = q
    card = box(q, "Card", (1000, 500))
    ui.text(card, "Question", "Do you really want to quit?", pos=(0, 110), size=(900, 100), font=50)
    ui.button(card, "Yes", "Yes", pos=(-220, -120), size=(320, 100), color=ui.RED, on_click=[mm("OnClickYES")])
    ui.button(card, "No", "No", pos=(220, -120), size=(320, 100), color=ui.GREEN, on_click=[mm("OnClickNO")])


def promo_panels(c, m):
    """The pop-up panels: over the level lists, on entering the store, the cross-promotion that
    takes every third store entry, and the extras of the main menu."""
    def coming_soon(name, title, body):
        panel = ui.panel(c, name)
        panel.comp("ComingSoon")
        card = box(panel, "Card", (1000, 520))
        ui.text(card, "Title", title, pos=(0, 150), size=(900, 90), font=52, color=ui.YELLOW)
        ui.text(card, "Body", body, pos=(0, 20), size=(880, 140), font=34)
        ui.button(card, "Close", "OK", pos=(0, -170), on_click=[ui.handler("ComingSoon.Close", None, panel)])
        return panel

    m.LevelPromoPanel = coming_soon("LevelPromoPanel", "New routes coming soon!",
                                    "Finish the levels you have to be first on the new roads.")
    if not HAS_SELECTION:  # otherwise the store brings its own
        m.StorePromoPanel = coming_soon("StorePromoPanel", "New buses in the store!",
                                        "Earn cash on your routes and drive away in a bigger coach.")

    dv = ui.panel(c, "DovalkAd")
    m.DovalkAd = dv
    dv.comp("ComingSoon")
    card = box(dv, "Card", (1000, 560))
    ui.text(card, "Title", "Dovalk Trucks", pos=(0, 170), size=(900, 90), font=56, color=ui.YELLOW)
    ui.text(card, "Body", "Haul freight across the mountains in our trucking game.", pos=(0, 40), size=(880, 140),
            font=34)
    ui.button(card, "Get", "Get it", pos=(-200, -170), size=(300, 95), color=ui.GREEN, on_click=[mm("OnClickDovalkAd")])
    ui.button(card, "Close", "Close", pos=(200, -170), size=(300, 95),
              on_click=[ui.handler("ComingSoon.Close", None, dv)])

    ex = ui.panel(c, "ExtrasPanel")
    m.ExtrasPanel = ex
    card = box(ex, "Card", (1100, 600))
    ui.text(card, "Title", "More from our garage", pos=(0, 220), size=(900, 90), font=52, color=ui.YELLOW)
    ui.button(card, "Pellumin", "Pellumin Harbour", pos=(0, 80), size=(520, 95), on_click=[mm("OpenCpLink", "PelluminCp")])
    ui.button(card, "Tarrowin", "Tarrowin Rails", pos=(0, -30), size=(520, 95), on_click=[mm("OpenCpLink", "TarrowinCp")])
    ui.button(card, "Close", "Close", pos=(0, -200), size=(320, 95), on_click=[mm("CloseExtrasPanel")])


def notices(c, m):
    m.HighwayNotify = notice(c, "HighwayNotify", "Highway", "Highway mode is always open: take the coach out of town.",
                             mm("CloseHighwayNotification"))
    m.MultiPlayerNotify = notice(c, "MultiPlayerNotify", "Multiplayer is locked",
                                 "Unlock Classic levels 2 to 6, or Highway levels 2 to 5, to race other drivers.",
                                 mm("CloseMultiPlayerNotification"))
    m.CongratsNotify = notice(c, "CongratsNotify", "Congratulations!", "Highway mode is unlocked.",
                              mm("CloseHighwayCongratsNotification"))
    m.CongratsNotifyMultiPlayer = notice(c, "CongratsNotifyMultiPlayer", "Congratulations!",
                                         "Multiplayer mode is unlocked. Race a rival to the end stand!",
                                         mm("CloseMultiplayerCongratsNotification"))
    gift = ui.panel(c, "NewYearRewardPanel")
    m.NewYearRewardPanel = gift
    card = box(gift, "Card", (1000, 520))
    ui.text(card, "Title", "A gift for you!", pos=(0, 160), size=(900, 90), font=56, color=ui.YELLOW)
    ui.text(card, "Body", "10000 cash to spend in the bus store.", pos=(0, 30), size=(880, 100), font=38)
    ui.button(card, "Claim", "Claim", pos=(0, -160), size=(320, 100), color=ui.GREEN, on_click=[mm("ClaimReward")])


def tips(c):
    """The pop-up rotator behind the main menu's Tips: each press shows the next of three."""
    rot = ui.panel(c, "PopUpRotator", active=True, color=None)
    loading = ui.panel(rot, "PopUpLoading", color=[0.04, 0.08, 0.16, 0.9])
    ui.text(loading, "Caption", "Loading...", pos=(0, 0), size=(600, 80), font=44)
    close = ui.handler("PopUps.PopUpClose", None, rot)
    pops = []
    for k, tip in enumerate(("Stop inside the bay: the doors open only when the bus stands still.",
                             "Watch the fuel gauge and refuel before it runs dry.",
                             "Red lights and speed cameras cost cash. Drive like a pro!")):
        p = ui.panel(rot, f"Tip{k}")
        card = box(p, "Card", (1000, 480))
        ui.text(card, "Title", "Driver's tip", pos=(0, 140), size=(900, 90), font=52, color=ui.YELLOW)
        ui.text(card, "Body", tip, pos=(0, 10), size=(880, 140), font=34)
        ui.button(card, "Close", "Got it", pos=(0, -150), on_click=[close])
        pops.append(p)
    rot.comp("PopUps", _popups=pops, LoadingPanel=loading)


def menu():
    ads = Node("AdsManager", prefab="ads")
    controller = Node(MENU_PATH)
    cam = Node("MainCam", pos=(0, 4, -12), rot=(10, 0, 0))
    cam.comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=500, isMain=True)
    # The store's 3D row of buses goes here; hidden until the store shows it.
    store_elements = None if HAS_SELECTION else Node("StoreElements", active=False)

    m = Menu()
    c = ui.canvas("Canvas")
    m.MenuCanvas = c
    ui.panel(c, "Background", active=True, color=BLUE)
    main_panel(c, m)
    mode_selection(c, m)
    extra_roots = []
    if HAS_SELECTION:
        extra_roots, nodes = menu_select.add(c, store_close=mm("ShowStore", True))
        for field, node in nodes.items():
            setattr(m, field, node)
        store_elements = m.StoreElements
    else:
        level_lists(c, m)
        store_place(c, m)
        # The match screen of Multiplayer (the opponent finder's place).
        match = ui.panel(c, "PlayerMAtchScreen", color=BLUE)
        ui.text(match, "Title", "Finding an opponent...", pos=(0, -TITLE_DROP), size=(1200, 110), anchor=ui.TOP,
                font=64)
        m.PlayerMAtchScreen = match
    settings(c, m)
    keys_panel(c, m)
    quit_dialog(c, m)
    m.TempLoading = loading_overlay(c, "TempLoading", "Loading the city routes...")
    m.MountainLoading = loading_overlay(c, "MountainLoading", "Loading the highway...")
    m.MultiplayerLoading = loading_overlay(c, "MultiplayerLoading", "Loading the race...")
    promo_panels(c, m)
    if HAS_SELECTION:
        # The store's welcome goes over the loading picture its entry shows: its Close is what takes
        # the picture away, so under it nobody (pointer or keys) could ever reach it.
        promo = next(n for n in c.children if n.name == "StorePromoPanel")
        c.children.remove(promo)
        c.children.append(promo)
    notices(c, m)
    # The profile screen covers the whole menu on the first run.
    profile_screen(c, m)
    tips(c)
    m.LoadingPanel = loading_overlay(c, "LoadingPanel", "Loading...")

    controller.comp("MenuManager",
                    MenuCanvas=c, PlayerMAtchScreen=m.PlayerMAtchScreen, ProfileCreator=m.ProfileCreator,
                    MultiplayerModeLocked=m.MultiplayerModeLocked, HighwayNotify=m.HighwayNotify,
                    MultiPlayerNotify=m.MultiPlayerNotify, CongratsNotify=m.CongratsNotify,
                    CongratsNotifyMultiPlayer=m.CongratsNotifyMultiPlayer, MenuPanel=m.MenuPanel,
                    ExtrasPanel=m.ExtrasPanel, SelectionScreen=m.SelectionScreen, TempLoading=m.TempLoading,
                    MountainLoading=m.MountainLoading, MultiplayerLoading=m.MultiplayerLoading,
                    LevelSelectionPanel=m.LevelSelectionPanel,
                    LevelSelectionSuperPremium=m.LevelSelectionSuperPremium,
                    LevelSelectionPremiumPanel=m.LevelSelectionPremiumPanel,
                    LevelSelectionMultiplayer=m.LevelSelectionMultiplayer, QuitPanel=m.QuitPanel,
                    LoadingPanel=m.LoadingPanel, CurrentCash=m.CurrentCash, StorePanel=m.StorePanel,
                    SettingPanel=m.SettingPanel, MainCam=cam, Musicbtn=m.Musicbtn,
                    MusicSoundOnOff=["tick", "ring"], StoreElements=store_elements,
                    TiltSelector=m.TiltSelector, ButtonSelector=m.ButtonSelector, SteerSelector=m.SteerSelector,
                    NewYearRewardPanel=m.NewYearRewardPanel, LevelPromoPanel=m.LevelPromoPanel,
                    StorePromoPanel=m.StorePromoPanel, DovalkAd=m.DovalkAd, inputText=m.inputText,
                    EnterNameButton=m.EnterNameButton, InpputNameField=m.InpputNameField,
                    YourNameText=m.YourNameText, SkipButton=m.SkipButton,
                    NxtBtonToLoadPlayerMatchScreen=m.NxtBtonToLoadPlayerMatchScreen, InputFlare=m.InputFlare,
                    PlayerAvatars=m.PlayerAvatars, PlayIcon=m.PlayIcon, mixer="MusicMixer",
                    SoundsMixer="SoundsMixer", AudioSlider=m.AudioSlider, SoundsSlider=m.SoundsSlider, KeysPanel=m.KeysPanel, **LINKS)
    return [ads, controller, cam, c] + ([store_elements] if not HAS_SELECTION else extra_roots)
