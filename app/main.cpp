// vantrell: the game's one program. Subcommands add the headless front ends; with none it runs
// the game.
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/AppContext.h"
#include "core/Prefs.h"
#include "platform/runtime/HeadlessHost.h"

namespace {

int RunGame(vt::AppContext& app) {
    vt::Engine& engine = app.GetEngine();
    if (engine.SceneCount() == 0) {
        std::cout << "vantrell " << VANTRELL_VERSION << ": this build has no playable scene yet.\n"
                  << "Stored preferences: " << app.GetPrefs().Path().string() << "\n";
        engine.Quit();
        return 0;
    }
    engine.LoadScene(0);
    vt::HeadlessHost host(engine);
    host.SetPaced(true);
    host.RunUntilQuit();
    return 0;
}

int ListPrefs(vt::Prefs& prefs, const std::string& key) {
    auto print = [&](const std::string& k) {
        if (auto entry = prefs.Find(k))
            std::cout << "pref " << k << " = " << entry->ValueText() << " (" << vt::PrefTypeName(entry->type) << ")\n";
        else
            std::cout << "pref " << k << " absent\n";
    };
    if (!key.empty()) {
        print(key);
        return prefs.HasKey(key) ? 0 : 1;
    }
    std::cout << "# " << prefs.Path().string() << "\n";
    for (const auto& k : prefs.Keys()) print(k);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Vantrell: drive a coach bus through the city and along the highways."};
    cli.set_version_flag("--version", std::string("vantrell ") + VANTRELL_VERSION);
    std::string prefsPath;
    cli.add_option("--prefs", prefsPath, "the stored-preference file (default: " + vt::Prefs::DefaultPath().string() + ")");

    auto* prefsCmd = cli.add_subcommand("prefs", "print the stored preferences (all, or one key)");
    std::string prefsKey;
    prefsCmd->add_option("KEY", prefsKey, "one key to print");

    CLI11_PARSE(cli, argc, argv);

    vt::AppContext app(prefsPath.empty() ? vt::Prefs::DefaultPath() : std::filesystem::path(prefsPath));
    if (*prefsCmd) return ListPrefs(app.GetPrefs(), prefsKey);
    return RunGame(app);
}
