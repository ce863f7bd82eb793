/*
 * Registers component types with a TypeRegistry and then uses them through their declarations
 * alone: fields are set from JSON and read back, operations are called with JSON arguments. Each
 * set or call returns text, empty when it was carried out and otherwise the exact reason for
 * refusing, so the tables of cases pin down the wording too. PathResolver supplies the objects
 * that paths in those values stand for. The field tables run in order on one component, so what it
 * holds at the end comes from the last accepted value of each field; the operation table takes a
 * new component for each case.
 */
#include "platform/runtime/Reflection.h"

#include <gtest/gtest.h>

#include "Fixture.h"

namespace vt::test {
namespace {

// Has nothing of its own: it is the component type that Sample's `panel` handle refers to, and a
// second type to try under names that are taken or have no base.
class Panel : public Component {};

// Holds a field for each kind of value the first test sets, and operations that leave a trace when
// they run.
class Sample : public Component {
public:
    bool shown = false;
    int level = 0;
    float fill = 0.0f;
    std::string title;
    glm::vec3 offset{0.0f};
    glm::vec4 colour{1.0f};
    Handle<GameObject> target;
    Handle<Panel> panel;
    std::vector<Handle<GameObject>> markers;
    std::vector<int> prices;
    // Goes up in OnClickOK and Place but not in ChangeController, which leaves its trace in
    // `lastArg`.
    int calls = 0;
    // -1 means ChangeController has not run, so no case may pass -1 as its argument.
    int lastArg = -1;

    float Speed() const { return speed_; }
    // Negative speeds become 0, which lets a test tell a write through the setter from a write to
    // the field: -5 reads back as 0.
    void SetSpeed(float s) { speed_ = s < 0 ? 0 : s; }
    void OnClickOK() { ++calls; }
    void ChangeController(int c) { lastArg = c; }
    // Touches three fields and the counter, so a call made with only some of its arguments
    // converted would show in one of them.
    void Place(int l, std::string t, bool s) {
        level = l;
        title = std::move(t);
        shown = s;
        ++calls;
    }

private:
    float speed_ = 0.0f;
};

// Looks paths up in the test's own engine, which must outlive it. A null result is what becomes
// the "no object at" refusal.
struct PathResolver final : RefResolver {
    Engine& e;
    explicit PathResolver(Engine& engine) : e(engine) {}
    GameObject* Object(std::string_view path) const override { return e.FindPath(path); }
};

TEST(Reflection, FieldsReadAndWriteAsSceneFilesWriteThem) {
    EngineFixture f;
    TypeRegistry reg;
    // Plain fields are declared by member pointer. `speed` is private, so it goes through its
    // getter and setter, and `doubleLevel` is computed on each read and has nothing to write to.
    reg.Add<Sample>("Sample")
        .Field("shown", &Sample::shown)
        .Field("level", &Sample::level)
        .Field("fill", &Sample::fill)
        .Field("title", &Sample::title)
        .Field("offset", &Sample::offset)
        .Field("colour", &Sample::colour)
        .Field("target", &Sample::target)
        .Field("panel", &Sample::panel)
        .Field("markers", &Sample::markers)
        .Field("prices", &Sample::prices)
        .Property("speed", &Sample::Speed, &Sample::SetSpeed)
        .ReadOnly("doubleLevel", [](const Sample& x) { return x.level * 2; })
        .Operation("OnClickOK", &Sample::OnClickOK)
        .Operation("ChangeController", &Sample::ChangeController);
    // The paths in the cases lead to these objects. Canvas/PausePanel carries a Panel and so suits
    // both `target` and `panel`; GameManager exists but has no Panel, which gives the refusal for
    // a missing component rather than for a missing object.
    GameObject& canvas = f.engine.CreateObject("Canvas");
    GameObject& pause = f.engine.CreateObject("PausePanel", &canvas);
    pause.AddComponent<Panel>();
    auto& s = f.engine.CreateObject("GameManager").AddComponent<Sample>();
    const TypeDecl* decl = reg.Find("Sample");
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(reg.Of(s), decl);
    PathResolver refs(f.engine);

    struct Case {
        const char* field;
        Json value;
        const char* error;  // "" when the value is taken
    };
    // Order matters, since all cases write to the same component. `level` takes 12 first and then
    // refuses 1.5, "12", 3e9 and -1e300, so finding 12 afterwards shows that a refused value
    // leaves the old one in place. In the same way `markers` keeps its two entries after the list
    // with a 3 in it is refused. Entries are counted from 0, so that 3 is entry 1.
    const Case cases[] = {
        {"shown", true, ""},
        {"shown", 1, "expected true or false, got a number"},
        {"level", 12, ""},
        {"level", 1.5, "expected a whole number, got 1.5"},
        {"level", "12", "expected a whole number, got a string"},
        {"level", 3e9, "expected a whole number from -2147483648 to 2147483647, got 3000000000.0"},
        {"level", -1e300, "expected a whole number from -2147483648 to 2147483647, got -1e+300"},
        {"fill", 1e39, "expected a number within a float's range, got 1e+39"},
        {"fill", 0.25, ""},
        {"title", "Deliver the passengers", ""},
        {"offset", Json::array({1, 2, 3}), ""},
        {"offset", Json::array({1, 2}), "expected a list of 3 numbers, got [1,2]"},
        {"colour", Json::array({1, 0, 0, 1}), ""},
        {"target", "Canvas/PausePanel", ""},
        {"target", "Canvas/Nowhere", "no object at \"Canvas/Nowhere\""},
        {"panel", "Canvas/PausePanel", ""},
        {"panel", "GameManager", "\"GameManager\" has no component of the referenced type"},
        {"markers", Json::array({"Canvas", "Canvas/PausePanel"}), ""},
        {"markers", Json::array({"Canvas", 3}), "entry 1: expected an object path, got a number"},
        {"prices", Json::array({0, 1500, 3000}), ""},
        {"speed", -5, ""},
        {"doubleLevel", 30, "\"doubleLevel\" can be read, not written"},
    };
    for (const Case& c : cases) {
        const FieldDecl* field = decl->Field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        // The value is printed with the field because several cases share a field name.
        EXPECT_EQ(field->set(s, c.value, refs), c.error) << c.field << " = " << c.value.dump();
    }
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.level, 12);
    EXPECT_EQ(s.title, "Deliver the passengers");
    EXPECT_EQ(s.target.Get(), &pause);
    // The value was an object's path, yet the handle leads to the Panel found on that object.
    EXPECT_EQ(s.panel.Get(), pause.GetComponent<Panel>());
    EXPECT_EQ(s.markers.size(), 2u);
    EXPECT_EQ(s.Speed(), 0.0f) << "the setter's own rule applies";
    // `level` was left at 12 by the cases, so the computed field gives 12 * 2 = 24.
    EXPECT_EQ(decl->Field("doubleLevel")->get(s), 24) << "read from what it stands for";
    EXPECT_EQ(decl->Field("doubleLevel")->kind, FieldKind::Int);
    // A reference reads back as the path it was set from, so what `get` returns can be given to
    // `set` again.
    EXPECT_EQ(decl->Field("target")->get(s), "Canvas/PausePanel");
    EXPECT_EQ(decl->Field("colour")->get(s), Json::array({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(decl->Field("prices")->kind, FieldKind::List);
    // A list states its own kind and that of its entries separately; an editor of the field needs
    // both.
    EXPECT_EQ(decl->Field("prices")->element, FieldKind::Int);

    // A null value stands for "no argument" here, which is what an operation without parameters
    // accepts.
    EXPECT_EQ(decl->Operation("OnClickOK")->call(s, nullptr), "");
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(decl->Operation("ChangeController")->call(s, 2), "");
    EXPECT_EQ(s.lastArg, 2);
    EXPECT_NE(decl->Operation("ChangeController")->call(s, "two"), "");
    // An unknown name gives null instead of throwing, so callers must check the result before
    // calling through it.
    EXPECT_EQ(decl->Operation("Nope"), nullptr);
}

TEST(Reflection, OperationsTakeTheirArgumentsInOrderOrNotAtAll) {
    TypeRegistry reg;
    reg.Add<Sample>("Sample")
        .Operation("OnClickOK", &Sample::OnClickOK)
        .Operation("ChangeController", &Sample::ChangeController)
        .Operation("Place", &Sample::Place);
    const TypeDecl* decl = reg.Find("Sample");
    EXPECT_EQ(decl->Operation("OnClickOK")->arity, 0u);
    EXPECT_EQ(decl->Operation("ChangeController")->arity, 1u);
    // The arity comes from the method's parameter list: `Place(int, std::string, bool)` gives 3
    // without being told.
    EXPECT_EQ(decl->Operation("Place")->arity, 3u);

    struct Case {
        const char* operation;
        std::vector<Json> arguments;
        const char* error;  // "" when the call was made
    };
    // The count of arguments is compared first, then each is converted. Arguments are numbered
    // from 1, unlike list entries: in {7, "Depot", 1} the last is argument 3. An operation with a
    // single parameter leaves the number out, as ChangeController does for 1.5.
    const Case cases[] = {
        {"Place", {7, "Depot", true}, ""},
        {"Place", {7, "Depot"}, "Place takes 3 arguments, got 2"},
        {"Place", {7, "Depot", true, 1}, "Place takes 3 arguments, got 4"},
        {"Place", {}, "Place takes 3 arguments, got none"},
        {"Place", {7, "Depot", 1}, "argument 3: expected true or false, got a number"},
        {"Place", {"seven", "Depot", true}, "argument 1: expected a whole number, got a string"},
        {"ChangeController", {2}, ""},
        {"ChangeController", {}, "ChangeController takes 1 argument, got none"},
        {"ChangeController", {1.5}, "expected a whole number, got 1.5"},
        {"OnClickOK", {}, ""},
        {"OnClickOK", {1}, "OnClickOK takes no argument, got 1"},
    };
    for (const Case& c : cases) {
        // A new component for each case keeps the traces of earlier calls out of the check below.
        // It belongs to no object, and these operations need none.
        Sample s;
        EXPECT_EQ(decl->Operation(c.operation)->callWith(s, c.arguments), c.error) << c.operation;
        // A refused call leaves the component as it was: no argument is taken half-way.
        const bool made = std::string(c.error).empty();
        // Either trace counts as a call: `calls` for OnClickOK and Place, `lastArg` for
        // ChangeController.
        EXPECT_EQ(s.calls != 0 || s.lastArg != -1, made) << c.operation;
        if (!made) {
            // Matters most for {7, "Depot", 1}: the 7 is valid and comes first, yet `level` is
            // still 0 because the method does not run until all three arguments have converted.
            EXPECT_EQ(s.level, 0) << c.operation;
        }
    }
    Sample s;
    ASSERT_EQ(decl->Operation("Place")->callWith(s, {12, "Deliver the passengers", true}), "");
    EXPECT_EQ(s.level, 12);
    EXPECT_EQ(s.title, "Deliver the passengers");
    EXPECT_TRUE(s.shown);
    // A control passes one argument at most, so it cannot reach an operation that wants more.
    EXPECT_EQ(decl->Operation("Place")->call(s, 1), "Place takes 3 arguments; a control passes one at most");
    EXPECT_EQ(decl->Operation("OnClickOK")->call(s, nullptr), "");
    // One from Place through `callWith` and one from OnClickOK; the refused call in between adds
    // nothing.
    EXPECT_EQ(s.calls, 2);
}

TEST(Reflection, DerivedTypesInheritAndNamesAreUnique) {
    TypeRegistry reg;
    reg.Add<Component>("Component");
    // The base is given by its registered name, so it has to be registered before the types
    // derived from it.
    reg.Add<Sample>("Sample", "Component").Field("level", &Sample::level);
    // The name alone decides: Panel is a different class from Sample and is still refused under a
    // name already in use.
    EXPECT_THROW(reg.Add<Panel>("Sample"), std::logic_error);
    EXPECT_THROW(reg.Add<Panel>("Panel", "Missing"), std::logic_error);
    EXPECT_EQ(reg.Find("Component")->add, nullptr) << "an abstract base cannot be added";
    EXPECT_NE(reg.Find("Sample")->add, nullptr);
}

// A component whose numbers break things outside their ranges.
class Tank : public Component {
public:
    // The starting values matter to the checks: a field whose cases are all refused must still
    // hold its own at the end, as `gear` does with 1.
    float fuel = 0.5f;
    int gear = 1;
    glm::vec3 offset{0.0f};
    glm::vec3 free{0.0f};  // no range of its own: only a float's
    std::vector<float> levels;
    std::vector<glm::vec3> points;
    std::string label;
    // Counts runs of the setter, which the stored pressure alone could not show if a refused value
    // were set and then put back.
    int pressureSets = 0;

    float Pressure() const { return pressure_; }
    void SetPressure(float p) {
        pressure_ = p;
        ++pressureSets;
    }

private:
    float pressure_ = 1.0f;
};

// Declares nothing of its own, so a range found on its `fuel` can only come from Tank.
class BigTank : public Tank {};

TEST(Reflection, ADeclaredRangeRefusesWhatLiesOutsideBeforeTheComponentHoldsIt) {
    TypeRegistry reg;
    // Each Range belongs to the field declared just before it. On a vector or a list it bounds
    // every number inside, not the length; `free` gets none, to show what is left without one.
    reg.Add<Tank>("Tank")
        .Field("fuel", &Tank::fuel).Range(0, 1)
        .Field("gear", &Tank::gear).Range(-1, 6)
        .Field("offset", &Tank::offset).Range(-10, 10)
        .Field("free", &Tank::free)
        .Field("levels", &Tank::levels).Range(0, 100)
        .Field("points", &Tank::points).Range(-1e6, 1e6)
        .Property("pressure", &Tank::Pressure, &Tank::SetPressure).Range(0.001, 1e7);
    reg.Add<BigTank>("BigTank", "Tank");
    EngineFixture f;
    auto& tank = f.engine.CreateObject("Tank").AddComponent<Tank>();
    const TypeDecl* decl = reg.Find("Tank");
    PathResolver refs(f.engine);

    struct Case {
        const char* field;
        Json value;
        const char* error;  // "" when the value is taken
    };
    // Both ends of a range are allowed: `fuel` takes 0 and 1. The shape of a value is judged
    // before its range, so 2.5 for `gear` is not a whole number and two numbers for `offset` are
    // too few. The range comes before the float limit: 1e39 is out of range for `offset`, while
    // the unbounded `free` names the float's range. Nested lists give an index per level, so 2e6
    // in the second point's y is "entry 1: entry 1".
    const Case cases[] = {
        {"fuel", 0, ""},
        {"fuel", 1, ""},
        {"fuel", 0.25, ""},
        {"fuel", 1.5, "1.5 is out of range [0, 1]"},
        {"fuel", -0.0001, "-0.0001 is out of range [0, 1]"},
        {"fuel", 7e300, "7e+300 is out of range [0, 1]"},
        {"fuel", "full", "expected a number, got a string"},  // what is not a number is named as before
        {"gear", 7, "7 is out of range [-1, 6]"},
        {"gear", -2, "-2 is out of range [-1, 6]"},
        {"gear", 2.5, "expected a whole number, got 2.5"},
        {"offset", Json::array({0, 11, 0}), "entry 1: 11 is out of range [-10, 10]"},
        {"offset", Json::array({1e39, 0, 0}), "entry 0: 1e+39 is out of range [-10, 10]"},
        {"offset", Json::array({1, 2}), "expected a list of 3 numbers, got [1,2]"},
        {"offset", Json::array({1, -2, 3}), ""},
        {"free", Json::array({0, -1e39, 0}), "entry 1: expected a number within a float's range, got -1e+39"},
        {"levels", Json::array({1, 200}), "entry 1: 200 is out of range [0, 100]"},
        {"levels", Json::array({1, 100}), ""},
        {"points", Json::array({Json::array({0, 0, 0}), Json::array({0, 2e6, 0})}),
         "entry 1: entry 1: 2000000.0 is out of range [-1000000, 1000000]"},
        {"pressure", 0, "0 is out of range [0.001, 10000000]"},
        {"pressure", 1e300, "1e+300 is out of range [0.001, 10000000]"},
        {"pressure", 2.5, ""},
    };
    for (const Case& c : cases) {
        const FieldDecl* field = decl->Field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->set(tank, c.value, refs), c.error) << c.field << " = " << c.value.dump();
    }
    // Only what was taken reached the component.
    EXPECT_EQ(tank.fuel, 0.25f);
    // 7, -2 and 2.5 were all refused, so this is the starting value.
    EXPECT_EQ(tank.gear, 1);
    EXPECT_EQ(tank.offset, glm::vec3(1, -2, 3));
    EXPECT_EQ(tank.free, glm::vec3(0.0f));
    EXPECT_EQ(tank.levels, (std::vector<float>{1, 100}));
    // The first point was valid, but one bad number refuses the whole list and nothing is
    // appended.
    EXPECT_TRUE(tank.points.empty());
    // Of 0, 1e300 and 2.5 only the last passed, hence one run of the setter.
    EXPECT_EQ(tank.pressureSets, 1) << "a refused value never reaches the setter";
    EXPECT_EQ(tank.Pressure(), 2.5f);

    // The range is part of the declaration, and a derived type has it too.
    ASSERT_TRUE(decl->Field("pressure")->range.has_value());
    // Compared exactly, as the bounds are kept as doubles: 0.001 rounded to a float would not be
    // equal.
    EXPECT_EQ(decl->Field("pressure")->range->min, 0.001);
    EXPECT_EQ(decl->Field("pressure")->range->max, 1e7);
    EXPECT_FALSE(decl->Field("free")->range.has_value());
    auto& big = f.engine.CreateObject("Big").AddComponent<BigTank>();
    // The field is looked up under the derived type's name and finds Tank's declaration together
    // with its range.
    EXPECT_EQ(reg.Find("BigTank")->Field("fuel")->set(big, 2, refs), "2 is out of range [0, 1]");
}

TEST(Reflection, ARangeBoundsOnlyANumberFieldDeclaredJustBefore) {
    TypeRegistry reg;
    // The builder is kept in a variable so that each Range below meets a different last-declared
    // field. A refused Range throws but leaves the builder usable for the next step.
    auto tank = reg.Add<Tank>("Tank");
    EXPECT_THROW(tank.Range(0, 1), std::logic_error) << "no field to bound yet";
    tank.Field("label", &Tank::label);
    EXPECT_THROW(tank.Range(0, 1), std::logic_error) << "a string has no range";
    tank.Field("fuel", &Tank::fuel);
    EXPECT_THROW(tank.Range(1, 0), std::logic_error) << "an empty range";
    tank.ReadOnly("half", [](const Tank& t) { return t.fuel / 2; });
    // The range would go to `half`, the latest declaration; it does not reach back to `fuel`,
    // which could take one.
    EXPECT_THROW(tank.Range(0, 1), std::logic_error) << "nothing writes a read-only field";
}

}  // namespace
}  // namespace vt::test
