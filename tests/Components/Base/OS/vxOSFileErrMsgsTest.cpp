/*
 * Checks the table of error texts, which is indexed by error code, and that an Error built from a
 * code and its text hands both back unchanged.
 */
#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/Utility/vxUtilError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

using vxOS::File;

TEST(vxOSFileErrMsgs, TextsAreUsableAsFormats)
{
    // Codes index the table directly, so 20 entries cover codes 0 to 19; the last case below uses
    // 19.
    ASSERT_EQ(std::size(File::ErrMsgs), 20u);
    EXPECT_STREQ(File::ErrMsgs[0], "");
    // Errors format these texts, so a '%' would be read as a conversion.
    for (const char* text : File::ErrMsgs)
        EXPECT_EQ(std::strchr(text, '%'), nullptr) << text;
}

TEST(vxOSFileErrMsgs, ErrorCarriesTheCodesText)
{
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {1, "Not Implemented"},
        {3, "End Of File"},
        {13, "The directory is not empty"},
        {18, "File does not exist"},
        {19, "Cannot become the parent of a root directory"},
    };
    for (const Case& c : cases) {
        vxUtil::Error error(c.code, File::ErrMsgs[c.code]);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.message(), c.text);
    }
}

}  // namespace
