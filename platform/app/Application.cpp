/*
 * Answers the game's requests to the program around it. Links are checked, handed to a replaceable
 * opener and then recorded, while quitting and focus go straight to the engine. The constructor
 * reads the machine's details once, and the screen settings are plain stored state. The back key
 * works through the engine's frame counter: a press names the coming frame, and the query compares
 * the current frame with it.
 */
#include "platform/app/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/runtime/Engine.h"

extern char** environ;

namespace vt {

namespace {

// The size test must come first, since the loop indexes b by a's length. The casts matter as well:
// tolower is undefined for a negative char, which a byte above 0x7f can be.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A refused link goes into the log as text, so it must not be able to start a line of its own
// or fill the log.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMaxShown = 200;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Quotes and backslashes are escaped too, so the quoted text in the log has a clear end
        // and a real backslash can't pass for an escape. A newline becomes the four characters
        // \x0a. Bytes from 0x80 up go through unchanged, which keeps UTF-8 text readable.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit counts input bytes, so with every byte escaped the result is at most 200 * 4 + 3 =
    // 803 characters.
    if (text.size() > kMaxShown) out += "...";
    return out;
}

std::string ReadOperatingSystem() {
    utsname names{};
    if (uname(&names) != 0) return "Unknown";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::int64_t ReadMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which must not reach the multiplication.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so the byte count fits: 4194304 pages of 4096 bytes give 16384
    // MB.
    return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
}

}  // namespace

Application::Application(Engine& engine)
    : engine_(engine),
      deviceModel_(ReadDeviceModel("/sys/devices/virtual/dmi/id/product_name")),
      operatingSystem_(ReadOperatingSystem()),
      systemMemoryMb_(ReadMemoryMb()) {}

bool Application::IsOpenableUrl(std::string_view url) {
    for (const char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are allowed; the cast above keeps them from comparing as negative and
        // being refused here.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    if (SameLetters(scheme, "mailto")) return !rest.empty();
    if (!SameLetters(scheme, "http") && !SameLetters(scheme, "https")) return false;
    // A web link names a host: "https:" alone or "https:///path" would leave the handler to
    // guess, and some guess a local file.
    if (rest.substr(0, 2) != "//") return false;
    const std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !host.empty();
}

bool Application::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        engine_.GetLog().Write("Application: refused to open \"" + Printable(url) +
                               "\": only http, https and mailto links are opened");
        return false;
    }
    std::string link(url);
    // With no opener set, the call is skipped and the link still counts as opened. Recording comes
    // last, so a link the opener turned down never enters the list.
    if (opener_ && !opener_(link)) {
        engine_.GetLog().Write("Application: could not open \"" + Printable(url) + "\"");
        return false;
    }
    opened_.push_back(std::move(link));
    return true;
}

void Application::SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

Application::UrlOpener Application::DesktopUrlOpener() { return SpawnUrlOpener("xdg-open"); }

Application::UrlOpener Application::SpawnUrlOpener(std::string program) {
    return [program = std::move(program)](const std::string& url) {
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return false;
        // The handler has nothing to read from the game.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The pointers borrow from program and url, which both outlive the spawn call. The casts
        // only satisfy the argv signature.
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawnp looks the program up in PATH and returns an error number directly. On
        // failure pid is not usable, so the function returns before a thread could wait on it.
        const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) return false;
        // Collected off the frame thread: a handler may take its time, and the game must neither
        // wait for it nor leave it behind as a zombie.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    };
}

void Application::Quit() { engine_.Quit(); }

std::string Application::ReadDeviceModel(const std::filesystem::path& productNameFile) {
    std::ifstream in(productNameFile);
    std::string line;
    if (!in || !std::getline(in, line)) return "PC";
    constexpr std::size_t kMaxLength = 128;
    std::string model;
    // The cut to 128 bytes comes before unprintable bytes are dropped and spaces trimmed, so the
    // result may be shorter but never longer.
    for (const char ch : line.substr(0, kMaxLength))
        if (std::isprint(static_cast<unsigned char>(ch))) model += ch;
    const std::size_t first = model.find_first_not_of(' ');
    if (first == std::string::npos) return "PC";
    // For "  ABC " first is 2 and the last non-space is 4, so 4 - 2 + 1 = 3 characters are kept.
    return model.substr(first, model.find_last_not_of(' ') - first + 1);
}

bool Application::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    return true;
}

// A press at frame count 41 stores 42. Further presses before the count moves on store the same
// number, so they read as one.
void Application::PressBack() { backFrame_ = engine_.GetTime().FrameCount() + 1; }

bool Application::BackKeyDown() const {
    // The InFrame test keeps the key up between frames, even where the count still matches.
    return engine_.InFrame() && engine_.GetTime().FrameCount() == backFrame_;
}

void Application::SetFocus(bool hasFocus) { engine_.SetFocus(hasFocus); }

bool Application::HasFocus() const { return engine_.HasFocus(); }

}  // namespace vt
