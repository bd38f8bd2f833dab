// A fresh directory for one file test, removed with everything in it.
#pragma once

#include "Components/Base/String/vxStringIString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vxOSTest {

// The helpers build their paths from root, which is empty until SetUp has run.
class ScratchDirectory : public testing::Test {
protected:
    void SetUp() override
    {
        // An unset and an empty TMPDIR both lead to /tmp.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxOSFileXXXXXX";
        // mkdtemp replaces the six X characters in place, so pattern holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // Owner rights are added first, because a test may have taken them from the directory and
        // its contents could not be removed then. Errors are dropped so that cleanup never throws.
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root, ignored);
    }

    // The path of a name inside the scratch directory.
    std::string at(const std::string& name) const { return root + "/" + name; }
    vxString::IString path(const std::string& name) const
    {
        return vxString::IString(at(name).c_str(), vxString::UTF8);
    }

    void writeText(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(at(name), std::ios::binary) << text;
    }
    std::string readText(const std::string& name) const
    {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const
    {
        // symlink_status does not follow links, so a dangling link counts as existing.
        return std::filesystem::exists(std::filesystem::symlink_status(at(name)));
    }

    std::string root;
};

}  // namespace vxOSTest
