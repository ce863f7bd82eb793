/*
 * Converts animator controllers and clips between JSON and their C++ forms, and registers the
 * three animation components for scene files and scripts. Reading goes through ReadRecord, which
 * hands each key to a lambda written for the record; an error found deep inside is passed back up
 * and gains the key or entry index at each level. Both Set functions read into a separate object
 * and assign it only once everything has succeeded, so a failed read leaves the old value in
 * place.
 */
#include "platform/anim/AnimTypes.h"

#include <cmath>
#include <memory>
#include <optional>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"

namespace vt {

namespace {

// What a record's reader says of one key: nothing for a key it does not know, else what is
// wrong with the value ("" when it was taken).
using KeyResult = std::optional<std::string>;

// Reads the keys of a record one by one; an unknown key is an error, so a misspelt "lenght"
// does not silently leave the default in place.
template <class Read>
std::string ReadRecord(const Json& j, const char* what, Read read) {
    if (!j.is_object()) return detail::Expected(what, j);
    for (const auto& [key, value] : j.items()) {
        const KeyResult result = read(key, value);
        if (!result) return "unknown key \"" + key + "\"";
        // The prefixes build a path to the mistake: a length of -1 in the second state is reported
        // as "states: entry 1: length: expected a length in seconds, got -1".
        if (!result->empty()) return key + ": " + *result;
    }
    return "";
}

// The string and bool traits want a resolver, but these records hold no object references, so one
// that finds nothing is enough. It is static because callers get a reference.
const RefResolver& NoRefs() {
    static const struct final : RefResolver {
        GameObject* Object(std::string_view) const override { return nullptr; }
    } none;
    return none;
}

std::string ReadLength(double& length, const Json& j) {
    // Written as a negated >= so that NaN is refused along with negative numbers; 0 is allowed.
    if (!j.is_number() || !(j.get<double>() >= 0.0) || std::isinf(j.get<double>()))
        return "expected a length in seconds, got " + j.dump();
    length = j.get<double>();
    return "";
}

std::string ReadState(AnimatorState& s, const Json& j) {
    return ReadRecord(j, "a state {...}", [&](const std::string& key, const Json& v) -> KeyResult {
        if (key == "name") return FieldTraits<std::string>::Set(s.name, v, NoRefs());
        if (key == "clip") return FieldTraits<std::string>::Set(s.clip, v, NoRefs());
        if (key == "length") return ReadLength(s.length, v);
        if (key == "loop") return FieldTraits<bool>::Set(s.loop, v, NoRefs());
        return std::nullopt;
    });
}

// Keys that are left out keep the struct's defaults, so {"to": "Shown", "when": "Open"} applies
// from any state and fires when Open is true.
std::string ReadTransition(AnimatorTransition& t, const Json& j) {
    return ReadRecord(j, "a transition {...}", [&](const std::string& key, const Json& v) -> KeyResult {
        if (key == "from") return FieldTraits<std::string>::Set(t.from, v, NoRefs());
        if (key == "to") return FieldTraits<std::string>::Set(t.to, v, NoRefs());
        if (key == "when") return FieldTraits<std::string>::Set(t.parameter, v, NoRefs());
        if (key == "is") return FieldTraits<bool>::Set(t.value, v, NoRefs());
        if (key == "atEnd") return FieldTraits<bool>::Set(t.atEnd, v, NoRefs());
        return std::nullopt;
    });
}

template <class E, class ReadOne>
std::string ReadList(std::vector<E>& out, const Json& j, ReadOne readOne) {
    if (!j.is_array()) return detail::Expected("a list", j);
    // Replaces the old contents with default entries before reading. An error leaves the list
    // partly filled, which does no harm because ReadController's caller drops the whole controller
    // then.
    out.assign(j.size(), E{});
    for (std::size_t i = 0; i < j.size(); ++i)
        if (std::string error = readOne(out[i], j[i]); !error.empty()) return "entry " + std::to_string(i) + ": " + error;
    return "";
}

// Checks only the shape of the JSON. Whether names match is left to Problems() once all keys are
// in, as an entry or transition may be read before the states it names.
std::string ReadController(AnimatorController& c, const Json& j) {
    return ReadRecord(j, "an animator name or {...}", [&](const std::string& key, const Json& v) -> KeyResult {
        if (key == "entry") return FieldTraits<std::string>::Set(c.entry, v, NoRefs());
        if (key == "states") return ReadList(c.states, v, ReadState);
        if (key == "transitions") return ReadList(c.transitions, v, ReadTransition);
        if (key == "parameters") {
            if (!v.is_object()) return detail::Expected("{\"name\": default, ...}", v);
            for (const auto& [name, value] : v.items()) {
                if (!value.is_boolean()) return name + ": " + detail::Expected("true or false", value);
                c.parameters.push_back({name, value.get<bool>()});
            }
            return std::string();
        }
        return std::nullopt;
    });
}

// Puts all problems on one line, for example "no states; parameter 0 has no name".
std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += (out.empty() ? "" : "; ") + p;
    return out;
}

}  // namespace

// Writes null for no controller, just the name for a shared one, and the full description
// otherwise. Keys are left out where Set would restore the same meaning from the default.
Json FieldTraits<AnimatorControllerRef>::Get(const AnimatorControllerRef& c) {
    if (!c) return nullptr;
    if (!c->name.empty()) return c->name;
    Json parameters = Json::object();
    for (const auto& p : c->parameters) parameters[p.name] = p.defaultValue;
    Json states = Json::array();
    for (const auto& s : c->states)
        states.push_back({{"name", s.name}, {"clip", s.clip}, {"length", s.length}, {"loop", s.loop}});
    Json transitions = Json::array();
    for (const auto& t : c->transitions) {
        Json out = {{"to", t.to}};
        if (!t.from.empty()) out["from"] = t.from;
        // The comma keeps both assignments under the if: "is" means nothing without a parameter to
        // compare.
        if (!t.parameter.empty()) out["when"] = t.parameter, out["is"] = t.value;
        if (t.atEnd) out["atEnd"] = true;
        transitions.push_back(std::move(out));
    }
    Json out = {{"parameters", parameters}, {"states", states}, {"transitions", transitions}};
    if (!c->entry.empty()) out["entry"] = c->entry;
    return out;
}

std::string FieldTraits<AnimatorControllerRef>::Set(AnimatorControllerRef& c, const Json& j, const RefResolver& r) {
    if (j.is_null()) {
        c = nullptr;
        return "";
    }
    AnimatorControllerRef found;
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // The cast is unchecked, so it relies on the resolver returning an AnimatorController for
        // everything of this asset kind.
        found = std::static_pointer_cast<const AnimatorController>(r.Asset(assetKind, name));
        if (!found) return "no animator \"" + name + "\"";
    } else {
        auto made = std::make_shared<AnimatorController>();
        if (std::string error = ReadController(*made, j); !error.empty()) return error;
        found = std::move(made);
    }
    // Shared controllers go through the same check as those written in place, so a faulty one is
    // refused by each animator that names it.
    if (auto problems = found->Problems(); !problems.empty()) return Joined(problems);
    c = std::move(found);
    return "";
}

Json FieldTraits<AnimationClip>::Get(const AnimationClip& c) {
    return {{"name", c.name}, {"length", c.length}, {"wrap", c.wrap == WrapMode::Loop ? "loop" : "once"}};
}

std::string FieldTraits<AnimationClip>::Set(AnimationClip& c, const Json& j, const RefResolver&) {
    // Starts from a fresh clip, so keys that are missing take the defaults rather than the values
    // c had before.
    AnimationClip read;
    std::string error = ReadRecord(j, "a clip {...}", [&](const std::string& key, const Json& v) -> KeyResult {
        if (key == "name") return FieldTraits<std::string>::Set(read.name, v, NoRefs());
        if (key == "length") return ReadLength(read.length, v);
        if (key == "wrap") {
            // A value that is not a string compares unequal to both words and ends in the error
            // too.
            if (v == "once") read.wrap = WrapMode::Once;
            else if (v == "loop") read.wrap = WrapMode::Loop;
            else return "expected \"once\" or \"loop\", got " + v.dump();
            return std::string();
        }
        return std::nullopt;
    });
    if (error.empty()) c = std::move(read);
    return error;
}

void RegisterAnimTypes(TypeRegistry& types) {
    // Setting "controller" restarts the machine, so a "state" set before it is lost; set the
    // controller first.
    types.Add<Animator>("Animator")
        .Property("controller", &Animator::Controller, &Animator::SetController)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Property("state", &Animator::CurrentState, &Animator::Play)
        .Operation("Play", &Animator::Play)
        .Operation("Restart", &Animator::Restart);

    // The casts pick one overload each of IsPlaying and Play; the registered Play is the one that
    // takes a clip name.
    types.Add<Animation>("Animation")
        .Field("clips", &Animation::clips)
        .Field("defaultClip", &Animation::defaultClip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("unscaledTime", &Animation::unscaledTime)
        .Property("isPlaying", static_cast<bool (Animation::*)() const>(&Animation::IsPlaying),
                  [](Animation& a, bool play) {
                      // Setting true while something plays changes nothing; a bare Play() would
                      // throw the running clip back to its start.
                      if (!play) a.Stop();
                      else if (!a.IsPlaying()) a.Play();
                  })
        // The clip it is on (the one a cross-fade goes to), read as a figure's state is.
        .Property("clip", &Animation::CurrentClip, static_cast<void (Animation::*)(const std::string&)>(&Animation::Play))
        .Operation("Play", static_cast<void (Animation::*)(const std::string&)>(&Animation::Play))
        .Operation("Stop", &Animation::Stop);

    // No check is needed before Play here, since ParticleEffect::Play itself ignores a call while
    // the effect is running.
    types.Add<ParticleEffect>("ParticleEffect")
        .Field("duration", &ParticleEffect::duration)
        .Field("looping", &ParticleEffect::looping)
        .Field("playOnEnable", &ParticleEffect::playOnEnable)
        .Field("unscaledTime", &ParticleEffect::unscaledTime)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Property("isPlaying", &ParticleEffect::IsPlaying,
                  [](ParticleEffect& p, bool play) { play ? p.Play() : p.Stop(); })
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop);
}

}  // namespace vt
