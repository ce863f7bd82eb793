/*
 * Works out where the ads of the local ad network stand on screen, sends pointer presses to them
 * and paints them, with the share service's toast painted apart. LayOut is the shared base:
 * Pointer and Paint both call it afresh, so for the same screen size and ad state a press lands on
 * what is drawn. The only state kept between calls is in Pointer, which remembers the button's
 * last state and what the current press began on, so it has to see the pointer at each frame.
 * Without the service the layout stays empty and nothing is painted.
 */
#include "platform/render/ui/AdOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/render/ui/UiFonts.h"
#include "platform/render/ui/UiPainter.h"
#include "platform/runtime/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/ShareService.h"

namespace vt {

namespace {

void Label(const PaintTarget& t, std::string_view text, float px, TextAlignment align, const Rect& r, ImU32 color,
           bool shadow = true) {
    DrawText(*t.list, LayOutText(*t.fonts, text, px, align, r), color, shadow);
}

void Cross(ImDrawList& l, glm::vec2 c, float half, ImU32 color, float thickness) {
    l.AddLine({c.x - half, c.y - half}, {c.x + half, c.y + half}, color, thickness);
    l.AddLine({c.x - half, c.y + half}, {c.x + half, c.y - half}, color, thickness);
}

}  // namespace

// The height alone sets the scale, with 720 pixels as 1. A window 1080 high gives 1.5, so a 320 x
// 50 strip takes 480 x 75 pixels; below 360 and above 2880 the scale stops changing.
float AdOverlay::Density(glm::vec2 screenSize) { return std::clamp(screenSize.y / 720.0f, 0.5f, 4.0f); }

// Looked up anew at each call and possibly null, so each caller tests the result.
LocalAdNetwork* AdOverlay::Ads() const { return engine_.FindService<LocalAdNetwork>(); }

// The app provides the share service under its interface; only the local one has toasts to draw.
LocalShareService* AdOverlay::Share() const {
    // The cast gives null both for no service and for another implementation of the interface;
    // PaintToast then draws nothing.
    return dynamic_cast<LocalShareService*>(engine_.FindService<ShareService>());
}

AdOverlay::Layout AdOverlay::LayOut(glm::vec2 screen) const {
    Layout out;
    const LocalAdNetwork* ads = Ads();
    if (!ads) return out;
    const float k = Density(screen);
    for (const LocalAdNetwork::ShownBanner& b : ads->ShownBanners()) {
        // Cut to the screen on each axis by itself: at scale 1.5 a 728 x 90 banner wants 1092 x
        // 135 pixels, and on a screen 1000 wide becomes 1000 x 135.
        const glm::vec2 size = glm::min(glm::vec2(static_cast<float>(b.width), static_cast<float>(b.height)) * k, screen);
        glm::vec2 at{0.0f};
        switch (b.position) {
            case BannerPosition::TopCentre: at = {(screen.x - size.x) * 0.5f, 0.0f}; break;
            case BannerPosition::BottomCentre: at = {(screen.x - size.x) * 0.5f, screen.y - size.y}; break;
            case BannerPosition::TopLeft: at = {0.0f, 0.0f}; break;
            case BannerPosition::TopRight: at = {screen.x - size.x, 0.0f}; break;
            case BannerPosition::BottomLeft: at = {0.0f, screen.y - size.y}; break;
            case BannerPosition::BottomRight: at = screen - size; break;
            case BannerPosition::Centre: at = (screen - size) * 0.5f; break;
        }
        // The order matters: Paint draws the banners from first to last, so a later one covers an
        // earlier one.
        out.banners.push_back({{at, at + size}, LocalAdNetwork::IsRectangle(b.height)});
    }
    out.fullScreen = ads->IsInterstitialShowing() || ads->IsRewardedShowing();
    // A full-screen ad hides the test screen, so the two flags are never both set and closeButton
    // belongs to one of them.
    out.testSuite = !out.fullScreen && ads->IsTestSuiteOpen();
    const float side = std::min(screen.x, screen.y) * 0.08f;
    if (out.fullScreen) {
        // On a 1280 x 720 screen side is 57.6, and the square button keeps 40.3 pixels free to the
        // right and above.
        const glm::vec2 corner{screen.x - side * 0.7f, side * 0.7f};
        out.closeButton = {{corner.x - side, corner.y}, {corner.x, corner.y + side}};
    } else if (out.testSuite) {
        const glm::vec2 c{screen.x * 0.5f, screen.y * 0.72f};
        out.closeButton = {{c.x - side * 2.0f, c.y - side * 0.5f}, {c.x + side * 2.0f, c.y + side * 0.5f}};
    }
    return out;
}

// Works on the two edges of a click: the press records what it began on, and the release acts only
// if it ends on the same sort of thing. Sliding off before letting go therefore cancels the tap.
bool AdOverlay::Pointer(glm::vec2 screen, const PointerInput& in) {
    const Layout lay = LayOut(screen);
    const bool pressed = in.down && !wasDown_;
    const bool released = !in.down && wasDown_;
    // Stored even when the pointer is blocked or absent, so a button already held when the pointer
    // becomes free does not count as a new press.
    wasDown_ = in.down;
    const bool covering = lay.fullScreen || lay.testSuite;
    auto bannerAt = [&](glm::vec2 p) -> const Layout::Banner* {
        // Searched backwards so that the banner painted last, the one on top, wins where two
        // overlap. The pointer returned leads into lay and is good for this call only.
        for (auto it = lay.banners.rbegin(); it != lay.banners.rend(); ++it)
            if (it->rect.Contains(p)) return &*it;
        return nullptr;
    };

    if (pressed && in.present && !in.blocked) {
        press_ = Press::None;
        if (covering) {
            // While something covers the game the banners below get no press. Elsewhere marks a
            // press on the test screen beside its button: it does nothing on release, but still
            // counts as held.
            press_ = lay.closeButton.Contains(in.position) ? Press::Close : lay.fullScreen ? Press::Body : Press::Elsewhere;
        } else if (const Layout::Banner* b = bannerAt(in.position)) {
            press_ = b->rectangle ? Press::Rectangle : Press::Banner;
        }
    }
    // Read before the release clears press_, so the frame of the release still returns true and
    // the game's UI does not get the end of a press that began on an ad.
    const bool holding = press_ != Press::None;
    if (released && holding) {
        const Press press = press_;
        // Cleared before the ad network is called and whatever the outcome, so a release without a
        // pointer position or without the service leaves no press behind.
        press_ = Press::None;
        LocalAdNetwork* ads = Ads();
        if (ads && in.present) {
            const Layout::Banner* b = bannerAt(in.position);
            if (press == Press::Close && lay.closeButton.Contains(in.position)) {
                if (lay.testSuite) ads->CloseTestSuite();
                else ads->CloseShowing();
            } else if (press == Press::Body && lay.fullScreen && !lay.closeButton.Contains(in.position)) {
                // A press on the ad's body that ends on the close button counts as neither a tap
                // nor a close.
                ads->TapAd(ads->IsInterstitialShowing() ? AdKind::Interstitial : AdKind::Rewarded);
            } else if ((press == Press::Banner || press == Press::Rectangle) && b &&
                       b->rectangle == (press == Press::Rectangle)) {
                ads->TapAd(b->rectangle ? AdKind::Rect : AdKind::Banner);
            }
        }
    }
    // Hovering is enough to keep the pointer from the game, with no button down.
    const bool overBanner = in.present && bannerAt(in.position) != nullptr;
    return covering || holding || overBanner;
}

void AdOverlay::Paint(const PaintTarget& t, glm::vec2 screen) const {
    const LocalAdNetwork* ads = Ads();
    if (!ads) return;
    ImDrawList& l = *t.list;
    const Layout lay = LayOut(screen);
    const float k = Density(screen);

    for (const Layout::Banner& b : lay.banners) {
        const Rect& r = b.rect;
        l.AddRectFilled(V(r.min), V(r.max), IM_COL32(246, 246, 248, 255));
        l.AddRect(V(r.min), V(r.max), IM_COL32(160, 160, 170, 255), 0.0f, 0, std::max(1.0f, k));
        // Half the banner's height but at most 18 units: a strip of 50 units gets the 18, one of
        // 30 units gets 15.
        const float badge = std::min(r.Size().y * 0.5f, 18.0f * k);
        const Rect tag{{r.min.x + 3 * k, r.min.y + 3 * k}, {r.min.x + 3 * k + badge * 1.4f, r.min.y + 3 * k + badge}};
        l.AddRectFilled(V(tag.min), V(tag.max), IM_COL32(250, 200, 30, 255), 2.0f * k);
        Label(t, "Ad", badge * 0.75f, TextAlignment::MiddleCenter, tag, IM_COL32(40, 40, 40, 255), false);
        // Divided by the scale again to show ad units rather than pixels; a banner cut to the
        // screen shows its cut size.
        const std::string size = std::to_string(static_cast<int>(r.Size().x / k)) + " x " +
                                 std::to_string(static_cast<int>(r.Size().y / k));
        if (b.rectangle) {
            const Rect top{r.min, {r.max.x, r.Center().y + 4 * k}};
            const Rect bottom{{r.min.x, r.Center().y + 4 * k}, r.max};
            Label(t, "Test ad", 26.0f * k, TextAlignment::LowerCenter, top, IM_COL32(40, 60, 120, 255), false);
            Label(t, size, 14.0f * k, TextAlignment::UpperCenter, bottom, IM_COL32(110, 110, 120, 255), false);
        } else {
            // Name and size share this rectangle, one aligned left and the other right, clear of
            // the badge.
            const Rect text{{tag.max.x + 6 * k, r.min.y}, {r.max.x - 6 * k, r.max.y}};
            Label(t, "Test banner", std::min(r.Size().y * 0.45f, 20.0f * k), TextAlignment::MiddleLeft, text,
                  IM_COL32(40, 60, 120, 255), false);
            Label(t, size, std::min(r.Size().y * 0.32f, 13.0f * k), TextAlignment::MiddleRight, text,
                  IM_COL32(120, 120, 130, 255), false);
        }
    }

    if (lay.testSuite) {
        l.AddRectFilled({0, 0}, V(screen), IM_COL32(0, 0, 0, 170));
        const Rect panel{screen * glm::vec2{0.2f, 0.2f}, screen * glm::vec2{0.8f, 0.82f}};
        l.AddRectFilled(V(panel.min), V(panel.max), IM_COL32(250, 250, 252, 255), 10.0f * k);
        const Rect title{panel.min, {panel.max.x, panel.min.y + panel.Size().y * 0.3f}};
        Label(t, "Ad inspector", 34.0f * k, TextAlignment::MiddleCenter, title, IM_COL32(30, 30, 40, 255), false);
        // Ends where the button begins. The button's place comes from LayOut and the panel's from
        // here, so a change to one has to be matched in the other.
        const Rect body{{panel.min.x, title.max.y}, {panel.max.x, lay.closeButton.min.y}};
        Label(t, "Test mode: every ad unit is answered by the local ad network.", 20.0f * k, TextAlignment::UpperCenter,
              Rect{body.min + glm::vec2{20 * k, 0}, body.max - glm::vec2{20 * k, 0}}, IM_COL32(70, 70, 80, 255), false);
        const Rect& c = lay.closeButton;
        l.AddRectFilled(V(c.min), V(c.max), IM_COL32(40, 110, 220, 255), 8.0f * k);
        Label(t, "Close", 24.0f * k, TextAlignment::MiddleCenter, c, IM_COL32(255, 255, 255, 255));
    }

    if (!lay.fullScreen) return;
    const bool rewarded = ads->IsRewardedShowing();
    const double left = ads->CountdownLeft();
    // Rounded up, so 0.2 seconds left still reads 1, and 0 appears only once the countdown is out.
    const int seconds = static_cast<int>(std::ceil(left));
    // The colours go clockwise from the upper left, which makes the shade run from top to bottom.
    // It is opaque and hides the game and the banners painted before it.
    l.AddRectFilledMultiColor({0, 0}, V(screen), IM_COL32(24, 30, 52, 255), IM_COL32(24, 30, 52, 255),
                              IM_COL32(8, 8, 14, 255), IM_COL32(8, 8, 14, 255));
    const Rect header{{screen.x * 0.04f, 0.0f}, {screen.x * 0.7f, screen.y * 0.12f}};
    Label(t, "Advertisement", 26.0f * k, TextAlignment::MiddleLeft, header, IM_COL32(255, 255, 255, 200));

    const Rect card{screen * glm::vec2{0.2f, 0.2f}, screen * glm::vec2{0.8f, 0.74f}};
    l.AddRectFilledMultiColor(V(card.min), V(card.max), IM_COL32(40, 110, 220, 255), IM_COL32(90, 60, 200, 255),
                              IM_COL32(200, 60, 140, 255), IM_COL32(240, 140, 40, 255));
    const Rect upper{card.min, {card.max.x, card.Center().y + 8 * k}};
    const Rect lower{{card.min.x, card.Center().y + 8 * k}, card.max};
    Label(t, "Test ad", 72.0f * k, TextAlignment::LowerCenter, upper, IM_COL32(255, 255, 255, 255));
    Label(t, rewarded ? "Rewarded video" : "Interstitial", 30.0f * k, TextAlignment::UpperCenter, lower,
          IM_COL32(255, 255, 255, 230));

    std::string caption;
    if (rewarded)
        caption = seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned! Close the video to get it.";
    else
        caption = seconds > 0 ? "You can close this ad in " + std::to_string(seconds) + " s" : "Close the ad to go back";
    const Rect foot{{0.0f, screen.y * 0.8f}, {screen.x, screen.y * 0.92f}};
    Label(t, caption, 28.0f * k, TextAlignment::MiddleCenter, foot, IM_COL32(255, 255, 255, 235));

    // The close button: closed to an interstitial until its countdown is out, open on a video at
    // any time; a ring shows the time still to run.
    const Rect& c = lay.closeButton;
    const glm::vec2 centre = c.Center();
    const float radius = c.Size().x * 0.5f;
    // This decides the look alone: Pointer calls CloseShowing for a click on the button whatever
    // the countdown says.
    const bool canClose = rewarded || seconds <= 0;
    l.AddCircleFilled(V(centre), radius, canClose ? IM_COL32(255, 255, 255, 235) : IM_COL32(255, 255, 255, 60), 40);
    if (canClose) {
        Cross(l, centre, radius * 0.38f, IM_COL32(30, 30, 40, 255), std::max(2.0f, radius * 0.16f));
    } else {
        Label(t, std::to_string(seconds), radius * 1.1f, TextAlignment::MiddleCenter, c, IM_COL32(255, 255, 255, 255));
    }
    const double total = ads->GetSettings().countdownSeconds;
    // The test of total guards the division. With 2 of 5 seconds left the ring covers 0.4 of the
    // turn, 144 degrees clockwise from the top.
    if (left > 0.0 && total > 0.0)
        DrawRadialFill(l, RadialForm::Ring, Rect{centre - radius * 1.25f, centre + radius * 1.25f},
                       static_cast<float>(left / total), 2, true, IM_COL32(250, 200, 30, 255));
}

void AdOverlay::PaintToast(const PaintTarget& t, glm::vec2 screen) const {
    const LocalShareService* share = Share();
    if (!share) return;
    const auto toast = share->CurrentToast();
    if (!toast || toast->text.empty()) return;
    const double age = engine_.GetTime().RealTime() - toast->shownAt;
    const double remaining = LocalShareService::kToastSeconds - age;
    // Fades in over 0.15 seconds and out over the last 0.3, the smaller of the two ramps winning:
    // half visible at an age of 0.075 and again with 0.15 left. The clamp keeps a toast past its
    // time at zero.
    const float alpha = static_cast<float>(std::clamp(std::min(remaining / 0.3, age / 0.15), 0.0, 1.0));
    const float k = Density(screen);
    const float px = 22.0f * k;
    const Rect room{{screen.x * 0.1f, 0.0f}, {screen.x * 0.9f, screen.y}};
    // Lines are broken to 80% of the screen's width. The full height is only there to be centred
    // in; the text is moved to its real place below.
    TextLayout text = LayOutText(*t.fonts, toast->text, px, TextAlignment::MiddleCenter, room);
    float widest = 0.0f;
    for (const auto& line : text.lines) widest = std::max(widest, line.width);
    const float height = static_cast<float>(text.lines.size()) * text.pixels;
    const glm::vec2 pad{px * 1.1f, px * 0.55f};
    const glm::vec2 centre{screen.x * 0.5f, screen.y * 0.8f};
    const Rect pill{centre - glm::vec2{widest, height} * 0.5f - pad, centre + glm::vec2{widest, height} * 0.5f + pad};
    // A corner radius of half the height gives the pill round ends.
    t.list->AddRectFilled(V(pill.min), V(pill.max), ToColor(0.12f, 0.12f, 0.14f, 0.9f * alpha), pill.Size().y * 0.5f);
    // The layout is centred at half the screen's height and the pill at 0.8 of it, so on a screen
    // 720 high each line moves down by 216 pixels.
    for (auto& line : text.lines) line.at.y += centre.y - room.Center().y;
    DrawText(*t.list, text, ToColor(1, 1, 1, alpha));
}

}  // namespace vt
