// A real X server with no window manager (its own Xvfb), as on a bare kiosk session or a test
// machine: full screen must still cover the display, and the frame must fill what is shown.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/render/Window.h"

extern char** environ;

namespace vt {
namespace {

constexpr int kScreenW = 1600, kScreenH = 900;

// An Xvfb of its own for the test's life; the display number comes back through a pipe.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
        // -noreset: the server would start afresh when the first window closes, refusing the next
        // one for a moment.
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                              nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid_ = 0;
            close(fds[0]);
            close(fds[1]);
            return;
        }
        close(fds[1]);
        char text[32] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1) {
            const ssize_t n = read(fds[0], text + got, sizeof text - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (text[got - 1] == '\n') break;
        }
        close(fds[0]);
        if (got > 0) display_ = ":" + std::string(text, text + got - 1);
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// What the X server itself says the window's size is.
glm::ivec2 XSize(Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Sdl(), &info) || info.subsystem != SDL_SYSWM_X11) return {-1, -1};
    XWindowAttributes attributes{};
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    return {attributes.width, attributes.height};
}

// Events until the X server says the window has the size (its answers to size changes come in
// as events), or five seconds: a loaded machine can be slow to answer.
void Settle(Window& window, glm::ivec2 size) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        SDL_Event e;
        while (SDL_PollEvent(&e)) window.Handle(e);
        if (XSize(window) == size && window.DrawableSize() == size) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    // A few more rounds, so a size that would still change has the chance to.
    for (int i = 0; i < 5; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) window.Handle(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(WindowWithoutWindowManager, FullScreenCoversTheDisplayAndComesBack) {
    OwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start (scripts/setup installs it)";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    for (const bool startFull : {false, true}) {
        SCOPED_TRACE(startFull ? "opened full screen" : "made full screen by the key");
        Window::Settings settings;
        settings.state = {800, 600, startFull};
        settings.vsync = false;
        auto window = Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        if (!startFull) {
            Settle(*window, {800, 600});
            EXPECT_EQ(XSize(*window), glm::ivec2(800, 600));
            window->ToggleFullscreen();
        }
        Settle(*window, {kScreenW, kScreenH});
        EXPECT_TRUE(window->Fullscreen());
        EXPECT_EQ(XSize(*window), glm::ivec2(kScreenW, kScreenH)) << "the window covers the display";
        EXPECT_EQ(window->DrawableSize(), XSize(*window)) << "the frame is drawn at the size shown";

        window->ToggleFullscreen();
        Settle(*window, {800, 600});
        EXPECT_FALSE(window->Fullscreen());
        EXPECT_EQ(XSize(*window), glm::ivec2(800, 600)) << "back at the windowed size";
        EXPECT_EQ(window->DrawableSize(), XSize(*window));
        EXPECT_EQ(window->State().width, 800);
    }
}

}  // namespace
}  // namespace vt
