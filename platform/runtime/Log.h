#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The runtime's one log: plain text lines, no levels. Every line is kept (the script runner's
// `expect log contains` reads them back) and handed to the sinks, stderr by default.
// Services may write from their own threads, so the log takes a lock.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    Log();

    void Write(std::string line);

    // Replaces every sink; an empty list keeps lines only in memory (tests).
    void SetSinks(std::vector<Sink> sinks);
    void AddSink(Sink sink);

    // Lines written since the last Clear(), oldest first; only the newest kMaxKept are kept so a
    // long session does not grow without end.
    static constexpr size_t kMaxKept = 20000;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;
    void Clear();

    static Sink StderrSink();

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::vector<Sink> sinks_;
};

}  // namespace vt
