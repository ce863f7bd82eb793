#include "app/Check.h"

#include <unistd.h>

#include <string>

#include "app/AppContext.h"
#include "platform/audio/ClipList.h"
#include "platform/audio/MixerFile.h"
#include "platform/scene_io/SceneFile.h"

namespace vt {

int RunCheck(const CheckOptions& options, std::ostream& out) {
    // The checker needs the game's declarations only; its preferences are a throwaway.
    const auto scratch = std::filesystem::temp_directory_path() / ("vantrell-check-" + std::to_string(::getpid()));
    int problems = 0;
    {
        AppContext app(scratch / "prefs.sqlite");
        app.GetLog().SetSinks({});
        const std::filesystem::path& assetRoot = options.assetRoot;
        const auto clips = assetRoot / "audio" / "clips.json";
        if (std::filesystem::exists(clips))
            for (const auto& line : LoadClipList(app.GetAudio().Clips(), clips)) {
                out << line << "\n";
                ++problems;
            }
        const auto mixers = assetRoot / "audio" / "mixers.json";
        if (std::filesystem::exists(mixers))
            for (const auto& line : LoadMixers(app.GetAudio(), mixers)) {
                out << line << "\n";
                ++problems;
            }
        std::vector<std::filesystem::path> files = options.files;
        if (files.empty()) files = SceneFilesIn(assetRoot / "scenes");
        AssetLookup assets = [&app](std::string_view kind, std::string_view name) {
            return app.GetAudio().FindAsset(kind, name);
        };
        for (const auto& p : CheckScenes(files, app.GetTypes(), assets)) {
            out << p.Line() << "\n";
            ++problems;
        }
        out << files.size() << " scene files checked, " << problems << " problems\n";
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return problems ? 1 : 0;
}

}  // namespace vt
