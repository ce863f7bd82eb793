#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/ui/UiHandler.h"

namespace vt {

namespace detail {
// Runs one scene-bound handler; a failure or a throw becomes a log line that starts with `label`.
void RunBoundHandler(Engine& engine, const std::string& label, const UiHandler& handler, const Json& value);
// Runs one code-bound listener the same way.
void RunListener(Log& log, const std::string& label, const std::function<void()>& call);
}  // namespace detail

// What a control does when it is used: the handlers its scene file binds, then the listeners the
// game's code adds.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    std::vector<UiHandler> handlers;  // what the scene file binds

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    // The code-bound ones only: what the scene file binds stays.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // `owner` is the control; `label` names it in log lines ("button \"Play\"").
    void Invoke(Component& owner, const std::string& label, Args... args) {
        // Copies, because a handler may add or remove handlers, and a handler that loads another
        // scene between frames frees the control: what was bound to it belonged to the old scene,
        // so the rest is dropped rather than sent looking for a type in the new one.
        const std::vector<UiHandler> bound = handlers;
        const std::vector<Entry> listeners = listeners_;
        const Handle<Component> alive(owner);
        Engine& engine = owner.GetEngine();
        Json value = nullptr;
        if constexpr (sizeof...(Args) == 1) value = Json(args...);
        for (const UiHandler& h : bound) {
            if (!alive) return;
            detail::RunBoundHandler(engine, label, h, value);
        }
        for (const Entry& l : listeners) {
            if (!alive) return;
            detail::RunListener(engine.GetLog(), label, [&] { l.call(args...); });
        }
    }

private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

// A scene file writes only the bound handlers, as a list.
template <class... Args>
struct FieldTraits<UiEvent<Args...>> {
    using List = FieldTraits<std::vector<UiHandler>>;
    static constexpr FieldKind kind = FieldKind::List;
    static constexpr FieldKind element = FieldTraits<UiHandler>::kind;
    static Json Get(const UiEvent<Args...>& e) { return List::Get(e.handlers); }
    static std::string Set(UiEvent<Args...>& e, const Json& j, const RefResolver& refs) {
        return List::Set(e.handlers, j, refs);
    }
};

}  // namespace vt
