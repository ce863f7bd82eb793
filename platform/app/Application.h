#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Engine;

// What the game asks of the program around it: links, quitting, the screen, the device, the
// back key and focus. One per engine; the app makes it and provides it as a service.
class Application {
public:
    // Hands a URL to whatever opens links; true when it was taken.
    using UrlOpener = std::function<bool(const std::string& url)>;

    explicit Application(Engine& engine);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Links. Only http:, https: and mailto: links are opened (the scheme in any case), and
    // only when they hold no spaces or control characters: a link comes from scene files and
    // store text, and letting "file:" or "javascript:" through would let that text run things
    // on the player's machine. A refused link gets one log line naming it and returns false.
    // Links the opener took are recorded.
    bool OpenUrl(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    // Null puts back the default, which opens nothing and only records (headless runs).
    void SetUrlOpener(UrlOpener opener);
    const std::vector<std::string>& OpenedUrls() const { return opened_; }
    // "" before the first.
    std::string LastOpenedUrl() const { return opened_.empty() ? std::string() : opened_.back(); }

    // Opens links with the desktop's handler (xdg-open), for the windowed game to install. It
    // starts `program` directly with the link as its one argument, never through a shell, so
    // nothing in a link is read as a command. True when the program could be started.
    static UrlOpener DesktopUrlOpener();
    static UrlOpener SpawnUrlOpener(std::string program);

    // Ends the game (the engine tells every component and saves what must be saved).
    void Quit();

    // Whether the screen should stay on while the game runs; the window backend reads it.
    bool KeepScreenAwake() const { return keepScreenAwake_; }
    void SetKeepScreenAwake(bool awake) { keepScreenAwake_ = awake; }

    // The machine, read once when the Application is made.
    // The DMI product name, or "PC" when the machine does not tell.
    const std::string& DeviceModel() const { return deviceModel_; }
    // "Linux 6.1.0-18-amd64 x86_64": system, release and machine.
    const std::string& OperatingSystem() const { return operatingSystem_; }
    // Physical memory in MB; 0 when unknown.
    std::int64_t SystemMemoryMb() const { return systemMemoryMb_; }
    // The first line of a DMI product name file, trimmed; "PC" when it cannot be read or says
    // nothing useful.
    static std::string ReadDeviceModel(const std::filesystem::path& productNameFile);

    // The screen. Headless it is whatever was last set, 1280×720 windowed at first; the window
    // backend applies what is set. Sizes below 1 are refused (false, nothing changes).
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    bool FullScreen() const { return fullScreen_; }
    bool SetResolution(int width, int height, bool fullScreen);

    // The back key (Escape, or a phone's back button). The host calls PressBack when it is
    // pressed; BackKeyDown() is then true during the next frame to begin, and only that one, so
    // a menu that polls it in Update closes once per press.
    void PressBack();
    bool BackKeyDown() const;

    // Focus, as the window reports it; components hear it through OnApplicationFocus.
    void SetFocus(bool hasFocus);
    bool HasFocus() const;

private:
    Engine& engine_;
    UrlOpener opener_;
    std::vector<std::string> opened_;
    bool keepScreenAwake_ = false;
    std::string deviceModel_;
    std::string operatingSystem_;
    std::int64_t systemMemoryMb_ = 0;
    int width_ = 1280;
    int height_ = 720;
    bool fullScreen_ = false;
    std::uint64_t backFrame_ = 0;  // the frame in which the back key reads down; 0 for none
};

}  // namespace vt
