#pragma once

// A whole app for one test: its preferences file in a scratch folder of its own, removed after the
// test, and a log that keeps its lines to itself (the test reads them through app.GetLog()).

#include <filesystem>

#include "app/AppContext.h"
#include "tests/support/TempDir.h"

namespace vt::test {

struct ScratchApp {
    TempDir dir;
    AppContext app{PrefsFile()};
    Engine& engine = app.GetEngine();
    Prefs& prefs = app.GetPrefs();

    ScratchApp() { app.GetLog().SetSinks({}); }

    std::filesystem::path PrefsFile() const { return dir / "prefs.sqlite"; }
};

}  // namespace vt::test
