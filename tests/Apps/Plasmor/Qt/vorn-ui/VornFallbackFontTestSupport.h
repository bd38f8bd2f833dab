// The face that stands in for the text elements' family must be installed
// for texts to keep the widths they were laid out for.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "vxTestTools.h"

#include <QFontDatabase>

/// Skips the test when the face is missing, or fails it under CI. Returns
/// from the calling function, as GTEST_SKIP and FAIL do: use it in a test body.
#define VORN_REQUIRE_FALLBACK_FONT()                                                                                   \
    do {                                                                                                               \
        if (!QFontDatabase::hasFamily(QLatin1String(VornFontManager::fallbackFamily))) {                               \
            if (vxTest::inCI())                                                                                        \
                FAIL() << "fonts-lato is not installed; scripts/install-deps installs it";                             \
            else                                                                                                       \
                GTEST_SKIP() << "fonts-lato is not installed";                                                         \
        }                                                                                                              \
    } while (false)
