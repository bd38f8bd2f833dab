// The window's classes need a widget application on the main thread: one
// for the whole run, offscreen unless the run has a display.
#include "Framework/Platform/Window/akGLView.h"

#include "akOverlappingTexts.h"
#include "akUnconnectedControls.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    akGLView::requestGLES2();
    QApplication application(argc, argv);
    akFailOnUnconnectedControls(application);
    akFailOnOverlappingTexts(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
