/*
 * Runs split() over a table of texts with '/' as separator and compares the pieces as standard
 * strings.
 */
#include "Components/Base/Utility/vxUtilSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> pieces(const char* text, bool skipEmpty, bool keepSeparators)
{
    std::vector<std::string> out;
    for (const vxString::CString& piece : vxUtil::split(vxString::CString(text), '/', skipEmpty, keepSeparators))
        out.push_back(piece.asChar());
    return out;
}

TEST(vxUtilSplit, Cases)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        bool skipEmpty;
        bool keepSeparators;
        V expected;
    };
    // A separator ends a piece, so "/a/b/" has an empty piece in front but none at the back, "/"
    // gives one empty piece and "" none. With keepSeparators each separator is a piece of its own,
    // and "//" yields no empty piece between its two.
    const Case cases[] = {
        {"MNP//Manip_Pose_Rotator_1", true, false, V{"MNP", "Manip_Pose_Rotator_1"}},
        {"MNP//Manip_Pose_Rotator_1", false, false, V{"MNP", "", "Manip_Pose_Rotator_1"}},
        {"MNP//Manip_Pose_Rotator_1", false, true, V{"MNP", "/", "/", "Manip_Pose_Rotator_1"}},
        {"/a/b/", false, false, V{"", "a", "b"}},
        {"/a/b/", true, false, V{"a", "b"}},
        {"/a", false, true, V{"/", "a"}},
        {"plain", false, false, V{"plain"}},
        {"", false, false, V{}},
        {"/", false, false, V{""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pieces(c.text, c.skipEmpty, c.keepSeparators), c.expected) << c.text;
}

}  // namespace
