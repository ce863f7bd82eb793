/*
 * Carries out the lines of a script: a table ties the words of a command to a function that runs
 * it and, for some commands, to a check made while the script is read. The checks share a Reading,
 * in which `dt` leaves its step for the waits below it, so lines have to be checked in script
 * order. At run time a command takes its objects and services from the Session, and one that
 * cannot do its work calls Refuse, which fails the line. Engine calls that can fail mostly answer
 * with a text, empty on success, and that text becomes the reason for the refusal.
 */
#include "app/ScriptCommands.h"

#include <climits>
#include <cmath>

#include "app/Autopilot.h"
#include "app/ScriptExpectations.h"
#include "app/ScriptSession.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace vt::script {

// Zero or negative seconds take no frames, and a part of a frame counts as a whole one: 0.02 s at
// 1/60 s is 1.2 steps, so 2 frames. The step must be above 0, which CheckDt sees to. The result
// stays a double so that a huge quotient can be held against kMostFrames before anything turns it
// into an integer.
double FramesFor(double seconds, double step) { return seconds > 0.0 ? std::ceil(seconds / step - 1e-6) : 0.0; }

namespace {

// ---------------------------------------------------------------- numbers, checked when read

// What a number word may be: from `low` to `high`, `low` itself excluded when `aboveLow`, and a
// whole number when `whole`; `what` says it in the message.
struct Bounds {
    double low, high;
    bool aboveLow, whole;
    // Worded to stand between "takes" and ", not" in NumberWithin's message.
    std::string what;
};

Bounds FrameCount() {
    const std::string what = "a whole number of frames from 0 to " + std::to_string(kMostFrames);
    return {0, static_cast<double>(kMostFrames), false, true, what};
}
Bounds Seconds() { return {0, kLongestSeconds, false, false, "seconds from 0 to " + ShowFloat(kLongestSeconds)}; }

// What is wrong with word i of the command `name` as a number within the bounds ("" when it is one).
std::string NumberWithin(const Args& a, std::size_t i, std::string_view name, const Bounds& b, double& value) {
    // ParseNumber comes first, so the comparisons see a value only once there is one. A NaN fails
    // both range comparisons and an infinity fails the upper one. For `frames 2.5` the range fits,
    // but floor gives 2, so the word is turned down. `value` may be written even then, so callers
    // look at the returned message before they use it.
    const bool fits = ParseNumber(a.Text(i), value) && value >= b.low && value <= b.high && !(b.aboveLow && value <= b.low) &&
                      !(b.whole && value != std::floor(value));
    return fits ? "" : Quote(name) + " takes " + b.what + ", not " + Quote(a.Text(i));
}

// A wait runs its frames at the step the lines before it set: at a tiny step a few hours would be
// frames without end.
std::string FramesOfWait(const Args& a, std::size_t i, double seconds, const Reading& reading) {
    // An hour at 1/60 s is 216,000 frames and passes; the same hour at 0.0001 s is about
    // 36,000,000 and does not.
    if (FramesFor(seconds, reading.step) <= static_cast<double>(kMostFrames)) return "";
    // Word i - 1 is the one that introduces the number, `wait` or `within`, so i must be at least
    // 1.
    return Quote(a.Text(i - 1) + " " + a.Text(i)) + " at a step of " + ShowFloat(reading.step) + " s runs more than the " +
           std::to_string(kMostFrames) + " frames one command may run";
}

// A name passes here, since only the run can tell whether the scene exists. A number must be whole
// and fit an int, because Load casts it to one: 1.5 is turned down, and so is 3000000000.
std::string CheckLoad(const Args& a, Reading&) {
    double index;
    if (!ParseNumber(a.Text(1), index)) return "";  // a scene's name
    if (index != std::floor(index) || index < INT_MIN || index > INT_MAX)
        return "\"load\" takes a scene name or a whole build index, not " + Quote(a.Text(1));
    return "";
}

std::string CheckFrames(const Args& a, Reading&) {
    double count;
    return NumberWithin(a, 1, "frames", FrameCount(), count);
}

// The range is checked before the frames, since FramesOfWait needs a number that has been read.
// Both are needed: a time within the limit can still be too many frames at a small step.
std::string CheckWait(const Args& a, Reading& reading) {
    double seconds;
    if (std::string error = NumberWithin(a, 1, "wait", Seconds(), seconds); !error.empty()) return error;
    return FramesOfWait(a, 1, seconds, reading);
}

std::string CheckDt(const Args& a, Reading& reading) {
    double step;
    const Bounds b{0, kLongestStep, true, false, "a step of more than 0 and at most " + ShowFloat(kLongestStep) + " s"};
    if (std::string error = NumberWithin(a, 1, "dt", b, step); !error.empty()) return error;
    // Set only after the number has passed, so a bad `dt` leaves the earlier step in force and the
    // step never becomes 0, by which FramesFor would divide.
    reading.step = step;
    return "";
}

std::string CheckSleep(const Args& a, Reading&) {
    double seconds;
    return NumberWithin(a, 1, "sleep", Seconds(), seconds);
}

std::string CheckTimescale(const Args& a, Reading&) {
    double scale;
    const Bounds b{0, kFastestTimeScale, false, false, "a time scale from 0 to " + ShowFloat(kFastestTimeScale)};
    // The number is word 2, after `set` and `timescale`; the same goes for `ads latency` below.
    return NumberWithin(a, 2, "set timescale", b, scale);
}

std::string CheckAdsLatency(const Args& a, Reading&) {
    double seconds;
    return NumberWithin(a, 2, "ads latency", Seconds(), seconds);
}

// ---------------------------------------------------------------- scenes and time

void Load(Session& s, const Args& a) {
    // A word that reads as a number is taken as a build index, so a scene whose name is a number
    // cannot be loaded by that name.
    const std::string& scene = a.Text(1);
    double index;
    bool loaded;
    if (ParseNumber(scene, index)) {
        // Tested before the cast, since converting a double outside the range of int is undefined
        // behaviour.
        if (index < INT_MIN || index > INT_MAX) Refuse("no scene at build index " + scene);
        loaded = s.E().LoadScene(static_cast<int>(index));
    } else {
        loaded = s.E().LoadScene(std::string_view(scene));
    }
    if (!loaded) {
        // LoadScene only says yes or no, so the newest log line serves as the reason, with a fixed
        // text when the log is empty.
        const auto lines = s.App().GetLog().Lines();
        Refuse(lines.empty() ? "no such scene" : lines.back());
    }
    // A load also runs one frame, so the next line of the script finds the game a frame further
    // on.
    s.RunFrames(1);
}

void Frames(Session& s, const Args& a) { s.RunFrames(a.Count(1)); }

void Wait(Session& s, const Args& a) { s.RunFor(a.Number(1)); }

// The expectation of `wait-until`, without its `within SECONDS`.
Args WaitedFor(const Args& a) {
    const Args e = a.From(1);
    // `within` counts only as the last word but one, with at least one word before it. In
    // `wait-until loading false within 5` the words after the command are four, the third is
    // `within`, and the first two, `loading false`, remain.
    if (e.Size() >= 3 && e.Text(e.Size() - 2) == "within") return e.First(e.Size() - 2);
    return e;
}

// The expectation is checked first and the time limit after it, by the same two tests as a plain
// wait.
std::string CheckWaitUntil(const Args& a, Reading& reading) {
    const Args expectation = WaitedFor(a);
    if (std::string error = CheckExpectation(expectation); !error.empty()) return error;
    // From(1) dropped one word, so the sizes differ by exactly one when nothing was cut off the
    // end. With `loading false within 5` they are 2 and 5, and the last word is the limit.
    if (expectation.Size() + 1 == a.Size()) return "";  // no `within`: the default limit
    double seconds;
    if (std::string error = NumberWithin(a, a.Size() - 1, "within", Seconds(), seconds); !error.empty()) return error;
    return FramesOfWait(a, a.Size() - 1, seconds, reading);
}

// Tries the expectation, runs one frame and tries again, until it holds, the time is up or the
// game asks to quit. The first try comes before any frame, so a thing already true costs no time,
// and a limit of 0 means a single try. Only the last try is reported.
void WaitUntil(Session& s, const Args& a) {
    const Args expectation = WaitedFor(a);
    // Without `within` the limit is 60 seconds on the engine's real-time clock.
    const double limit = expectation.Size() + 1 < a.Size() ? a.Number(a.Size() - 1) : 60.0;
    const double end = s.E().GetTime().RealTime() + limit;
    std::string got;
    bool held = false;
    while (true) {
        // A failure here, such as an object that is not there yet, means "not yet" and must not
        // end the wait. Its text is kept as what was got, in case the time runs out on it.
        try {
            held = Holds(s, expectation, got);
        } catch (const Failure& f) {
            got = f.got;
            held = false;
        }
        // The slack of 1e-9 absorbs rounding in a clock summed from many small steps, which could
        // otherwise stop just short of `end` and cost one more frame.
        if (held || s.E().GetTime().RealTime() + 1e-9 >= end || s.E().QuitRequested()) break;
        s.RunFrames(1);
    }
    s.Expectation(held, got);
}

void Dt(Session& s, const Args& a) { s.SetStep(a.Number(1)); }

void Sleep(Session& s, const Args& a) { s.Sleep(a.Number(1)); }

// ---------------------------------------------------------------- stored preferences and statics

// The keys the game plays with follow what is stored, as they would in the next run.
void PrefsReset(Session& s, const Args&) {
    s.App().GetPrefs().DeleteAll();
    s.App().ReloadBindings();
}

// The type word picks how the value is read and stored. Refuse does not return, so an unknown type
// changes nothing and reloads no bindings.
void PrefSet(Session& s, const Args& a) {
    Prefs& prefs = s.App().GetPrefs();
    const std::string& key = a.Text(2);
    const std::string& type = a.Text(3);
    if (type == "string") prefs.SetString(key, a.Text(4));
    else if (type == "int") prefs.SetInt(key, a.Int(4));
    else if (type == "float") prefs.SetFloat(key, a.Float(4));
    else Refuse("int, float or string");
    s.App().ReloadBindings();
}

void PrefDelete(Session& s, const Args& a) {
    s.App().GetPrefs().DeleteKey(a.Text(2));
    s.App().ReloadBindings();
}

void PrefSave(Session& s, const Args&) { s.App().GetPrefs().Save(); }

// A missing key is an answer here and not a failure: it prints `absent` and the script goes on.
void PrefGet(Session& s, const Args& a) {
    const std::string& key = a.Text(2);
    if (auto e = s.App().GetPrefs().Find(key))
        s.Out() << "pref " << key << " = " << e->ValueText() << " (" << PrefTypeName(e->type) << ")\n";
    else
        s.Out() << "pref " << key << " absent\n";
    // Flushed so that the answer is out before the next command runs.
    s.Out() << std::flush;
}

// Shared by `static set` and `static get`. Refuse does not return, so the pointer is never null at
// the return.
const StaticFields::Entry& Static(Session& s, const std::string& name) {
    const auto* entry = s.App().GetStatics().Find(name);
    if (!entry) Refuse("no static \"" + name + "\"");
    return *entry;
}

void StaticSet(Session& s, const Args& a) {
    if (std::string error = Static(s, a.Text(2)).set(a.Value(3)); !error.empty()) Refuse(error);
}

void StaticGet(Session& s, const Args& a) {
    const Json value = Static(s, a.Text(2)).get();
    s.Out() << "static " << a.Text(2) << " = " << Show(value) << "\n" << std::flush;
}

// ---------------------------------------------------------------- acting as the player

void Click(Session& s, const Args& a) {
    auto* control = s.Obj(a.Text(1)).GetComponent<Selectable>();
    if (!control) Refuse("\"" + a.Text(1) + "\" is no button");
    // The click goes through the event system, which may turn it down; its reason then fails the
    // line. `slide` and `type` work the same way on their own kinds of component.
    if (std::string error = s.App().GetEvents().Click(*control); !error.empty()) Refuse(error);
}

void Slide(Session& s, const Args& a) {
    auto* slider = s.Obj(a.Text(1)).GetComponent<Slider>();
    if (!slider) Refuse("\"" + a.Text(1) + "\" is no slider");
    if (std::string error = s.App().GetEvents().Slide(*slider, a.Float(2)); !error.empty()) Refuse(error);
}

void Type(Session& s, const Args& a) {
    auto* field = s.Obj(a.Text(1)).GetComponent<InputField>();
    if (!field) Refuse("\"" + a.Text(1) + "\" is no text input");
    if (std::string error = s.App().GetEvents().Type(*field, a.Text(2)); !error.empty()) Refuse(error);
}

void Select(Session& s, const Args& a) { s.App().GetEvents().Select(s.Obj(a.Text(1))); }

void KeyBack(Session& s, const Args&) { s.App().GetApplication().PressBack(); }

void KeyFocus(Session& s, const Args& a) {
    // The table only counts the words of this line, so the choice of word is checked here, when
    // the command runs.
    if (a.Text(2) != "on" && a.Text(2) != "off") Refuse("key focus on|off");
    s.E().SetFocus(a.Text(2) == "on");
}

// A key or a controller button as the window's input layer sees it (see ScriptInput).
void Key(Session& s, const Args& a) {
    // The last word is optional; without it the input layer gets an empty action.
    if (std::string error = s.Input().Key(a.Text(1), a.Has(2) ? a.Text(2) : ""); !error.empty()) Refuse(error);
}

void Pad(Session& s, const Args& a) {
    if (std::string error = s.Input().Pad(a.Text(1), a.Has(2) ? a.Text(2) : ""); !error.empty()) Refuse(error);
}

void DriveRelease(Session& s, const Args&) { s.App().GetControls().Release(); }

void Drive(Session& s, const Args& a) {
    // Controls the line does not name go to 0 and do not keep their earlier value: `drive gas 1
    // steer -0.5` also lets go of the brake and the handbrake.
    float gas = 0, brake = 0, steer = 0, handbrake = 0;
    // Words go in pairs of name and value. A name without a value fails at Float(i + 1), and of a
    // control named twice the last value counts.
    for (std::size_t i = 1; i < a.Size(); i += 2) {
        const std::string& control = a.Text(i);
        const float v = a.Float(i + 1);
        if (control == "gas") gas = v;
        else if (control == "brake") brake = v;
        else if (control == "steer") steer = v;
        else if (control == "handbrake") handbrake = v;
        else Refuse("gas, brake, steer or handbrake");
    }
    // Held in one call after the whole line has been read, so a bad word leaves the controls as
    // they were.
    s.App().GetControls().Hold(gas, brake, steer, handbrake);
}

// The player's bus drives the level's route by itself (see EngageAutopilot).
void Autopilot(Session& s, const Args& a) {
    const std::string& onOff = a.Text(1);
    if (onOff != "on" && onOff != "off") Refuse("autopilot on|off");
    // The session keeps the handle between commands, which is how a later `autopilot off` finds
    // the driver that `on` engaged.
    Handle<ComputerDriver>& driver = s.AutopilotDriver();
    if (onOff == "off") {
        // With no driver to be had from the handle, `off` releases nothing and still succeeds.
        if (ComputerDriver* d = driver.Get()) ReleaseAutopilot(*d);
        driver.Reset();
        return;
    }
    std::string error;
    ComputerDriver* engaged = EngageAutopilot(s.E(), error);
    // A refusal leaves the handle as it was, since it is assigned only below.
    if (!engaged) Refuse(error);
    driver = engaged;
}

void Teleport(Session& s, const Args& a) {
    GameObject& o = s.Obj(a.Text(1));
    if (a.Text(2) != "to") Refuse("\"to\"");
    glm::vec3 p;
    // Coordinates without `yaw` keep the way the object faces now; a target as destination
    // replaces this with its own rotation.
    glm::quat q = o.Rotation();
    // A number in word 3 means X Y Z in words 3 to 5, with `yaw` in word 6 and its degrees in word
    // 7; anything else is a target.
    if (a.IsNumber(3)) {
        p = a.Vec(3);
        if (a.Has(6)) {
            if (a.Text(6) != "yaw") Refuse("yaw DEG");
            // This is the whole new rotation, a turn about the vertical axis alone, so any pitch
            // or roll the object had is gone.
            q = glm::angleAxis(glm::radians(a.Float(7)), glm::vec3(0, 1, 0));
        }
    } else {
        GameObject& to = s.Obj(a.Text(3));
        p = to.Position();
        q = to.Rotation();
    }
    // An object with a physics body is moved through the body, any other by its transform.
    if (auto* rb = o.GetComponent<Rigidbody>()) rb->Teleport(p, q);
    else o.SetPositionAndRotation(p, q);
}

// ---------------------------------------------------------------- reaching into the game

void Call(Session& s, const Args& a) {
    const Member m = s.Operation(a.Text(1));
    // Words from the third on become the arguments, in order; an operation without arguments gets
    // an empty list.
    std::vector<Json> arguments;
    for (std::size_t i = 2; i < a.Size(); ++i) arguments.push_back(a.Value(i));
    if (std::string error = m.operation->callWith(*m.component, arguments); !error.empty()) Refuse(error);
}

void Get(Session& s, const Args& a) {
    const Json value = s.FieldValue(a.Text(1));  // before anything is printed, so a failure leaves no half line
    s.Out() << a.Text(1) << " = " << Show(value) << "\n" << std::flush;
}

void SetField(Session& s, const Args& a) {
    const Member m = s.Field(a.Text(1));
    if (std::string error = m.field->set(*m.component, a.Value(2), s.Refs()); !error.empty()) Refuse(error);
}

void SetTimescale(Session& s, const Args& a) { s.E().GetTime().SetTimeScale(a.Number(2)); }

void SetActive(Session& s, const Args& a) { s.Obj(a.Text(2)).SetActive(a.Bool(3)); }

void SetFill(Session& s, const Args& a) {
    GameObject& o = s.Obj(a.Text(2));
    // The image is reached through its declared type and field, so `set fill` writes by the same
    // kind of setter as `set TARGET.field`. A missing type, component or field ends in the same
    // refusal.
    const TypeDecl* image = s.App().GetTypes().Find("Image");
    Component* c = image ? image->findOn(o) : nullptr;
    const FieldDecl* fill = image ? image->Field("fillAmount") : nullptr;
    if (!c || !fill) Refuse("\"" + a.Text(2) + "\" has no image");
    if (std::string error = fill->set(*c, a.Number(3), s.Refs()); !error.empty()) Refuse(error);
}

void SetEnabled(Session& s, const Args& a) { s.ComponentAt(a.Text(2)).SetEnabled(a.Bool(3)); }

// ---------------------------------------------------------------- services in scripted mode

void AdsFill(Session& s, const Args& a) {
    if (a.Text(2) != "on" && a.Text(2) != "off") Refuse("ads fill on|off");
    s.App().GetAds().SetFill(a.Text(2) == "on");
}

void AdsComplete(Session& s, const Args&) {
    if (!s.App().GetAds().CompleteVideo()) Refuse("no rewarded video is showing");
}

// The player closes the full-screen ad: the video early, or an interstitial.
void AdsSkip(Session& s, const Args&) {
    LocalAdNetwork& ads = s.App().GetAds();
    // The video is tried first, and the interstitial is touched only when there was no video to
    // skip, so one command closes at most one ad.
    if (!ads.SkipVideo() && !ads.CloseInterstitial()) Refuse("no video or interstitial is showing");
}

void AdsLatency(Session& s, const Args& a) { s.App().GetAds().SetLatency(a.Number(2)); }

void RemoteSet(Session& s, const Args& a) {
    const Json v = a.Value(3);
    // The kind of the value picks the kind stored: true or false as a boolean, a number as a
    // double even when it is whole, and the rest as the text Show makes of it.
    ConfigValue value = v.is_boolean() ? ConfigValue(v.get<bool>())
                      : v.is_number() ? ConfigValue(v.get<double>())
                                      : ConfigValue(Show(v));
    s.App().GetRemoteConfig().ScriptSet(a.Text(2), std::move(value));
}

// ---------------------------------------------------------------- expectations and utilities

std::string CheckExpect(const Args& a, Reading&) { return CheckExpectation(a.From(1)); }

void Expect(Session& s, const Args& a) {
    std::string got;
    // A Failure thrown by Holds is not caught here, unlike in WaitUntil, so it ends the command at
    // once.
    const bool held = Holds(s, a.From(1), got);
    s.Expectation(held, got);
}

void Print(Session& s, const Args& a) { s.Out() << a.Text(1) << "\n" << std::flush; }

// Prints the object and then its children, each level two spaces further in, so depth 2 starts
// after four. Only what departs from the usual is marked: hidden objects, tags other than Untagged
// and components that are off.
void DumpObject(Session& s, GameObject& o, int depth) {
    std::ostream& out = s.Out();
    // ActiveSelf is the object's own switch, so a child that is on carries no mark even under a
    // hidden parent.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.Name() << (o.ActiveSelf() ? "" : " (hidden)");
    if (o.Tag() != "Untagged") out << " tag:" << o.Tag();
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        // A component whose type is not declared has no name to print and shows as "?".
        const TypeDecl* t = s.App().GetTypes().Of(*o.ComponentAt(i));
        out << " [" << (t ? t->name : "?") << (o.ComponentAt(i)->Enabled() ? "" : " off") << "]";
    }
    out << "\n";
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DumpObject(s, *o.Child(i), depth + 1);
    // Only the outermost call flushes, once the whole tree is written.
    if (depth == 0) out << std::flush;
}

void Dump(Session& s, const Args& a) { DumpObject(s, s.Obj(a.Text(1)), 0); }

// `expect log` searches this same log, so lines from before the clear no longer count there.
void LogClear(Session& s, const Args&) { s.App().GetLog().Clear(); }

// The two numbers include the command's own words. FindEntry prefers a matching second word to an
// entry without one, wherever they stand in the table: `set active Door true` runs SetActive,
// while `set Door.speed 3` falls through to SetField. An entry without a check has only its words
// counted when the script is read, and what they say is judged when it runs.
const Command kCommands[] = {
    {"load", "", 2, 2, "load SCENE", Load, CheckLoad},
    {"frames", "", 2, 2, "frames N", Frames, CheckFrames},
    {"wait", "", 2, 2, "wait SECONDS", Wait, CheckWait},
    {"wait-until", "", 3, 0, "wait-until EXPECTATION [within SECONDS]", WaitUntil, CheckWaitUntil},
    {"dt", "", 2, 2, "dt SECONDS", Dt, CheckDt},
    {"sleep", "", 2, 2, "sleep SECONDS", Sleep, CheckSleep},

    {"prefs", "reset", 2, 2, "prefs reset", PrefsReset},
    {"pref", "set", 5, 5, "pref set KEY int|float|string VALUE", PrefSet},
    {"pref", "delete", 3, 3, "pref delete KEY", PrefDelete},
    {"pref", "save", 2, 2, "pref save", PrefSave},
    {"pref", "get", 3, 3, "pref get KEY", PrefGet},
    {"static", "set", 4, 4, "static set Class.field VALUE", StaticSet},
    {"static", "get", 3, 3, "static get Class.field", StaticGet},

    {"click", "", 2, 2, "click TARGET", Click},
    {"slide", "", 3, 3, "slide TARGET VALUE", Slide},
    {"type", "", 3, 3, "type TARGET \"text\"", Type},
    {"select", "", 2, 2, "select TARGET", Select},
    {"key", "back", 2, 2, "key back", KeyBack},
    {"key", "focus", 3, 3, "key focus on|off", KeyFocus},
    {"key", "", 2, 3, "key NAME [down|up]", Key},
    {"pad", "", 2, 3, "pad NAME [down|up]", Pad},
    {"drive", "release", 2, 2, "drive release", DriveRelease},
    {"drive", "", 3, 0, "drive gas G brake B steer S [handbrake H]", Drive},
    {"autopilot", "", 2, 2, "autopilot on|off", Autopilot},
    {"teleport", "", 4, 8, "teleport TARGET to TARGET | teleport TARGET to X Y Z [yaw DEG]", Teleport},

    {"call", "", 2, 0, "call TARGET.Operation [ARGS...]", Call},
    {"get", "", 2, 2, "get TARGET.field", Get},
    {"set", "timescale", 3, 3, "set timescale VALUE", SetTimescale, CheckTimescale},
    {"set", "active", 4, 4, "set active TARGET true|false", SetActive},
    {"set", "fill", 4, 4, "set fill TARGET VALUE", SetFill},
    {"set", "enabled", 4, 4, "set enabled COMPONENT true|false", SetEnabled},
    {"set", "", 3, 3, "set TARGET.field VALUE", SetField},

    {"ads", "fill", 3, 3, "ads fill on|off", AdsFill},
    {"ads", "complete", 2, 2, "ads complete", AdsComplete},
    {"ads", "skip", 2, 2, "ads skip", AdsSkip},
    {"ads", "latency", 3, 3, "ads latency SECONDS", AdsLatency, CheckAdsLatency},
    {"remote", "set", 4, 4, "remote set NAME VALUE", RemoteSet},

    {"expect", "", 3, 0, "expect EXPECTATION", Expect, CheckExpect},

    {"print", "", 2, 2, "print \"text\"", Print},
    {"dump", "", 2, 2, "dump TARGET", Dump},
    {"log-clear", "", 1, 1, "log-clear", LogClear},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// May change `reading` as well as judge the line, so each line should pass through here once, in
// script order.
std::string CheckCommand(const Args& words, Reading& reading) { return CheckEntry(Commands(), words, "command", reading); }

}  // namespace vt::script
