/*
 * Plays script lines against a game that the session owns, and keeps the score. Run looks up the
 * command for a line and calls it; the command comes back through the helpers here to advance
 * frames, resolve targets, read fields and compare values. Trouble travels as exceptions that end
 * in Run, which turns a Failure or a standard exception into a FAIL line and a passed bound into a
 * STOP line. The caller reads `stop` after each line, and the counts at the end.
 */
#include "app/ScriptSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "app/ScriptCommands.h"

namespace vt::script {

Session::Session(const ScriptOptions& options, std::ostream& out, const std::filesystem::path& prefsFile)
    : options_(options), out_(out), app_(prefsFile, Engine::Settings{.waitForBackgroundLoads = true}),
      host_(app_.GetEngine(), kFirstStep), refs_(*this) {
    if (!options.trace) app_.GetLog().SetSinks({});
    else {
        // Log lines share the runner's stream, so they appear between the script lines that caused
        // them. Both callbacks capture `this`, which ties them to this session's address.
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

void Session::Run(const Line& line) {
    if (options_.trace) out_ << "> " << line.Where() << ": " << line.text << "\n" << std::flush;
    // Expectation reports a failure through current_, so it must be set before the command runs.
    current_ = &line;
    const Args args(line.words);
    try {
        const Command* command = FindEntry(Commands(), args);
        // Code after a Refuse counts on it not returning; here `command` would be null on the next
        // line.
        if (!command) Refuse("\"" + args.Text(0) + "\" is not available in this build");
        command->run(*this, args);
    } catch (const Failure& f) {
        Fail(line, f.got);
    } catch (const OutOfBounds& bound) {
        // Reaching a bound counts as neither passed nor failed; it just ends the run.
        out_ << "STOP " << line.Where() << ": " << line.text << " \u2014 " << bound.what << "\n" << std::flush;
        stop = true;
    } catch (const std::exception& e) {
        // Whatever the game throws back at a command fails that command, not the run.
        Fail(line, std::string("an error: ") + e.what());
    }
}

void Session::Fail(const Line& line, const std::string& got) {
    ++failed;
    out_ << "FAIL " << line.Where() << ": " << line.text << " \u2014 got " << got << "\n" << std::flush;
    if (options_.stopOnFail) stop = true;
}

void Session::Expectation(bool held, const std::string& got) {
    if (held)
        ++passed;
    else
        Fail(*current_, got);
}

// ---------------------------------------------------------------- time

void Session::OneFrame() {
    const ScriptLimits& limits = options_.limits;
    // Tested before the frame is counted: with a bound of 3, three frames run and the fourth
    // request throws. A bound of 0 skips the test.
    if (limits.frames && framesRun_ >= limits.frames)
        throw OutOfBounds{"the run's bound of " + std::to_string(limits.frames) + " frames is reached"};
    // One frame at a huge step or time scale would run that many physics steps at once: the
    // bound is checked before the frame, not after it.
    const double gameStep = host_.Step() * E().GetTime().TimeScale();
    // With a bound of 1 s, a step of 0.02 at time scale 100 asks for 2 s and throws before
    // anything runs. Landing exactly on the bound is allowed.
    if (limits.gameSeconds > 0 && gameTimeRun_ + gameStep > limits.gameSeconds)
        throw OutOfBounds{"the run's bound of " + ShowFloat(limits.gameSeconds) + " s of game time is reached"};
    ++framesRun_;
    gameTimeRun_ += gameStep;
    host_.RunFrames(1);
}

void Session::RunFrames(std::uint64_t count) {
    // The quit request is read before each frame, so a long wait ends early once the game asks to
    // quit.
    for (std::uint64_t i = 0; i < count && !E().QuitRequested(); ++i) OneFrame();
}

void Session::RunFor(double seconds) {
    if (seconds <= 0.0) return;
    const double frames = FramesFor(seconds, host_.Step());
    // Converting a double too large for the integer type is undefined, so huge waits are clamped
    // first to a count that fits in 64 bits.
    RunFrames(frames >= 9.2e18 ? std::uint64_t{9200000000000000000ull} : static_cast<std::uint64_t>(frames));
}

void Session::Sleep(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(seconds > 0.0)) return;
    const double bound = options_.limits.sleepSeconds;
    if (bound > 0 && slept_ + seconds > bound)
        throw OutOfBounds{"the run's bound of " + ShowFloat(bound) + " s of sleep is reached"};
    // Booked before sleeping, and summed over the session, so many short sleeps reach the bound
    // just as one long sleep does.
    slept_ += seconds;
    // A year is past any test that stops the runner from outside; the cap keeps the duration
    // within what the clock can count.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 3.2e7)));
}

// ---------------------------------------------------------------- targets

Target Session::Resolve(const std::string& text) {
    Target t;
    if (std::string error = ResolveTarget(E(), app_.GetTypes(), text, t); !error.empty()) Refuse(error);
    return t;
}

GameObject& Session::Obj(const std::string& text) { return *Resolve(text).object; }

Component& Session::ComponentAt(const std::string& text) {
    const Target t = Resolve(text);
    if (!t.component) Refuse("\"" + text + "\" names no component (PATH:Type or Type)");
    return *t.component;
}

// Unlike Resolve, a path that names nothing gives null here instead of a refusal, leaving the
// caller to decide.
GameObject* Session::TargetRefs::Object(std::string_view path) const {
    Target t;
    return ResolveTarget(session.E(), session.app_.GetTypes(), path, t).empty() ? t.object : nullptr;
}

Member Session::Find(const std::string& written, bool operation) {
    const char* what = operation ? "operation" : "field";
    // The last dot splits target from member, so "A/B.x:Door.open" gives "A/B.x:Door" and "open".
    // A dot at either end leaves one side empty and is refused.
    const auto dot = written.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == written.size()) Refuse("\"" + written + "\" names no " + what);
    const std::string target = written.substr(0, dot), name = written.substr(dot + 1);
    const Target t = Resolve(target);
    // Gives an empty Member when the component has no declared type or the type lacks the name;
    // callers test m.component to tell.
    auto on = [&](Component* c) -> Member {
        const TypeDecl* type = app_.GetTypes().Of(*c);
        if (!type) return {};
        Member m{c, type, nullptr, nullptr};
        if (operation) m.operation = type->Operation(name);
        else m.field = type->Field(name);
        return m.field || m.operation ? m : Member{};
    };
    if (t.component) {
        // The form named the component: the member is its own or nobody's.
        if (Member m = on(t.component); m.component) return m;
    } else {
        // With no component named, the first one in component order that has the member wins, even
        // if a later one has it too.
        for (std::size_t i = 0; i < t.object->ComponentCount(); ++i)
            if (Member m = on(t.object->ComponentAt(i)); m.component) return m;
    }
    Refuse("\"" + target + "\" has no " + what + " \"" + name + "\"");
}

Member Session::Field(const std::string& written) { return Find(written, false); }
Member Session::Operation(const std::string& written) { return Find(written, true); }

Json Session::FieldValue(const std::string& written) {
    const auto open = written.rfind('[');
    const auto close = written.rfind(']');
    // A slash or colon after the last bracket means the index belongs to the object path, not to a
    // list field, so the text goes to Field whole. "Bag.items[2].name" passes the test: field
    // "Bag.items", index "2", key "name".
    if (open != std::string::npos && close != std::string::npos && open < close &&
        written.find_first_of("/:", close) == std::string::npos) {
        std::string key;
        if (close + 1 < written.size()) {
            if (written[close + 1] != '.') Refuse("\"" + written + "\": expected .key after ]");
            key = written.substr(close + 2);
        }
        const std::string index = written.substr(open + 1, close - open - 1);
        std::size_t k = 0;
        if (!ParseIndex(index, k)) Refuse("\"" + written + "\": bad index");
        const Member m = Field(written.substr(0, open));
        const Json list = m.field->get(*m.component);
        if (!list.is_array()) Refuse("\"" + m.field->name + "\" is not a list");
        if (k >= list.size()) Refuse("\"" + m.field->name + "\" has " + std::to_string(list.size()) + " entries");
        const Json& entry = list[k];
        if (key.empty()) return entry;
        if (!entry.is_object() || !entry.contains(key))
            Refuse("entry " + index + " of \"" + m.field->name + "\" has no \"" + key + "\"");
        return entry[key];
    }
    const Member m = Field(written);
    return m.field->get(*m.component);
}

// Tries the type names in order, and a miss at any step (unknown type, no such component, no such
// field) moves on to the next. The refusal names the first type, so the list must not be empty.
Json Session::FieldOn(GameObject& o, std::initializer_list<const char*> types, const char* field) {
    for (const char* name : types)
        if (const TypeDecl* type = app_.GetTypes().Find(name))
            if (Component* c = type->findOn(o))
                if (const FieldDecl* f = type->Field(field)) return f->get(*c);
    Refuse("\"" + o.Name() + "\" has no " + std::string(*types.begin()));
}

// ---------------------------------------------------------------- comparisons

bool IsOp(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=" || s == "contains";
}

bool Compare(const Json& got, const std::string& op, const Json& want, double tol) {
    if (op == "contains")
        return got.is_string() && want.is_string() && got.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    // The tolerance widens ==, <= and >= but not < and >. With 1.00005 against 1 and a tolerance
    // of 1e-4, both == and > hold.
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
    // Mixed kinds are compared as printed text: null equals the word none, and the number 10 sorts
    // before the text "9" because the order goes character by character.
    const std::string a = Show(got), b = Show(want);
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// Reads the operator at `i`, the wanted value after it, then an optional "~" and tolerance: in `==
// 5 ~ 0.1` the tolerance is word i + 3. Without it, numbers may differ by 1e-4.
bool Check(const Json& got, const Args& a, std::size_t i) {
    if (!a.Has(i + 1) || !IsOp(a.Text(i))) Refuse("a comparison");
    double tol = 1e-4;
    if (a.Has(i + 3) && a.Text(i + 2) == "~") tol = a.Number(i + 3);
    return Compare(got, a.Text(i), a.Value(i + 1), tol);
}

std::string ShowVec(const glm::vec3& v) { return ShowFloat(v.x) + " " + ShowFloat(v.y) + " " + ShowFloat(v.z); }

// The shorter way round the circle, from 0 to 180: 350 and 10 differ by 340, which gives 20. The
// fmod drops full turns, so 0 and 720 give 0.
float AngleGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace vt::script
