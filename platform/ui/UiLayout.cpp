/*
 * Flattens the object tree under each canvas into one list of placed nodes for a given window
 * size. LayOutUi runs a Walker per canvas in draw order, and all of them append to the same frame,
 * so node indices run on from one canvas to the next. A Walker goes depth first, handing each
 * child its parent's rectangle in canvas units and a clip in pixels, and keeps the scroll views it
 * is inside on a stack.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/ScrollRect.h"

namespace vt {

// The y axis flips, so the top edge gives the smaller pixel value. At scale 2 in a window 600
// high, y from 10 to 50 becomes 500 to 580.
Rect CanvasToScreen(const Rect& r, float scale, glm::vec2 screenSize) {
    return {{r.min.x * scale, screenSize.y - r.max.y * scale}, {r.max.x * scale, screenSize.y - r.min.y * scale}};
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // For spans 0 to 10 and 20 to 30 the line above gives min 20 and max 10; raising max to 20
    // leaves a size of zero.
    r.max = glm::max(r.max, r.min);  // empty, not inside out
    return r;
}

const UiNode* UiFrame::Find(const GameObject& object) const {
    const int i = IndexOf(object);
    return i < 0 ? nullptr : &nodes[static_cast<std::size_t>(i)];
}

int UiFrame::IndexOf(const GameObject& object) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].object == &object) return static_cast<int>(i);
    return -1;
}

namespace {

struct ScrollView {
    const RectTransform* content;
    const ScrollRect* scroll;
    Rect view;  // canvas units
};

class Walker {
public:
    Walker(UiFrame& frame, const Canvas& canvas) : frame_(frame), canvas_(canvas) {
        scale_ = canvas.ScaleFactor(frame.screenSize);
        canvasSize_ = frame.screenSize / scale_;
    }

    void Root() {
        const Rect whole{{0.0f, 0.0f}, canvasSize_};
        // The root takes the whole canvas whatever its own RectTransform says, and the clip starts
        // as the whole window.
        Visit(canvas_.Owner(), whole, Rect{{0.0f, 0.0f}, frame_.screenSize}, -1, true);
    }

private:
    void Visit(GameObject& o, const Rect& parentRect, const Rect& parentClip, int parent, bool isRoot) {
        // Returning before a node is added drops the whole subtree, not just this object.
        if (!o.Visible()) return;
        // A nested canvas switched off hides what it holds, as the root's does.
        if (!isRoot)
            if (const Canvas* c = o.GetComponent<Canvas>(); c && !c->Enabled()) return;

        // An object without a RectTransform passes its parent's rectangle on to its children.
        Rect r = parentRect;
        if (!isRoot)
            if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
                r = rt->RectIn(parentRect);
                // The content may lie any number of levels below its scroll view, so each view
                // still open is asked, not only the parent.
                for (const ScrollView& v : scrolls_)
                    if (v.content == rt) r = Scrolled(r, v);
            }
        if (const Minimap* m = o.GetComponent<Minimap>(); m && m->Enabled() && m->IsFullScreen())
            r = Rect{{0.0f, 0.0f}, canvasSize_};

        // An index is kept, not a reference, because visiting the children grows the vector and
        // can move its nodes.
        const int index = static_cast<int>(frame_.nodes.size());
        UiNode node;
        node.object = &o;
        node.canvas = &canvas_;
        node.canvasRect = r;
        node.screen = CanvasToScreen(r, scale_, frame_.screenSize);
        node.clip = parentClip;
        node.scale = scale_;
        node.parent = parent;
        frame_.nodes.push_back(node);

        Rect childClip = parentClip;
        bool pushed = false;
        if (const ScrollRect* s = o.GetComponent<ScrollRect>(); s && s->Enabled()) {
            // Only what lies below the view is narrowed; the view's own node keeps its parent's
            // clip.
            childClip = Intersect(parentClip, node.screen);
            if (const RectTransform* content = s->content.Get()) {
                scrolls_.push_back({content, s, r});
                pushed = true;
            }
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), r, childClip, index, false);
        // Taken off once the children are done, so objects beside the view never match against it.
        if (pushed) scrolls_.pop_back();
        // The children have all been appended by now. A leaf at index 4 gets end 5.
        frame_.nodes[static_cast<std::size_t>(index)].end = static_cast<int>(frame_.nodes.size());
    }

    // Content larger than its view moves through it: at 0 its bottom-left corner meets the
    // view's, at 1 its top-right. An axis that does not scroll, or has nothing to scroll, stays
    // where the layout put it.
    static Rect Scrolled(Rect r, const ScrollView& v) {
        const glm::vec2 position = v.scroll->NormalizedPosition();
        const bool axes[2] = {v.scroll->horizontal, v.scroll->vertical};
        for (int a = 0; a < 2; ++a) {
            const float size = r.max[a] - r.min[a];
            const float viewSize = v.view.max[a] - v.view.min[a];
            if (!axes[a] || size <= viewSize) continue;
            // With a view from 0 to 100 and content 300 long, position 0 gives 0 to 300, 0.5 gives
            // -100 to 200 and 1 gives -200 to 100.
            r.min[a] = v.view.min[a] - position[a] * (size - viewSize);
            r.max[a] = r.min[a] + size;
        }
        return r;
    }

    UiFrame& frame_;
    const Canvas& canvas_;
    float scale_ = 1.0f;
    glm::vec2 canvasSize_{0.0f};
    std::vector<ScrollView> scrolls_;
};

}  // namespace

UiFrame LayOutUi(const Engine& engine, glm::vec2 screenSize) {
    UiFrame frame;
    frame.screenSize = screenSize;
    // A window without area gives a frame without nodes, and no canvas is asked for a scale factor
    // at zero size.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return frame;
    for (const Canvas* canvas : Canvas::InDrawOrder(engine)) Walker(frame, *canvas).Root();
    return frame;
}

}  // namespace vt
