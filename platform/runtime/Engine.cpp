/*
 * Runs the frame loop and owns the tree of objects, their components' lifecycle, routines, delayed
 * calls and scene changes. Frame fixes the order of everything: posted calls, starts, fixed steps,
 * updates, delayed calls, routines, late updates, then destruction and scene switches. A component
 * is awoken and enabled once its object is visible, waits in a start queue, and joins the update
 * lists after its Start. Work that would pull memory from under a running hook is put off:
 * destruction and scene switches go to queues, list entries are nulled and compacted later, and
 * objects made during a build wake when it ends.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <exception>

namespace vt {

namespace {

// Bounds a chain of Starts that keep enabling further components. What is left after 16 rounds
// stays in pendingStart_ and is taken up by the next RunStarts.
constexpr int kMaxStartRounds = 16;

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

// An exception_ptr can only be read by throwing it again, hence the local try. A null pointer
// gives an empty string.
std::string Describe(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
    return "";
}

}  // namespace

// Moves in steps: 0 while preparing, 0.9 once ProcessSceneSwitch has seen the future finish, 1
// when done. A failed load is also done, so 1 does not mean the scene was entered.
float SceneLoad::Progress() const {
    if (done_) return 1.0f;
    return ready_ ? 0.9f : 0.0f;
}

Engine::Engine(Log& log) : log_(log) {}

Engine::Engine(Log& log, Settings settings) : log_(log), settings_(settings) {}

Engine::~Engine() { ShutDown(); }

// Takes the last root afresh each time, because the hooks run by DestroyNow may add or remove
// roots.
void Engine::DestroyAllObjects() {
    while (!roots_.empty()) DestroyNow(*roots_.back());
    ProcessDestroyQueue();
}

void Engine::ShutDown() {
    shuttingDown_ = true;
    // Objects go first, while everything their last hooks might reach is still here.
    DestroyAllObjects();
    routines_.clear();
    delayed_.clear();
    // A prepare function may still be running on another thread; wait for it before the engine's
    // members go.
    for (auto& load : asyncLoads_)
        if (load->future_.valid()) load->future_.wait();
}

template <class F>
void Engine::Guard(Component& c, const char* hook, F&& call) {
    // An exception derived from std::exception is logged and goes no further, so one failing
    // component does not keep the others from their hooks.
    try {
        call();
    } catch (const std::exception& e) {
        log_.Write(std::string(hook) + " of a component on \"" + c.Owner().Name() + "\" failed: " + e.what());
    }
}

// ---------------------------------------------------------------- frame

void Engine::Frame(double realStep) {
    // While this is set, LoadScene only notes the switch in pendingSwitch_ instead of tearing down
    // the tree under running hooks.
    inFrame_ = true;
    time_.BeginFrame(realStep);
    DrainPosted();
    RunHooks(FramePhase::FrameStart);
    RunStarts();

    // Frame time is saved up and spent in fixed steps, and the rest carries over. With a fixed
    // step of 0.02, say, a frame of 0.05 runs two steps and leaves 0.01 for the next frame. The
    // slack lets a step run when rounding leaves the sum a hair short.
    fixedAccumulator_ += time_.deltaTime_;
    while (fixedAccumulator_ + Time::kSlack >= Time::kFixedDeltaTime) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        time_.fixedTime_ += Time::kFixedDeltaTime;
        time_.inFixedStep_ = true;
        // Components enabled by the previous step get their Start before their first FixedUpdate.
        RunStarts();
        RunPass(2, Component::kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        RunHooks(FramePhase::PhysicsStep);
        time_.inFixedStep_ = false;
    }
    // A step taken on the slack leaves a tiny negative rest, which is dropped here.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    // The fixed steps may have enabled more components; they must start before this frame's
    // Update.
    RunStarts();
    RunPass(0, Component::kHookUpdate, [](Component& c) { c.Update(); });
    RunDelayedCalls();
    StepRoutines();
    RunHooks(FramePhase::AfterUpdate);
    RunPass(1, Component::kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
    RunHooks(FramePhase::AfterLateUpdate);
    RunHooks(FramePhase::EndOfFrame);

    // Still inside the frame, so an OnDestroy that asks for a scene has its request parked, and
    // ProcessSceneSwitch picks it up just below.
    ProcessDestroyQueue();
    inFrame_ = false;
    ProcessSceneSwitch();
    // Comes last so that the holes left by destroyed objects and by a departed scene are closed
    // before the next frame.
    CompactPasses();
}

// Size and entry are read anew on each turn, so a hook added to the phase that is running is
// called in the same run. Calling a copy keeps the function alive even if the hook removes itself.
void Engine::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto hook = list[i].hook;  // a hook may add or remove hooks
        try {
            hook();
        } catch (const std::exception& e) {
            log_.Write(std::string("a frame hook failed: ") + e.what());
        }
    }
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    // Ids are shared by all phases, which is why RemoveHook needs no phase and looks through every
    // list.
    const int id = nextHookId_++;
    hooks_[static_cast<std::size_t>(phase)].push_back({id, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& list : hooks_) std::erase_if(list, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::Post(std::function<void()> call) {
    // The lock covers only the queue, so other threads can hand work over here; it runs at the
    // start of the next Frame.
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(call));
}

void Engine::DrainPosted() {
    // The queue is swapped out under the lock and run without it. A call that posts another
    // therefore does not deadlock, and the new one waits for the next frame.
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(postMutex_);
        calls.swap(posted_);
    }
    for (auto& call : calls) {
        try {
            call();
        } catch (const std::exception& e) {
            log_.Write(std::string("a call handed to the frame loop failed: ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- passes

template <class Hook>
void Engine::RunPass(std::size_t pass, std::uint8_t bit, Hook hook) {
    // The list may grow while hooks run but never shrinks: leavers are set to null, and
    // CompactPasses passes over a list marked as running. Indexes therefore stay good throughout
    // the loop.
    auto& list = passes_[pass];
    passRunning_[pass] = true;
    // Components that join during the pass wait for the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        Guard(*c, "a frame hook", [&] { hook(*c); });
        // The second test matters when the hook disabled its own component: RemoveFromPasses has
        // then already nulled the entry and counted the hole, and doing it again would spoil both.
        if ((c->skipHooks_ & bit) && list[i] == c) {
            // The base version ran: the component does not use this hook.
            list[i] = nullptr;
            c->inPasses_ &= static_cast<std::uint8_t>(~bit);
            if (pass == 0) c->updateSlot_ = -1;
            ++holes_[pass];
        }
    }
    passRunning_[pass] = false;
}

// Pass k goes with bit 1 << k, so the hook constants must match the lists used in Frame: Update is
// list 0 and bit 1, LateUpdate list 1 and bit 2, FixedUpdate list 2 and bit 4. A new component
// joins all three and drops out of a list once its hook proves unused; skipHooks_ then keeps it
// out when it is enabled again.
void Engine::AddToPasses(Component& c) {
    for (std::size_t k = 0; k < 3; ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if ((c.skipHooks_ & bit) || (c.inPasses_ & bit)) continue;
        c.inPasses_ |= bit;
        if (k == 0) c.updateSlot_ = static_cast<std::int32_t>(passes_[0].size());
        passes_[k].push_back(&c);
    }
}

// Entries are nulled, not erased, since a pass may be walking the list and updateSlot_ of later
// components must stay right.
void Engine::RemoveFromPasses(Component& c) {
    for (std::size_t k = 0; k < 3; ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if (!(c.inPasses_ & bit)) continue;
        c.inPasses_ &= static_cast<std::uint8_t>(~bit);
        // The Update list is indexed directly through updateSlot_; the other two are searched from
        // the back. The bit in inPasses_ guarantees that the search finds the component, so its
        // result is used without a check.
        auto& list = passes_[k];
        if (k == 0) {
            list[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
            c.updateSlot_ = -1;
        } else {
            *std::find(list.rbegin(), list.rend(), &c) = nullptr;
        }
        ++holes_[k];
    }
}

// Keeps the order of the remaining components and renumbers the Update list. From [A, null, B] it
// makes [A, B], and B's updateSlot_ goes from 2 to 1; with the old number RemoveFromPasses would
// null the wrong entry.
void Engine::CompactPasses() {
    for (std::size_t k = 0; k < 3; ++k) {
        if (holes_[k] == 0 || passRunning_[k]) continue;
        auto& list = passes_[k];
        std::erase(list, nullptr);
        if (k == 0)
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->updateSlot_ = static_cast<std::int32_t>(i);
        holes_[k] = 0;
    }
}

// ---------------------------------------------------------------- lifecycle

void Engine::Attached(Component& c) {
    GameObject& o = c.Owner();
    // During a build only the object is noted, and EndBuild wakes its components. Outside one, a
    // component on a hidden object waits for ActivateTree.
    if (buildDepth_ > 0) {
        buildTouched_.emplace_back(&o);
        return;
    }
    if (o.visible_) AwakeAndEnable(c);
}

// Awake runs once in a component's life, even if the component is switched off. The flag is set
// before the call, so a hook that leads back here does not repeat it.
void Engine::AwakeAndEnable(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Everything is checked after Awake, which may have hidden the object, switched the component
    // off or asked for its destruction.
    if (c.enabled_ && !c.enabledInEffect_ && c.owner_->visible_ && !c.destroyQueued_) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
    // Set before OnEnable so that a component switching itself off in that hook passes through
    // DisableComponent and gets its OnDisable.
    c.enabledInEffect_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enabledInEffect_) return;  // it switched itself off again
    // Only a component that has started goes straight into the passes; for a new one RunStarts
    // does it after Start.
    if (c.started_)
        AddToPasses(c);
    else
        QueueStart(c);
}

void Engine::DisableComponent(Component& c) {
    // Pairs each OnDisable with an earlier OnEnable. started_ stays set, so Start is not called
    // again when the component comes back.
    if (!c.enabledInEffect_) return;
    c.enabledInEffect_ = false;
    RemoveFromPasses(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::ComponentSwitched(Component& c) {
    // On a hidden object nothing happens yet: ActivateTree reads enabled_ when the object is
    // shown.
    if (!c.owner_->visible_ || buildDepth_ > 0) return;
    if (c.enabled_)
        AwakeAndEnable(c);
    else
        DisableComponent(c);
}

void Engine::QueueStart(Component& c) {
    // Switching off and on before Start must not put the component in the queue twice.
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
}

void Engine::RunStarts() {
    // Starts that enable more components are followed at once, so that everything enabled
    // before this frame's Update has started by then.
    for (int round = 0; round < kMaxStartRounds && !pendingStart_.empty(); ++round) {
        // The queue is emptied into a batch, so Starts that enable other components fill the next
        // round instead of the vector being walked.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& handle : batch) {
            Component* c = handle.Get();
            if (!c) continue;
            // Cleared even if Start is skipped below: a component disabled in the meantime can
            // then be queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledInEffect_) continue;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
            // A Start that switched its own component off leaves it out of the passes;
            // EnableComponent adds it when it returns.
            if (c->enabledInEffect_) AddToPasses(*c);
        }
    }
}

// Keeps the rule that an object is visible only if it is active itself and its parent is visible.
// Components wake before children, so a parent's hooks run ahead of those below it.
void Engine::ActivateTree(GameObject& o) {
    if (o.visible_ || !o.activeSelf_ || (o.parent_ && !o.parent_->visible_)) return;
    o.visible_ = true;
    if (buildDepth_ > 0) {
        buildTouched_.emplace_back(&o);
    } else {
        // Walks by index because hooks may attach components. Those are woken by Attached at once,
        // and meeting them again here does nothing.
        for (std::size_t i = 0; i < o.components_.size() && o.visible_; ++i) AwakeAndEnable(*o.components_[i]);
    }
    // Hooks may change the child list, so a copy is walked. A child that was moved away is passed
    // over, since Reparent has already set its visibility.
    std::vector<GameObject*> children;
    children.reserve(o.children_.size());
    for (auto& child : o.children_) children.push_back(child.get());
    for (GameObject* child : children) {
        if (!o.visible_) break;  // a hook hid us again
        if (child->parent_ == &o) ActivateTree(*child);
    }
}

void Engine::DeactivateTree(GameObject& o) {
    if (!o.visible_) return;
    // Cleared before any hook runs, so that AwakeAndEnable refuses to enable a component here
    // while the tree is being hidden.
    o.visible_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        StopRoutines(c, std::nullopt);
        DisableComponent(c);
    }
    std::vector<GameObject*> children;
    children.reserve(o.children_.size());
    for (auto& child : o.children_) children.push_back(child.get());
    for (GameObject* child : children)
        if (child->parent_ == &o) DeactivateTree(*child);
}

void Engine::EndBuild() {
    // Builds nest; only the end of the outermost one wakes anything.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    auto touched = std::move(buildTouched_);
    buildTouched_.clear();
    // An object is listed once when created and again for each component attached, which is
    // harmless as waking is guarded by flags. Handles are needed because an Awake may lead to
    // another listed object's end.
    for (auto& handle : touched) {
        GameObject* o = handle.Get();
        if (!o || !o->visible_) continue;
        for (std::size_t i = 0; i < o->components_.size() && o->visible_; ++i) AwakeAndEnable(*o->components_[i]);
    }
}

// Every enabled component on a visible object, in tree order, as handles: the hooks called on
// them may hide or destroy others.
std::vector<Handle<Component>> Engine::EnabledComponents() const {
    std::vector<Handle<Component>> targets;
    ForEachObject(
        [&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->enabledInEffect_) targets.emplace_back(c.get());
            return true;
        },
        false);
    return targets;
}

void Engine::SetFocus(bool hasFocus) {
    focus_ = hasFocus;
    for (auto& h : EnabledComponents())
        if (Component* c = h.Get()) Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set first, so a hook that calls Quit again returns at once. Quitting only raises the flag
    // and tells components, then listeners; the objects stay until ShutDown.
    quitRequested_ = true;
    for (auto& h : EnabledComponents())
        if (Component* c = h.Get()) Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    for (auto& listener : quitListeners_) {
        try {
            listener();
        } catch (const std::exception& e) {
            log_.Write(std::string("a quit listener failed: ") + e.what());
        }
    }
}

void Engine::OnQuit(std::function<void()> listener) { quitListeners_.push_back(std::move(listener)); }

// ---------------------------------------------------------------- tree

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    ref.parent_ = parent;
    // A child takes over its parent's visibility and, below, its persistence; a root is visible
    // from the start.
    ref.visible_ = parent ? parent->visible_ : true;
    if (parent) {
        ref.persistent_ = parent->persistent_;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    if (buildDepth_ > 0) buildTouched_.emplace_back(&ref);
    return ref;
}

std::vector<std::unique_ptr<GameObject>>& Engine::ListOf(GameObject& o) {
    // The vector that owns the object. It is found through parent_, so parent_ must still name the
    // old parent when Detach is called.
    return o.parent_ ? o.parent_->children_ : roots_;
}

std::unique_ptr<GameObject> Engine::Detach(GameObject& o) {
    auto& list = ListOf(o);
    // From the back: the newest objects are the ones most often destroyed, and shutting down
    // goes last to first.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& p) { return p.get() == &o; });
    if (it == list.rend()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    // A reverse iterator's base() lies one element further on. For a match at index 1, it.base()
    // is index 2 and std::next(it).base() is index 1, the one to erase.
    list.erase(std::next(it).base());
    return owned;
}

bool Engine::Reparent(GameObject& o, GameObject* parent, bool keepWorldPose) {
    if (parent == o.parent_) return true;
    // Putting an object under itself would make a loop of owners cut off from the roots.
    if (parent == &o || (parent && parent->IsDescendantOf(o))) {
        log_.Write("cannot put \"" + o.Name() + "\" under its own descendant \"" + parent->Name() + "\"");
        return false;
    }
    // The world pose depends on the old parent, so it is read before the move.
    const glm::vec3 position = o.Position();
    const glm::quat rotation = o.Rotation();
    const glm::vec3 scale = o.LossyScale();

    std::unique_ptr<GameObject> owned = Detach(o);
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    o.worldDirty_ = false;  // force the whole subtree to be marked below
    o.MarkWorldDirty();

    if (keepWorldPose) {
        o.SetPosition(position);
        o.SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // World scale divided by the parent's gives the local scale: 6 under a parent of 2 becomes
        // 3. An axis where the parent's scale is zero takes the world value undivided.
        o.SetLocalScale(glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                  parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                  parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
    }
    // Persistence is only ever gained here; moving the object out again leaves the flag set.
    if (parent && parent->persistent_) o.persistent_ = true;

    // Comes after the move and the pose, so hooks called by showing or hiding see the object in
    // its new place.
    const bool nowVisible = o.activeSelf_ && (parent ? parent->visible_ : true);
    if (nowVisible && !o.visible_)
        ActivateTree(o);
    else if (!nowVisible && o.visible_)
        DeactivateTree(o);
    return true;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // SwitchTo decides by the flag on the root, so marking a child alone would not keep it.
    // Marking the whole tree also keeps a child that later becomes a root itself.
    GameObject& root = object.Root();
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.persistent_ = true;
        for (auto& child : o.children_) mark(*child);
    };
    mark(root);
}

GameObject* Engine::Find(std::string_view name, bool includeHidden) const {
    for (const auto& root : roots_)
        if (GameObject* found = root->FindInSubtree(name, includeHidden)) return found;
    return nullptr;
}

GameObject* Engine::FindPath(std::string_view path) const {
    // "A/B/C" looks for the root "A" and asks it for "B/C". The first root of that name settles
    // the result; later ones with the same name are not tried.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        return root->FindChild(path.substr(slash + 1));
    }
    return nullptr;
}

// Visits parents before their children. A false from `visit` ends the whole walk, while a hidden
// object is left out with everything below it and the walk goes on with its siblings.
void Engine::ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeHidden) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!includeHidden && !o.visible_) return true;
        if (!visit(o)) return false;
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (!walk(*o.children_[i])) return false;
        return true;
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!walk(*roots_[i])) return;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& o) {
            if (o.tag_ == tag) found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject(
        [&](GameObject& o) {
            if (o.tag_ == tag) out.push_back(&o);
            return true;
        },
        false);
    return out;
}

void Engine::TakeMovedTransforms(std::vector<GameObject*>& out) {
    // Cleared before the swap so that moved_ starts empty and reuses the caller's old storage.
    // Lowering the flags lets the objects be listed again. The pointers are raw, so use them
    // before anything is destroyed.
    out.clear();
    out.swap(moved_);
    for (GameObject* o : out) o->inMovedList_ = false;
}

void Engine::ForgetMoved(GameObject& o) { std::erase(moved_, &o); }

std::size_t Engine::ObjectCount() const {
    std::size_t n = 0;
    ForEachObject([&](GameObject&) { return ++n, true; }, true);
    return n;
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(GameObject& object, double delay) {
    // The handle lets the object go earlier by other means. The call has no owner, so no
    // component's end cancels it. When it falls due the object is queued, and the same frame's
    // destroy step removes it.
    if (delay > 0.0) {
        Handle<GameObject> handle(&object);
        Schedule(nullptr, "", delay, [this, handle] {
            if (GameObject* o = handle.Get()) Destroy(*o);
        });
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyObjects_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    // Besides stopping duplicates, this flag keeps the component from being enabled or starting
    // routines until it is gone.
    component.destroyQueued_ = true;
    destroyComponents_.emplace_back(&component);
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may ask for more destruction; it is done in the same frame.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Batches are moved out because hooks may queue more while they are walked. A child whose
        // parent went earlier in the batch is simply an empty handle by now.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : components)
            if (Component* c = h.Get()) DestroyNow(*c);
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objects)
            if (GameObject* o = h.Get()) DestroyNow(*o);
    }
}

void Engine::DestroyNow(Component& c) {
    StopRoutines(c, std::nullopt);
    DisableComponent(c);
    // A component that was never awoken gets no OnDestroy.
    if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    GameObject& o = c.Owner();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == o.components_.end()) return;
    ComponentPtr owned = std::move(*it);
    o.components_.erase(it);
    // Done once more after the hooks, since OnDestroy may have scheduled calls or started
    // routines. `owned` keeps the component alive until this is finished.
    ForgetComponent(*owned);
}

// Goes through the whole subtree in stages: every OnDisable, then every OnDestroy, then the
// engine's references, then the memory. Hooks can thus still reach other objects of the subtree.
void Engine::DestroyNow(GameObject& o) {
    o.destroyQueued_ = true;
    DeactivateTree(o);
    CallOnDestroy(o);
    ReleaseSubtree(o);
    std::unique_ptr<GameObject> owned = Detach(o);
    // `owned` frees the subtree here; every handle to it now reads empty.
}

void Engine::CallOnDestroy(GameObject& o) {
    o.destroyQueued_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        c.destroyQueued_ = true;
        if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) CallOnDestroy(*o.children_[i]);
}

void Engine::ReleaseSubtree(GameObject& o) {
    // Routines and calls go before the memory they point into.
    for (auto& c : o.components_) ForgetComponent(*c);
    for (auto& child : o.children_) ReleaseSubtree(*child);
}

void Engine::ForgetComponent(Component& c) {
    // The passes, routines and delayed calls hold plain pointers to the component and would
    // outlive it. The start and destroy queues hold handles and need nothing.
    RemoveFromPasses(c);
    StopRoutines(c, std::nullopt);
    CancelCalls(&c, std::nullopt);
}

// ---------------------------------------------------------------- routines

bool Engine::StartRoutine(Component& owner, std::string name, Routine routine) {
    // What counts is the object's visibility; a routine can be started on a component that is
    // switched off.
    if (!owner.owner_->visible_ || owner.destroyQueued_) {
        log_.Write("routine \"" + name + "\" not started: \"" + owner.Owner().Name() + "\" is hidden");
        return false;
    }
    if (!routine.Valid()) return false;
    // Each entry is allocated by itself, so `e` stays valid if the routine starts others while it
    // begins and the vector grows.
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{&owner, std::move(name), std::move(routine)}));
    RoutineEntry& e = *routines_.back();
    // Tells StopRoutines not to reset a routine that is in the middle of running. It only sets
    // `stopped`, and the routine is finished here once it returns.
    e.running = true;
    const bool finished = e.routine.Begin(time_);
    e.running = false;
    if (finished || e.stopped) FinishRoutine(e);
    return true;
}

void Engine::FinishRoutine(RoutineEntry& e) {
    // The error has to be fetched before Reset. Clearing the owner afterwards marks the entry as
    // dead, and StepRoutines erases it later.
    if (auto error = e.routine.Error(); error && e.owner)
        log_.Write("routine \"" + e.name + "\" on \"" + e.owner->Owner().Name() + "\" failed: " + Describe(error));
    e.routine.Reset();
    e.owner = nullptr;
}

void Engine::StopRoutines(const Component& owner, std::optional<std::string_view> name) {
    for (auto& e : routines_) {
        if (e->owner != &owner || e->stopped) continue;
        if (name && e->name != *name) continue;
        e->stopped = true;
        // A routine that stops itself ends when it next waits.
        if (!e->running) {
            e->routine.Reset();
            e->owner = nullptr;
        }
    }
}

bool Engine::IsRoutineRunning(const Component& owner, std::string_view name) const {
    for (const auto& e : routines_)
        if (e->owner == &owner && !e->stopped && e->name == name) return true;
    return false;
}

void Engine::StepRoutines() {
    routinePass_ = true;
    // Routines started during this loop are added at the end and reached in the same pass. Dead
    // entries are erased only after it, so the indexes hold.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e->owner || e->stopped) continue;
        e->running = true;
        const bool finished = e->routine.Step(time_);
        e->running = false;
        if (finished || e->stopped) FinishRoutine(*e);
    }
    routinePass_ = false;
    std::erase_if(routines_, [](const auto& e) { return e->owner == nullptr && !e->running; });
}

// ---------------------------------------------------------------- delayed calls

void Engine::Schedule(Component* owner, std::string name, double seconds, std::function<void()> call) {
    if (seconds < 0.0) seconds = 0.0;
    delayed_.push_back(
        DelayedCall{time_.GameTime() + seconds, delayedSeq_++, time_.FrameCount(), owner, std::move(name), std::move(call)});
    std::push_heap(delayed_.begin(), delayed_.end(), [](const auto& a, const auto& b) { return Later(a, b); });
}

void Engine::CancelCalls(const Component* owner, std::optional<std::string_view> name) {
    const auto removed = std::erase_if(delayed_, [&](const DelayedCall& d) {
        return d.owner == owner && (!name || d.name == *name);
    });
    // Erasing from the middle breaks the heap order, so the heap is rebuilt. A null owner matches
    // the calls without one, including delayed object destruction.
    if (removed) std::make_heap(delayed_.begin(), delayed_.end(), [](const auto& a, const auto& b) { return Later(a, b); });
}

bool Engine::HasPendingCall(const Component* owner, std::optional<std::string_view> name) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const DelayedCall& d) { return d.owner == owner && (!name || d.name == *name); });
}

void Engine::RunDelayedCalls() {
    const auto later = [](const auto& a, const auto& b) { return Later(a, b); };
    const double now = time_.GameTime();
    const std::uint64_t frame = time_.FrameCount();
    while (!delayed_.empty()) {
        // The front is the earliest call, so the loop can stop at the first that may not run yet.
        // One scheduled in frame 10 with no delay is already due, but its frame equals the current
        // one; it runs in frame 11.
        const DelayedCall& top = delayed_.front();
        // A call never runs in the frame that scheduled it, even with no delay.
        if (top.due > now + Time::kSlack || top.frame >= frame) break;
        std::pop_heap(delayed_.begin(), delayed_.end(), later);
        // Taken off the heap before it runs, because the call may schedule or cancel others and so
        // reorder the vector.
        DelayedCall due = std::move(delayed_.back());
        delayed_.pop_back();
        try {
            due.call();
        } catch (const std::exception& e) {
            log_.Write("delayed call \"" + due.name + "\" failed: " + e.what());
        }
    }
}

// ---------------------------------------------------------------- scenes

int Engine::AddScene(std::string name, ScenePreparer prepare) {
    scenes_.push_back({std::move(name), std::move(prepare)});
    return static_cast<int>(scenes_.size()) - 1;
}

int Engine::SceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Engine::SceneName(int index) const {
    static const std::string none;
    // The result is a reference, so an index outside the list, such as that of no active scene,
    // gets a lasting empty string.
    return index >= 0 && index < SceneCount() ? scenes_[static_cast<std::size_t>(index)].name : none;
}

const std::string& Engine::ActiveSceneName() const { return SceneName(activeScene_); }

void Engine::OnSceneLoaded(std::function<void(int, const std::string&)> listener) {
    sceneListeners_.push_back(std::move(listener));
}

SceneBuilder Engine::Prepare(int index) {
    try {
        return scenes_[static_cast<std::size_t>(index)].prepare();
    } catch (const std::exception& e) {
        log_.Write("scene \"" + SceneName(index) + "\" could not be loaded: " + e.what());
        // A null builder tells LoadScene that preparing failed, and the current scene stays.
        return nullptr;
    }
}

bool Engine::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        log_.Write("scene " + std::to_string(index) + " is not in the build list");
        return false;
    }
    // Prepared at once even if the switch must wait, so the caller learns of a failure from the
    // return value.
    SceneBuilder builder = Prepare(index);
    if (!builder) return false;
    // Inside a frame, or while a switch is under way (a hook of the old scene asking), the switch
    // waits for the end of the frame; a later request in the same frame wins.
    if (inFrame_ || switching_)
        pendingSwitch_ = PendingSwitch{index, std::move(builder)};
    else
        SwitchTo(index, std::move(builder));
    return true;
}

bool Engine::LoadScene(std::string_view name) {
    const int index = SceneIndex(name);
    if (index < 0) {
        log_.Write("scene \"" + std::string(name) + "\" is not in the build list");
        return false;
    }
    return LoadScene(index);
}

bool Engine::ReloadScene() { return activeScene_ >= 0 && LoadScene(activeScene_); }

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int index) {
    auto load = std::make_shared<SceneLoad>();
    load->index_ = index;
    load->name_ = SceneName(index);
    load->requestFrame_ = time_.FrameCount();
    if (index < 0 || index >= SceneCount()) {
        load->failed_ = true;
        // A bad index still gives a load object, already done and failed, so callers need not test
        // for null.
        load->done_ = true;
        load->error_ = "scene " + std::to_string(index) + " is not in the build list";
        log_.Write(load->error_);
        return load;
    }
    // Only the prepare function runs on the other thread. The builder it returns is called by
    // SwitchTo on the thread that runs the frame.
    load->future_ = std::async(std::launch::async, scenes_[static_cast<std::size_t>(index)].prepare);
    asyncLoads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string_view name) {
    const int index = SceneIndex(name);
    if (index < 0) {
        auto load = std::make_shared<SceneLoad>();
        load->name_ = std::string(name);
        load->failed_ = true;
        load->done_ = true;
        load->error_ = "scene \"" + std::string(name) + "\" is not in the build list";
        log_.Write(load->error_);
        return load;
    }
    return LoadSceneAsync(index);
}

void Engine::ProcessSceneSwitch() {
    // At most one switch happens per call, and a direct request goes ahead of background loads.
    if (pendingSwitch_) {
        PendingSwitch next = std::move(*pendingSwitch_);
        pendingSwitch_.reset();
        SwitchTo(next.index, std::move(next.builder));
        return;
    }
    for (auto& pending : asyncLoads_)
        if (!pending->ready_ && pending->future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            pending->ready_ = true;
    if (asyncLoads_.empty()) return;
    // Background loads are entered in the order they were asked for; one that finishes early waits
    // behind a slower one in front.
    auto load = asyncLoads_.front();
    if (load->requestFrame_ >= time_.FrameCount()) return;  // never in the frame that asked
    // With waitForBackgroundLoads set, get() below blocks until the load is finished, so the frame
    // of the switch does not depend on how long loading takes.
    if (!settings_.waitForBackgroundLoads &&
        load->future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    asyncLoads_.pop_front();
    SceneBuilder builder;
    try {
        // An exception thrown while preparing comes out here. The current scene has not been
        // touched yet and stays.
        builder = load->future_.get();
    } catch (const std::exception& e) {
        load->failed_ = true;
        load->done_ = true;
        load->error_ = e.what();
        log_.Write("scene \"" + load->name_ + "\" could not be loaded: " + e.what());
        return;
    }
    load->ready_ = true;
    SwitchTo(load->index_, std::move(builder));
    // Set after the switch, so scene listeners still see this load as not done.
    load->done_ = true;
}

void Engine::SwitchTo(int index, SceneBuilder builder) {
    // Hooks of the old scene and the builder may ask for a scene; this makes LoadScene park the
    // request instead of starting a switch within this one.
    switching_ = true;
    ProcessDestroyQueue();
    // DestroyNow changes roots_, so the roots to remove are gathered first.
    std::vector<GameObject*> leaving;
    for (auto& root : roots_)
        if (!root->persistent_) leaving.push_back(root.get());
    for (GameObject* o : leaving) DestroyNow(*o);
    ProcessDestroyQueue();  // OnDestroy of the old scene may have asked for more

    activeScene_ = index;
    // Holds back Awake and OnEnable until EndBuild, so that hooks find the whole scene in place.
    // If the builder throws, EndBuild still runs and wakes what was built so far.
    BeginBuild();
    try {
        if (builder) builder(*this);
    } catch (const std::exception& e) {
        log_.Write("scene \"" + SceneName(index) + "\" failed while being built: " + e.what());
    }
    EndBuild();
    switching_ = false;
    const std::string& name = SceneName(index);
    // Listeners run after the new components' Awake and OnEnable but before their Start, which
    // waits for the next RunStarts.
    for (auto& listener : sceneListeners_) listener(index, name);
}

}  // namespace vt
