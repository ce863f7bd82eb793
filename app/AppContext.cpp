#include "app/AppContext.h"

#include "core/RunValues.h"

namespace vt {

AppContext::AppContext(const std::filesystem::path& prefsFile, Engine::Settings settings) {
    RunValues::ResetForNewRun();
    prefs_ = std::make_unique<Prefs>(prefsFile, log_);
    engine_ = std::make_unique<Engine>(log_, settings);
    engine_->Provide<Prefs>(prefs_.get());
    engine_->OnQuit([this] { prefs_->Save(); });
}

// The engine goes first: its objects' last hooks may still read the preferences.
AppContext::~AppContext() { engine_.reset(); }

}  // namespace vt
