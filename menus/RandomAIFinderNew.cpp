/*
 * Plays the draw on the match screen as two chains of waits, tweens and calls. Enabling the
 * component starts a routine for the pictures and one for the names; each waits, slides its strip
 * along for two seconds and, when the slide ends, calls the method it was given, which draws one
 * child at random and slides it in. The chains share no state, and the names' chain alone goes on
 * to switch the flare on. Without a tween service or its strip, a chain ends before its draw.
 */
#include "menus/RandomAIFinderNew.h"

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

namespace vt {

namespace {

constexpr double kStripDelay = 0.2;
constexpr double kStripRun = 2.0;
constexpr double kSettle = 0.5;
constexpr double kFlareDelay = 0.2;
constexpr float kStripEnd = -3421.0f;
constexpr float kPictureX = 179.4f;
constexpr float kNameX = 0.0f;

// Slides a rectangle along x to `x` over `seconds`, keeping its height; `done` runs at the end.
void SlideTo(TweenSystem& tweens, RectTransform& rect, float x, double seconds, std::function<void()> done) {
    // The tween runs on after this call returns, so both lambdas look the rectangle up through a
    // handle and do nothing harmful once it is gone.
    Handle<RectTransform> h(&rect);
    auto get = [h] { return h ? h->anchoredPosition : glm::vec2(0.0f); };
    auto set = [h](glm::vec2 v) {
        if (RectTransform* r = h.Get()) r->anchoredPosition = v;
    };
    Tween t = tweens.To(get, set, glm::vec2(x, rect.anchoredPosition.y), seconds, Handle<Object>(&rect.Owner()));
    t.SetEase(Ease::Linear);
    if (done) t.OnComplete(std::move(done));
}

Routine RunStrip(RandomAIFinderNew& finder, Handle<RectTransform> strip, void (RandomAIFinderNew::*then)()) {
    co_await WaitRealSeconds(kStripDelay);
    // Looked up after the wait, since the strip may have gone in the meantime.
    auto* tweens = finder.GetEngine().FindService<TweenSystem>();
    RectTransform* rect = strip.Get();
    if (!tweens || !rect) co_return;
    Handle<RandomAIFinderNew> self(&finder);
    SlideTo(*tweens, *rect, kStripEnd, kStripRun, [self, then] {
        if (RandomAIFinderNew* f = self.Get()) (f->*then)();
    });
}

}  // namespace

RandomAIFinderNew::RandomAIFinderNew() {
    RegisterRoutine("Players", [this] { return RunStrip(*this, AIPlayers, &RandomAIFinderNew::EnableRandomAI); });
    RegisterRoutine("Names", [this] { return RunStrip(*this, AINames, &RandomAIFinderNew::EnableRandomAIName); });
    RegisterCall("EnableFlare", [this] { EnableFlare(); });
}

void RandomAIFinderNew::OnEnable() {
    StartRoutine("Players");
    StartRoutine("Names");
    Prefs& prefs = GetEngine().Service<Prefs>();
    if (Text* name = PlayerName.Get()) name->text = prefs.GetString("palyer_name");
    const int avatar = prefs.GetInt("CurrentPlayerAvatar");
    // The profile screen writes only indices it has a picture for; anything else shows none.
    if (avatar >= 0 && static_cast<std::size_t>(avatar) < PlayerAvatar.size())
        if (GameObject* picture = PlayerAvatar[static_cast<std::size_t>(avatar)].Get()) picture->SetActive(true);
}

int RandomAIFinderNew::Draw(const Handle<RectTransform>& parent, float x) {
    RectTransform* rect = parent.Get();
    if (!rect) return -1;
    GameObject& holder = rect->Owner();
    // Clears an earlier draw too, so that enabling the screen again doesn't leave two children
    // showing.
    for (std::size_t k = 0; k < holder.ChildCount(); ++k) holder.Child(k)->SetActive(false);
    auto* random = GetEngine().FindService<Random>();
    const int drawn = random ? random->Range(0, kChoices) : 0;
    GameObject* chosen = holder.Child(static_cast<std::size_t>(drawn));
    if (!chosen) return drawn;
    // The slide starts from wherever the child stands now; without a tween service it simply
    // appears there.
    if (auto* tweens = GetEngine().FindService<TweenSystem>())
        if (auto* r = chosen->GetComponent<RectTransform>()) SlideTo(*tweens, *r, x, kSettle, nullptr);
    chosen->SetActive(true);
    return drawn;
}

void RandomAIFinderNew::EnableRandomAI() { Draw(PlayerToactivate, kPictureX); }

void RandomAIFinderNew::EnableRandomAIName() {
    Draw(PlayerNametoActivate, kNameX);
    // The delay counts from the start of the name's slide, not from its end.
    Invoke("EnableFlare", kFlareDelay);
}

void RandomAIFinderNew::EnableFlare() {
    if (GameObject* flare = Flare.Get()) flare->SetActive(true);
}

}  // namespace vt
