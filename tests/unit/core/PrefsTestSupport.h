#pragma once

// Helpers shared by the stored-preference tests: a scratch folder per test, and a second, plain
// SQLite connection to look at (or tamper with) the file behind the store's back.

#include "core/Prefs.h"
#include "platform/runtime/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt::testing {

namespace fs = std::filesystem;

// The tests' one temporary-folder helper, under the name the game's tests know it by.
using ScratchDir = test::TempDir;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// For its lifetime the calling thread obeys file permissions even when the tests run as root, whose
// CAP_DAC_OVERRIDE would write a read-only file anyway and leave the read-only cases testing
// nothing. Capabilities belong to a thread, and the store runs on the test's own.
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            ADD_FAILURE() << "capget: " << std::strerror(errno);
            return;
        }
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof saved_);
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &header_, lowered) != 0)
            ADD_FAILURE() << "capset: " << std::strerror(errno);
        else
            lowered_ = true;
    }
    ~ObeyFilePermissions() {
        if (lowered_) syscall(SYS_capset, &header_, saved_);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

inline void MakeReadOnly(const fs::path& path) {
    using fs::perms;
    const perms mode = perms::owner_read | perms::group_read | perms::others_read;
    fs::permissions(path, fs::is_directory(path)
                              ? mode | perms::owner_exec | perms::group_exec | perms::others_exec
                              : mode);
}

inline void MakeWritable(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

// Every entry of a folder by name, sorted: what a run left beside the file.
inline std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A connection of its own to a prefs file, as another process (or a curious player) would have.
class RawDb {
public:
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
        sqlite3_busy_timeout(db_, 100);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }

    // The first column of the first row as text (NULL and no row both read as nullopt), with
    // `key` bound to ?1 when given.
    std::optional<std::string> Text(const std::string& sql,
                                    std::optional<std::string_view> key = std::nullopt) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return std::nullopt;
        }
        if (key)
            sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        std::optional<std::string> result;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            result = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                 static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
        return result;
    }

    // The stored value of `key` as SQLite quotes it (12, 2.5, 'text'), or nullopt without a row.
    std::optional<std::string> StoredValue(std::string_view key) {
        return Text("SELECT quote(value) FROM prefs WHERE key = ?1", key);
    }

    long long Int(const std::string& sql) {
        auto text = Text(sql);
        return text ? std::stoll(*text) : -1;
    }

private:
    sqlite3* db_ = nullptr;
};

// One scratch folder, one file path in it, and a log that keeps its lines to itself.
class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() { log.SetSinks({}); }

    std::unique_ptr<Prefs> Open() { return std::make_unique<Prefs>(file, log); }

    std::vector<std::string> LinesWith(std::string_view text) const {
        std::vector<std::string> found;
        for (auto& line : log.Lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    // Every entry of the scratch folder whose name starts with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    ScratchDir dir;
    fs::path file = dir.Path() / "prefs.sqlite";
    Log log;
};

}  // namespace vt::testing
