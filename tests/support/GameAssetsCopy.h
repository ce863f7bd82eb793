#pragma once

// A copy of the game's assets in a scratch folder, for a test that breaks one thing in them and
// sees what the game or the checker makes of it; and a pipe that never leaves a reader waiting.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/runtime/Reflection.h"
#include "tests/support/TempDir.h"

namespace vt::test {

class GameAssetsCopy {
public:
    explicit GameAssetsCopy(const std::filesystem::path& assets) {
        std::filesystem::copy(assets, root_, std::filesystem::copy_options::recursive);
    }

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Scenes() const { return root_ / "scenes"; }

    // The top-level object of a scene file with that name, changed in place.
    void EditObject(const std::string& sceneFile, const std::string& name, const std::function<void(Json&)>& edit) {
        const std::filesystem::path file = Scenes() / sceneFile;
        Json scene = Json::parse(std::ifstream(file));
        for (Json& object : scene["objects"])
            if (object["name"] == name) edit(object);
        std::ofstream(file, std::ios::trunc) << scene.dump();
    }
    void RemoveObject(const std::string& sceneFile, const std::string& name) {
        const std::filesystem::path file = Scenes() / sceneFile;
        Json scene = Json::parse(std::ifstream(file));
        Json kept = Json::array();
        for (Json& object : scene["objects"])
            if (object["name"] != name) kept.push_back(std::move(object));
        scene["objects"] = std::move(kept);
        std::ofstream(file, std::ios::trunc) << scene.dump();
    }
    // Keeps the first `count` children of an object.
    static void KeepChildren(Json& object, std::size_t count) {
        Json& children = object["children"];
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(count), children.end());
    }

private:
    TempDir dir_{"vt-assets"};
    std::filesystem::path root_ = dir_ / "assets";
};

// A named pipe at `path`. A reader that opens it would wait for a writer for ever; this one's own
// writer comes by every few milliseconds and leaves at once, so such a reader finds an empty file
// and the test fails instead of hanging.
class Fifo {
public:
    explicit Fifo(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the pipe " + path_.string());
        writer_ = std::thread([this] {
            while (!done_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Fifo() {
        done_ = true;
        writer_.join();
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

private:
    std::filesystem::path path_;
    std::atomic<bool> done_{false};
    std::thread writer_;
};

}  // namespace vt::test
