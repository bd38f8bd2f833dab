/*
 * Checks that a completion button appears as the right bar item of its screen's navigation item,
 * with the title and style of its numeric type, and runs its callback when triggered. The type may
 * be set before or after the screen is pushed, and setting another one replaces or removes the
 * item.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaCompletionButton.h"

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

struct Case {
    int type;
    const char* title;  // none: no button
    uiBarButtonStyle style;
};

TEST(ZuvorodaCompletionButton, eachTypeShowsItsButtonOnTheRightWhetherSetBeforeOrAfterThePush)
{
    // Types 1 to 3 have a button; 0, 4 and -1 lie just outside that range and must give none.
    const Case cases[] = {
        {1, "Done", uiBarButtonStyle::Done},
        {2, "Next", uiBarButtonStyle::Plain},
        {3, "3D View", uiBarButtonStyle::Done},
        {0, nullptr, uiBarButtonStyle::Plain},
        {4, nullptr, uiBarButtonStyle::Plain},
        {-1, nullptr, uiBarButtonStyle::Plain},
    };
    for (const Case& c : cases) {
        // Before the push the screen is not on the stack yet, so the type has to be kept until it
        // is.
        for (const bool beforePush : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (beforePush ? " before" : " after") << " the push");
            uiNavigationController navigation(new QWidget);
            auto* screen = new QWidget;
            int clicks = 0;
            auto* button = new ZuvorodaCompletionButton(*screen, [&clicks] { ++clicks; });
            if (beforePush)
                button->setType(c.type);
            navigation.pushViewController(screen, false);
            if (!beforePush)
                button->setType(c.type);

            QAction* item = navigation.navigationItem(screen).rightBarButtonItem;
            if (!c.title) {
                EXPECT_EQ(item, nullptr);
                // Without an item there is nothing to trigger, and the checks below would use a
                // null pointer.
                continue;
            }
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), QLatin1String(c.title));
            EXPECT_EQ(uiBarButtonItemStyle(*item), c.style);
            item->trigger();
            // Exactly one click also shows that the callback is not connected twice.
            EXPECT_EQ(clicks, 1);
        }
    }
}

TEST(ZuvorodaCompletionButton, aNewTypeReplacesTheButtonAndNoTypeRemovesIt)
{
    uiNavigationController navigation(new QWidget);
    auto* screen = new QWidget;
    auto* button = new ZuvorodaCompletionButton(*screen, [] {});
    navigation.pushViewController(screen, false);
    button->setType(1);
    // The item is read after the second type is set, so its text must be the new one.
    button->setType(2);
    ASSERT_NE(navigation.navigationItem(screen).rightBarButtonItem, nullptr);
    EXPECT_EQ(navigation.navigationItem(screen).rightBarButtonItem->text(), QStringLiteral("Next"));
    button->setType(0);
    EXPECT_EQ(navigation.navigationItem(screen).rightBarButtonItem, nullptr);
}

}  // namespace
