#include "app/AppContext.h"

#include "app/KeySettings.h"
#include "app/Registration.h"
#include "core/RunValues.h"
#include "menus/MenuManager.h"
#include "platform/audio/ClipList.h"
#include "platform/audio/MixerFile.h"
#include "platform/scene_io/SceneFile.h"

namespace vt {

AppContext::AppContext(const std::filesystem::path& prefsFile, Engine::Settings settings, bool headless) {
    Start(&prefsFile, settings, headless);
}

AppContext::AppContext(InMemoryTag, Engine::Settings settings, bool headless) { Start(nullptr, settings, headless); }

void AppContext::Start(const std::filesystem::path* prefsFile, Engine::Settings settings, bool headless) {
    ResetGameStatics();
    RegisterGameTypes(types_, statics_);
    prefs_ = prefsFile ? std::make_unique<Prefs>(*prefsFile, log_) : Prefs::InMemory(log_);
    engine_ = std::make_unique<Engine>(log_, settings);
    engine_->Provide<Prefs>(prefs_.get());
    engine_->Provide<TypeRegistry>(&types_);
    engine_->Provide<StaticFields>(&statics_);
    engine_->Provide<EventSystem>(&events_);
    engine_->Provide<UiFocus>(&focus_);
    ReloadBindings();
    bindings_.onChange = [this] { StoreBindings(*prefs_, bindings_); };
    engine_->Provide<InputBindings>(&bindings_);
    engine_->Provide<InputCapture>(&capture_);
    engine_->Provide<Random>(&random_);
    engine_->Provide<ServiceIds>(&serviceIds_);
    engine_->Provide<RewardGrants>(&rewardGrants_);
    audio_ = std::make_unique<AudioSystem>(*engine_);
    engine_->Provide<AudioSystem>(audio_.get());
    engine_->Provide<AudioClips>(&audio_->Clips());
    application_ = std::make_unique<Application>(*engine_);
    engine_->Provide<Application>(application_.get());
    tweens_ = std::make_unique<TweenSystem>(*engine_);
    engine_->Provide<TweenSystem>(tweens_.get());
    ads_ = std::make_unique<LocalAdNetwork>(*engine_, LocalAdNetwork::Settings{});
    engine_->Provide<AdNetwork>(ads_.get());
    engine_->Provide<LocalAdNetwork>(ads_.get());
    // Empty paths, in memory: analytics kept in memory, no server file, nothing activated kept.
    std::filesystem::path analyticsFile;
    LocalRemoteConfig::Settings remoteSettings;
    if (prefsFile) {
        const std::filesystem::path dataDir = prefsFile->parent_path();
        analyticsFile = dataDir / "analytics.sqlite";
        remoteSettings.serverFile = dataDir / "remote-config.json";
        // What the last run activated: the values this run's records receive from its first fetch.
        remoteSettings.activeFile = dataDir / "remote-config-active.json";
    }
    analytics_ = std::make_unique<LocalAnalytics>(analyticsFile, log_);
    engine_->Provide<Analytics>(analytics_.get());
    engine_->Provide<LocalAnalytics>(analytics_.get());
    remote_ = std::make_unique<LocalRemoteConfig>(*engine_, remoteSettings);
    engine_->Provide<RemoteConfig>(remote_.get());
    engine_->Provide<LocalRemoteConfig>(remote_.get());
    push_ = std::make_unique<LocalPushService>(*engine_);
    engine_->Provide<PushService>(push_.get());
    share_ = std::make_unique<LocalShareService>(*engine_, headless);
    engine_->Provide<ShareService>(share_.get());
    engine_->Provide<DrivingControls>(&controls_);
    engine_->Provide<PlayerSeat>(&playerDriver_);
    engine_->Provide<PlayerDriver>(&playerDriver_);
    physics_ = std::make_unique<PhysicsWorld>(*engine_);
    engine_->Provide<PhysicsWorld>(physics_.get());
    playerDriver_.onEngineStarted = [this](VehicleController&) { prefs_->SetInt("EngineStarted", 1); };
    // The menu's quit handler first: what it writes on the way out is saved with the rest.
    MenuManager::RunOnStart(*engine_);
    engine_->OnQuit([this] { prefs_->Save(); });
}

void AppContext::ReloadBindings() { bindings_.Assign(ReadBindings(*prefs_, log_)); }

std::vector<std::string> AppContext::LoadBuildList(const std::filesystem::path& sceneDir) {
    std::vector<std::string> lines;
    AssetLookup assets = [audio = audio_.get()](std::string_view kind, std::string_view name) {
        return audio->FindAsset(kind, name);
    };
    for (const auto& p : AddBuildList(*engine_, sceneDir, types_, std::move(assets))) {
        lines.push_back(p.Line());
        log_.Write(p.Line());
    }
    return lines;
}

std::vector<std::string> AppContext::LoadAssets(const std::filesystem::path& assetRoot) {
    std::vector<std::string> lines = LoadData(assetRoot);
    for (auto& line : LoadBuildList(assetRoot / "scenes")) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> AppContext::LoadData(const std::filesystem::path& assetRoot) {
    std::vector<std::string> lines;
    // Read even when it is not there: without it every scene names its sounds as unknown, one
    // line a sound, and the missing list itself must be said once, by its path.
    for (auto& line : LoadClipList(audio_->Clips(), assetRoot / "audio" / "clips.json")) {
        log_.Write(line);
        lines.push_back(std::move(line));
    }
    for (auto& line : LoadMixers(*audio_, assetRoot / "audio" / "mixers.json")) {
        log_.Write(line);
        lines.push_back(std::move(line));
    }
    const auto ids = assetRoot / "config" / "services.json";
    if (std::filesystem::exists(ids)) {
        std::vector<std::string> problems;
        serviceIds_ = ServiceIds::Load(ids, problems);
        for (auto& line : problems) {
            log_.Write(line);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Then the services that live in the engine's frame, then the engine, then what it was given.
AppContext::~AppContext() {
    // The objects' last hooks first, while every service they may reach is still provided.
    engine_->DestroyAllObjects();
    remote_->Shutdown();  // no fetch may still be on its way into the frame loop
    engine_->Provide<AdNetwork>(nullptr);
    engine_->Provide<LocalAdNetwork>(nullptr);
    engine_->Provide<Analytics>(nullptr);
    engine_->Provide<LocalAnalytics>(nullptr);
    engine_->Provide<RemoteConfig>(nullptr);
    engine_->Provide<LocalRemoteConfig>(nullptr);
    engine_->Provide<PushService>(nullptr);
    engine_->Provide<ShareService>(nullptr);
    share_.reset();
    push_.reset();
    remote_.reset();
    analytics_.reset();
    ads_.reset();
    tweens_.reset();
    application_.reset();
    audio_.reset();
    physics_.reset();
    engine_.reset();
}

}  // namespace vt
