#pragma once

#include <string>

#include "platform/runtime/Component.h"

namespace vt {

// Starts the push-notification service when the first scene starts.
class PushNotification : public Component {
public:
    std::string PushAppID;

    void Start() override;
    // The service's notification-opened callback. Opening a notification only brings the game to
    // the front; nothing in the game depends on which one it was.
    void HandleNotificationOpened(const std::string& result);
    // To the menu (build index 1).
    void changeScene();
};

// Hands a link to the platform's share sheet.
struct SocialNetworks {
    // Shares "title\nurl", nothing before or after.
    static void ShareURL(Engine& engine, const std::string& title, const std::string& url);
};

}  // namespace vt
