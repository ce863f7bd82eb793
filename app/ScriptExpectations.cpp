/*
 * Decides whether a stated fact about the running game holds and says what was found. The words
 * are checked against a table when the script is read, and at run time Holds looks up the same
 * table and calls the function of the entry. Such a function reads a value, leaves its text in
 * `got` and returns the verdict. A value that cannot be read at all, for want of the right
 * component for instance, ends in Refuse instead, which leaves by a Failure and not by a plain
 * false.
 */
#include "app/ScriptExpectations.h"

#include <cmath>

#include "app/ScriptSession.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/controls/DrivingControls.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Camera.h"

namespace vt::script {

namespace {

// `KIND TARGET true|false`, for flags read off the target.
bool Flag(bool value, const Args& a, std::size_t i, std::string& got) {
    // `got` is set before the comparison, so a failed flag can still say what it was. `i` is the
    // place of the true or false word: 1 when there is no target, 2 after a target, 3 when a name
    // stands between them.
    got = ShowBool(value);
    return value == a.Bool(i);
}

// ---------------------------------------------------------------- stored values and fields

bool Pref(Session& s, const Args& a, std::string& got) {
    // The entry is optional, and the questions about presence are answered before anything needs
    // its value.
    auto entry = s.App().GetPrefs().Find(a.Text(1));
    const std::string& how = a.Text(2);
    if (how == "absent" || how == "present") {
        got = entry ? "present" : "absent";
        // Both sides are booleans: for `absent` with no entry stored, false equals false and the
        // expectation holds.
        return (how == "present") == entry.has_value();
    }
    // A missing key fails every comparison, `!=` included; only `absent` holds for it.
    if (!entry) {
        got = "absent";
        return false;
    }
    // The stored type decides which member is read, and so whether the comparison below is one of
    // text or of numbers.
    const Json value = entry->type == PrefType::String ? Json(entry->stringValue)
                     : entry->type == PrefType::Int    ? Json(entry->intValue)
                                                       : Json(entry->floatValue);
    got = Show(value);
    // A stored string compares as text, whatever it looks like.
    if (entry->type == PrefType::String) return Compare(value, how, Json(a.Text(3)), 0);
    // Check takes the place of the operator word. That is 2 after a key or a target, 1 for
    // `timescale`, which has no target, and 3 for `mixer`, where a parameter comes in between.
    return Check(value, a, 2);
}

bool Static(Session& s, const Args& a, std::string& got) {
    const auto* entry = s.App().GetStatics().Find(a.Text(1));
    // An unknown static is refused, while a missing preference merely fails: a preference may
    // rightly be absent, but a static that is not found leaves nothing to compare.
    if (!entry) Refuse("no static \"" + a.Text(1) + "\"");
    const Json value = entry->get();
    got = Show(value);
    return Check(value, a, 2);
}

bool Field(Session& s, const Args& a, std::string& got) {
    const Json value = s.FieldValue(a.Text(1));
    got = Show(value);
    return Check(value, a, 2);
}

// ---------------------------------------------------------------- objects

bool Active(Session& s, const Args& a, std::string& got) { return Flag(s.Obj(a.Text(1)).Visible(), a, 2, got); }

// Asks for the object's own switch, where `active` above asks whether it is visible.
bool SelfActive(Session& s, const Args& a, std::string& got) { return Flag(s.Obj(a.Text(1)).ActiveSelf(), a, 2, got); }

// Turns the failure to find a target into an answer, so that `exists TARGET false` can hold.
// Elsewhere the same failure ends the expectation.
bool Exists(Session& s, const Args& a, std::string& got) {
    bool exists = true;
    try {
        // Only whether this throws matters; the target it finds is not used.
        s.Resolve(a.Text(1));
    } catch (const Failure&) {
        exists = false;
    }
    return Flag(exists, a, 2, got);
}

bool Enabled(Session& s, const Args& a, std::string& got) { return Flag(s.ComponentAt(a.Text(1)).Enabled(), a, 2, got); }

// `KIND TARGET near X Y Z [TOL]` or `near TARGET [TOL]`, for positions, rotations and scales.
enum class Place { Position, Rotation, LocalEuler, Scale };

// Position and rotation are the object's own readings as a whole, while LocalEuler and Scale are
// the local ones. Near uses this for both sides, so two objects are compared in the same terms.
glm::vec3 Read(const GameObject& o, Place place) {
    switch (place) {
        case Place::Position: return o.Position();
        case Place::Rotation: return o.EulerAngles();
        case Place::LocalEuler: return o.LocalEulerAngles();
        case Place::Scale: return o.LocalScale();
    }
    // Reached only by a value outside the enum.
    return {};
}

// Serves four kinds of expectation that differ in what is read and how closely it must match. The
// wanted value is either three numbers or the same reading taken from a second object.
bool Near(Session& s, const Args& a, std::string& got, Place place) {
    GameObject& o = s.Obj(a.Text(1));
    if (a.Text(2) != "near") Refuse("\"near\"");
    const bool angles = place == Place::Rotation || place == Place::LocalEuler;
    // The default tolerance depends on the place: half a degree for angles, 0.0001 for scales and
    // 0.01 for positions.
    double tol = angles ? 0.5 : place == Place::Scale ? 1e-4 : 0.01;
    const glm::vec3 have = Read(o, place);
    got = ShowVec(have);
    const bool numeric = a.IsNumber(3);
    GameObject* other = numeric ? nullptr : &s.Obj(a.Text(3));
    // The tolerance comes after the wanted value: three numbers fill words 3 to 5 and put it at 6,
    // a target fills word 3 and puts it at 4.
    const std::size_t next = numeric ? 6 : 4;
    const glm::vec3 want = numeric ? a.Vec(3) : Read(*other, place);
    if (a.Has(next)) tol = a.Number(next);
    // A quaternion and its negative are the same rotation, hence the absolute value, and min keeps
    // rounding from handing acos more than 1. Half the angle comes out of acos, so it is doubled:
    // a dot of 0.99999 gives about 0.256 degrees, doubled 0.51, which is just over the default
    // tolerance.
    if (angles) {
        // Two rotations are alike as rotations, however their angles are written.
        if (place == Place::Rotation && other)
            return glm::degrees(std::acos(std::min(1.0f, std::abs(glm::dot(o.Rotation(), other->Rotation()))))) * 2.0f <= tol;
        // Rotations given as numbers come here, and local angles in either form. Each axis has to
        // be within the tolerance by itself.
        return AngleGap(have.x, want.x) <= tol && AngleGap(have.y, want.y) <= tol && AngleGap(have.z, want.z) <= tol;
    }
    // This is the straight distance, not one axis at a time: 0.008 off in both x and y is about
    // 0.0113 and fails the default 0.01 for positions.
    return glm::length(have - want) <= tol;
}

// These four fix the place for Near, because the table holds functions without that extra
// parameter.
bool Position(Session& s, const Args& a, std::string& got) { return Near(s, a, got, Place::Position); }
bool Rotation(Session& s, const Args& a, std::string& got) { return Near(s, a, got, Place::Rotation); }
bool LocalEuler(Session& s, const Args& a, std::string& got) { return Near(s, a, got, Place::LocalEuler); }
bool Scale(Session& s, const Args& a, std::string& got) { return Near(s, a, got, Place::Scale); }

// ---------------------------------------------------------------- UI elements

// Read through the declared fields, so these follow the elements' own names.
bool TextOf(Session& s, const Args& a, std::string& got) {
    // Either type of component will do, so the same expectation reads a label and an input box.
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"Text", "InputField"}, "text");
    got = Show(v);
    return Check(v, a, 2);
}

bool Fill(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"Image"}, "fillAmount");
    got = Show(v);
    return Check(v, a, 2);
}

bool Color(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"Image", "Text"}, "color");
    got = Show(v);
    // Equality is the only operator for colours, and the word is required so that the channels
    // start at word 3.
    if (a.Text(2) != "==") Refuse("== R G B A");
    // A value that is not a list of four fails the expectation without a refusal, and `got` shows
    // what it was.
    if (!v.is_array() || v.size() != 4) return false;
    // Channels are compared one by one with a slack of 0.001: for a wanted 0.5, a value of 0.5004
    // passes and 0.502 does not.
    for (std::size_t i = 0; i < 4; ++i)
        if (!v[i].is_number() || std::abs(v[i].get<double>() - a.Number(3 + i)) > 1e-3) return false;
    return true;
}

bool Interactable(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"Button"}, "interactable");
    got = Show(v);
    // A value that is no boolean fails for true and for false alike.
    return v.is_boolean() && v.get<bool>() == a.Bool(2);
}

bool SliderValue(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"Slider"}, "value");
    got = Show(v);
    return Check(v, a, 2);
}

bool Anchored(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"RectTransform"}, "anchoredPosition");
    got = Show(v);
    if (a.Text(2) != "near") Refuse("near X Y");
    // The fifth word after the kind is optional. The tolerance holds for x and y separately, so
    // 0.008 off in both passes here, where Near would measure the distance and fail it.
    const double tol = a.Has(5) ? a.Number(5) : 0.01;
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
           std::abs(v[0].get<double>() - a.Number(3)) <= tol && std::abs(v[1].get<double>() - a.Number(4)) <= tol;
}

bool Selected(Session& s, const Args& a, std::string& got) {
    GameObject* selected = s.App().GetEvents().SelectedObject();
    // The path tells objects of the same name apart in the message.
    got = selected ? Show(detail::PathOf(selected)) : "nothing";
    // Compared by address, so another object with the same name does not count as selected.
    return selected == &s.Obj(a.Text(1));
}

// ---------------------------------------------------------------- engine and vehicles

bool Timescale(Session& s, const Args& a, std::string& got) {
    const Json v = s.E().GetTime().TimeScale();
    got = Show(v);
    return Check(v, a, 1);
}

bool Scene(Session& s, const Args& a, std::string& got) {
    got = s.E().ActiveSceneName();
    // The wanted name is wrapped as text, so a scene called 3 is not compared as a number.
    return Compare(got, a.Text(1), Json(a.Text(2)), 0);
}

bool Loading(Session& s, const Args& a, std::string& got) { return Flag(s.E().IsLoading(), a, 1, got); }

// Shared by `speed` and `top-speed`. Refuse does not return, so the reference is never made from a
// null pointer.
VehicleController& Vehicle(Session& s, const std::string& target) {
    auto* vc = s.Obj(target).GetComponent<VehicleController>();
    if (!vc) Refuse("\"" + target + "\" has no vehicle controller");
    return *vc;
}

bool Speed(Session& s, const Args& a, std::string& got) {
    const Json v = Vehicle(s, a.Text(1)).Speed();
    got = Show(v);
    return Check(v, a, 2);
}

bool TopSpeed(Session& s, const Args& a, std::string& got) {
    const Json v = Vehicle(s, a.Text(1)).topSpeed;
    got = Show(v);
    return Check(v, a, 2);
}

bool Kinematic(Session& s, const Args& a, std::string& got) {
    auto* rb = s.Obj(a.Text(1)).GetComponent<Rigidbody>();
    if (!rb) Refuse("\"" + a.Text(1) + "\" has no physics body");
    return Flag(rb->IsKinematic(), a, 2, got);
}

bool Pressed(Session& s, const Args& a, std::string& got) {
    GameObject& o = s.Obj(a.Text(1));
    bool v;
    // A pedal is looked for before a steering wheel, and an object with neither is refused, so `v`
    // is set whenever the last line is reached.
    if (auto* p = o.GetComponent<PedalHandler>()) v = p->pressing;
    else if (auto* w = o.GetComponent<SteeringWheelHandler>()) v = w->pressed;
    else Refuse("\"" + a.Text(1) + "\" is no pedal");
    return Flag(v, a, 2, got);
}

bool FarClip(Session& s, const Args& a, std::string& got) {
    auto* cam = s.Obj(a.Text(1)).GetComponent<Camera>();
    if (!cam) Refuse("\"" + a.Text(1) + "\" has no camera");
    const Json v = cam->farClipPlane;
    got = Show(v);
    return Check(v, a, 2);
}

// TARGET names the component, or an object one of whose components knows the name.
bool Routine(Session& s, const Args& a, std::string& got, bool routine) {
    // The target may name a component or just an object, and only an object leaves `component`
    // null and starts the search below.
    const Target t = s.Resolve(a.Text(1));
    const std::string& name = a.Text(2);
    Component* c = t.component;
    // Takes the first component that knows the name. When several do, the script has to name the
    // component itself to ask one of the others. `routine` chooses between routines and delayed
    // calls, here and in the final question.
    for (std::size_t i = 0; !c && i < t.object->ComponentCount(); ++i) {
        Component* candidate = t.object->ComponentAt(i);
        if (routine ? candidate->HasRoutine(name) : candidate->HasCall(name)) c = candidate;
    }
    // Comes up only when the search has found nothing: a component named outright is asked without
    // this test.
    if (!c) Refuse("no component of \"" + a.Text(1) + "\" knows \"" + name + "\"");
    return Flag(routine ? c->IsRoutineRunning(name) : c->IsInvoking(name), a, 3, got);
}

bool RoutineRunning(Session& s, const Args& a, std::string& got) { return Routine(s, a, got, true); }
bool Invoking(Session& s, const Args& a, std::string& got) { return Routine(s, a, got, false); }

// ---------------------------------------------------------------- sound and animation

bool Clip(Session& s, const Args& a, std::string& got) {
    Json v = s.FieldOn(s.Obj(a.Text(1)), {"AudioSource"}, "clip");
    if (v.is_null()) v = "";  // no clip: an empty name
    got = Show(v);
    // CLIP is a field holding a clip, or a clip name.
    Json want = a.Text(3);
    // Quotes settle that the word is a clip's name. Without them it is tried as a field first, so
    // a field wins over a clip whose name is spelled the same.
    if (!a.At(3).quoted) {
        // The catch is empty on purpose: a word that leads to no field keeps the plain text `want`
        // already holds.
        try {
            want = s.FieldValue(a.Text(3));
        } catch (const Failure&) {
        }
    }
    return Compare(v, a.Text(2), want, 0);
}

bool Playing(Session& s, const Args& a, std::string& got) {
    // Unlike `clip` and `volume`, which read declared fields, this needs the component itself,
    // because playing is a state it has to be asked for.
    auto* source = s.Obj(a.Text(1)).GetComponent<AudioSource>();
    if (!source) Refuse("\"" + a.Text(1) + "\" has no audio source");
    return Flag(source->IsPlaying(), a, 2, got);
}

bool Volume(Session& s, const Args& a, std::string& got) {
    const Json v = s.FieldOn(s.Obj(a.Text(1)), {"AudioSource"}, "volume");
    got = Show(v);
    return Check(v, a, 2);
}

bool Mixer(Session& s, const Args& a, std::string& got) {
    // TARGET is a field holding a mixer, or the mixer's name.
    std::string name = a.Text(1);
    // As with a clip, the word is tried as a field first. `name` changes only when that works, so
    // on a failure the word itself is looked up as the mixer's name.
    try {
        name = Show(s.FieldValue(a.Text(1)));
    } catch (const Failure&) {
    }
    AudioMixerRef mixer = s.App().GetAudio().FindMixer(name);
    if (!mixer) Refuse("no mixer \"" + name + "\"");
    float db = 0;
    // GetFloat answers false for a parameter the mixer does not have; without this test `db` would
    // stay at 0 and be compared as if it had been read.
    if (!mixer->GetFloat(a.Text(2), db)) Refuse("no parameter \"" + a.Text(2) + "\" on " + name);
    got = ShowFloat(db);
    return Check(db, a, 3);
}

// Shared by `anim`, which asks for a parameter, and `anim-enabled`, which asks for the component's
// own switch.
Animator& AnimatorOf(Session& s, const std::string& target) {
    auto* animator = s.Obj(target).GetComponent<Animator>();
    if (!animator) Refuse("\"" + target + "\" has no animator");
    return *animator;
}

bool Anim(Session& s, const Args& a, std::string& got) { return Flag(AnimatorOf(s, a.Text(1)).GetBool(a.Text(2)), a, 3, got); }

bool AnimEnabled(Session& s, const Args& a, std::string& got) { return Flag(AnimatorOf(s, a.Text(1)).Enabled(), a, 2, got); }

// ---------------------------------------------------------------- services and the log

bool Url(Session& s, const Args& a, std::string& got) {
    got = s.App().GetApplication().LastOpenedUrl();
    // Compared as text, so an address is never read as anything else.
    return Compare(got, a.Text(1), Json(a.Text(2)), 0);
}

// Holds once the event has been counted at least one time. There is no form for the opposite;
// `event-count NAME == 0` says that.
bool Event(Session& s, const Args& a, std::string& got) {
    const int count = s.App().GetAnalytics().Count(a.Text(1));
    got = std::to_string(count);
    return count > 0;
}

bool EventCount(Session& s, const Args& a, std::string& got) {
    const int count = s.App().GetAnalytics().Count(a.Text(1));
    got = std::to_string(count);
    return Check(count, a, 2);
}

bool Ad(Session& s, const Args& a, std::string& got) {
    const std::string& what = a.Text(2);
    // The last branch refuses an unknown kind. Refuse does not return, and the Banner after the
    // comma only gives the expression the type the other branches have.
    const AdKind ad = what == "banner"         ? AdKind::Banner
                    : what == "rect"           ? AdKind::Rect
                    : what == "interstitial"   ? AdKind::Interstitial
                    : what == "rewarded"       ? AdKind::Rewarded
                                               : (Refuse("banner, rect, interstitial or rewarded"), AdKind::Banner);
    const bool shown = s.App().GetAds().AdShown(ad);
    got = shown ? "shown" : "hidden";
    // The table has entries only for `shown` and `hidden`, so a first word other than `shown`
    // means hidden here. An ad that is up gives true, which equals the left side for `shown` and
    // differs for `hidden`.
    return shown == (a.Text(1) == "shown");
}

bool LogHas(Session& s, const Args& a, std::string& got) {
    const bool v = s.App().GetLog().Contains(a.Text(2));
    got = v ? "a line with it" : "no line with it";
    // Works like `ad`: one function serves `contains` and `lacks`, and the second word says which
    // answer is wanted.
    return v == (a.Text(1) == "contains");
}

// The number is the fewest words from the kind on, without `expect`, though the usage lines show
// it: `loading true` is 2. Optional words such as a tolerance lie beyond that number. `pref` asks
// for only 3 because its `absent` and `present` forms have no value. `log` and `ad` need their
// second word to match, as they have no entry without one.
const Expectation kExpectations[] = {
    {"pref", "", 3, "expect pref KEY OP VALUE | expect pref KEY absent|present", Pref},
    {"static", "", 4, "expect static Class.field OP VALUE", Static},
    {"field", "", 4, "expect field TARGET.field OP VALUE", Field},
    {"active", "", 3, "expect active TARGET true|false", Active},
    {"self-active", "", 3, "expect self-active TARGET true|false", SelfActive},
    {"exists", "", 3, "expect exists TARGET true|false", Exists},
    {"text", "", 4, "expect text TARGET OP \"string\"", TextOf},
    {"fill", "", 4, "expect fill TARGET OP VALUE", Fill},
    {"color", "", 7, "expect color TARGET == R G B A", Color},
    {"interactable", "", 3, "expect interactable TARGET true|false", Interactable},
    {"slider", "", 4, "expect slider TARGET OP VALUE", SliderValue},
    {"timescale", "", 3, "expect timescale OP VALUE", Timescale},
    {"scene", "", 3, "expect scene == NAME", Scene},
    {"loading", "", 2, "expect loading true|false", Loading},
    {"speed", "", 4, "expect speed TARGET OP KMH", Speed},
    {"position", "", 4, "expect position TARGET near X Y Z [TOL] | expect position TARGET near TARGET [TOL]", Position},
    {"kinematic", "", 3, "expect kinematic TARGET true|false", Kinematic},
    {"enabled", "", 3, "expect enabled COMPONENT true|false", Enabled},
    {"rotation", "", 4, "expect rotation TARGET near TARGET [TOL] | expect rotation TARGET near X Y Z [TOL]", Rotation},
    {"local-euler", "", 4, "expect local-euler TARGET near X Y Z [TOL]", LocalEuler},
    {"scale", "", 4, "expect scale TARGET near X Y Z", Scale},
    {"anchored", "", 5, "expect anchored TARGET near X Y [TOL]", Anchored},
    {"top-speed", "", 4, "expect top-speed TARGET OP KMH", TopSpeed},
    {"pressed", "", 3, "expect pressed TARGET true|false", Pressed},
    {"far-clip", "", 4, "expect far-clip TARGET OP VALUE", FarClip},
    {"clip", "", 4, "expect clip SOURCE == CLIP", Clip},
    {"playing", "", 3, "expect playing SOURCE true|false", Playing},
    {"volume", "", 4, "expect volume SOURCE OP VALUE", Volume},
    {"mixer", "", 5, "expect mixer TARGET PARAM OP DB", Mixer},
    {"anim", "", 4, "expect anim TARGET PARAM true|false", Anim},
    {"anim-enabled", "", 3, "expect anim-enabled TARGET true|false", AnimEnabled},
    {"routine", "", 4, "expect routine TARGET \"NAME\" true|false", RoutineRunning},
    {"invoking", "", 4, "expect invoking TARGET \"NAME\" true|false", Invoking},
    {"selected", "", 2, "expect selected TARGET", Selected},
    {"event", "", 2, "expect event NAME", Event},
    {"event-count", "", 4, "expect event-count NAME OP N", EventCount},
    {"log", "contains", 3, "expect log contains \"text\"", LogHas},
    {"log", "lacks", 3, "expect log lacks \"text\"", LogHas},
    {"url", "", 3, "expect url OP \"string\"", Url},
    {"ad", "shown", 3, "expect ad shown banner|rect|interstitial|rewarded", Ad},
    {"ad", "hidden", 3, "expect ad hidden banner|rect|interstitial|rewarded", Ad},
};

}  // namespace

std::span<const Expectation> Expectations() { return kExpectations; }

// Used when the script is read, by `expect` and by `wait-until`. The first test has to come before
// CheckEntry, which reads word 0 straight away.
std::string CheckExpectation(const Args& words) {
    if (!words.Has(0)) return "an expectation is missing";
    return CheckEntry(Expectations(), words, "expectation");
}

// Leaves what was found in `got` and may throw a Failure instead of answering: Expect lets that
// pass on, while WaitUntil takes it as not yet true and tries again a frame later.
bool Holds(Session& session, const Args& words, std::string& got) {
    const Expectation* e = FindEntry(Expectations(), words);
    // Keeps the call below from going through a null entry, for words that did not pass
    // CheckExpectation first.
    if (!e) Refuse("\"expect " + words.Text(0) + "\" is not available in this build");
    return e->holds(session, words, got);
}

}  // namespace vt::script
