/*
 * Puts a per-type component registry through showing, hiding, moving, destroying and scene
 * switches, and checks what it lists after each. A lamp joins from its enable hook and leaves from
 * its disable hook through a slot it owns, so the list should follow visibility with no frame run
 * in between. The expected contents come either from the test's own knowledge or from an
 * independent walk of the scene. Both readings are sorted by address, so comparing them compares
 * membership and not order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Fixture.h"

namespace vt::test {
namespace {

// Lists itself while it is enabled on a visible object, the way the canvases, sources and meshes
// do.
class Lamp : public Component {
public:
    // The slot goes along with the component, so that the entry can later be found through the
    // slot alone.
    void OnEnable() override { GetEngine().Registry<Lamp>().Add(*this, listed_); }
    void OnDisable() override { listed_.Leave(); }

private:
    RegistrySlot listed_;
};

// Joins but never leaves on its own: only its slot can take it off the list.
class ForgetfulLamp : public Component {
public:
    // With no OnDisable to match this, hiding the object leaves the entry in place.
    void OnEnable() override { GetEngine().Registry<ForgetfulLamp>().Add(*this, listed_); }

private:
    RegistrySlot listed_;
};

// Gives an empty list when no registry exists for the type yet, so callers need not ask first.
std::vector<Lamp*> Listed(const Engine& engine) {
    const ComponentRegistry<Lamp>* list = engine.FindRegistry<Lamp>();
    // A copy, so the sort below leaves the registry's own order untouched.
    std::vector<Lamp*> out = list ? list->Items() : std::vector<Lamp*>{};
    std::sort(out.begin(), out.end());
    return out;
}

// What a walk of the whole scene finds: every lamp enabled on a visible object.
std::vector<Lamp*> Walked(const Engine& engine) {
    std::vector<Lamp*> out;
    // The search goes by the object's visibility, so the component's own switch still has to be
    // checked.
    for (Lamp* l : engine.FindObjectsOfType<Lamp>())
        if (l->Enabled()) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
}

using Lamps = std::vector<Lamp*>;

TEST(ComponentRegistry, ListsWhatIsEnabledOnVisibleObjectsAsParentsAreShownAndHidden) {
    EngineFixture f;
    GameObject& street = f.engine.CreateObject("Street");
    GameObject& post = f.engine.CreateObject("Post", &street);
    Lamp& top = post.AddComponent<Lamp>();
    Lamp& low = f.engine.CreateObject("Low", &post).AddComponent<Lamp>();
    // Adding a lamp to a visible object enables it at once, so both are listed before any frame
    // has run.
    EXPECT_EQ(f.engine.FindRegistry<Lamp>()->Size(), 2u);

    street.SetActive(false);
    EXPECT_TRUE(Listed(f.engine).empty()) << "hiding a grandparent hides both";
    // Changed while the street already hides it: the flag has to be remembered, so that showing
    // the street brings back only the upper lamp.
    low.Owner().SetActive(false);
    street.SetActive(true);
    EXPECT_EQ(Listed(f.engine), Lamps{&top}) << "the child is still hidden by its own flag";
    low.Owner().SetActive(true);
    EXPECT_EQ(Listed(f.engine), Walked(f.engine));
    EXPECT_EQ(Listed(f.engine).size(), 2u);

    // Moved under a hidden object, it goes; back under a shown one, it returns.
    GameObject& shed = f.engine.CreateObject("Shed");
    // The lamp's own flag is on throughout this part; only its parent changes, which must be
    // enough to fire the hooks.
    shed.SetActive(false);
    low.Owner().SetParent(&shed);
    EXPECT_EQ(Listed(f.engine), Lamps{&top});
    low.Owner().SetParent(&street);
    EXPECT_EQ(Listed(f.engine).size(), 2u);
}

TEST(ComponentRegistry, ADisabledComponentLeavesAndComesBackOnlyWhenItsObjectIsVisible) {
    EngineFixture f;
    Lamp& a = f.engine.CreateObject("A").AddComponent<Lamp>();
    Lamp& b = f.engine.CreateObject("B").AddComponent<Lamp>();
    // Only a rise of the version is checked below, not its size, so a change may count as more
    // than one.
    const std::uint64_t before = f.engine.FindRegistry<Lamp>()->Version();
    a.SetEnabled(false);
    EXPECT_EQ(Listed(f.engine), Lamps{&b});
    EXPECT_GT(f.engine.FindRegistry<Lamp>()->Version(), before);

    // Enabled while hidden: listed only once shown.
    b.Owner().SetActive(false);
    // This lamp is now both disabled and hidden. Enabling it lifts one of the two conditions, and
    // it must stay off the list until the other is lifted too.
    a.Owner().SetActive(false);
    a.SetEnabled(true);
    EXPECT_TRUE(Listed(f.engine).empty());
    a.Owner().SetActive(true);
    EXPECT_EQ(Listed(f.engine), Lamps{&a});

    // Enabling what is listed already changes nothing.
    const std::uint64_t steady = f.engine.FindRegistry<Lamp>()->Version();
    a.SetEnabled(true);
    // The frames show that merely running does not make a listed component join again.
    f.host.RunFrames(2);
    EXPECT_EQ(f.engine.FindRegistry<Lamp>()->Version(), steady);
}

TEST(ComponentRegistry, DestroyedComponentsAndObjectsAreGoneAtTheEndOfTheFrame) {
    EngineFixture f;
    GameObject& yard = f.engine.CreateObject("Yard");
    Lamp& kept = f.engine.CreateObject("Kept", &yard).AddComponent<Lamp>();
    Lamp& alone = f.engine.CreateObject("Alone", &yard).AddComponent<Lamp>();
    GameObject& doomed = f.engine.CreateObject("Doomed", &yard);
    doomed.AddComponent<Lamp>();
    f.engine.CreateObject("DoomedChild", &doomed).AddComponent<Lamp>();
    ASSERT_EQ(Listed(f.engine).size(), 4u);

    f.engine.Destroy(alone);
    // Takes the child along with its lamp, so of four lamps one goes by itself, two go here and
    // one is left.
    f.engine.Destroy(doomed);
    EXPECT_EQ(Listed(f.engine).size(), 4u) << "still there until the frame ends";
    f.host.RunFrames(1);
    EXPECT_EQ(Listed(f.engine), Lamps{&kept});
    EXPECT_EQ(kept.Owner().ComponentCount(), 1u);
}

TEST(ComponentRegistry, ASlotTakesItsComponentOffTheListWhenTheComponentGoes) {
    EngineFixture f;
    ForgetfulLamp& a = f.engine.CreateObject("A").AddComponent<ForgetfulLamp>();
    f.engine.CreateObject("B").AddComponent<ForgetfulLamp>();
    // A reference to the live list, so the sizes read below follow the changes.
    const ComponentRegistry<ForgetfulLamp>& list = f.engine.Registry<ForgetfulLamp>();
    a.Owner().SetActive(false);
    EXPECT_EQ(list.Size(), 2u) << "it does not leave when hidden: that is its fault";
    // No hook takes the entry out here, so its removal has to come from the slot that dies with
    // the component.
    f.engine.Destroy(a.Owner());
    f.host.RunFrames(1);
    ASSERT_EQ(list.Size(), 1u) << "but it cannot stay on the list once it is gone";
    // The name tells that the entry left is the living one and not the one just destroyed.
    EXPECT_EQ(list.Items()[0]->Owner().Name(), "B");
}

TEST(ComponentRegistry, ASceneSwitchKeepsOnlyTheSurvivorsAndListsTheNewSceneOnceBuilt) {
    EngineFixture f;
    // Filled from inside the build. Holding exactly one number afterwards also shows that the
    // build ran once.
    std::vector<std::size_t> sizeDuringBuild;
    // A scene is given as a function that returns its builder; the builder then receives the
    // engine to fill.
    f.engine.AddScene("Depot", [] {
        return [](Engine& e) {
            e.CreateObject("DepotLamp").AddComponent<Lamp>();
            GameObject& radio = e.CreateObject("Radio");
            radio.AddComponent<Lamp>();
            e.DontDestroyOnLoad(radio);
        };
    });
    f.engine.AddScene("Highway", [&sizeDuringBuild] {
        return [&sizeDuringBuild](Engine& e) {
            GameObject& road = e.CreateObject("Road");
            for (int i = 0; i < 3; ++i) e.CreateObject("RoadLamp", &road).AddComponent<Lamp>();
            // At this point the depot's own lamp has left, the radio's is still listed and the
            // three new ones have not joined, which makes 1. After the build it is 1 + 3 = 4.
            sizeDuringBuild.push_back(e.FindRegistry<Lamp>()->Size());
        };
    });
    ASSERT_TRUE(f.engine.LoadScene("Depot"));
    ASSERT_EQ(Listed(f.engine).size(), 2u);
    // Kept as an address across the switch, to show that the very same component survives and not
    // a new one like it.
    Lamp* radio = f.engine.Find("Radio")->GetComponent<Lamp>();

    ASSERT_TRUE(f.engine.LoadScene("Highway"));
    EXPECT_EQ(sizeDuringBuild, std::vector<std::size_t>{1u}) << "the new scene joins when its build ends";
    const Lamps now = Listed(f.engine);
    EXPECT_EQ(now.size(), 4u);
    EXPECT_TRUE(std::find(now.begin(), now.end(), radio) != now.end()) << "the survivor stays";
    EXPECT_EQ(now, Walked(f.engine));

    // Takes effect without a frame, and takes the object that survived the scene switch as well.
    f.engine.DestroyAllObjects();
    EXPECT_TRUE(Listed(f.engine).empty());
}

// Many joins and leaves in every order: the list always holds exactly what a walk of the scene
// would find, so the slots stay right as places are handed from one component to another.
TEST(ComponentRegistry, AlwaysHoldsWhatAWalkOfTheSceneFinds) {
    EngineFixture f;
    // A fixed seed, so a failure at a given step comes back at the same step on the next run.
    std::mt19937 random(7);
    // Handles and not pointers: entries are never removed from these lists, and the handle of a
    // destroyed object gives null, which the steps below check for.
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<Lamp>> lamps;
    for (int i = 0; i < 40; ++i) {
        // Every fourth object is a root (0, 4, 8 and so on, ten in all); the others hang under a
        // random earlier one, so that hiding one object can hide a whole branch.
        GameObject* parent = objects.empty() || i % 4 == 0 ? nullptr : objects[random() % objects.size()].Get();
        GameObject& o = f.engine.CreateObject("O", parent);
        objects.emplace_back(&o);
        lamps.emplace_back(&o.AddComponent<Lamp>());
    }
    for (int step = 0; step < 600; ++step) {
        GameObject* o = objects[random() % objects.size()].Get();
        Lamp* l = lamps[random() % lamps.size()].Get();
        switch (random() % 6) {
        case 0:
            if (o) o->SetActive(!o->ActiveSelf());
            break;
        case 1:
            if (l) l->SetEnabled(!l->Enabled());
            break;
        case 2:
            // About one step in thirty gets here (1/6 of the draws, on 1/5 of the steps), so the
            // scene keeps growing faster than it is destroyed.
            if (o && step % 5 == 0) f.engine.Destroy(*o);
            break;
        case 3: {
            // The parent may be null, which makes a root, or hidden, in which case the new lamp
            // must not be listed.
            GameObject& fresh = f.engine.CreateObject("New", o);
            objects.emplace_back(&fresh);
            lamps.emplace_back(&fresh.AddComponent<Lamp>());
            break;
        }
        case 4:
            // One object may come to carry several lamps, each with a place of its own on the
            // list.
            if (o) lamps.emplace_back(&o->AddComponent<Lamp>());
            break;
        default:
            // Destroyed objects go only when a frame ends, so several may be waiting by now and
            // leave together.
            f.host.RunFrames(1);
            break;
        }
        // Checked after each step, so the first wrong one is named and the test stops there.
        ASSERT_EQ(Listed(f.engine), Walked(f.engine)) << "after step " << step;
    }
}

}  // namespace
}  // namespace vt::test
