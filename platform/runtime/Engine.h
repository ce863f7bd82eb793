#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentPool.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace vt {

// Points of the frame at which the engine's own facilities (physics, tweens, audio, services)
// hook in; docs/frame-order.md shows where each falls.
enum class FramePhase : std::uint8_t { FrameStart, PhysicsStep, AfterUpdate, AfterLateUpdate, EndOfFrame };
inline constexpr std::size_t kFramePhaseCount = 5;

// Creates a scene's objects; runs on the frame loop.
using SceneBuilder = std::function<void(Engine&)>;
// Does the slow, engine-free part of loading a scene (reading and checking its file) and returns
// what builds it. It may run on a worker thread, so it must not touch the engine. Throwing
// (std::exception) makes the load fail with that message.
using ScenePreparer = std::function<SceneBuilder()>;

// A scene being loaded in the background.
class SceneLoad {
public:
    int SceneIndex() const { return index_; }
    const std::string& SceneName() const { return name_; }
    // 0 while the scene is being prepared, 0.9 once it is ready to switch, 1 once it is the
    // loaded scene.
    float Progress() const;
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    friend class Engine;
    int index_ = -1;
    std::string name_;
    std::uint64_t requestFrame_ = 0;
    std::future<SceneBuilder> future_;
    bool ready_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

// The runtime: the object tree of the loaded scenes, the components' lifecycle, the frame clock,
// timed routines, delayed calls, scene loading and the hand-off from service threads.
// Everything but Post() belongs to the thread that runs the frames.
class Engine {
public:
    struct Settings {
        // Finish a background load's preparation at the first frame end that may switch to it,
        // instead of whenever its worker thread is done: headless runs stay repeatable.
        bool waitForBackgroundLoads = false;
    };

    explicit Engine(Log& log);
    Engine(Log& log, Settings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& GetLog() const { return log_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Settings& GetSettings() { return settings_; }

    // Runs one frame of the given real-time length.
    void Frame(double realStep);
    bool InFrame() const { return inFrame_; }

    // Objects. A new object is shown, and visible if its parent is.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of the frame (after `delay` seconds of game time, when given).
    void Destroy(GameObject& object, double delay = 0.0);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    // Every object now, survivors included, with their last hooks (the app's shutdown, while the
    // services those hooks reach are still there).
    void DestroyAllObjects();

    // Objects made inside a build get their first hooks together when the outermost build ends,
    // after all their fields are set: every visible object of a batch is created and enabled
    // before any of them starts.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    template <class F>
    void Build(F&& make) {
        BeginBuild();
        try {
            make();
        } catch (...) {
            EndBuild();
            throw;
        }
        EndBuild();
    }

    std::size_t RootCount() const { return roots_.size(); }
    GameObject* RootAt(std::size_t index) const { return roots_[index].get(); }
    GameObject* Find(std::string_view name, bool includeHidden = false) const;
    // A path of names from a root ("Menu_Canvas/Panel/Play"), first match at each step, hidden
    // objects included.
    GameObject* FindPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeHidden = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeHidden = false) const;
    // Depth-first over every object of the loaded scenes; stop by returning false.
    void ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeHidden = true) const;
    std::size_t ObjectCount() const;

    // A feed of moves, for a system that mirrors poses (physics) without polling every object:
    // once watched, an object whose world pose may have changed (it or a parent moved) since it was
    // last read is listed until the next Take. Read a watched object's pose when you take it, or
    // its next move will not be listed.
    void WatchTransform(GameObject& o) { ++o.watchers_; }
    void UnwatchTransform(GameObject& o) {
        if (o.watchers_) --o.watchers_;
    }
    void TakeMovedTransforms(std::vector<GameObject*>& out);

    // Scenes. The build list maps index to name; loading replaces every object that does not
    // survive scene loads.
    int AddScene(std::string name, ScenePreparer prepare);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    int SceneIndex(std::string_view name) const;
    const std::string& SceneName(int index) const;
    // At once when called between frames; at the end of the frame when called inside one.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    bool ReloadScene();
    // Prepared in the background; the switch happens at the end of a later frame.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    bool IsLoading() const { return !asyncLoads_.empty() || pendingSwitch_.has_value(); }
    int ActiveSceneIndex() const { return activeScene_; }
    const std::string& ActiveSceneName() const;
    // Told after every scene switch (index, name).
    void OnSceneLoaded(std::function<void(int, const std::string&)> listener);

    // The app.
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return focus_; }
    // Tells every component, then the quit listeners (which save what must be saved).
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void OnQuit(std::function<void()> listener);

    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // The one door from other threads into the frame loop: the call runs at the start of the
    // next frame, on the frame thread.
    void Post(std::function<void()> call);

    // Services the app provides for the game to reach; they must outlive the engine.
    template <class T>
    void Provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& Service() const {
        if (T* s = FindService<T>()) return *s;
        throw std::logic_error(std::string("no service of type ") + typeid(T).name());
    }

    // The components of type T that are enabled on visible objects, for a system that visits
    // them every frame; made on first use. The components join and leave it themselves, in
    // their OnEnable and OnDisable.
    template <class T>
    ComponentRegistry<T>& Registry() {
        auto& list = registries_[std::type_index(typeid(T))];
        if (!list) list = std::make_unique<ComponentRegistry<T>>();
        return static_cast<ComponentRegistry<T>&>(*list);
    }
    // Null until a component of type T has first joined.
    template <class T>
    const ComponentRegistry<T>* FindRegistry() const {
        auto it = registries_.find(std::type_index(typeid(T)));
        return it == registries_.end() ? nullptr : static_cast<const ComponentRegistry<T>*>(it->second.get());
    }

private:
    friend class Component;
    friend class GameObject;
    friend struct ComponentDeleter;

    struct RoutineEntry {
        Component* owner;
        std::string name;
        Routine routine;
        bool running = false;
        bool stopped = false;
    };
    struct DelayedCall {
        double due;
        std::uint64_t seq;
        std::uint64_t frame;
        Component* owner;  // null for the engine's own (delayed destroys)
        std::string name;
        std::function<void()> call;
    };
    struct PendingSwitch {
        int index;
        SceneBuilder builder;
    };

    // Lifecycle.
    void Attached(Component& c);
    void AwakeAndEnable(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void ComponentSwitched(Component& c);
    void ActivateTree(GameObject& o);
    void DeactivateTree(GameObject& o);
    void QueueStart(Component& c);
    void RunStarts();
    void AddToPasses(Component& c);
    void RemoveFromPasses(Component& c);
    template <class Hook>
    void RunPass(std::size_t pass, std::uint8_t bit, Hook hook);
    void CompactPasses();
    void ForgetComponent(Component& c);
    std::vector<Handle<Component>> EnabledComponents() const;
    template <class F>
    void Guard(Component& c, const char* hook, F&& call);

    // Tree.
    std::vector<std::unique_ptr<GameObject>>& ListOf(GameObject& o);
    std::unique_ptr<GameObject> Detach(GameObject& o);
    bool Reparent(GameObject& o, GameObject* parent, bool keepWorldPose);

    // Destruction.
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& o);
    void DestroyNow(Component& c);
    void CallOnDestroy(GameObject& o);
    void ReleaseSubtree(GameObject& o);

    // Routines and delayed calls.
    bool StartRoutine(Component& owner, std::string name, Routine routine);
    void StopRoutines(const Component& owner, std::optional<std::string_view> name);
    bool IsRoutineRunning(const Component& owner, std::string_view name) const;
    void FinishRoutine(RoutineEntry& e);
    void StepRoutines();
    void Schedule(Component* owner, std::string name, double seconds, std::function<void()> call);
    void CancelCalls(const Component* owner, std::optional<std::string_view> name);
    bool HasPendingCall(const Component* owner, std::optional<std::string_view> name) const;
    void RunDelayedCalls();

    // Scenes.
    SceneBuilder Prepare(int index);
    void SwitchTo(int index, SceneBuilder builder);
    void ProcessSceneSwitch();
    void DrainPosted();
    void RunHooks(FramePhase phase);
    void ShutDown();

    Log& log_;
    Settings settings_;
    ComponentPool pool_;  // before everything that holds components, so it goes last
    // Before the objects too: a component leaving its list on the way out finds the list there.
    std::unordered_map<std::type_index, std::unique_ptr<detail::RegistryBase>> registries_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    bool focus_ = true;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
    bool switching_ = false;

    std::vector<std::unique_ptr<GameObject>> roots_;
    int buildDepth_ = 0;
    std::vector<Handle<GameObject>> buildTouched_;

    std::vector<Component*> passes_[3];
    std::size_t holes_[3] = {0, 0, 0};
    bool passRunning_[3] = {false, false, false};
    std::vector<Handle<Component>> pendingStart_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    bool routinePass_ = false;
    std::vector<DelayedCall> delayed_;  // a min-heap on (due, seq)
    std::uint64_t delayedSeq_ = 0;

    void ForgetMoved(GameObject& o);
    std::vector<GameObject*> moved_;

    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;

    struct SceneEntry {
        std::string name;
        ScenePreparer prepare;
    };
    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    std::optional<PendingSwitch> pendingSwitch_;
    std::deque<std::shared_ptr<SceneLoad>> asyncLoads_;
    std::vector<std::function<void(int, const std::string&)>> sceneListeners_;

    std::vector<std::function<void()>> quitListeners_;
    struct HookEntry {
        int id;
        std::function<void()> hook;
    };
    std::vector<HookEntry> hooks_[kFramePhaseCount];
    int nextHookId_ = 1;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;

    std::unordered_map<std::type_index, void*> services_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeHidden) const {
    T* found = nullptr;
    ForEachObject(
        [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        includeHidden);
    return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeHidden) const {
    std::vector<T*> out;
    ForEachObject(
        [&](GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        },
        includeHidden);
    return out;
}

}  // namespace vt
