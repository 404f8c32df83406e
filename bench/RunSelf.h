// Runs this benchmark program again with other arguments, in a child
// process: the app's state is process-wide, so each case gets a fresh one.
#pragma once

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// True when the child ran and exited with 0.
inline bool run_self(const char* argv0, const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv { const_cast<char*>(argv0) };
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}   // namespace bench
