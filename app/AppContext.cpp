#include "app/AppContext.h"

#include "app/Registration.h"
#include "core/RunValues.h"
#include "platform/scene_io/SceneFile.h"

namespace vt {

AppContext::AppContext(const std::filesystem::path& prefsFile, Engine::Settings settings) {
    RunValues::ResetForNewRun();
    RegisterGameTypes(types_, statics_);
    prefs_ = std::make_unique<Prefs>(prefsFile, log_);
    engine_ = std::make_unique<Engine>(log_, settings);
    engine_->Provide<Prefs>(prefs_.get());
    engine_->Provide<TypeRegistry>(&types_);
    engine_->Provide<StaticFields>(&statics_);
    engine_->Provide<EventSystem>(&events_);
    engine_->Provide<Random>(&random_);
    audio_ = std::make_unique<AudioSystem>(*engine_);
    engine_->Provide<AudioSystem>(audio_.get());
    engine_->Provide<AudioClips>(&audio_->Clips());
    application_ = std::make_unique<Application>(*engine_);
    engine_->Provide<Application>(application_.get());
    tweens_ = std::make_unique<TweenSystem>(*engine_);
    engine_->Provide<TweenSystem>(tweens_.get());
    engine_->Provide<DrivingControls>(&controls_);
    physics_ = std::make_unique<PhysicsWorld>(*engine_);
    engine_->Provide<PhysicsWorld>(physics_.get());
    controls_.onEngineStarted = [this](VehicleController&) { prefs_->SetInt("EngineStarted", 1); };
    engine_->OnQuit([this] { prefs_->Save(); });
}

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

// Then the services that live in the engine's frame, then the engine, then what it was given.
AppContext::~AppContext() {
    // The objects' last hooks first, while every service they may reach is still provided.
    engine_->DestroyAllObjects();
    tweens_.reset();
    application_.reset();
    audio_.reset();
    physics_.reset();
    engine_.reset();
}

}  // namespace vt
