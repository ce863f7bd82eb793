/*
 * Small scene components that act from their own lifecycle calls: confetti, a fade camera, a
 * random intro, passenger colours, a walking stewardess, a timed scene change and a lower
 * resolution for machines with little memory. The random ones share Draw. Delayed work runs as a
 * routine or through Invoke, which goes by name, so those constructors register the call before
 * anything can ask for it.
 */
#include "presentation/SceneEffects.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace vt {

namespace {

// The engine's draws when the app gave one (scripted runs are seeded), else a generator of our own.
int Draw(Engine& engine, int min, int maxExclusive) {
    if (auto* random = engine.FindService<Random>()) return random->Range(min, maxExclusive);
    // Static, so later calls carry on one sequence instead of starting a new generator each time.
    static Random own;
    return own.Range(min, maxExclusive);
}

}  // namespace

// ---------------------------------------------------------------- confetti

void EnableConfet::OnEnable() {
    if (GameObject* controls = ControlsCanvasObj.Get()) controls->SetActive(false);
    StartRoutine("Burst", Burst());
    if (Owner().Tag() == "sig")
        if (AudioSource* cheer = CelebraionSound.Get()) cheer->Play();
}

Routine EnableConfet::Burst() {
    // Waits in real time, so the confetti still comes while game time stands still.
    co_await WaitRealSeconds(kDelay);
    if (!ConfetObj.empty())
        if (GameObject* confetti = ConfetObj[0].Get()) confetti->SetActive(true);
}

// ---------------------------------------------------------------- fade camera

void EnableFade::Start() { instance = this; }

// Another EnableFade may have taken over instance in its Start; the check keeps this one's end
// from clearing the newer pointer.
void EnableFade::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void EnableFade::DisableFadeCam() {
    if (GameObject* cam = FadeCam.Get()) cam->SetActive(false);
}

// ---------------------------------------------------------------- intro animation

void start_Ani::Awake() {
    // The first one awake keeps the place, whereas in EnableFade the last one to start takes it.
    if (!instance) instance = this;
    // Any of the entries: the last one is as likely as the others.
    randomNum = Draw(GetEngine(), 0, static_cast<int>(StartAni.size()));
    if (randomNum >= 0 && static_cast<std::size_t>(randomNum) < StartAni.size())
        if (GameObject* chosen = StartAni[static_cast<std::size_t>(randomNum)].Get()) chosen->SetActive(true);
}

void start_Ani::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- passenger looks

void MaterialAssign::Start() {
    // Drawn before the checks, so a seeded run spends one draw here even if nothing can be
    // coloured, and later draws stay in step.
    const int look = Draw(GetEngine(), 0, kLooks);
    if (passengers.empty() || static_cast<std::size_t>(look) >= materials.size()) return;
    GameObject* passenger = passengers[0].Get();
    if (MeshRenderer* body = passenger ? passenger->GetComponent<MeshRenderer>() : nullptr)
        body->color = materials[static_cast<std::size_t>(look)];
}

// ---------------------------------------------------------------- stewardess

testScript1::testScript1() { RegisterCall("Playthis", [this] { Playthis(); }); }

void testScript1::Start() {
    if (Animation* clips = GetComponent<Animation>()) clips->Play();
}

// The flag is reached by name through the static fields, and a missing service, a missing entry or
// a value that is not a boolean all read as not talking.
bool testScript1::Talking() const {
    const auto* statics = GetEngine().FindService<StaticFields>();
    const StaticFields::Entry* flag = statics ? statics->Find(kTalkingFlag) : nullptr;
    if (!flag) return false;
    const Json value = flag->get();
    return value.is_boolean() && value.get<bool>();
}

void testScript1::StopTalking() {
    const auto* statics = GetEngine().FindService<StaticFields>();
    if (const StaticFields::Entry* flag = statics ? statics->Find(kTalkingFlag) : nullptr) flag->set(Json(false));
}

void testScript1::Update() {
    // Nothing in this class clears the flag before Playthis runs, so the call is asked for again
    // on each frame of the delay.
    if (Talking()) Invoke("Playthis", kDelay);
}

// Takes a single step towards des per call, not the whole walk, then clears the flag.
void testScript1::Playthis() {
    if (Animation* clips = GetComponent<Animation>()) clips->CrossFade("walk");
    if (const GameObject* target = des.Get()) {
        GameObject& me = Owner();
        const glm::vec3 from = me.Position();
        const glm::vec3 to = target->Position();
        const glm::vec3 level(to.x - from.x, 0.0f, to.z - from.z);
        // Aims at the target's x and z but at its own height, so the figure stays upright.
        // Straight above or below the target there is no level direction to face, and the turn is
        // skipped.
        if (glm::length(level) > 1e-5f) me.LookAt(glm::vec3(to.x, from.y, to.z));
        const glm::vec3 gap = to - from;
        const float step = static_cast<float>(GetTime().DeltaTime());
        const float distance = glm::length(gap);
        // The step is the frame time used as a distance: a 0.02 s frame moves 0.02 units. A gap no
        // longer than the step ends exactly on the target instead of past it, and the tiny limit
        // avoids dividing by almost nothing when the frame time is zero.
        me.SetPosition(distance <= step || distance < 1e-6f ? to : from + gap / distance * step);
    }
    StopTalking();
}

// ---------------------------------------------------------------- timed scene jump

AAA::AAA() { RegisterCall("Up", [this] { Up(); }); }

void AAA::Start() { Invoke("Up", 3.0); }

void AAA::Up() { GetEngine().LoadScene(1); }

// ---------------------------------------------------------------- low-memory resolution

std::int64_t GameResolutionManager::MemoryMbFromMemInfo(std::string_view text) {
    // Returns 0 for "unknown": no MemTotal line, no positive number, or a unit other than kB. A
    // missing unit is read as kB, and 2097152 kB gives 2048.
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        // Nine is the length of "MemTotal:"; the stream then skips the padding before the number.
        std::istringstream fields(line.substr(9));
        long long kb = 0;
        std::string unit;
        if (!(fields >> kb) || kb <= 0) return 0;
        fields >> unit;
        if (!unit.empty() && unit != "kB") return 0;
        return static_cast<std::int64_t>(kb / 1024);
    }
    return 0;
}

std::int64_t GameResolutionManager::MachineMemoryMb() const {
    std::ifstream file(memInfoFile);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        // The file's figure wins; the application's is used when the file can't be opened or gives
        // no usable number.
        if (const std::int64_t mb = MemoryMbFromMemInfo(text.str()); mb > 0) return mb;
    }
    const auto* app = GetEngine().FindService<Application>();
    return app ? app->SystemMemoryMb() : 0;
}

void GameResolutionManager::Start() {
    auto* app = GetEngine().FindService<Application>();
    if (!app) return;
    // Stored before the memory check, so cc holds the starting size even when nothing is reduced.
    cc = {app->ScreenWidth(), app->ScreenHeight()};
    const std::int64_t memory = MachineMemoryMb();
    // A machine that tells nothing of its memory is not taken for a small one.
    if (memory <= 0 || memory > kLowMemoryMb) return;
    // The refresh rate is the window's: a desktop's display keeps the rate it runs at.
    const glm::ivec2 reduced = Reduced(cc);
    app->SetResolution(reduced.x, reduced.y, true);
}

}  // namespace vt
