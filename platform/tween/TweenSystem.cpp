#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenState.h"

namespace vt {

namespace {

using detail::TweenState;

// A completion may start a tween that ends at once and starts another; past this many rounds in
// one frame the rest wait for the next frame instead of holding it up for ever.
constexpr int kMaxChainRounds = 64;

// How far under 360 an angle read back from a rotation still counts as 0.
constexpr float kZeroSlackDegrees = 1e-3f;

// Exact at both ends, which a + (b - a) * e is not.
template <class V>
V Mix(const V& a, const V& b, float e) {
    return a * (1.0f - e) + b * e;
}

std::string NameOf(const Object* object) {
    if (const auto* o = dynamic_cast<const GameObject*>(object)) return "\"" + o->Name() + "\"";
    if (const auto* c = dynamic_cast<const Component*>(object)) return "a component on \"" + c->Owner().Name() + "\"";
    return "a destroyed object";
}

class ObjectTween : public TweenState {
public:
    explicit ObjectTween(GameObject& object) : object_(object) {}

    bool TargetAlive() const override { return object_.Get() != nullptr; }
    bool BoundTo(const Object& object) const override { return object_.Get() == &object; }
    std::string Describe() const override { return "a tween on " + NameOf(object_.Get()); }

protected:
    GameObject& Target() const { return *object_.Get(); }

private:
    Handle<GameObject> object_;
};

enum class VectorChannel : std::uint8_t { Position, LocalPosition, LocalScale };

class VectorTween final : public ObjectTween {
public:
    VectorTween(GameObject& object, VectorChannel channel, const glm::vec3& to)
        : ObjectTween(object), channel_(channel), to_(to) {}

    void Begin() override { from_ = Read(); }
    void Apply(float e) override { Write(Mix(from_, to_, e)); }

private:
    glm::vec3 Read() const {
        switch (channel_) {
            case VectorChannel::Position: return Target().Position();
            case VectorChannel::LocalPosition: return Target().LocalPosition();
            case VectorChannel::LocalScale: return Target().LocalScale();
        }
        return {};
    }
    void Write(const glm::vec3& v) const {
        switch (channel_) {
            case VectorChannel::Position: Target().SetPosition(v); break;
            case VectorChannel::LocalPosition: Target().SetLocalPosition(v); break;
            case VectorChannel::LocalScale: Target().SetLocalScale(v); break;
        }
    }

    VectorChannel channel_;
    glm::vec3 from_{0.0f};
    glm::vec3 to_;
};

class RotationTween final : public ObjectTween {
public:
    RotationTween(GameObject& object, bool local, RotateMode mode, const glm::vec3& degrees)
        : ObjectTween(object), local_(local), mode_(mode), degrees_(degrees) {}

    void Begin() override {
        from_ = Read();
        if (mode_ == RotateMode::Fast) {
            to_ = QuatFromEuler(degrees_);
            // q and -q are the same rotation; the one nearer the start is the short way round.
            if (glm::dot(from_, to_) < 0.0f) to_ = -to_;
        } else if (mode_ == RotateMode::FastBeyond360) {
            fromDegrees_ = local_ ? Target().LocalEulerAngles() : Target().EulerAngles();
            // An angle resting on 0 can read back a hair under 360, which would add a whole turn.
            for (int i = 0; i < 3; ++i)
                if (fromDegrees_[i] > 360.0f - kZeroSlackDegrees) fromDegrees_[i] -= 360.0f;
        }
    }

    void Apply(float e) override {
        switch (mode_) {
            // mix, not slerp: the short way was settled in Begin.
            case RotateMode::Fast: Write(e <= 0.0f ? from_ : e >= 1.0f ? to_ : glm::mix(from_, to_, e)); break;
            case RotateMode::FastBeyond360: Write(QuatFromEuler(Mix(fromDegrees_, degrees_, e))); break;
            // The turn so far goes through the Euler angles, not a slerp, so that a full turn
            // (which as a rotation is no turn at all) still goes all the way round.
            case RotateMode::WorldAxisAdd: Write(QuatFromEuler(degrees_ * e) * from_); break;
            case RotateMode::LocalAxisAdd: Write(from_ * QuatFromEuler(degrees_ * e)); break;
        }
    }

    bool Additive() const override { return mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd; }

    void Rebase() override {
        const glm::quat turn = QuatFromEuler(degrees_);
        from_ = glm::normalize(mode_ == RotateMode::WorldAxisAdd ? turn * from_ : from_ * turn);
    }

private:
    glm::quat Read() const { return local_ ? Target().LocalRotation() : Target().Rotation(); }
    void Write(const glm::quat& q) const {
        if (local_)
            Target().SetLocalRotation(q);
        else
            Target().SetRotation(q);
    }

    bool local_;
    RotateMode mode_;
    glm::vec3 degrees_;
    glm::vec3 fromDegrees_{0.0f};
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to_{1.0f, 0.0f, 0.0f, 0.0f};
};

class PunchTween final : public ObjectTween {
public:
    PunchTween(GameObject& object, const glm::vec3& punch, int vibrato, float elasticity)
        : ObjectTween(object),
          punch_(punch),
          vibrato_(static_cast<float>(std::max(vibrato, 1))),
          elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

    void Begin() override { from_ = Target().LocalRotation(); }
    void Apply(float e) override { Target().SetLocalRotation(from_ * QuatFromEuler(punch_ * Swing(e))); }

private:
    // A sine of `vibrato` whole swings under a straight fade: zero at both ends, so the shake
    // starts from and settles on the start rotation exactly, with no jump either way.
    float Swing(float e) const {
        const float wave = std::sin(2.0f * std::numbers::pi_v<float> * vibrato_ * e);
        return (1.0f - e) * (wave < 0.0f ? wave * elasticity_ : wave);
    }

    glm::vec3 punch_;
    float vibrato_;
    float elasticity_;
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
};

template <class V>
class ValueTween final : public TweenState {
public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, const V& to, Handle<Object> owner)
        : get_(std::move(get)),
          set_(std::move(set)),
          to_(to),
          owner_(std::move(owner)),
          owned_(owner_.Get() != nullptr) {
        if (!get_ || !set_) throw std::invalid_argument("a value tween needs both a getter and a setter");
    }

    void Begin() override { from_ = get_(); }
    void Apply(float e) override { set_(Mix(from_, to_, e)); }
    bool TargetAlive() const override { return !owned_ || owner_.Get() != nullptr; }
    bool BoundTo(const Object& object) const override { return owned_ && owner_.Get() == &object; }
    std::string Describe() const override {
        return owned_ ? "a value tween of " + NameOf(owner_.Get()) : std::string("a value tween");
    }
    void Release() override {
        get_ = nullptr;
        set_ = nullptr;
        TweenState::Release();
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V from_{};
    V to_;
    Handle<Object> owner_;
    bool owned_;
};

std::string What(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(FramePhase::AfterUpdate, [this] { Step(); });
}

TweenSystem::~TweenSystem() {
    engine_.RemoveHook(hook_);
    std::vector<StatePtr> all;
    all.swap(tweens_);
    for (auto& s : joining_) all.push_back(std::move(s));
    joining_.clear();
    // Handles may outlive us; they must read inactive and never reach back here.
    for (auto& s : all) {
        s->dead = true;
        s->system = nullptr;
    }
    for (auto& s : all) s->Release();
}

// ---------------------------------------------------------------- making

Tween TweenSystem::Move(GameObject& object, const glm::vec3& to, double duration) {
    return Add(std::make_shared<VectorTween>(object, VectorChannel::Position, to), duration);
}

Tween TweenSystem::LocalMove(GameObject& object, const glm::vec3& to, double duration) {
    return Add(std::make_shared<VectorTween>(object, VectorChannel::LocalPosition, to), duration);
}

Tween TweenSystem::Scale(GameObject& object, const glm::vec3& to, double duration) {
    return Add(std::make_shared<VectorTween>(object, VectorChannel::LocalScale, to), duration);
}

Tween TweenSystem::Rotate(GameObject& object, const glm::vec3& degrees, double duration, RotateMode mode) {
    return Add(std::make_shared<RotationTween>(object, false, mode, degrees), duration);
}

Tween TweenSystem::LocalRotate(GameObject& object, const glm::vec3& degrees, double duration, RotateMode mode) {
    return Add(std::make_shared<RotationTween>(object, true, mode, degrees), duration);
}

Tween TweenSystem::PunchRotation(GameObject& object, const glm::vec3& punch, double duration, int vibrato,
                                 float elasticity) {
    return Add(std::make_shared<PunchTween>(object, punch, vibrato, elasticity), duration);
}

Tween TweenSystem::To(std::function<float()> get, std::function<void(float)> set, float to, double duration,
                      Handle<Object> owner) {
    return Add(std::make_shared<ValueTween<float>>(std::move(get), std::move(set), to, std::move(owner)), duration);
}

Tween TweenSystem::To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, const glm::vec2& to,
                      double duration, Handle<Object> owner) {
    return Add(std::make_shared<ValueTween<glm::vec2>>(std::move(get), std::move(set), to, std::move(owner)),
               duration);
}

Tween TweenSystem::To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, const glm::vec3& to,
                      double duration, Handle<Object> owner) {
    return Add(std::make_shared<ValueTween<glm::vec3>>(std::move(get), std::move(set), to, std::move(owner)),
               duration);
}

Tween TweenSystem::To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, const glm::vec4& to,
                      double duration, Handle<Object> owner) {
    return Add(std::make_shared<ValueTween<glm::vec4>>(std::move(get), std::move(set), to, std::move(owner)),
               duration);
}

Tween TweenSystem::Add(StatePtr state, double duration) {
    state->system = this;
    state->duration = duration > 0.0 ? duration : 0.0;  // NaN too
    const Time& time = engine_.GetTime();
    if (walking_) {
        state->carry = carry_;
        state->waitFrame = time.FrameCount();
        joining_.push_back(state);
    } else {
        // Frame counts start at 1, so 0 never holds a tween made between frames back.
        state->waitFrame = engine_.InFrame() ? time.FrameCount() : 0;
        tweens_.push_back(state);
    }
    return Tween(std::move(state));
}

// ---------------------------------------------------------------- the frame

void TweenSystem::Step() {
    const Time& time = engine_.GetTime();
    const std::uint64_t frame = time.FrameCount();
    gameStep_ = time.DeltaTime();
    realStep_ = time.UnscaledDeltaTime();

    // Orphans are dropped even while paused, or they would sit in the list until we go.
    const auto ready = [frame](TweenState& s) {
        if (s.dead) return false;
        if (!s.TargetAlive()) {
            s.dead = true;
            return false;
        }
        return !s.paused && s.waitFrame != frame;
    };

    walking_ = true;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenState& s = *tweens_[i];
        if (ready(s)) Run(s, 1.0);
    }
    // Tweens made by completions join the list first, so KillAll finds them while they take
    // their share of the frame (and they may make more).
    for (int round = 0; !joining_.empty(); ++round) {
        const std::size_t first = tweens_.size();
        for (auto& s : joining_) tweens_.push_back(std::move(s));
        joining_.clear();
        const std::size_t end = tweens_.size();
        for (std::size_t i = first; i < end; ++i) {
            TweenState& s = *tweens_[i];
            const double share = std::exchange(s.carry, 0.0);
            if (round < kMaxChainRounds && share > 0.0 && !s.dead && s.TargetAlive() && !s.paused) Run(s, share);
        }
    }
    walking_ = false;
    Sweep();
}

void TweenSystem::Run(TweenState& s, double share) {
    const double step = s.realTime ? realStep_ : gameStep_;
    std::optional<double> left;
    try {
        left = s.Advance(step * share);
    } catch (...) {
        // A broken getter or setter would fail again every frame; one line in the log is enough.
        Report(s, "step", What(std::current_exception()).c_str());
        s.dead = true;
        return;
    }
    if (!left || s.dead) return;
    Finish(s, step > 0.0 ? *left / step : 0.0);
}

void TweenSystem::Finish(TweenState& s, std::optional<double> carry) {
    s.dead = true;
    // Moved out first: the call may drop the last handle, and it must not run twice.
    std::function<void()> call = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (!call) return;
    const double outer = carry_;
    if (carry) carry_ = *carry;
    try {
        call();
    } catch (...) {
        Report(s, "completion", What(std::current_exception()).c_str());
    }
    carry_ = outer;
}

void TweenSystem::CompleteNow(TweenState& s) {
    if (s.dead || s.loops < 0) return;
    if (!s.TargetAlive()) {
        s.dead = true;
        return;
    }
    try {
        s.JumpToEnd();
    } catch (...) {
        Report(s, "step", What(std::current_exception()).c_str());
        s.dead = true;
        return;
    }
    Finish(s, std::nullopt);
}

void TweenSystem::Sweep() {
    std::vector<StatePtr> ended;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->dead)
            ended.push_back(std::move(tweens_[i]));
        else if (kept++ != i)
            tweens_[kept - 1] = std::move(tweens_[i]);
    }
    tweens_.resize(kept);
    // After the list is whole again: dropping a callback may run destructors of whatever it held.
    for (auto& s : ended) s->Release();
}

void TweenSystem::Report(const TweenState& s, const char* what, const char* error) {
    engine_.GetLog().Write(s.Describe() + " failed in its " + what + ": " + error);
}

// ---------------------------------------------------------------- killing

int TweenSystem::KillAll(const Object& target, bool complete) {
    // Gathered first: a completion may make tweens, which would change the lists under us.
    std::vector<StatePtr> bound;
    for (const auto* list : {&tweens_, &joining_})
        for (const auto& s : *list)
            if (!s->dead && s->BoundTo(target)) bound.push_back(s);
    for (auto& s : bound) {
        if (complete) CompleteNow(*s);
        s->dead = true;
    }
    return static_cast<int>(bound.size());
}

std::size_t TweenSystem::ActiveCount() const {
    std::size_t n = 0;
    for (const auto* list : {&tweens_, &joining_})
        for (const auto& s : *list)
            if (!s->dead && s->TargetAlive()) ++n;
    return n;
}

}  // namespace vt
