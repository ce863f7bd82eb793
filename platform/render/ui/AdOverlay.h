#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ui/SpriteShapes.h"
#include "platform/render/ui/UiPointer.h"
#include "platform/ui/RectTransform.h"

namespace vt {

class Engine;
class LocalAdNetwork;
class LocalShareService;

// What the local ad network and the share service put on screen over the game: banners at their
// places and sizes, a full-screen panel while an interstitial or a rewarded video shows (with its
// countdown and a close button that goes to LocalAdNetwork::CloseShowing), the ad test screen,
// and the current toast.
class AdOverlay {
public:
    explicit AdOverlay(Engine& engine) : engine_(engine) {}

    // Where things are this frame, in pixels.
    struct Layout {
        struct Banner {
            Rect rect;
            bool rectangle;  // a medium rectangle rather than a strip
        };
        std::vector<Banner> banners;
        bool fullScreen = false;  // an interstitial or a rewarded video covers the game
        bool testSuite = false;
        Rect closeButton;  // of the full-screen ad or the test screen
    };
    Layout LayOut(glm::vec2 screenSize) const;

    // Takes the pointer for the ads: a press on an ad, and everything while a full-screen one is
    // up. True while the ads have the pointer, so the game's UI below must not take it.
    bool Pointer(glm::vec2 screenSize, const PointerInput& in);

    // The banners and any full-screen ad.
    void Paint(const PaintTarget& target, glm::vec2 screenSize) const;
    // The toast, over everything.
    void PaintToast(const PaintTarget& target, glm::vec2 screenSize) const;

    // Pixels per density-independent unit of the ad sizes, for a window this high.
    static float Density(glm::vec2 screenSize);

private:
    enum class Press { None, Close, Body, Banner, Rectangle, Elsewhere };

    LocalAdNetwork* Ads() const;
    LocalShareService* Share() const;

    Engine& engine_;
    bool wasDown_ = false;
    Press press_ = Press::None;
};

}  // namespace vt
