#include "app/LayoutCheck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include <imgui.h>

#include "app/AppContext.h"
#include "app/LevelChoice.h"
#include "platform/controls/DrivingControls.h"
#include "platform/render/ui/AdOverlay.h"
#include "platform/render/ui/UiFonts.h"
#include "platform/ui/UiLayout.h"
#include "platform/render/ui/UiPainter.h"
#include "platform/render/ui/UiPointer.h"
#include "platform/runtime/Engine.h"
#include "platform/scene_io/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "route/PassengerTrigger.h"
#include "session/GameManagerU.h"

namespace vt {

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------ the fonts

LayoutFonts::LayoutFonts() : fonts_(std::make_unique<UiFonts>()) {
    previous_ = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    problem_ = fonts_->Load();
    // The window's backend builds the atlas as it uploads it; here nothing is uploaded, but the
    // glyphs' sizes are only known once it is built.
    if (problem_.empty() && !ImGui::GetIO().Fonts->Build()) problem_ = "the font atlas could not be built";
}

LayoutFonts::~LayoutFonts() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
}

// ------------------------------------------------------------------------------------ one frame

namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;

std::string PathOf(const GameObject& o) {
    std::string path = o.Name();
    for (const GameObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

std::string Px(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}

std::string Describe(const Rect& r) {
    return "(" + Px(r.min.x) + "," + Px(r.min.y) + ")-(" + Px(r.max.x) + "," + Px(r.max.y) + ")";
}

bool Empty(const Rect& r) { return r.max.x - r.min.x <= kSlack || r.max.y - r.min.y <= kSlack; }

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kSlack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// What a finger can press: the controls the pointer hands presses to.
bool Interactive(const GameObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled()) return true;
    return o.GetComponent<PedalHandler>() || o.GetComponent<SteeringWheelHandler>();
}

const Text* ShownText(const GameObject& o) {
    for (const Graphic* g : o.GetComponents<Graphic>())
        if (auto* t = dynamic_cast<const Text*>(g); t && t->IsDrawn() && !t->text.empty()) return t;
    return nullptr;
}

bool Draws(const GameObject& o) {
    for (const Graphic* g : o.GetComponents<Graphic>())
        if (g->IsDrawn()) {
            const auto* t = dynamic_cast<const Text*>(g);
            if (!t || !t->text.empty()) return true;
        }
    if (const Minimap* m = o.GetComponent<Minimap>(); m && m->Enabled()) return true;
    return Interactive(o);
}

bool Holds(const UiFrame& frame, int above, int below) {
    const UiNode& a = frame.nodes[static_cast<std::size_t>(above)];
    return below > above && below < a.end;
}

struct Seen {
    int index;  // of its node; -1 for something drawn over the UI (an ad)
    Rect rect;  // where it shows: its box, or for a text the lettering itself
    std::string name;  // of what is not a node
};

// The words of a text, in the order they stand.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < s.size() && !(s[j] == ' ' || s[j] == '\n' || s[j] == '\t' || s[j] == '\r')) ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

class FrameCheck {
public:
    FrameCheck(const UiFrame& frame, const UiFonts& fonts, const std::vector<LayoutOverlay>& over)
        : frame_(frame), fonts_(fonts), over_(over) {}

    std::vector<std::string> Run() {
        const Rect window{{0.0f, 0.0f}, frame_.screenSize};
        std::vector<Seen> controls;
        std::vector<Seen> texts;
        for (std::size_t k = 0; k < frame_.nodes.size(); ++k) {
            const int i = static_cast<int>(k);
            const UiNode& n = frame_.nodes[k];
            const Rect shown = Intersect(n.screen, n.clip);
            const bool inScroll = !Inside(window, n.clip);
            if (inScroll && Empty(shown)) continue;  // scrolled out of its view
            if (!Draws(*n.object)) continue;
            // Wholly outside the window is parked, not cut off: a banner waiting to slide in
            // (the race's "You Won!") shows nothing and takes no touch until it comes in.
            if (!inScroll && Empty(Intersect(n.screen, window))) continue;
            if (Covered(i, shown)) continue;
            if (!inScroll && !Inside(n.screen, window))
                Fault(PathOf(*n.object) + " at " + Describe(n.screen) + " leaves the window");
            if (Interactive(*n.object)) controls.push_back({i, shown, {}});
            if (const Text* t = ShownText(*n.object)) {
                const Rect ink = CheckText(n, *t);
                if (!Empty(ink)) texts.push_back({i, Intersect(ink, n.clip), {}});
            }
        }
        for (const LayoutOverlay& o : over_) {
            if (!Inside(o.rect, window)) Fault(o.name + " at " + Describe(o.rect) + " leaves the window");
            controls.push_back({-1, o.rect, o.name});
        }
        for (std::size_t a = 0; a < controls.size(); ++a)
            for (std::size_t b = a + 1; b < controls.size(); ++b)
                if (Unrelated(controls[a].index, controls[b].index) && Overlap(controls[a].rect, controls[b].rect))
                    Fault(Name(controls[a]) + " and " + Name(controls[b]) + " overlap: both take presses at " +
                          Describe(Intersect(controls[a].rect, controls[b].rect)));
        for (const Seen& t : texts) {
            for (const Seen& c : controls)
                if (Unrelated(t.index, c.index) && Overlap(t.rect, c.rect))
                    Fault("the text of " + Name(t) + " is drawn " + (c.index < 0 ? "under " : "over ") + Name(c));
            for (const Seen& u : texts)
                if (u.index > t.index && Unrelated(t.index, u.index) && Overlap(t.rect, u.rect))
                    Fault("the texts of " + Name(t) + " and " + Name(u) + " are drawn over each other");
        }
        return std::move(faults_);
    }

private:
    std::string Name(const Seen& s) const {
        return s.index < 0 ? s.name : PathOf(*frame_.nodes[static_cast<std::size_t>(s.index)].object);
    }

    // Neither holds the other: a button's label and the panel a button sits on belong to it.
    bool Unrelated(int a, int b) const {
        return a < 0 || b < 0 || (!Holds(frame_, a, b) && !Holds(frame_, b, a));
    }

    // Whole under something drawn later that takes the pointer (a screen's backdrop): a finger
    // cannot reach it there, and what shows of it is dimmed behind.
    bool Covered(int i, const Rect& shown) const {
        for (std::size_t k = static_cast<std::size_t>(i) + 1; k < frame_.nodes.size(); ++k) {
            const int j = static_cast<int>(k);
            if (Holds(frame_, i, j)) continue;
            const UiNode& m = frame_.nodes[k];
            if (!CatchesPointer(m)) continue;
            if (Inside(shown, Intersect(m.screen, m.clip))) return true;
        }
        return false;
    }

    // At its own size, as the window lays it out: every word on one line of the box and every line
    // inside it. Returns where the lettering stands.
    Rect CheckText(const UiNode& n, const Text& t) {
        const float pixels = static_cast<float>(t.fontSize) * n.scale;
        const Rect& box = n.screen;
        const std::string at = PathOf(*n.object) + " (\"" + t.text + "\", " + Px(pixels) + " px in " +
                               Px(box.Size().x) + "x" + Px(box.Size().y) + ")";
        const TextLayout layout = LayOutText(fonts_, t.text, pixels, t.alignment, box);
        if (!layout.font) return {};
        if (layout.pixels < pixels - 0.01f) Fault(at + " does not fit its box: the window shrinks it to fit");
        bool wordTooWide = false;
        ImFont* font = fonts_.Pick(pixels);
        for (std::string_view w : Words(t.text))
            if (font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, w.data(), w.data() + w.size()).x > box.Size().x + kSlack) {
                Fault(at + ": \"" + std::string(w) + "\" is wider than its box");
                wordTooWide = true;
                break;
            }
        Rect ink{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (const TextLayout::Line& line : layout.lines) {
            if (line.text.empty()) continue;
            ink.min = glm::min(ink.min, line.at);
            ink.max = glm::max(ink.max, line.at + glm::vec2(line.width, layout.pixels));
        }
        if (ink.min.x > ink.max.x) return {};
        if (!wordTooWide && layout.pixels >= pixels - 0.01f &&
            static_cast<float>(layout.lines.size()) * layout.pixels > box.Size().y + kSlack)
            Fault(at + " does not fit its box: its " + std::to_string(layout.lines.size()) + " line(s) stand taller");
        return ink;
    }

    void Fault(std::string line) { faults_.push_back(std::move(line)); }

    const UiFrame& frame_;
    const UiFonts& fonts_;
    const std::vector<LayoutOverlay>& over_;
    std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> LayoutFaults(const UiFrame& frame, const UiFonts& fonts,
                                      const std::vector<LayoutOverlay>& over) {
    return FrameCheck(frame, fonts, over).Run();
}

std::vector<glm::vec2> LayoutSizes() {
    return {{800.0f, 600.0f}, {1280.0f, 720.0f}, {1920.0f, 1080.0f}, {3840.0f, 2160.0f}, {1080.0f, 1350.0f}};
}

// ------------------------------------------------------------------------------------ the scenes

namespace {

constexpr double kStep = 1.0 / 60.0;
// Long enough for a screen's slides and fades to settle and a routine's first steps to run.
constexpr int kSettleFrames = 30;
// How long a level's opening (a race's fly-by and countdown) plays before the screens are gone
// through.
constexpr int kOpeningFrames = 15 * 60;

void Settle(Engine& engine) {
    for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kStep);
}

void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.Get()) g->SetActive(shown);
}

struct State {
    std::string name;
    std::function<void()> enter;  // from the state before
};

// The level session's screens, each as the session shows it, and the pop-ups over the driving
// screen with everything a level may show on it at once.
std::vector<State> SessionStates(Engine& engine, GameManagerU& gm) {
    auto driving = [&engine, &gm] {
        engine.GetTime().SetTimeScale(1.0);
        gm.showGameplay();
        gm.ShowMiniMapCanvas();
        // Before the engine starts, with the fuel low, the respawn and camera buttons and, in the
        // level that drives itself, its switch.
        Show(gm.engineBtn, true);
        Show(gm.watchVideoBtn, true);
        if (Button* b = gm.RespawnBtn.Get()) b->Owner().SetActive(true);
        if (!gm.CameraButtons.empty()) Show(gm.CameraButtons.front(), true);
        Show(gm.AutoDriveBtn, true);
    };
    auto only = [&gm](std::initializer_list<ObjectRef*> shown) {
        gm.SetActivePanel(false, false, false, false, false, false, false);
        for (ObjectRef* o : shown) Show(*o, true);
    };
    auto hideSessionPopUps = [&gm] {
        for (ObjectRef* o : {&gm.TapToWatch, &gm.RefillCashPanel, &gm.RefillSuccessfulPnl, &gm.RateUSPanel,
                             &gm.RewardPanel, &gm.TutorialPanel, &gm.NoThanksButtonForRevive, &gm.ThanksBtn,
                             &gm.RateUsBtn, &gm.EarlyArrivalTimeObj, &gm.TotalTimeObj})
            Show(*o, false);
        if (PassengerTrigger* p = PassengerTrigger::instance.Get()) {
            Show(p->warmingPanel, false);
            Show(p->MainBG, false);
        }
    };
    std::vector<State> states;
    states.push_back({"as the level opens", [] {}});
    states.push_back({"driving", [=, &engine, &gm] {
        // A race opens on its countdown: it has run out by the time the driving screen is judged.
        for (int i = 0; i < kOpeningFrames; ++i) engine.Frame(kStep);
        hideSessionPopUps();
        driving();
    }});
    states.push_back({"driving with the task display", [&gm] {
        if (PassengerTrigger* p = PassengerTrigger::instance.Get()) {
            for (const Handle<GameObject>* o : {&p->MainBG, &p->TimerBG, &p->CoinsBG, &p->CheckpointsCounterObj})
                Show(*o, true);
        }
        (void)gm;
    }});
    states.push_back({"driving with the control selector slid", [=, &engine, &gm] {
        hideSessionPopUps();
        driving();
        gm.AnimateController();
    }});
    states.push_back({"paused", [=, &engine, &gm] {
        gm.AnimateController();  // back where it was
        hideSessionPopUps();
        gm.showPause();
    }});
    // The tutorial's banner stays up when the pause button under it is pressed.
    states.push_back({"paused in the tutorial", [=, &engine, &gm] {
        hideSessionPopUps();
        driving();
        Show(gm.TutorialPanel, true);
        gm.showPause();
    }});
    states.push_back({"level complete", [=, &engine, &gm] {
        hideSessionPopUps();
        engine.GetTime().SetTimeScale(1.0);
        only({&gm.levelCompletePanel, &gm.EarlyArrivalTimeObj, &gm.TotalTimeObj});
        if (Text* t = gm.loadingTextComplete1.Get()) t->Owner().SetActive(true);
    }});
    states.push_back({"rate us", [=, &engine, &gm] { only({&gm.levelCompletePanel, &gm.RateUSPanel, &gm.ThanksBtn}); }});
    states.push_back({"the reward", [=, &engine, &gm] { hideSessionPopUps(); only({&gm.RewardPanel}); }});
    states.push_back({"level failed", [=, &engine, &gm] { hideSessionPopUps(); only({&gm.levelFailedPanel}); }});
    states.push_back({"loading", [=, &engine, &gm] { only({&gm.loadingPanel}); }});
    states.push_back({"watch video", [=, &engine, &gm] { only({&gm.WatchVideoPanel}); }});
    states.push_back({"the revive offer", [=, &engine, &gm] {
        driving();
        Show(gm.TapToWatch, true);
        Show(gm.NoThanksButtonForRevive, true);
    }});
    states.push_back({"refuel", [=, &engine, &gm] { hideSessionPopUps(); driving(); Show(gm.RefillCashPanel, true); }});
    states.push_back({"refuelled", [=, &engine, &gm] { hideSessionPopUps(); driving(); Show(gm.RefillSuccessfulPnl, true); }});
    states.push_back({"the warning", [=, &engine, &gm] {
        hideSessionPopUps();
        driving();
        if (PassengerTrigger* p = PassengerTrigger::instance.Get()) Show(p->warmingPanel, true);
    }});
    // The tutorial's steps: one entry or the two a step shows together.
    const std::vector<std::vector<std::size_t>> steps = {{0}, {1, 8}, {2, 3}, {4, 5}, {6, 7}, {9}, {10}};
    for (const auto& step : steps) {
        std::string name = "tutorial entry";
        for (std::size_t e : step) name += " " + std::to_string(e);
        states.push_back({name, [=, &engine, &gm] {
            hideSessionPopUps();
            driving();
            Show(gm.TutorialPanel, true);
            for (std::size_t k = 0; k < gm.TutorialObjects.size(); ++k)
                Show(gm.TutorialObjects[k], std::find(step.begin(), step.end(), k) != step.end());
            Show(gm.MapArrowPointer, true);
        }});
    }
    return states;
}

// Any other scene: as it opens, then each screen it keeps hidden (a hidden child of a canvas, or
// a hidden canvas) shown in turn over it.
std::vector<State> ScreenStates(Engine& engine) {
    std::vector<Handle<GameObject>> screens;
    engine.ForEachObject([&screens](GameObject& o) {
        if (o.ActiveSelf()) return true;
        const GameObject* p = o.Parent();
        const bool canvasChild = p && p->Visible() && p->GetComponent<Canvas>() && o.GetComponent<RectTransform>();
        const bool hiddenCanvas = o.GetComponent<Canvas>() && (!p || p->Visible());
        if (canvasChild || hiddenCanvas) screens.emplace_back(&o);
        return true;
    });
    std::vector<State> states;
    states.push_back({"as it opens", [] {}});
    auto last = std::make_shared<Handle<GameObject>>();
    for (const Handle<GameObject>& screen : screens) {
        GameObject* o = screen.Get();
        if (!o) continue;
        states.push_back({o->Name() + " shown", [screen, last] {
            Show(*last, false);
            Show(screen, true);
            *last = screen;
        }});
    }
    return states;
}

std::string SizeName(glm::vec2 size) {
    return Px(size.x) + "x" + Px(size.y);
}

struct Counter {
    std::ostream& out;
    long long faults = 0;
    void Report(const std::string& line) {
        out << line << "\n";
        ++faults;
    }
};

// The modes a scene is played in (the motorway's scene holds Highway and the race); a scene no
// mode plays is started as Classic would be, which sets up nothing it lacks.
std::vector<int> ModesOf(int index) {
    std::vector<int> modes;
    for (int mode : {1, 2, 3})
        if (GameplaySceneOf(mode) == index) modes.push_back(mode);
    if (modes.empty()) modes.push_back(1);
    return modes;
}

const char* ModeName(int mode) { return mode == 1 ? "Classic" : mode == 2 ? "Highway" : "Multiplayer"; }

void CheckScene(Counter& counter, const fs::path& file, int mode, const std::string& label,
                const std::vector<glm::vec2>& sizes, const LayoutFonts& fonts, const fs::path& assetRoot) {
    AppContext app(AppContext::InMemory);
    app.GetLog().SetSinks({});
    app.LoadData(assetRoot);
    app.GetAds().SetScripted(true);
    app.GetAds().SetLatency(0.0);
    app.GetRemoteConfig().SetScripted(true);
    // The first-play tutorial is shown below, step by step.
    app.GetPrefs().SetInt("ShowTutorial", 1);
    Engine& engine = app.GetEngine();
    std::string error;
    ChooseLevel(mode, 1, error);
    AssetLookup assets = [&app](std::string_view kind, std::string_view name) {
        return app.GetAudio().FindAsset(kind, name);
    };
    const int index = engine.AddScene(file.stem().string(), SceneFilePreparer(file, app.GetTypes(), assets));
    if (!engine.LoadScene(index)) {
        counter.Report(file.string() + ": the scene could not be loaded, so its screens cannot be checked");
        return;
    }
    Settle(engine);
    GameManagerU* gm = GameManagerU::instance.Get();
    const std::vector<State> states = gm ? SessionStates(engine, *gm) : ScreenStates(engine);
    for (const State& state : states) {
        state.enter();
        Settle(engine);
        for (glm::vec2 size : sizes) {
            const UiFrame frame = LayOutUi(engine, size);
            std::vector<LayoutOverlay> over;
            const AdOverlay::Layout ads = AdOverlay(engine).LayOut(size);
            for (const AdOverlay::Layout::Banner& b : ads.banners)
                over.push_back({b.rectangle ? "the rectangle banner" : "the banner", b.rect});
            std::set<std::string> said;  // a fault of a screen is told once per size
            for (const std::string& line : LayoutFaults(frame, fonts.Fonts(), over))
                if (said.insert(line).second)
                    counter.Report(label + ", " + state.name + ", " + SizeName(size) + ": " + line);
        }
    }
}

}  // namespace

int RunLayoutCheck(const LayoutCheckOptions& options, std::ostream& out) {
    Counter counter{out};
    LayoutFonts fonts;
    if (!fonts.Problem().empty()) {
        counter.Report("the texts cannot be measured: " + fonts.Problem());
        out << "0 scene files laid out, 1 problem\n";
        return 1;
    }
    const std::vector<glm::vec2> sizes = options.sizes.empty() ? LayoutSizes() : options.sizes;
    const fs::path sceneDir = options.assetRoot / "scenes";
    // The build list gives each scene its index, which tells a gameplay scene's mode.
    std::vector<SceneProblem> told;
    const std::vector<BuildListEntry> buildList = ReadBuildList(sceneDir, told);
    auto indexOf = [&buildList](const fs::path& file) {
        std::error_code ec;
        for (std::size_t i = 0; i < buildList.size(); ++i)
            if (fs::equivalent(buildList[i].file, file, ec)) return static_cast<int>(i);
        return -1;
    };
    std::vector<fs::path> files = options.files;
    if (files.empty())
        for (const BuildListEntry& entry : buildList)
            if (entry.problem.message.empty()) files.push_back(entry.file);
    if (files.empty()) counter.Report(sceneDir.string() + ": no scenes to lay out");
    std::size_t checked = 0;
    for (const fs::path& file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            counter.Report(file.string() + ": is not a scene file, so it cannot be laid out");
            continue;
        }
        const int index = indexOf(file);
        const std::vector<int> modes = ModesOf(index);
        for (int mode : modes) {
            std::string label = file.filename().string();
            if (index >= 0 && modes.size() > 1) label += " (" + std::string(ModeName(mode)) + ")";
            CheckScene(counter, file, mode, label, sizes, fonts, options.assetRoot);
        }
        ++checked;
    }
    out << checked << " scene file" << (checked == 1 ? "" : "s") << " laid out at " << sizes.size() << " size"
        << (sizes.size() == 1 ? "" : "s") << ", " << counter.faults << " problem" << (counter.faults == 1 ? "" : "s")
        << "\n";
    return counter.faults ? 1 : 0;
}

}  // namespace vt
