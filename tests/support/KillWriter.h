#pragma once

// The kill test's one round: a writer in a child process makes generation after generation and
// reports each one it has finished over a pipe; it is killed with SIGKILL at a chosen moment and
// the test then looks at what the writer left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vt::test {

// Starts `writer(reportFd)` in a child (it must never return; each finished generation is written
// to reportFd as an int), waits for `reportsBeforeKill` reports and `pauseMicros` more, then kills
// and reaps it. `last` comes in as the generation before the round and goes out as the last one
// reported, reports still in the pipe after the kill included. Fails fatally when the child cannot
// be started, stops of its own accord before the kill, or dies of anything but the kill.
inline void KillWriterAfter(int reportsBeforeKill, useconds_t pauseMicros, int& last,
                            const std::function<void(int reportFd)>& writer) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(5);  // the writer returned: reads as a writer that stopped by itself
    }
    close(fds[1]);
    bool stopped = false;
    for (int seen = 0; seen < reportsBeforeKill && !stopped; ++seen)
        stopped = read(fds[0], &last, sizeof last) != static_cast<ssize_t>(sizeof last);
    if (pauseMicros > 0) usleep(pauseMicros);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int reported; read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported);)
        last = reported;
    close(fds[0]);
    ASSERT_FALSE(stopped) << "the writer stopped by itself, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

}  // namespace vt::test
