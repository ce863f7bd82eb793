/*
 * Keeps the newest lines in memory and passes each new one to the sinks; one mutex guards both
 * lists.
 */
#include "platform/runtime/Log.h"

#include <cstdio>

namespace vt {

Log::Log() : sinks_{StderrSink()} {}

void Log::Write(std::string line) {
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        if (lines_.size() > kMaxKept) lines_.pop_front();
        // A sink replaced by SetSinks on another thread can still get this line through the copy,
        // so what it captures must live that long. Two writers may also call one sink at once.
        sinks = sinks_;
    }
    // Sinks run outside the lock so a sink that logs again cannot deadlock.
    for (auto& sink : sinks) sink(line);
}

void Log::SetSinks(std::vector<Sink> sinks) {
    std::lock_guard lock(mutex_);
    sinks_ = std::move(sinks);
}

void Log::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

std::vector<std::string> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool Log::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

Log::Sink Log::StderrSink() {
    return [](std::string_view line) {
        // The precision bounds the read, since a string_view need not end in a null.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stderr);
    };
}

}  // namespace vt
