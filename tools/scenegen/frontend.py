"""The ads manager prefab every scene holds, and the splash and menu scenes as they stand for
now: the ads manager and a canvas that says which scene it is."""

import menu_select
import ui
from scene import Node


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


def placeholder_scene(title, caption):
    ads = Node("AdsManager", prefab="ads")
    c = ui.canvas("Canvas")
    ui.text(c, "Title", title, pos=(0, 60), size=(1200, 120), font=72)
    ui.text(c, "Caption", caption, pos=(0, -60), size=(1400, 80), font=36)
    return [ads, c]


def splash():
    return placeholder_scene("Vantrell", "Splash screen: consent and loading come here.")


def menu():
    roots = placeholder_scene("Main menu", "Menu_ scene: profile, modes, levels and the bus store come here.")
    extra, _ = menu_select.add(roots[1])
    return roots + extra
