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
    engine_->Provide<DrivingControls>(&controls_);
    physics_ = std::make_unique<PhysicsWorld>(*engine_);
    engine_->Provide<PhysicsWorld>(physics_.get());
    controls_.onEngineStarted = [this](VehicleController&) { prefs_->SetInt("EngineStarted", 1); };
    engine_->OnQuit([this] { prefs_->Save(); });
}

std::vector<std::string> AppContext::LoadBuildList(const std::filesystem::path& sceneDir) {
    std::vector<std::string> lines;
    for (const auto& p : AddBuildList(*engine_, sceneDir, types_, nullptr)) {
        lines.push_back(p.Line());
        log_.Write(p.Line());
    }
    return lines;
}

// Physics before the engine (it lives in the engine's frame), the engine before the preferences
// and the controls, which its objects' last hooks may still reach.
AppContext::~AppContext() {
    physics_.reset();
    engine_.reset();
}

}  // namespace vt
