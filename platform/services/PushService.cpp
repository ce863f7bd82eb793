/*
 * Keeps an app id and one handler for opened notifications, and hands each opening over through a
 * call posted to the engine. SimulateOpened() posts Opened(), which either calls the handler or
 * adds the payload to the waiting list that SetOpenedHandler() posts again later. Each posted call
 * holds alive_ weakly, so one that runs after the service is gone touches nothing.
 */
#include "platform/services/PushService.h"

#include <utility>

#include "platform/runtime/Engine.h"

namespace vt {

std::string_view PushDisplayName(PushDisplay display) {
    switch (display) {
        case PushDisplay::None: return "none";
        case PushDisplay::InAppAlert: return "in-app alert";
        case PushDisplay::Notification: return "notification";
    }
    return "?";
}

LocalPushService::LocalPushService(Engine& engine) : engine_(engine) {}

void LocalPushService::Initialize(std::string_view appId) {
    if (appId.empty()) {
        engine_.GetLog().Write("push notifications: no app id; not set up");
        return;
    }
    // The first non-empty id stays: repeating it is silent, a different one is only logged.
    if (!appId_.empty()) {
        if (appId != appId_)
            engine_.GetLog().Write("push notifications: already set up for " + appId_ + "; ignoring " +
                                   std::string(appId));
        return;
    }
    appId_ = std::string(appId);
    engine_.GetLog().Write("push notifications set up for " + appId_);
}

void LocalPushService::SetOpenedHandler(OpenedHandler handler) {
    handler_ = std::move(handler);
    // An empty handler leaves the waiting payloads where they are, for the next real one.
    if (!handler_ || waiting_.empty()) return;
    std::vector<std::string> waiting;
    waiting.swap(waiting_);
    // Posted rather than called, so the handler never runs inside the call that installs it.
    for (auto& payload : waiting)
        engine_.Post([this, alive = std::weak_ptr<int>(alive_), payload = std::move(payload)] {
            // Opened() tests the handler again, so a payload goes back to waiting if the handler
            // was cleared before this call ran.
            if (alive.lock()) Opened(payload);
        });
}

void LocalPushService::SetInFocusDisplay(PushDisplay display) { display_ = display; }

void LocalPushService::SimulateOpened(std::string payload) {
    engine_.Post([this, alive = std::weak_ptr<int>(alive_), payload = std::move(payload)] {
        if (alive.lock()) Opened(payload);
    });
}

void LocalPushService::Opened(const std::string& payload) {
    if (!handler_) {
        waiting_.push_back(payload);
        return;
    }
    ++openedCount_;
    handler_(payload);
}

}  // namespace vt
