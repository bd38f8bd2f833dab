// Outside programs that tests check the system's files with (a reader of a
// shared format, a decompressor, a parser). scripts/install-deps installs
// every one, so CI, which sets CI, fails a test whose tool is missing;
// elsewhere the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <unistd.h>

namespace vxTest {

/// Whether the tool can be run: a path holding '/' must be executable; a
/// bare name is looked up on PATH, as the shell running the command would.
inline bool haveTool(const std::string& tool)
{
    if (tool.find('/') != std::string::npos)
        return access(tool.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry means the current directory.
        std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

inline bool inCI()
{
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

/// Runs the shell command; its exit status as pclose gives it (-1 when it
/// could not start) and its standard output.
inline std::pair<int, std::string> runCommand(const std::string& command)
{
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, output};
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    return {::pclose(pipe), output};
}

}  // namespace vxTest

/// Skips the test when the tool is missing, or fails it under CI. Returns
/// from the calling function, as GTEST_SKIP and FAIL do: use it in a test body.
#define VX_REQUIRE_TOOL(tool)                                                                                          \
    do {                                                                                                               \
        if (!vxTest::haveTool(tool)) {                                                                                 \
            if (vxTest::inCI())                                                                                        \
                FAIL() << (tool) << " is not installed; scripts/install-deps installs it";                             \
            else                                                                                                       \
                GTEST_SKIP() << (tool) << " is not installed";                                                         \
        }                                                                                                              \
    } while (false)
