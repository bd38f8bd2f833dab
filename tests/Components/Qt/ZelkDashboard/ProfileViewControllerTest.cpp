/*
 * Checks that a profile masked to rounded corners loses the mask once its parent screen is shown,
 * and that its table sits in the right-side view.
 */
#include "Components/Qt/ZelkDashboard/ProfileViewController.h"

#include <QPainterPath>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

TEST(ProfileViewControllerTest, ShownWithSquareCornersWhateverItsPresentationGave)
{
    QWidget screen;
    ProfileViewController profile(&screen);
    EXPECT_EQ(profile.dataTableView()->parentWidget(), profile.rightSideProfileView());

    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(profile.rect()), 20, 20);
    profile.setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    // Proves the mask was set, so its absence later comes from showing.
    ASSERT_FALSE(profile.mask().isEmpty());
    screen.show();
    EXPECT_TRUE(profile.mask().isEmpty());
}

}  // namespace
