#include "core/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vt {

namespace {

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service manager or a stripped-down test environment may start us without HOME; the
    // account database still knows where the player's home is.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    // No home at all: keep the data beside wherever we were started rather than nowhere.
    return ".";
}

}  // namespace

std::filesystem::path DataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "vantrell";
    }
    return HomeDir() / ".local" / "share" / "vantrell";
}

}  // namespace vt
