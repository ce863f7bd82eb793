#pragma once

#include <filesystem>
#include <memory>

#include "core/Prefs.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/controls/DrivingControls.h"
#include "platform/controls/PlayerDriver.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputCapture.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalRemoteConfig.h"
#include "platform/services/PushService.h"
#include "platform/services/ShareService.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFocus.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "services/RewardGrants.h"
#include "services/ServiceIds.h"

namespace vt {

// One run of the game: the log, the stored preferences, the engine and its physics, wired the way
// every front end (window, demo, script runner) needs them. Components reach the preferences, the
// physics world, the driving controls and the player's seat as the engine's services; the
// preferences are saved when the app quits, and every bus whose engine starts records
// "EngineStarted" = 1.
class AppContext {
public:
    // The analytics log and the file that stands for the remote-configuration server live beside
    // the preferences. `headless`: toasts are logged, not shown.
    explicit AppContext(const std::filesystem::path& prefsFile, Engine::Settings settings = {}, bool headless = true);
    // A run that never touches the disk (`vantrell check`): the preferences and the analytics
    // live in memory, there is no server file and nothing activated is kept.
    struct InMemoryTag {
        explicit InMemoryTag() = default;
    };
    static constexpr InMemoryTag InMemory{};
    explicit AppContext(InMemoryTag, Engine::Settings settings = {}, bool headless = true);

    // The component types and static fields every part of the game declares.
    TypeRegistry& GetTypes() { return types_; }
    StaticFields& GetStatics() { return statics_; }
    // Adds the scenes of a folder's build list; problems with the list are logged and returned.
    std::vector<std::string> LoadBuildList(const std::filesystem::path& sceneDir);
    // The game's data under the root: audio/clips.json, audio/mixers.json and
    // config/services.json (when there), and scenes/buildlist.json.
    std::vector<std::string> LoadAssets(const std::filesystem::path& assetRoot);
    // All of that but the build list.
    std::vector<std::string> LoadData(const std::filesystem::path& assetRoot);
    ~AppContext();

    Log& GetLog() { return log_; }
    Prefs& GetPrefs() { return *prefs_; }
    Engine& GetEngine() { return *engine_; }
    PhysicsWorld& GetPhysics() { return *physics_; }
    DrivingControls& GetControls() { return controls_; }
    PlayerDriver& GetPlayerDriver() { return playerDriver_; }
    AudioSystem& GetAudio() { return *audio_; }
    Application& GetApplication() { return *application_; }
    EventSystem& GetEvents() { return events_; }
    TweenSystem& GetTweens() { return *tweens_; }
    Random& GetRandom() { return random_; }
    LocalAdNetwork& GetAds() { return *ads_; }
    LocalAnalytics& GetAnalytics() { return *analytics_; }
    LocalRemoteConfig& GetRemoteConfig() { return *remote_; }
    LocalShareService& GetShare() { return *share_; }
    LocalPushService& GetPush() { return *push_; }
    ServiceIds& GetServiceIds() { return serviceIds_; }
    RewardGrants& GetRewardGrants() { return rewardGrants_; }
    // The player's keys and buttons, read from the preferences at the start and written back
    // there at every change; the capture the settings take the next press with.
    InputBindings& GetBindings() { return bindings_; }
    InputCapture& GetCapture() { return capture_; }
    // After the preferences changed under the game (the script runner's `pref` commands).
    void ReloadBindings();

private:
    // `prefsFile` null: in memory.
    void Start(const std::filesystem::path* prefsFile, Engine::Settings settings, bool headless);

    Log log_;
    TypeRegistry types_;
    StaticFields statics_;
    std::unique_ptr<Prefs> prefs_;
    DrivingControls controls_;
    PlayerDriver playerDriver_{controls_};
    EventSystem events_;
    UiFocus focus_;
    InputBindings bindings_;
    InputCapture capture_;
    Random random_;
    ServiceIds serviceIds_;
    RewardGrants rewardGrants_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<LocalRemoteConfig> remote_;
    std::unique_ptr<LocalPushService> push_;
    std::unique_ptr<LocalShareService> share_;
};

}  // namespace vt
