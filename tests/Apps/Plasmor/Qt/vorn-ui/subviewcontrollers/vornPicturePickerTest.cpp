#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Return answers the removal's question with "Cancel": the picture stays.
TEST(vornPicturePicker, ReturnKeepsThePicture)
{
    QWidget parent;
    parent.show();
    int removed = 0;
    vornConfirmPictureRemoval(&parent, "My Images", [&removed] { ++removed; });
    QPointer<QMessageBox> alert = parent.findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_EQ(alert->text(), "Remove image from My Images folder?");
    QTest::keyClick(alert, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(!alert || !alert->isVisible());
}

}  // namespace
