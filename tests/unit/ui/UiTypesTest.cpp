/*
 * Checks the declarations through which scene files create and configure UI components. Each test
 * looks up a type in the registry, adds the component through its declaration, and writes or reads
 * fields as Json, with a resolver turning object paths into objects. Valid values must come back,
 * wrong ones must give an exact message and change nothing, and handlers that are well formed but
 * cannot run must be found by a separate validation step. The last test makes sure that loading
 * values does not set off events.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/unit/ui/UiFixture.h"

namespace vt::test {
namespace {

// Looks up paths in the engine for fields that refer to other objects. It keeps only a reference,
// so the engine must outlive it.
struct PathResolver final : RefResolver {
    const Engine& e;
    explicit PathResolver(const Engine& engine) : e(engine) {}
    GameObject* Object(std::string_view path) const override { return e.FindPath(path); }
};

// The completeness check walks this list, not the registry, so a new UI type has to be added here
// before its untried fields are noticed.
const char* const kUiTypes[] = {"RectTransform", "Canvas",    "Text",   "Image",      "Button",  "Slider",
                                "InputField",    "Scrollbar", "Toggle", "ScrollRect", "Minimap", "MinimapMarker"};

// Objects for reference fields to point at.
void MakeTargets(Engine& e) {
    // The names and nesting are part of the test data: rows refer to them as \"GameManager\",
    // \"Bus\", \"List/Content\" and \"List/Bar\", and renaming one breaks those rows. Content and
    // Bar also carry the component types the scroll view's fields refer to.
    e.CreateObject("GameManager").AddComponent<Manager>();
    e.CreateObject("Bus");
    GameObject& list = e.CreateObject("List");
    e.CreateObject("Content", &list).AddComponent<RectTransform>();
    e.CreateObject("Bar", &list).AddComponent<Scrollbar>();
}

// Works in two passes: the first sends each row through set and get and notes which field it
// tried, the second goes over the declared fields and fails for one that no row has tried. Adding
// a field to a UI type therefore means adding a row here.
TEST(UiTypes, EveryFieldTakesWhatASceneFileWritesAndGivesItBack) {
    struct Case {
        const char* type;
        const char* field;
        Json value;
        Json readBack;  // null: the value itself
    };
    // One entry for each kind of argument a handler can carry, a number, a string and a bool, both
    // with and without a target. All the event fields share it, so they are held to the same
    // format.
    const Json handlerList =
        Json::array({{{"handler", "Manager.ChangeController"}, {"argument", 2}, {"target", "GameManager"}},
                     {{"handler", "Manager.SetProfileName"}, {"argument", "Rider"}},
                     {{"handler", "Manager.SetSound"}, {"argument", false}}});
    // A third value is given where reading back differs from writing: fillAmount 1.5 is cut to 1,
    // a Scrollbar value of -0.5 is raised to 0, and a handler written as a bare string comes back
    // in its object form.
    const Case cases[] = {
        {"RectTransform", "anchoredPosition", {10, -20}, nullptr},
        {"RectTransform", "sizeDelta", {300, 40}, nullptr},
        {"RectTransform", "anchorMin", {0, 1}, nullptr},
        {"RectTransform", "anchorMax", {1, 1}, nullptr},
        {"RectTransform", "pivot", {0.5, 1}, nullptr},
        {"RectTransform", "rightInset", 30, nullptr},
        {"Canvas", "sortOrder", 5, nullptr},
        {"Canvas", "scaleMode", "ConstantPixelSize", nullptr},
        {"Canvas", "referenceResolution", {1920, 1080}, nullptr},
        {"Canvas", "matchWidthOrHeight", 0.5, nullptr},
        {"Canvas", "scaleFactor", 2, nullptr},
        {"Text", "color", {1, 0, 0, 0.5}, nullptr},
        {"Text", "raycastTarget", false, nullptr},
        {"Text", "text", "06:20", nullptr},
        {"Text", "fontSize", 32, nullptr},
        {"Text", "alignment", "MiddleCenter", nullptr},
        {"Image", "color", {0, 0, 0, 0.25}, nullptr},
        {"Image", "sprite", "fuel_bar", nullptr},
        {"Image", "preserveAspect", true, nullptr},
        {"Image", "fillMethod", "Radial360", nullptr},
        {"Image", "fillOrigin", 2, nullptr},
        {"Image", "fillClockwise", false, nullptr},
        {"Image", "fillAmount", 1.5, 1},
        {"Button", "interactable", false, nullptr},
        {"Button", "onClick", handlerList, nullptr},
        {"Button", "onClick", Json::array({"Manager.OnClickOK"}), Json::array({{{"handler", "Manager.OnClickOK"}}})},
        {"Slider", "minValue", -1, nullptr},
        {"Slider", "maxValue", 10, nullptr},
        {"Slider", "wholeNumbers", true, nullptr},
        {"Slider", "value", 0.75, nullptr},
        {"Slider", "value", 5, 1},  // within the default limits
        {"Slider", "onValueChanged", handlerList, nullptr},
        {"InputField", "characterLimit", 12, nullptr},
        {"InputField", "text", "Rider", nullptr},
        {"InputField", "placeholder", "Your name", nullptr},
        {"InputField", "onEndEdit", handlerList, nullptr},
        {"Scrollbar", "value", -0.5, 0},
        {"Scrollbar", "size", 0.25, nullptr},
        {"Scrollbar", "onValueChanged", handlerList, nullptr},
        {"Toggle", "isOn", true, nullptr},
        {"Toggle", "onValueChanged", handlerList, nullptr},
        {"ScrollRect", "horizontal", false, nullptr},
        {"ScrollRect", "vertical", false, nullptr},
        {"ScrollRect", "content", "List/Content", nullptr},
        {"ScrollRect", "horizontalScrollbar", "List/Bar", nullptr},
        {"ScrollRect", "verticalScrollbar", "List/Bar", nullptr},
        {"ScrollRect", "normalizedPosition", {0.5, 2}, {0.5, 1}},
        {"Minimap", "target", "Bus", nullptr},
        {"Minimap", "zoom", 200, nullptr},
        {"Minimap", "fullScreenZoom", 800, nullptr},
        {"Minimap", "rotateWithTarget", false, nullptr},
        {"Minimap", "onFullScreenChanged", handlerList, nullptr},
        {"MinimapMarker", "icon", "stop", nullptr},
        {"MinimapMarker", "color", {0, 1, 0, 1}, nullptr},
        {"MinimapMarker", "size", 1.5, nullptr},
    };

    UiFixture u;
    // The targets must exist before the first field is set, because paths are resolved during the
    // set call.
    MakeTargets(u.engine);
    PathResolver refs(u.engine);
    std::set<std::pair<std::string, std::string>> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.value.dump());
        const TypeDecl* declared = u.types.Find(c.type);
        ASSERT_NE(declared, nullptr);
        ASSERT_NE(declared->add, nullptr);
        const FieldDecl* field = declared->Field(c.field);
        ASSERT_NE(field, nullptr);
        // Each row gets a new component, so defaults hold and rows do not affect one another. The
        // Slider row that writes 5 and reads 1 depends on this: an earlier row sets maxValue to
        // 10, which would let the 5 through on a shared slider.
        Component& component = declared->add(u.engine.CreateObject(std::string("Ui") + c.type));
        // Setting reports trouble as text, so an empty string means that the value was accepted.
        EXPECT_EQ(field->set(component, c.value, refs), "");
        // Null serves as the mark for \"same as written\", so a row cannot use this column to
        // expect a null.
        EXPECT_EQ(field->get(component), c.readBack.is_null() ? c.value : c.readBack);
        covered.insert({c.type, c.field});
    }

    // Nothing declared goes untried; a base's field counts once for all its types.
    for (const char* type : kUiTypes) {
        const TypeDecl* declared = u.types.Find(type);
        ASSERT_NE(declared, nullptr) << type;
        // A type's own field needs a row under exactly that type and name. One that Graphic or
        // Selectable also declares is matched by name alone, so a row written for one type covers
        // it for the others.
        for (const FieldDecl& f : declared->fields) {
            bool found = covered.count({type, f.name}) > 0;
            for (const char* base : {"Graphic", "Selectable"})
                if (u.types.Find(base)->Field(f.name))
                    for (const auto& [t, name] : covered) found = found || name == f.name;
            EXPECT_TRUE(found) << type << "." << f.name << " has no case";
        }
    }
    // The bases are registered so that their fields can be looked up, but a null add function
    // keeps a scene file from creating one.
    EXPECT_EQ(u.types.Find("Graphic")->add, nullptr) << "a base is not added by itself";
    EXPECT_EQ(u.types.Find("Selectable")->add, nullptr);
    EXPECT_EQ(u.types.Find("Button")->Field("onClick")->kind, FieldKind::List);
}

// The message is compared in full because it is what the writer of a scene file has to go by. It
// narrows down from the outside in: the entry's index, then the key within it, then what was
// expected and what was found.
TEST(UiTypes, AWrongValueIsNamedAndLeavesTheFieldAsItWas) {
    struct Case {
        const char* type;
        const char* field;
        Json value;
        const char* error;
    };
    // These rows fail on form, on an unknown key or on a missing target object. A handler needs
    // exactly one dot, so both \"OnClickOK\" and \"Manager.A.B\" are refused.
    const Case cases[] = {
        {"Text", "alignment", "Centre",
         "expected one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
         "LowerCenter, LowerRight, got \"Centre\""},
        {"Canvas", "scaleMode", 1, "expected one of ConstantPixelSize, ScaleWithScreenSize, got a number"},
        {"Button", "onClick", "Manager.OnClickOK", "expected a list, got a string"},
        {"Button", "onClick", Json::array({3}), "entry 0: expected a handler, got a number"},
        {"Button", "onClick", Json::array({{{"handler", "OnClickOK"}}}),
         "entry 0: expected \"Type.Operation\", got \"OnClickOK\""},
        {"Button", "onClick", Json::array({{{"handler", "Manager.A.B"}}}),
         "entry 0: expected \"Type.Operation\", got \"Manager.A.B\""},
        {"Button", "onClick", Json::array({{{"argument", 2}}}),
         "entry 0: a handler needs \"handler\": \"Type.Operation\""},
        {"Button", "onClick", Json::array({{{"handler", "Manager.OnClickOK"}, {"targt", "GameManager"}}}),
         "entry 0: unknown key \"targt\""},
        {"Button", "onClick", Json::array({{{"handler", "Manager.OnClickOK"}, {"target", "Nowhere"}}}),
         "entry 0: target: no object at \"Nowhere\""},
        {"Slider", "onValueChanged", Json::array({{{"handler", "Manager.SetVolume"}, {"argument", {1, 2}}}}),
         "entry 0: argument: expected a number, a bool or a string, got a list"},
    };
    UiFixture u;
    MakeTargets(u.engine);
    PathResolver refs(u.engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.value.dump());
        const TypeDecl* declared = u.types.Find(c.type);
        const FieldDecl* field = declared->Field(c.field);
        ASSERT_NE(field, nullptr);
        Component& component = declared->add(u.engine.CreateObject("Ui"));
        // The earlier state is read through the same getter, so the comparison below also catches
        // a list that was half replaced before the bad entry was reached.
        const Json before = field->get(component);
        EXPECT_EQ(field->set(component, c.value, refs), c.error);
        EXPECT_EQ(field->get(component), before);
    }
}

// Setting a handler list checks its form and its target path; whether the component type and
// operation exist and the arguments fit is left to validate. That is why the whole faulty list is
// accepted first and reported on afterwards.
TEST(UiTypes, ASceneCheckFindsHandlersThatCouldNotRun) {
    UiFixture u;
    MakeTargets(u.engine);
    PathResolver refs(u.engine);
    const TypeDecl* button = u.types.Find("Button");
    Component& play = button->add(u.engine.CreateObject("Play"));
    ASSERT_EQ(
        button->Field("onClick")->set(play,
                                      Json::array({"Managr.OnClickOK",
                                                   "Manager.Dance",
                                                   "Manager.ChangeController",
                                                   {{"handler", "Manager.OnClickOK"}, {"argument", 1}},
                                                   {{"handler", "Manager.OnClickOK"}, {"target", "Bus"}},
                                                   {{"handler", "Manager.OnClickOK"}, {"target", "GameManager"}},
                                                   {{"handler", "Manager.SetPanels"}, {"argument", true}}}),
                                      refs),
        "");
    // The validate function is optional in a declaration, so its presence is asserted before it is
    // called.
    ASSERT_TRUE(button->validate);
    // One message comes back for each faulty entry, in list order, and the search goes on after
    // the first. Entry 5 is missing from the result because it is sound: GameManager has a
    // Manager, and OnClickOK takes no argument.
    EXPECT_EQ(button->validate(play), (std::vector<std::string>{
                                          "onClick entry 0: unknown component type \"Managr\"",
                                          "onClick entry 1: Manager has no operation \"Dance\"",
                                          "onClick entry 2: Manager.ChangeController needs an argument",
                                          "onClick entry 3: Manager.OnClickOK takes no argument",
                                          "onClick entry 4: \"Bus\" has no Manager",
                                          "onClick entry 6: Manager.SetPanels takes 2 arguments; a control passes one at most",
                                      }));

    // A slider hands its value to an operation that wants one.
    const TypeDecl* slider = u.types.Find("Slider");
    // A button has no value to pass, so ChangeController without an argument was an error above.
    // The slider supplies its own number, so SetVolume without a fixed argument is complete and
    // validation stays silent.
    Component& volume = slider->add(u.engine.CreateObject("Volume"));
    ASSERT_EQ(slider->Field("onValueChanged")->set(volume, Json::array({"Manager.SetVolume"}), refs), "");
    EXPECT_TRUE(slider->validate(volume).empty());
}

// Both ways of hearing about a change are watched: listeners added in code, which raise the
// counter, and a handler bound by name, which would change the manager's volume.
TEST(UiTypes, ASceneFileSetsValuesWithoutTellingTheHandlers) {
    UiFixture u;
    MakeTargets(u.engine);
    PathResolver refs(u.engine);
    Slider& slider = u.engine.CreateObject("Volume").AddComponent<Slider>();
    Toggle& toggle = u.engine.CreateObject("Sound").AddComponent<Toggle>();
    int told = 0;
    slider.onValueChanged.AddListener([&](float) { ++told; });
    toggle.onValueChanged.AddListener([&](bool) { ++told; });
    const TypeDecl* sliderType = u.types.Find("Slider");
    ASSERT_EQ(sliderType->Field("onValueChanged")->set(slider, Json::array({"Manager.SetVolume"}), refs), "");
    // The order matters. The limits come first, since the default maximum of 1 would cut 7.5 down;
    // wholeNumbers comes last and rounds the value already held, which gives the 8 expected below.
    const std::pair<const char*, Json> fields[] = {
        {"maxValue", 10}, {"minValue", 2}, {"value", 7.5}, {"wholeNumbers", true}};
    for (const auto& [name, value] : fields) ASSERT_EQ(sliderType->Field(name)->set(slider, value, refs), "") << name;
    ASSERT_EQ(u.types.Find("Toggle")->Field("isOn")->set(toggle, true, refs), "");

    EXPECT_EQ(slider.Value(), 8.0f);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(told, 0);
    // -1 is the manager's starting volume, so the bound SetVolume has not run for any of the four
    // writes.
    EXPECT_EQ(u.engine.FindObjectOfType<Manager>()->volume, -1.0f);
    EXPECT_EQ(slider.onValueChanged.ListenerCount(), 1u) << "setting the bound list keeps the code's listeners";
}

}  // namespace
}  // namespace vt::test
