#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(GalleryCellTest, OnlyThePictureStretchesAndTheCellClipsTheRest)
{
    for (const QSize size : {QSize(100, 90), QSize(182, 183), QSize(300, 250)}) {
        SCOPED_TRACE(size.width());
        GalleryCell cell(QRect(QPoint(5, 5), size));
        QPixmap red(10, 10);
        red.fill(Qt::red);
        cell.image()->setPixmap(red);
        const auto views = cell.contentView()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(views.size(), 3);
        EXPECT_EQ(views[0]->geometry(), QRect(1, 1, 180, 180)) << "background";
        EXPECT_EQ(views[1], cell.image()) << "picture between background and frame";
        EXPECT_EQ(views[1]->geometry(), QRect(QPoint(), size));
        EXPECT_EQ(views[2]->geometry(), QRect(0, 0, 182, 183)) << "frame overlay";

        // The picture fills the cell, the overlay's edge drawn over it, and
        // nothing of a larger overlay spills past the cell's edge.
        const QImage drawn = cell.grab().toImage();
        EXPECT_EQ(drawn.size(), size);
        EXPECT_EQ(drawn.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::red));
    }
}

}  // namespace
