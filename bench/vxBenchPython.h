// A python child process for baselines written in python: started once
// before timing, it is handed commands line by line and answers with its own
// timings, so that starting python and loading its libraries are not timed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vxBench {

class PythonChild {
public:
    /// Whether /usr/bin/python3 can import the module.
    static bool available(const std::string& module)
    {
        const std::string probe = "/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1";
        return std::system(probe.c_str()) == 0;
    }

    /// Runs the script with the arguments; ok() once it printed "ready".
    PythonChild(const char* script, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> args = {"python3", "-c", script};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        mTo = fdopen(toChild[1], "w");
        mFrom = fdopen(fromChild[0], "r");
        if (!answered("ready"))
            mPid = -1;
    }
    PythonChild(const PythonChild&) = delete;
    PythonChild& operator=(const PythonChild&) = delete;

    ~PythonChild()
    {
        if (mTo)
            std::fclose(mTo);
        if (mFrom)
            std::fclose(mFrom);
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
    }

    bool ok() const { return mPid > 0; }

    /// Sends one command line; read the answer from answers().
    void send(const std::string& command)
    {
        std::fprintf(mTo, "%s\n", command.c_str());
        std::fflush(mTo);
    }
    FILE* answers() { return mFrom; }

    /// Whether the next word the script printed is `word`.
    bool answered(const std::string& word)
    {
        char answer[16] = {};
        return mFrom && std::fscanf(mFrom, "%15s", answer) == 1 && word == answer;
    }

private:
    pid_t mPid = -1;
    FILE* mTo = nullptr;
    FILE* mFrom = nullptr;
};

}  // namespace vxBench
