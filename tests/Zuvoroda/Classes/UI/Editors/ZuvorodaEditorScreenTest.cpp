/*
 * Crosses three kinds of editor with five completion button types and checks what the navigation
 * bar then offers. Every pass makes a fresh editor, gives it its type, shows it in a navigation
 * controller and looks up its right bar button. Where a button is due, triggering it must reach
 * the delegate once and leave the editor on top. One delegate serves all passes, so its counter is
 * the only state they share.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include "EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/CurveViewController.h"
#include "Zuvoroda/Classes/UI/Editors/FamilyViewController.h"
#include "Zuvoroda/Classes/UI/Editors/PixelViewController.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>

namespace editorscreentest {

/// Counts every editor's results.
struct Results : CurveViewControllerDelegate, PixelViewControllerDelegate, FamilyViewControllerDelegate {
    int count = 0;
    void curveViewControllerDidFinishWithCurve(CurveViewController&, const std::vector<float>&,
                                               const std::vector<float>&, const QImage&) override
    {
        ++count;
    }
    void pixelViewControllerDidFinishWithPixels(PixelViewController&, const PixelGrid&, const QImage&) override
    {
        ++count;
    }
    void familyViewControllerDidFinishWithHandSize(FamilyViewController&, float) override { ++count; }
};

}  // namespace editorscreentest

TEST(ZuvorodaEditorScreenTest, EveryEditorShowsItsCompletionButtonAndReportsThroughIt)
{
    editorscreentest::Results results;
    // The lambdas return different editor classes; std::function converts each result to the
    // common base pointer, which lets one loop drive them all.
    const std::function<ZuvorodaEditorScreen*()> editors[] = {
        [&] {
            CurveViewController* made = CurveViewController::curveViewController();
            made->setDelegate(&results);
            return made;
        },
        [&] {
            PixelViewController* made = PixelViewController::pixelViewController();
            made->setDelegate(&results);
            return made;
        },
        [&] {
            FamilyViewController* made = FamilyViewController::familyViewController();
            made->setDelegate(&results);
            return made;
        },
    };
    struct Case {
        int type;
        const char* title;  ///< none: no button
        uiBarButtonStyle style;
    };
    // Types 1 to 3 each have their own title and style. The values next to that range, 0 and 4,
    // must give no button at all.
    const Case cases[] = {
        {1, "Done", uiBarButtonStyle::Done},
        {2, "Next", uiBarButtonStyle::Plain},
        {3, "3D View", uiBarButtonStyle::Done},
        {0, nullptr, {}},
        {4, nullptr, {}},
    };
    for (const auto& make : editors)
        for (const Case& c : cases) {
            ZuvorodaEditorScreen* screen = make();
            screen->setCompletionButtonType(c.type);
            auto navigation = editorstest::showInNavigation(screen);
            QAction* button = navigation->navigationItem(screen).rightBarButtonItem;
            // Moving on here keeps the remaining types running, and the checks below may then rely
            // on a title.
            if (!c.title) {
                EXPECT_FALSE(button) << c.type;
                continue;
            }
            ASSERT_TRUE(button) << c.type;
            EXPECT_EQ(button->text(), c.title);
            EXPECT_EQ(uiBarButtonItemStyle(*button), c.style);
            // The counter runs on across passes and is never reset, so each trigger is measured
            // against the value just before it.
            const int before = results.count;
            button->trigger();
            EXPECT_EQ(results.count, before + 1) << c.title;
            // An editor never dismisses itself.
            EXPECT_EQ(navigation->topViewController(), screen);
        }
}
