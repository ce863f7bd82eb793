#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerTargets.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vt {

namespace {

bool TakesPresses(const GameObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled()) return true;
    return false;
}

Button* UsableButton(const GameObject& o) {
    for (Button* b : o.GetComponents<Button>())
        if (b->Enabled() && b->interactable) return b;
    return nullptr;
}

const UiNode& NodeAt(const UiFrame& frame, int i) { return frame.nodes[static_cast<std::size_t>(i)]; }

// The topmost node that catches the pointer at `point`; -1 for none.
int HitAt(const UiFrame& frame, glm::vec2 point) {
    for (int i = static_cast<int>(frame.nodes.size()) - 1; i >= 0; --i) {
        const UiNode& n = NodeAt(frame, i);
        if (n.screen.Contains(point) && n.clip.Contains(point) && CatchesPointer(*n.object)) return i;
    }
    return -1;
}

// The object a press at `point` works, as the pointer finds it: the topmost node that catches
// it, then the nearest object from there upwards that takes presses.
const GameObject* PressedAt(const UiFrame& frame, glm::vec2 point) {
    const int hit = HitAt(frame, point);
    for (int i = hit; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent) {
        const GameObject& o = *frame.nodes[static_cast<std::size_t>(i)].object;
        if (TakesPresses(o)) return &o;
    }
    return nullptr;
}

ScrollRect* ScrollOf(const GameObject& o) {
    for (ScrollRect* s : o.GetComponents<ScrollRect>())
        if (s->Enabled() && s->content) return s;
    return nullptr;
}

// The scroll view a node lies in (its node), or -1.
int ScrollViewAround(const UiFrame& frame, int node) {
    for (int i = NodeAt(frame, node).parent; i >= 0; i = NodeAt(frame, i).parent)
        if (ScrollOf(*NodeAt(frame, i).object)) return i;
    return -1;
}

// A button the view has scrolled out of sight: the keys may still go to it, as a player may
// scroll to it, as long as the view itself is on top where it shows.
bool ScrolledAway(const UiFrame& frame, int node) {
    const int view = ScrollViewAround(frame, node);
    if (view < 0) return false;
    const int hit = HitAt(frame, NodeAt(frame, view).screen.Center());
    return hit >= view && hit < NodeAt(frame, view).end;
}

// Scrolls the view around a button so that all of it shows, by as little as that takes.
void Reveal(const UiFrame& frame, const GameObject& button) {
    const int node = frame.IndexOf(button);
    if (node < 0) return;
    const int view = ScrollViewAround(frame, node);
    if (view < 0) return;
    ScrollRect& scroll = *ScrollOf(*NodeAt(frame, view).object);
    const UiNode* content = frame.Find(scroll.content->Owner());
    if (!content) return;
    const Rect& v = NodeAt(frame, view).canvasRect;
    const Rect& c = content->canvasRect;
    const Rect& b = NodeAt(frame, node).canvasRect;
    glm::vec2 position = scroll.NormalizedPosition();
    const bool axes[2] = {scroll.horizontal, scroll.vertical};
    for (int a = 0; a < 2; ++a) {
        const float room = c.Size()[a] - v.Size()[a];
        if (!axes[a] || room <= 0.0f) continue;
        float shift = 0.0f;
        if (b.min[a] < v.min[a]) shift = v.min[a] - b.min[a];
        else if (b.max[a] > v.max[a]) shift = v.max[a] - b.max[a];
        // At 0 the content's lower edge meets the view's, at 1 its upper one (the layout's rule).
        position[a] = (v.min[a] - (c.min[a] + shift)) / room;
    }
    scroll.SetNormalizedPosition(position);
}

glm::vec2 MiddleOf(const UiFrame& frame, const GameObject& o) {
    const UiNode* n = frame.Find(o);
    return n ? n->screen.Center() : glm::vec2(0.0f);
}

}  // namespace

std::vector<Button*> UiFocus::Reachable(const UiFrame& frame) {
    std::vector<Button*> out;
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        const UiNode& n = frame.nodes[i];
        Button* b = UsableButton(*n.object);
        if (!b) continue;
        const glm::vec2 middle = n.screen.Center();
        const bool inSight = n.clip.Contains(middle);
        if ((inSight && PressedAt(frame, middle) == n.object) ||
            (!inSight && ScrolledAway(frame, static_cast<int>(i))))
            out.push_back(b);
    }
    return out;
}

GameObject* UiFocus::Focused(const UiFrame& frame) const {
    GameObject* o = focused_.Get();
    if (!o) return nullptr;
    for (Button* b : Reachable(frame))
        if (&b->Owner() == o) return o;
    return nullptr;
}

bool UiFocus::Move(Engine& engine, glm::vec2 screenSize, Direction direction) {
    const UiFrame frame = LayOutUi(engine, screenSize);
    const std::vector<Button*> reachable = Reachable(frame);
    if (reachable.empty()) return false;
    GameObject* from = Focused(frame);
    if (!from) {
        Highlight(engine, frame, reachable.front()->Owner());
        return true;
    }
    if (GameObject* best = Nearest(frame, reachable, from, MiddleOf(frame, *from), direction))
        Highlight(engine, frame, *best);
    return true;
}

bool UiFocus::MoveOnFrom(Engine& engine, glm::vec2 screenSize, const GameObject& field) {
    const UiFrame frame = LayOutUi(engine, screenSize);
    const UiNode* node = frame.Find(field);
    if (!node) return false;
    const Rect& box = node->screen;
    // Beside means on the field's own row; below means wholly under it. The nearest button just
    // "that way" could be one above and a little to the side, which is not where a form goes on.
    std::vector<Button*> beside, below;
    for (Button* b : Reachable(frame)) {
        const glm::vec2 middle = MiddleOf(frame, b->Owner());
        if (middle.y >= box.min.y && middle.y <= box.max.y && middle.x > box.max.x) beside.push_back(b);
        if (middle.y > box.max.y) below.push_back(b);
    }
    for (const auto& [candidates, way] :
         {std::pair{&beside, Direction::Right}, std::pair{&below, Direction::Down}})
        if (GameObject* next = Nearest(frame, *candidates, &field, box.Center(), way)) {
            Highlight(engine, frame, *next);
            return true;
        }
    return false;
}

GameObject* UiFocus::Nearest(const UiFrame& frame, const std::vector<Button*>& reachable, const GameObject* from,
                             glm::vec2 at, Direction direction) {
    // Screen y grows downwards.
    const glm::vec2 ahead = direction == Direction::Up     ? glm::vec2(0, -1)
                            : direction == Direction::Down ? glm::vec2(0, 1)
                            : direction == Direction::Left ? glm::vec2(-1, 0)
                                                           : glm::vec2(1, 0);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : reachable) {
        GameObject& o = b->Owner();
        if (&o == from) continue;
        const glm::vec2 d = MiddleOf(frame, o) - at;
        const float along = glm::dot(d, ahead);
        if (along <= 0.5f) continue;  // not that way at all
        const float across = std::abs(d.x * ahead.y - d.y * ahead.x);
        // Straight on beats a little nearer off to the side: the eye follows rows and columns.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &o;
        }
    }
    return best;
}

bool UiFocus::Submit(Engine& engine, glm::vec2 screenSize) {
    const UiFrame frame = LayOutUi(engine, screenSize);
    if (GameObject* o = Focused(frame)) {
        EventSystem* events = engine.FindService<EventSystem>();
        Button* button = UsableButton(*o);
        return events && button && events->Click(*button).empty();
    }
    const std::vector<Button*> reachable = Reachable(frame);
    if (reachable.empty()) return false;
    Highlight(engine, frame, reachable.front()->Owner());
    return true;
}

void UiFocus::Highlight(Engine& engine, const UiFrame& frame, GameObject& object) {
    focused_ = &object;
    Reveal(frame, object);
    if (EventSystem* events = engine.FindService<EventSystem>()) events->Select(object);
}

}  // namespace vt
