/*
 * Checks an error value made of a code and an optional message, which can be formatted from narrow
 * or wide text or from a va_list. A null or empty format means no message, and message() then
 * still returns an empty string, so only hasMessage() tells the two cases apart. Copies must keep
 * their text after the source is changed or destroyed.
 */
#include "Components/Base/Utility/vxUtilError.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>

namespace {

using vxUtil::Error;

Error forwarded(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formats the text while args is still valid; after va_end the list may no longer be read.
    Error error(code, format, args);
    va_end(args);
    return error;
}

TEST(vxUtilError, NullOrEmptyFormatGivesNoMessage)
{
    // The casts pick the narrow or the wide constructor, which a bare nullptr could not do.
    const Error cases[] = {
        Error(5, static_cast<const char*>(nullptr)),
        Error(5, ""),
        Error(5, static_cast<const wchar_t*>(nullptr)),
        Error(5, L""),
        forwarded(5, nullptr),
        forwarded(5, ""),
    };
    for (const Error& error : cases) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_FALSE(error.hasMessage());
        EXPECT_STREQ(error.message(), "");
    }

    Error success;
    EXPECT_EQ(success.code(), 0);
    EXPECT_FALSE(success.hasMessage());
    EXPECT_STREQ(success.message(), "");
}

TEST(vxUtilError, FormatsItsMessage)
{
    // Here %S takes a wide string inside a narrow format, and the result is narrow text.
    EXPECT_STREQ(Error(1, "pthread_create() failed: %S", L"unknown error").message(),
                 "pthread_create() failed: unknown error");
    EXPECT_STREQ(Error(1, "invalid function called: %s", "spin").message(), "invalid function called: spin");
    EXPECT_STREQ(Error(2, L"%ls at %d", L"wide", 3).message(), "wide at 3");
    EXPECT_STREQ(forwarded(4, "%s=%d", "n", 12).message(), "n=12");
    EXPECT_STREQ(Error(2, "cannot wait for a stopped thread").message(), "cannot wait for a stopped thread");
    // A literal 0 is an argument to format, not a null argument list.
    EXPECT_STREQ(Error(3, "count %d", 0).message(), "count 0");
}

TEST(vxUtilError, EmptyFormattedTextIsStillAMessage)
{
    // The format is not empty, only its result is, so the error counts as having a message.
    Error error(7, "%s", "");
    EXPECT_TRUE(error.hasMessage());
    EXPECT_STREQ(error.message(), "");
}

TEST(vxUtilError, CopiesOwnTheirMessage)
{
    Error none(3, static_cast<const char*>(nullptr));
    Error noneCopy(none);
    EXPECT_EQ(noneCopy.code(), 3);
    EXPECT_FALSE(noneCopy.hasMessage());

    // Held by pointer so that the original can first be overwritten and then destroyed, while both
    // copies must go on reading "disk 2".
    auto original = std::make_unique<Error>(4, "disk %d", 2);
    Error copy(*original);
    Error assigned;
    assigned = *original;
    *original = Error(9, "other");
    EXPECT_STREQ(copy.message(), "disk 2");
    original.reset();
    EXPECT_EQ(copy.code(), 4);
    EXPECT_STREQ(copy.message(), "disk 2");
    EXPECT_STREQ(assigned.message(), "disk 2");

    // Assigning through a reference makes source and target the same object; freeing the old text
    // before copying it would lose the message.
    Error& self = assigned;
    assigned = self;
    EXPECT_STREQ(assigned.message(), "disk 2");

    // Taking over an error without a message must also drop the old "disk 2", not just change the
    // code.
    assigned = none;
    EXPECT_EQ(assigned.code(), 3);
    EXPECT_FALSE(assigned.hasMessage());
}

TEST(vxUtilError, ThrownErrorKeepsCodeAndMessage)
{
    try {
        throw Error(1, "Cannot initialize pthread condition: %s", "busy");
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(std::string(error.message()), "Cannot initialize pthread condition: busy");
    }
}

}  // namespace
