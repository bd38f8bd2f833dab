// Running a Python reference script over the tests' own cases.
#pragma once

#include "vxTestTools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

// The exit status and output of /usr/bin/python3 running `script` over
// `input`. Its files are named for this process, as runs at once share the
// temporary folder, and removed afterwards.
inline std::pair<int, std::string> zq_reference_tool(const char* name, const char* script, const std::string& input)
{
    const std::string stem = ::testing::TempDir() + name + "." + std::to_string(getpid());
    std::ofstream(stem + ".py") << script;
    std::ofstream(stem + ".txt") << input;
    auto result = vxTest::runCommand("/usr/bin/python3 " + stem + ".py < " + stem + ".txt 2>&1");
    std::remove((stem + ".py").c_str());
    std::remove((stem + ".txt").c_str());
    return result;
}
