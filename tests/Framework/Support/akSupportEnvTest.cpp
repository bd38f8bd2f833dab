/*
 * Checks that env() looks up variables by code and tells an unset variable, null, from an empty
 * one. The environment is shared by the whole process, so whatever is set here is unset again.
 */
#include "Framework/Support/akSupportEnv.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(Env, ReadsKnownVariablesOnly)
{
    unsetenv("AK_UNDO_MEMORY_LIMIT");
    EXPECT_EQ(akSupport::env(akSupport::kEnvUndoMemoryLimit), nullptr);

    setenv("AK_UNDO_LIMIT", "40", 1);
    EXPECT_STREQ(akSupport::env(akSupport::kEnvUndoLimit), "40");
    unsetenv("AK_UNDO_LIMIT");

    setenv("AK_THUMBNAIL_WANT_XRAY", "", 1);  // empty counts as set
    ASSERT_NE(akSupport::env(akSupport::kEnvThumbnailWantXray), nullptr);
    EXPECT_STREQ(akSupport::env(akSupport::kEnvThumbnailWantXray), "");
    unsetenv("AK_THUMBNAIL_WANT_XRAY");

    setenv("AK_DEBUG", "1", 1);
    EXPECT_STREQ(akSupport::env(akSupport::EnvVarCode(0)), "1");
    // Codes outside the known range give null.
    EXPECT_EQ(akSupport::env(akSupport::EnvVarCode(13)), nullptr);
    EXPECT_EQ(akSupport::env(akSupport::EnvVarCode(-1)), nullptr);
    unsetenv("AK_DEBUG");
}

}  // namespace
