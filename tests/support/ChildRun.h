#pragma once

// The real program run as a child, its stdout and stderr in one pipe: how the whole-program tests
// start it, read what it says and learn how it ended.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace vt::test {

struct ChildRun {
    pid_t pid = -1;
    int out = -1;  // the child's stdout and stderr; -1 when it could not be started
};

// Starts `program` with `args`; `inChild` runs in the child just before the program replaces it
// (an environment variable, another user).
inline ChildRun StartChild(const std::string& program, const std::vector<std::string>& args,
                           const std::function<void()>& inChild = {}) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

struct ChildEnd {
    int status = -1;     // the exit status; -1 when it did not exit (a signal) or never started
    std::string output;  // stdout and stderr together
};

// Everything the child says until it closes its output, then how it ended.
inline ChildEnd FinishChild(ChildRun child) {
    ChildEnd end;
    if (child.pid < 0) return end;
    char buffer[4096];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;) end.output.append(buffer, static_cast<size_t>(n));
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    return end;
}

}  // namespace vt::test
