#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Engine;

// How a notification that arrives while the game is in front is shown.
enum class PushDisplay { None, InAppAlert, Notification };
std::string_view PushDisplayName(PushDisplay display);  // "none", "in-app alert", "notification"

// Push notifications: the game sets the service up with its app id and hears when the player
// opens a notification. Calls come from the frame thread; the handler runs there too.
class PushService {
public:
    // The notification's payload as the platform hands it over (usually JSON text).
    using OpenedHandler = std::function<void(const std::string& payload)>;

    virtual ~PushService() = default;

    virtual void Initialize(std::string_view appId) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetOpenedHandler(OpenedHandler handler) = 0;
    virtual void SetInFocusDisplay(PushDisplay display) = 0;
    virtual PushDisplay InFocusDisplay() const = 0;
};

// No push server here: the service logs that it is set up, and tests (or the script runner) stand
// in for the platform with SimulateOpened().
//
// A notification opened before the game has set its handler (the tap that launched the game) is
// kept and handed over once a handler is set, so it is not lost to start-up order.
class LocalPushService final : public PushService {
public:
    explicit LocalPushService(Engine& engine);

    void Initialize(std::string_view appId) override;
    bool IsInitialized() const override { return !appId_.empty(); }
    const std::string& AppId() const { return appId_; }
    void SetOpenedHandler(OpenedHandler handler) override;
    void SetInFocusDisplay(PushDisplay display) override;
    PushDisplay InFocusDisplay() const override { return display_; }

    // The player opened a notification; the handler runs at the start of the next frame. Any
    // thread, as the platform would call from its own.
    void SimulateOpened(std::string payload);
    int OpenedCount() const { return openedCount_; }  // handler calls so far

private:
    void Opened(const std::string& payload);

    Engine& engine_;
    std::string appId_;
    OpenedHandler handler_;
    PushDisplay display_ = PushDisplay::Notification;
    std::vector<std::string> waiting_;  // opened before a handler was set
    int openedCount_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vt
