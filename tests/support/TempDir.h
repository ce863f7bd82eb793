#pragma once

// A scratch folder for one test (or benchmark): made under the system's temporary folder
// ($TMPDIR, else /tmp) with a name no other run can take, and removed with everything in it when
// the test is over, so a run of the whole suite leaves nothing behind.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vt::test {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "vt-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    // A file in the folder with exactly these bytes; its path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
        return file;
    }

    // A file of its own in the folder, named `stem`-N`extension` with N counting up from 0, with
    // exactly these bytes; its path. For a test that writes one file a case.
    std::filesystem::path WriteNew(std::string_view stem, std::string_view extension, std::string_view bytes) {
        return Write(std::string(stem) + "-" + std::to_string(written_++) + std::string(extension), bytes);
    }

private:
    std::filesystem::path path_;
    int written_ = 0;
};

}  // namespace vt::test
