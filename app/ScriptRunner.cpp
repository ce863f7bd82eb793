#include "app/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/AppContext.h"
#include "app/Autopilot.h"
#include "app/ScriptInput.h"
#include "core/Prefs.h"
#include "platform/controls/DrivingControls.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/runtime/Camera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/HeadlessHost.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

struct Line {
    std::string file;
    int number = 0;
    std::string text;  // as written, without the comment
    std::vector<Word> words;
    std::string Where() const { return file + ":" + std::to_string(number); }
};

// Splits a line into words; "..." keeps spaces, with \" \\ \n as escapes; # starts a comment.
bool Tokenize(const std::string& raw, std::vector<Word>& words, std::string& text, std::string& error) {
    std::size_t i = 0;
    std::size_t end = raw.size();
    while (i < end) {
        while (i < end && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
        if (i >= end || raw[i] == '#') {
            end = i;
            break;
        }
        Word w;
        if (raw[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < raw.size()) {
                const char c = raw[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= raw.size()) break;
                    const char e = raw[i++];
                    if (e == '"' || e == '\\')
                        w.text += e;
                    else if (e == 'n')
                        w.text += '\n';
                    else {
                        error = std::string("unknown escape \\") + e;
                        return false;
                    }
                } else {
                    w.text += c;
                }
            }
            if (!closed) {
                error = "a quoted word is not closed";
                return false;
            }
        } else {
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') w.text += raw[i++];
        }
        words.push_back(std::move(w));
        end = std::max(end, i);
    }
    text = raw.substr(0, std::min(end, raw.size()));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return true;
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// A script word as a value: numbers and true/false unless quoted, text otherwise.
Json ValueOf(const Word& w) {
    if (w.quoted) return w.text;
    if (w.text == "true") return true;
    if (w.text == "false") return false;
    double d;
    if (ParseNumber(w.text, d)) {
        if (d == std::floor(d) && std::abs(d) < 1e15) return static_cast<long long>(d);
        return d;
    }
    return w.text;
}

std::string Show(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "none";
    return v.dump();
}

std::string ShowFloat(double d) {
    std::ostringstream s;
    s.precision(7);
    s << d;
    return s.str();
}

struct Failure {
    std::string got;
};

// Names of the forms an expectation may take, for checking scripts before they run.
const std::map<std::string, int> kMinWords = {
    {"load", 2},       {"frames", 2},      {"wait", 2},      {"wait-until", 3}, {"dt", 2},    {"sleep", 2},
    {"prefs", 2},      {"pref", 2},        {"static", 3},    {"click", 2},      {"slide", 3}, {"type", 3},
    {"select", 2},     {"key", 2},         {"pad", 2},       {"drive", 2},     {"autopilot", 2},  {"teleport", 4},
    {"call", 2},       {"get", 2},         {"set", 3},       {"ads", 2},        {"remote", 4}, {"expect", 3},
    {"print", 2},      {"dump", 2},        {"log-clear", 1},
};

class Runner {
public:
    Runner(const ScriptOptions& options, std::ostream& out, const fs::path& prefsFile)
        : options_(options), out_(out), app_(prefsFile, Engine::Settings{.waitForBackgroundLoads = true}),
          host_(app_.GetEngine()) {
        if (!options.trace) app_.GetLog().SetSinks({});
        else {
            app_.GetLog().SetSinks({[this](std::string_view l) { out_ << "log: " << l << "\n" << std::flush; }});
            app_.GetEngine().OnSceneLoaded(
                [this](int index, const std::string& name) { out_ << "scene: " << index << " " << name << "\n" << std::flush; });
        }
        app_.GetRandom().Seed(options.seed);
        // Ads answer as the script says: loaded at once, filled, watched only when told.
        app_.GetAds().SetScripted(true);
        app_.GetAds().SetLatency(0.0);
        app_.GetAds().SetFill(true);
        app_.GetRemoteConfig().SetScripted(true);
        app_.GetAnalytics().Mark();  // `expect event` counts from the first script on
        // The scene folder's parent is the asset root (its audio/ holds the mixers).
        if (!options.sceneDir.empty()) app_.LoadAssets(options.sceneDir.parent_path());
    }

    int passed = 0, failed = 0;
    bool stop = false;

    void Run(const Line& line) {
        if (options_.trace) out_ << "> " << line.Where() << ": " << line.text << "\n" << std::flush;
        current_ = &line;
        try {
            Execute(line.words);
        } catch (const Failure& f) {
            Fail(line, f.got);
        }
    }

private:
    Engine& E() { return app_.GetEngine(); }

    void Fail(const Line& line, const std::string& got) {
        ++failed;
        out_ << "FAIL " << line.Where() << ": " << line.text << " \u2014 got " << got << "\n" << std::flush;
        if (options_.stopOnFail) stop = true;
    }
    void Expectation(bool held, const std::string& got) {
        if (held)
            ++passed;
        else
            Fail(*current_, got);
    }
    [[noreturn]] static void Nothing(const std::string& what) { throw Failure{what}; }

    // ------------------------------------------------------------ targets

    struct Target {
        GameObject* object = nullptr;
        Component* component = nullptr;
    };

    Component* FirstOfType(const TypeDecl& type, bool visibleOnly) {
        Component* found = nullptr;
        E().ForEachObject(
            [&](GameObject& o) {
                found = type.findOn(o);
                return found == nullptr;
            },
            !visibleOnly);
        return found;
    }

    // The forms of the runner's TARGET; throws a failure naming it when it names nothing.
    Target Resolve(const std::string& spec) {
        Target t;
        const auto colon = spec.find(':');
        if (colon != std::string::npos) {
            const std::string head = spec.substr(0, colon), rest = spec.substr(colon + 1);
            if (head == "tag") {
                t.object = E().FindWithTag(rest);
            } else if (head == "name") {
                t.object = E().Find(rest, true);
            } else {
                Target base = Resolve(head);
                const TypeDecl* type = app_.GetTypes().Find(rest);
                if (!type) Nothing("no component type \"" + rest + "\"");
                t.object = base.object;
                t.component = type->findOn(*base.object);
                if (!t.component) Nothing("\"" + head + "\" has no " + rest);
            }
            if (!t.object) Nothing("nothing at \"" + spec + "\"");
            return t;
        }
        std::vector<std::string> steps;
        std::size_t start = 0;
        while (true) {
            const auto slash = spec.find('/', start);
            steps.push_back(spec.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        const std::string& first = steps[0];
        const auto dot = first.find('.');
        const TypeDecl* type = app_.GetTypes().Find(dot == std::string::npos ? first : first.substr(0, dot));
        if (type) {
            Component* c = FirstOfType(*type, true);
            if (!c) c = FirstOfType(*type, false);
            if (!c) Nothing("no " + type->name + " in the loaded scenes");
            if (dot == std::string::npos) {
                t.object = &c->Owner();
                t.component = c;
            } else {
                std::string fieldName = first.substr(dot + 1);
                std::size_t index = 0;
                if (auto b = fieldName.find('['); b != std::string::npos && fieldName.back() == ']') {
                    double k;
                    if (!ParseNumber(fieldName.substr(b + 1, fieldName.size() - b - 2), k) || k < 0) Nothing("bad index in " + first);
                    index = static_cast<std::size_t>(k);
                    fieldName = fieldName.substr(0, b);
                }
                const FieldDecl* field = type->Field(fieldName);
                if (!field) Nothing(type->name + " has no field \"" + fieldName + "\"");
                if (!field->objectAt) Nothing(type->name + "." + fieldName + " does not hold an object");
                t.object = field->objectAt(*c, index);
                if (!t.object) Nothing(first + " is empty");
            }
        } else {
            t.object = E().FindPath(first);
            if (!t.object) Nothing("nothing at \"" + spec + "\"");
        }
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const std::string& s = steps[i];
            GameObject* next = nullptr;
            if (s == "..") next = t.object->Parent();
            else if (!s.empty() && s[0] == '@') {
                double k;
                if (ParseNumber(s.substr(1), k) && k >= 0) next = t.object->Child(static_cast<std::size_t>(k));
            } else {
                next = t.object->FindChild(s);
            }
            if (!next) Nothing("nothing at \"" + spec + "\"");
            t.object = next;
            t.component = nullptr;
        }
        return t;
    }

    GameObject& Obj(const std::string& spec) { return *Resolve(spec).object; }

    // TARGET.member: the component and the name of its field or operation.
    std::pair<Component*, std::string> Member(const std::string& spec, bool operation) {
        const auto dot = spec.rfind('.');
        if (dot == std::string::npos || dot == 0) Nothing("\"" + spec + "\" names no field");
        const std::string target = spec.substr(0, dot), member = spec.substr(dot + 1);
        Target t = Resolve(target);
        if (t.component) return {t.component, member};
        for (std::size_t i = 0; i < t.object->ComponentCount(); ++i) {
            Component* c = t.object->ComponentAt(i);
            if (const TypeDecl* type = app_.GetTypes().Of(*c))
                if (operation ? type->Operation(member) != nullptr : type->Field(member) != nullptr) return {c, member};
        }
        Nothing("\"" + target + "\" has no " + (operation ? "operation" : "field") + " \"" + member + "\"");
    }

    // A field's value; "TARGET.field[k]" and "TARGET.field[k].key" reach into a list of records
    // (`expect field Ads._FloatValues[0].value == 4`).
    Json FieldValue(const std::string& spec) {
        const auto open = spec.rfind('[');
        const auto close = spec.rfind(']');
        if (open != std::string::npos && close != std::string::npos && open < close &&
            spec.find('/', close) == std::string::npos) {
            std::string key;
            if (close + 1 < spec.size()) {
                if (spec[close + 1] != '.') Nothing("\"" + spec + "\": expected .key after ]");
                key = spec.substr(close + 2);
            }
            const std::string index = spec.substr(open + 1, close - open - 1);
            double k = -1;
            if (!ParseNumber(index, k) || k < 0 || k != std::floor(k)) Nothing("\"" + spec + "\": bad index");
            auto [c, name] = Member(spec.substr(0, open), false);
            const Json list = TypeOf(*c).Field(name)->get(*c);
            if (!list.is_array()) Nothing("\"" + name + "\" is not a list");
            if (static_cast<std::size_t>(k) >= list.size())
                Nothing("\"" + name + "\" has " + std::to_string(list.size()) + " entries");
            const Json& entry = list[static_cast<std::size_t>(k)];
            if (key.empty()) return entry;
            if (!entry.is_object() || !entry.contains(key)) Nothing("entry " + index + " of \"" + name + "\" has no \"" + key + "\"");
            return entry[key];
        }
        auto [c, name] = Member(spec, false);
        return TypeOf(*c).Field(name)->get(*c);
    }

    const TypeDecl& TypeOf(Component& c) {
        const TypeDecl* type = app_.GetTypes().Of(c);
        if (!type) Nothing("an undeclared component");
        return *type;
    }

    // The value of a named field on the first component of the object that has it.
    Json FieldOn(GameObject& o, std::initializer_list<const char*> types, const char* field) {
        for (const char* name : types)
            if (const TypeDecl* type = app_.GetTypes().Find(name))
                if (Component* c = type->findOn(o))
                    if (const FieldDecl* f = type->Field(field)) return f->get(*c);
        Nothing("\"" + o.Name() + "\" has no " + std::string(*types.begin()));
    }

    // ------------------------------------------------------------ comparisons

    static bool Compare(const Json& got, const std::string& op, const Json& want, double tol) {
        if (op == "contains") return got.is_string() && want.is_string() && got.get<std::string>().find(want.get<std::string>()) != std::string::npos;
        if (got.is_number() && want.is_number()) {
            const double a = got.get<double>(), b = want.get<double>();
            if (op == "==") return std::abs(a - b) <= tol;
            if (op == "!=") return std::abs(a - b) > tol;
            if (op == "<") return a < b;
            if (op == "<=") return a <= b + tol;
            if (op == ">") return a > b;
            if (op == ">=") return a >= b - tol;
            return false;
        }
        if (got.is_boolean() && want.is_boolean()) {
            if (op == "==") return got == want;
            if (op == "!=") return got != want;
            return false;
        }
        const std::string a = Show(got), b = Show(want);
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        if (op == ">=") return a >= b;
        return false;
    }

    static bool IsOp(const std::string& s) {
        return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=" || s == "contains";
    }

    // OP VALUE [~ TOL] starting at words[i].
    bool Check(const Json& got, const std::vector<Word>& w, std::size_t i) {
        if (i + 1 >= w.size() || !IsOp(w[i].text)) Nothing("a comparison");
        double tol = 1e-4;
        if (i + 3 < w.size() && w[i + 2].text == "~") ParseNumber(w[i + 3].text, tol);
        return Compare(got, w[i].text, ValueOf(w[i + 1]), tol);
    }

    static bool Bool(const Word& w) {
        if (w.text == "true") return true;
        if (w.text == "false") return false;
        Nothing("true or false");
    }

    double Number(const Word& w) {
        double d;
        if (!ParseNumber(w.text, d)) Nothing("a number, not \"" + w.text + "\"");
        return d;
    }

    glm::vec3 Vec(const std::vector<Word>& w, std::size_t i) {
        if (i + 2 >= w.size()) Nothing("three numbers");
        return {static_cast<float>(Number(w[i])), static_cast<float>(Number(w[i + 1])), static_cast<float>(Number(w[i + 2]))};
    }

    static std::string ShowVec(const glm::vec3& v) { return ShowFloat(v.x) + " " + ShowFloat(v.y) + " " + ShowFloat(v.z); }

    static float AngleGap(float a, float b) {
        float d = std::fmod(std::abs(a - b), 360.0f);
        return d > 180.0f ? 360.0f - d : d;
    }

    // ------------------------------------------------------------ expectations

    bool Expect(const std::vector<Word>& w, std::size_t at, std::string& got) {
        const std::string& kind = w[at].text;
        auto need = [&](std::size_t n) {
            if (w.size() < at + 1 + n) Nothing("expect " + kind + " needs more words");
        };
        Prefs& prefs = app_.GetPrefs();
        if (kind == "pref") {
            need(2);
            const std::string& key = w[at + 1].text;
            auto entry = prefs.Find(key);
            if (w[at + 2].text == "absent" || w[at + 2].text == "present") {
                got = entry ? "present" : "absent";
                return (w[at + 2].text == "present") == entry.has_value();
            }
            if (!entry) {
                got = "absent";
                return false;
            }
            Json value = entry->type == PrefType::String ? Json(entry->stringValue)
                       : entry->type == PrefType::Int   ? Json(entry->intValue)
                                                        : Json(entry->floatValue);
            got = Show(value);
            if (entry->type == PrefType::String) {
                // A stored string compares as text, whatever it looks like.
                need(3);
                return Compare(value, w[at + 2].text, Json(w[at + 3].text), 0);
            }
            return Check(value, w, at + 2);
        }
        if (kind == "static") {
            need(3);
            const auto* entry = app_.GetStatics().Find(w[at + 1].text);
            if (!entry) Nothing("no static \"" + w[at + 1].text + "\"");
            const Json value = entry->get();
            got = Show(value);
            return Check(value, w, at + 2);
        }
        if (kind == "field") {
            need(3);
            const Json value = FieldValue(w[at + 1].text);
            got = Show(value);
            return Check(value, w, at + 2);
        }
        if (kind == "active" || kind == "self-active") {
            need(2);
            GameObject& o = Obj(w[at + 1].text);
            const bool v = kind == "active" ? o.Visible() : o.ActiveSelf();
            got = v ? "true" : "false";
            return v == Bool(w[at + 2]);
        }
        if (kind == "exists") {
            need(2);
            bool exists = true;
            try {
                Resolve(w[at + 1].text);
            } catch (const Failure&) {
                exists = false;
            }
            got = exists ? "true" : "false";
            return exists == Bool(w[at + 2]);
        }
        if (kind == "timescale") {
            need(2);
            const Json v = E().GetTime().TimeScale();
            got = Show(v);
            return Check(v, w, at + 1);
        }
        if (kind == "scene") {
            need(2);
            got = E().ActiveSceneName();
            return Compare(got, w[at + 1].text, Json(w[at + 2].text), 0);
        }
        if (kind == "loading") {
            need(1);
            got = E().IsLoading() ? "true" : "false";
            return E().IsLoading() == Bool(w[at + 1]);
        }
        if (kind == "speed" || kind == "top-speed") {
            need(3);
            auto* vc = Obj(w[at + 1].text).GetComponent<VehicleController>();
            if (!vc) Nothing("\"" + w[at + 1].text + "\" has no vehicle controller");
            const Json v = kind == "speed" ? vc->Speed() : vc->topSpeed;
            got = Show(v);
            return Check(v, w, at + 2);
        }
        if (kind == "kinematic") {
            need(2);
            auto* rb = Obj(w[at + 1].text).GetComponent<Rigidbody>();
            if (!rb) Nothing("\"" + w[at + 1].text + "\" has no physics body");
            got = rb->IsKinematic() ? "true" : "false";
            return rb->IsKinematic() == Bool(w[at + 2]);
        }
        if (kind == "position" || kind == "rotation" || kind == "local-euler" || kind == "scale") {
            need(3);
            GameObject& o = Obj(w[at + 1].text);
            if (w[at + 2].text != "near") Nothing("\"near\"");
            const bool angles = kind != "position" && kind != "scale";
            double tol = angles ? 0.5 : (kind == "scale" ? 1e-4 : 0.01);
            glm::vec3 want, have;
            std::size_t next;
            double dummy;
            const bool numeric = w.size() > at + 3 && ParseNumber(w[at + 3].text, dummy);
            if (numeric) {
                want = Vec(w, at + 3);
                next = at + 6;
            } else {
                need(3);
                GameObject& other = Obj(w[at + 3].text);
                want = kind == "position" ? other.Position() : kind == "rotation" ? other.EulerAngles() : other.LocalEulerAngles();
                next = at + 4;
            }
            if (next < w.size()) tol = Number(w[next]);
            have = kind == "position" ? o.Position() : kind == "rotation" ? o.EulerAngles()
                 : kind == "local-euler" ? o.LocalEulerAngles() : o.LocalScale();
            got = ShowVec(have);
            if (angles) {
                if (kind == "rotation" && !numeric)
                    return glm::degrees(std::acos(std::min(1.0f, std::abs(glm::dot(o.Rotation(), Obj(w[at + 3].text).Rotation()))))) * 2.0f <= tol;
                return AngleGap(have.x, want.x) <= tol && AngleGap(have.y, want.y) <= tol && AngleGap(have.z, want.z) <= tol;
            }
            return glm::length(have - want) <= tol;
        }
        if (kind == "pressed") {
            need(2);
            GameObject& o = Obj(w[at + 1].text);
            bool v;
            if (auto* p = o.GetComponent<PedalHandler>()) v = p->pressing;
            else if (auto* s = o.GetComponent<SteeringWheelHandler>()) v = s->pressed;
            else Nothing("\"" + w[at + 1].text + "\" is no pedal");
            got = v ? "true" : "false";
            return v == Bool(w[at + 2]);
        }
        if (kind == "far-clip") {
            need(3);
            auto* cam = Obj(w[at + 1].text).GetComponent<Camera>();
            if (!cam) Nothing("\"" + w[at + 1].text + "\" has no camera");
            const Json v = cam->farClipPlane;
            got = Show(v);
            return Check(v, w, at + 2);
        }
        if (kind == "routine" || kind == "invoking") {
            need(3);
            Target t = Resolve(w[at + 1].text);
            Component* c = t.component;
            if (!c)
                for (std::size_t i = 0; i < t.object->ComponentCount() && !c; ++i)
                    if (kind == "routine" ? t.object->ComponentAt(i)->HasRoutine(w[at + 2].text)
                                          : t.object->ComponentAt(i)->HasCall(w[at + 2].text))
                        c = t.object->ComponentAt(i);
            if (!c) Nothing("no component of \"" + w[at + 1].text + "\" knows \"" + w[at + 2].text + "\"");
            const bool v = kind == "routine" ? c->IsRoutineRunning(w[at + 2].text) : c->IsInvoking(w[at + 2].text);
            got = v ? "true" : "false";
            return v == Bool(w[at + 3]);
        }
        if (kind == "playing") {
            need(2);
            auto* source = Obj(w[at + 1].text).GetComponent<AudioSource>();
            if (!source) Nothing("\"" + w[at + 1].text + "\" has no audio source");
            got = source->IsPlaying() ? "true" : "false";
            return source->IsPlaying() == Bool(w[at + 2]);
        }
        if (kind == "mixer") {
            need(4);
            // TARGET is a field holding a mixer, or the mixer's name.
            std::string name = w[at + 1].text;
            try {
                auto [c, field] = Member(w[at + 1].text, false);
                name = Show(TypeOf(*c).Field(field)->get(*c));
            } catch (const Failure&) {
            }
            AudioMixerRef mixer = app_.GetAudio().FindMixer(name);
            if (!mixer) Nothing("no mixer \"" + name + "\"");
            float db = 0;
            if (!mixer->GetFloat(w[at + 2].text, db)) Nothing("no parameter \"" + w[at + 2].text + "\" on " + name);
            got = ShowFloat(db);
            return Check(db, w, at + 3);
        }
        if (kind == "anim" || kind == "anim-enabled") {
            need(kind == "anim" ? 3 : 2);
            auto* animator = Obj(w[at + 1].text).GetComponent<Animator>();
            if (!animator) Nothing("\"" + w[at + 1].text + "\" has no animator");
            const bool v = kind == "anim" ? animator->GetBool(w[at + 2].text) : animator->Enabled();
            got = v ? "true" : "false";
            return v == Bool(w[at + (kind == "anim" ? 3 : 2)]);
        }
        if (kind == "selected") {
            need(1);
            GameObject* selected = app_.GetEvents().SelectedObject();
            got = selected ? Show(detail::PathOf(selected)) : "nothing";
            return selected == &Obj(w[at + 1].text);
        }
        if (kind == "url") {
            need(2);
            got = app_.GetApplication().LastOpenedUrl();
            return Compare(got, w[at + 1].text, Json(w[at + 2].text), 0);
        }
        if (kind == "event" || kind == "event-count") {
            need(kind == "event" ? 1 : 3);
            const int count = app_.GetAnalytics().Count(w[at + 1].text);
            got = std::to_string(count);
            if (kind == "event") return count > 0;
            return Check(count, w, at + 2);
        }
        if (kind == "ad") {
            need(2);
            const std::string& what = w[at + 2].text;
            const AdKind ad = what == "banner" ? AdKind::Banner : what == "rect" ? AdKind::Rect
                            : what == "interstitial" ? AdKind::Interstitial : what == "rewarded" ? AdKind::Rewarded
                            : (Nothing("banner, rect, interstitial or rewarded"), AdKind::Banner);
            const bool shown = app_.GetAds().AdShown(ad);
            got = shown ? "shown" : "hidden";
            if (w[at + 1].text != "shown" && w[at + 1].text != "hidden") Nothing("shown or hidden");
            return shown == (w[at + 1].text == "shown");
        }
        if (kind == "log") {
            need(2);
            if (w[at + 1].text != "contains") Nothing("\"contains\"");
            const bool v = app_.GetLog().Contains(w[at + 2].text);
            got = v ? "a line with it" : "no line with it";
            return v;
        }
        if (kind == "text" || kind == "fill" || kind == "color" || kind == "interactable" || kind == "slider" ||
            kind == "anchored" || kind == "volume" || kind == "clip") {
            // Read through the declared fields, so these follow the elements' own names.
            need(2);
            GameObject& o = Obj(w[at + 1].text);
            Json v;
            if (kind == "text") v = FieldOn(o, {"Text", "InputField"}, "text");
            // (the rest read the declared field of the element on the object)
            else if (kind == "fill") v = FieldOn(o, {"Image"}, "fillAmount");
            else if (kind == "color") v = FieldOn(o, {"Image", "Text"}, "color");
            else if (kind == "interactable") v = FieldOn(o, {"Button"}, "interactable");
            else if (kind == "slider") v = FieldOn(o, {"Slider"}, "value");
            else if (kind == "anchored") v = FieldOn(o, {"RectTransform"}, "anchoredPosition");
            else if (kind == "volume") v = FieldOn(o, {"AudioSource"}, "volume");
            else {
                v = FieldOn(o, {"AudioSource"}, "clip");
                if (v.is_null()) v = "";  // no clip: an empty name
            }
            got = Show(v);
            if (kind == "interactable") return v.is_boolean() && v.get<bool>() == Bool(w[at + 2]);
            if (kind == "color") {
                if (w.size() < at + 7 || w[at + 2].text != "==") Nothing("== R G B A");
                for (int i = 0; i < 4; ++i)
                    if (!v.is_array() || v.size() != 4 || std::abs(v[i].get<double>() - Number(w[at + 3 + i])) > 1e-3) return false;
                return true;
            }
            if (kind == "anchored") {
                if (w.size() < at + 5 || w[at + 2].text != "near") Nothing("near X Y");
                const double tol = w.size() > at + 5 ? Number(w[at + 5]) : 0.01;
                return v.is_array() && v.size() == 2 && std::abs(v[0].get<double>() - Number(w[at + 3])) <= tol &&
                       std::abs(v[1].get<double>() - Number(w[at + 4])) <= tol;
            }
            if (kind == "clip") {
                // CLIP is a field holding a clip, or a clip name.
                Json want = w[at + 3].text;
                if (!w[at + 3].quoted) {
                    try {
                        auto [c, name] = Member(w[at + 3].text, false);
                        want = TypeOf(*c).Field(name)->get(*c);
                    } catch (const Failure&) {
                    }
                }
                return Compare(v, w[at + 2].text, want, 0);
            }
            return Check(v, w, at + 2);
        }
        Nothing("\"expect " + kind + "\" is not available in this build");
    }

    // ------------------------------------------------------------ commands

    void Frames(std::uint64_t n) { host_.RunFrames(n); }

    void Execute(const std::vector<Word>& w) {
        const std::string& cmd = w[0].text;
        auto arg = [&](std::size_t i) -> const std::string& {
            if (i >= w.size()) Nothing("\"" + cmd + "\" needs more words");
            return w[i].text;
        };
        if (cmd == "load") {
            double index;
            const bool ok = ParseNumber(arg(1), index) ? E().LoadScene(static_cast<int>(index)) : E().LoadScene(std::string_view(arg(1)));
            if (!ok) {
                const auto lines = app_.GetLog().Lines();
                Nothing(lines.empty() ? "no such scene" : lines.back());
            }
            Frames(1);
        } else if (cmd == "frames") {
            Frames(static_cast<std::uint64_t>(std::max(0.0, Number(w[1]))));
        } else if (cmd == "wait") {
            host_.RunFor(Number(w[1]));
        } else if (cmd == "wait-until") {
            double limit = 60.0;
            std::vector<Word> expectation(w.begin() + 1, w.end());
            if (expectation.size() >= 3 && expectation[expectation.size() - 2].text == "within") {
                limit = Number(expectation.back());
                expectation.resize(expectation.size() - 2);
            }
            expectation.insert(expectation.begin(), Word{"expect", false});
            std::string got;
            const double end = E().GetTime().RealTime() + limit;
            bool held = false;
            while (true) {
                try {
                    held = Expect(expectation, 1, got);
                } catch (const Failure& f) {
                    got = f.got;
                    held = false;
                }
                if (held || E().GetTime().RealTime() + 1e-9 >= end) break;
                Frames(1);
            }
            Expectation(held, got);
        } else if (cmd == "dt") {
            host_.SetStep(Number(w[1]));
        } else if (cmd == "sleep") {
            std::this_thread::sleep_for(std::chrono::duration<double>(Number(w[1])));
        } else if (cmd == "prefs") {
            if (arg(1) != "reset") Nothing("\"prefs reset\"");
            app_.GetPrefs().DeleteAll();
        } else if (cmd == "pref") {
            Prefs& prefs = app_.GetPrefs();
            const std::string& sub = arg(1);
            if (sub == "set") {
                const std::string& key = arg(2);
                const std::string& type = arg(3);
                const std::string& value = arg(4);
                if (type == "string") prefs.SetString(key, value);
                else if (type == "int") prefs.SetInt(key, static_cast<int>(Number(w[4])));
                else if (type == "float") prefs.SetFloat(key, static_cast<float>(Number(w[4])));
                else Nothing("int, float or string");
            } else if (sub == "delete") {
                prefs.DeleteKey(arg(2));
            } else if (sub == "save") {
                prefs.Save();
            } else if (sub == "get") {
                if (auto e = prefs.Find(arg(2)))
                    out_ << "pref " << arg(2) << " = " << e->ValueText() << " (" << PrefTypeName(e->type) << ")\n";
                else
                    out_ << "pref " << arg(2) << " absent\n";
                out_ << std::flush;
            } else {
                Nothing("pref set|delete|save|get");
            }
        } else if (cmd == "static") {
            const auto* entry = app_.GetStatics().Find(arg(2));
            if (!entry) Nothing("no static \"" + arg(2) + "\"");
            if (arg(1) == "set") {
                if (std::string error = entry->set(ValueOf(w.at(3))); !error.empty()) Nothing(error);
            } else if (arg(1) == "get") {
                out_ << "static " << arg(2) << " = " << Show(entry->get()) << "\n" << std::flush;
            } else {
                Nothing("static set|get");
            }
        } else if (cmd == "key") {
            if (arg(1) == "focus") {
                if (arg(2) != "on" && arg(2) != "off") Nothing("key focus on|off");
                E().SetFocus(arg(2) == "on");
            }
            else if (arg(1) == "back") app_.GetApplication().PressBack();
            else if (std::string error = input_.Key(arg(1), w.size() > 2 ? w[2].text : ""); !error.empty()) Nothing(error);
        } else if (cmd == "pad") {
            if (std::string error = input_.Pad(arg(1), w.size() > 2 ? w[2].text : ""); !error.empty()) Nothing(error);
        } else if (cmd == "click") {
            auto* control = Obj(arg(1)).GetComponent<Selectable>();
            if (!control) Nothing("\"" + arg(1) + "\" is no button");
            if (std::string error = app_.GetEvents().Click(*control); !error.empty()) Nothing(error);
        } else if (cmd == "slide") {
            auto* slider = Obj(arg(1)).GetComponent<Slider>();
            if (!slider) Nothing("\"" + arg(1) + "\" is no slider");
            if (std::string error = app_.GetEvents().Slide(*slider, static_cast<float>(Number(w.at(2)))); !error.empty())
                Nothing(error);
        } else if (cmd == "type") {
            auto* field = Obj(arg(1)).GetComponent<InputField>();
            if (!field) Nothing("\"" + arg(1) + "\" is no text input");
            if (std::string error = app_.GetEvents().Type(*field, arg(2)); !error.empty()) Nothing(error);
        } else if (cmd == "select") {
            app_.GetEvents().Select(Obj(arg(1)));
        } else if (cmd == "drive") {
            auto& controls = app_.GetControls();
            if (arg(1) == "release") {
                controls.Release();
                return;
            }
            float gas = 0, brake = 0, steer = 0, handbrake = 0;
            for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
                const float v = static_cast<float>(Number(w[i + 1]));
                if (w[i].text == "gas") gas = v;
                else if (w[i].text == "brake") brake = v;
                else if (w[i].text == "steer") steer = v;
                else if (w[i].text == "handbrake") handbrake = v;
                else Nothing("gas, brake, steer or handbrake");
            }
            controls.Hold(gas, brake, steer, handbrake);
        } else if (cmd == "ads") {
            LocalAdNetwork& ads = app_.GetAds();
            if (arg(1) == "fill") {
                if (arg(2) != "on" && arg(2) != "off") Nothing("ads fill on|off");
                ads.SetFill(arg(2) == "on");
            } else if (arg(1) == "complete") {
                if (!ads.CompleteVideo()) Nothing("no rewarded video is showing");
            } else if (arg(1) == "skip") {
                // The player closes the full-screen ad: the video early, or an interstitial.
                if (!ads.SkipVideo() && !ads.CloseInterstitial()) Nothing("no video or interstitial is showing");
            } else if (arg(1) == "latency") {
                ads.SetLatency(Number(w.at(2)));
            } else {
                Nothing("ads fill|complete|skip|latency");
            }
        } else if (cmd == "remote") {
            if (arg(1) != "set") Nothing("remote set NAME VALUE");
            const Json v = ValueOf(w.at(3));
            ConfigValue value = v.is_boolean() ? ConfigValue(v.get<bool>())
                              : v.is_number() ? ConfigValue(v.get<double>())
                                              : ConfigValue(Show(v));
            app_.GetRemoteConfig().ScriptSet(arg(2), std::move(value));
        } else if (cmd == "autopilot") {
            Autopilot(arg(1));
        } else if (cmd == "teleport") {
            GameObject& o = Obj(arg(1));
            if (arg(2) != "to") Nothing("\"to\"");
            glm::vec3 p;
            glm::quat q = o.Rotation();
            double dummy;
            if (ParseNumber(arg(3), dummy)) {
                p = Vec(w, 3);
                if (w.size() > 7 && w[6].text == "yaw") q = glm::angleAxis(glm::radians(static_cast<float>(Number(w[7]))), glm::vec3(0, 1, 0));
            } else {
                GameObject& to = Obj(arg(3));
                p = to.Position();
                q = to.Rotation();
            }
            if (auto* rb = o.GetComponent<Rigidbody>()) rb->Teleport(p, q);
            else o.SetPositionAndRotation(p, q);
        } else if (cmd == "call") {
            auto [c, name] = Member(arg(1), true);
            const OperationDecl* op = TypeOf(*c).Operation(name);
            if (w.size() > 3) Nothing("one argument at most");
            if (op->takesArgument && w.size() < 3) Nothing(name + " needs an argument");
            if (std::string error = op->call(*c, w.size() > 2 ? ValueOf(w[2]) : Json()); !error.empty()) Nothing(error);
        } else if (cmd == "get") {
            out_ << arg(1) << " = " << Show(FieldValue(arg(1))) << "\n" << std::flush;
        } else if (cmd == "set") {
            if (arg(1) == "timescale") {
                E().GetTime().SetTimeScale(Number(w.at(2)));
            } else if (arg(1) == "active") {
                Obj(arg(2)).SetActive(Bool(w.at(3)));
            } else if (arg(1) == "fill") {
                GameObject& o = Obj(arg(2));
                const TypeDecl* image = app_.GetTypes().Find("Image");
                Component* c = image ? image->findOn(o) : nullptr;
                if (!c) Nothing("\"" + arg(2) + "\" has no image");
                struct None final : RefResolver {
                    GameObject* Object(std::string_view) const override { return nullptr; }
                } none;
                image->Field("fillAmount")->set(*c, Number(w.at(3)), none);
            } else {
                auto [c, name] = Member(arg(1), false);
                struct Refs final : RefResolver {
                    Runner& r;
                    explicit Refs(Runner& runner) : r(runner) {}
                    GameObject* Object(std::string_view path) const override {
                        try {
                            return r.Resolve(std::string(path)).object;
                        } catch (const Failure&) {
                            return nullptr;
                        }
                    }
                } refs(*this);
                if (std::string error = TypeOf(*c).Field(name)->set(*c, ValueOf(w.at(2)), refs); !error.empty()) Nothing(error);
            }
        } else if (cmd == "print") {
            out_ << arg(1) << "\n" << std::flush;
        } else if (cmd == "dump") {
            Dump(Obj(arg(1)), 0);
        } else if (cmd == "log-clear") {
            app_.GetLog().Clear();
        } else if (cmd == "expect") {
            std::string got;
            const bool held = Expect(w, 1, got);
            Expectation(held, got);
        } else {
            Nothing("\"" + cmd + "\" is not available in this build");
        }
    }

    // The player's bus drives the level's route by itself: the waypoints under the visible object
    // tagged "Route", from the first to the last, where it stops.
    void Autopilot(const std::string& onOff) {
        if (onOff != "on" && onOff != "off") Nothing("autopilot on|off");
        if (onOff == "off") {
            if (ComputerDriver* driver = autopilot_.Get()) ReleaseAutopilot(*driver);
            autopilot_.Reset();
            return;
        }
        std::string error;
        ComputerDriver* driver = EngageAutopilot(E(), error);
        if (!driver) Nothing(error);
        autopilot_ = driver;
    }

    void Dump(GameObject& o, int depth) {
        out_ << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.Name() << (o.ActiveSelf() ? "" : " (hidden)");
        if (o.Tag() != "Untagged") out_ << " tag:" << o.Tag();
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
            const TypeDecl* t = app_.GetTypes().Of(*o.ComponentAt(i));
            out_ << " [" << (t ? t->name : "?") << (o.ComponentAt(i)->Enabled() ? "" : " off") << "]";
        }
        out_ << "\n";
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Dump(*o.Child(i), depth + 1);
        if (depth == 0) out_ << std::flush;
    }

    const ScriptOptions& options_;
    std::ostream& out_;
    AppContext app_;
    HeadlessHost host_;
    ScriptInput input_{app_, host_};
    const Line* current_ = nullptr;
    Handle<ComputerDriver> autopilot_;
};

bool ReadScript(const fs::path& file, std::vector<Line>& lines, std::ostream& out) {
    std::ifstream in(file);
    if (!in) {
        out << "ERROR " << file.string() << ":0: cannot be read\n" << std::flush;
        return false;
    }
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line line{file.string(), number, "", {}};
        std::string error;
        if (!Tokenize(raw, line.words, line.text, error)) {
            out << "ERROR " << line.Where() << ": " << error << "\n" << std::flush;
            return false;
        }
        if (line.words.empty()) continue;
        auto known = kMinWords.find(line.words[0].text);
        if (known == kMinWords.end()) {
            out << "ERROR " << line.Where() << ": unknown command \"" << line.words[0].text << "\"\n" << std::flush;
            return false;
        }
        if (static_cast<int>(line.words.size()) < known->second) {
            out << "ERROR " << line.Where() << ": \"" << line.words[0].text << "\" needs more words\n" << std::flush;
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

}  // namespace

int RunScripts(const std::vector<fs::path>& files, const ScriptOptions& options, std::ostream& out) {
    std::vector<Line> lines;
    for (const auto& f : files)
        if (!ReadScript(f, lines, out)) return 2;

    fs::path prefsFile;
    fs::path scratch;
    if (options.prefs) {
        prefsFile = *options.prefs;
    } else {
        std::string pattern = (fs::temp_directory_path() / "vantrell-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            out << "ERROR cannot make a temporary folder for the preferences\n";
            return 2;
        }
        scratch = pattern;
        prefsFile = scratch / "prefs.sqlite";
    }
    int passed = 0, failed = 0;
    {
        Runner runner(options, out, prefsFile);
        for (const Line& line : lines) {
            runner.Run(line);
            if (runner.stop) break;
        }
        passed = runner.passed;
        failed = runner.failed;
    }
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    out << passed << " passed, " << failed << " failed\n" << std::flush;
    return failed ? 1 : 0;
}

}  // namespace vt
