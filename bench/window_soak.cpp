// A long run of the game in a window with no screen: Classic level 1 at high quality on the
// autopilot, the level started again each time the bus reaches the end of its route, its resident
// memory read every second. Passes (exit 0) when nothing after the first minute rises more than
// 10% over what the first minute ended at, and the first minute itself added no more than half
// of what the loaded level took at 10 s: a fault that fills its memory early and then holds it (as
// the software renderer's queue of undrawn frames did, 2.5 GB within 50 s) passes the first test
// alone. See README.md for how it is run and what it prints.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <unistd.h>

#include "app/AppContext.h"
#include "app/LevelChoice.h"
#include "app/WindowApp.h"

namespace {

namespace fs = std::filesystem;

// This process's resident memory in kB (VmRSS), 0 where it cannot be read.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

struct Sample {
    int second = 0;
    long kb = 0;
};

// Reads the memory once a second on its own thread and, when the time is up, closes the game's
// window as a player would (SDL's event queue takes events from any thread).
class Sampler {
public:
    Sampler(int seconds, int reportEvery) : seconds_(seconds), reportEvery_(reportEvery), thread_([this] { Run(); }) {}
    ~Sampler() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Whole seconds sampled; read after Stop.
    const std::vector<Sample>& Samples() const { return samples_; }
    bool TimeUp() const { return timeUp_; }

private:
    void Run() {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        for (int second = 1;; ++second) {
            if (wake_.wait_until(lock, start + std::chrono::seconds(second), [this] { return stopped_; })) return;
            const long kb = ResidentKb();
            samples_.push_back({second, kb});
            if (second % reportEvery_ == 0) std::printf("soak: %4d s  RSS %7.1f MB\n", second, Mb(kb));
            std::fflush(stdout);
            if (second >= seconds_ && !timeUp_) {
                timeUp_ = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    }

    const int seconds_, reportEvery_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::atomic<bool> timeUp_{false};
    std::vector<Sample> samples_;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The game offscreen for a long while on the autopilot, its memory read every second."};
    int seconds = 600, settle = 60, loaded = 10, reportEvery = 10;
    double limit = 10.0, firstLimit = 50.0;
    std::string quality = "high", modeName = "classic";
    int level = 1;
    cli.add_option("--seconds", seconds, "how long to run the game (default: 600)")->check(CLI::PositiveNumber);
    cli.add_option("--settle", settle, "the first seconds, not held to the limit (default: 60)")->check(CLI::PositiveNumber);
    cli.add_option("--limit", limit, "the rise allowed after them, in per cent (default: 10)")->check(CLI::NonNegativeNumber);
    cli.add_option("--loaded", loaded, "the second the level counts as loaded (default: 10)")->check(CLI::PositiveNumber);
    cli.add_option("--first-limit", firstLimit, "the rise allowed from then to --settle, in per cent (default: 50)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--every", reportEvery, "print the memory every this many seconds (default: 10)")->check(CLI::PositiveNumber);
    cli.add_option("--quality", quality, "low, medium or high (default: high)");
    cli.add_option("--mode", modeName, "classic, highway or multiplayer (default: classic)");
    cli.add_option("--level", level, "the level of that mode (default: 1)");
    CLI11_PARSE(cli, argc, argv);
    if (settle >= seconds || loaded >= settle) {
        std::cout << "soak: --loaded " << loaded << " s, --settle " << settle << " s and --seconds " << seconds
                  << " s must come in that order, each later than the one before\n";
        return 1;
    }
    vt::WindowOptions options;
    options.mode = vt::ModeFromName(modeName);
    if (options.mode == 0) {
        std::cout << "soak: no mode \"" << modeName << "\" (classic, highway or multiplayer)\n";
        return 1;
    }
    options.level = level;
    options.quality = quality;
    options.autopilot = true;
    options.replay = true;

    // A window with no screen unless one is asked for (DISPLAY and SDL_VIDEODRIVER=x11 for Xvfb).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path scratch = fs::temp_directory_path() / ("vantrell-soak-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::printf("soak: %s level %d, quality %s, %d s on the autopilot (SDL_VIDEODRIVER=%s)\n", modeName.c_str(), level,
                quality.c_str(), seconds, std::getenv("SDL_VIDEODRIVER"));

    int result = 0;
    std::vector<Sample> samples;
    bool timeUp = false;
    {
        vt::AppContext app(scratch / "prefs.sqlite", {}, false);
        app.LoadAssets(VANTRELL_ASSET_DIR);
        Sampler sampler(seconds, reportEvery);
        result = vt::RunWindow(app, options, std::cout);
        sampler.Stop();
        samples = sampler.Samples();
        timeUp = sampler.TimeUp();
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);

    if (result != 0) {
        std::printf("soak: the game ended with %d after %zu s: no figures\n", result, samples.size());
        return 1;
    }
    if (!timeUp || samples.size() <= static_cast<std::size_t>(settle)) {
        std::printf("soak: the game quit by itself after %zu s of the %d: no figures\n", samples.size(), seconds);
        return 1;
    }
    auto at = [&](int second) { return samples[static_cast<std::size_t>(second) - 1].kb; };
    const long atLoaded = at(loaded), atSettle = at(settle);
    long most = 0;
    int mostAt = 0;
    for (std::size_t i = static_cast<std::size_t>(settle); i < samples.size(); ++i)
        if (samples[i].kb > most) {
            most = samples[i].kb;
            mostAt = samples[i].second;
        }
    const double firstRatio = static_cast<double>(atSettle) / static_cast<double>(atLoaded);
    const double ratio = static_cast<double>(most) / static_cast<double>(atSettle);
    const bool firstPass = firstRatio <= 1.0 + firstLimit / 100.0;
    const bool pass = ratio <= 1.0 + limit / 100.0;
    std::printf("soak: RSS at %d s %.1f MB, at %d s %.1f MB, most after %.1f MB (at %d s), final %.1f MB (at %d s)\n",
                loaded, Mb(atLoaded), settle, Mb(atSettle), Mb(most), mostAt, Mb(samples.back().kb),
                samples.back().second);
    std::printf("soak: the first %d s: at %d s / at %d s = %.3f, limit %.3f: %s\n", settle, settle, loaded, firstRatio,
                1.0 + firstLimit / 100.0, firstPass ? "pass" : "FAIL, the memory grows");
    std::printf("soak: after them: most / at %d s = %.3f, limit %.3f: %s\n", settle, ratio, 1.0 + limit / 100.0,
                pass ? "pass" : "FAIL, the memory grows");
    return firstPass && pass ? 0 : 1;
}
