#pragma once

#include <filesystem>
#include <memory>

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace vt {

// One run of the game: the log, the stored preferences and the engine, wired the way every
// front end (window, demo, script runner) needs them. The preferences are reachable from every
// component as the engine's Prefs service and are saved when the app quits.
class AppContext {
public:
    explicit AppContext(const std::filesystem::path& prefsFile, Engine::Settings settings = {});
    ~AppContext();

    Log& GetLog() { return log_; }
    Prefs& GetPrefs() { return *prefs_; }
    Engine& GetEngine() { return *engine_; }

private:
    Log log_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace vt
