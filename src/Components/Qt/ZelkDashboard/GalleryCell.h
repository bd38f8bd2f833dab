// GalleryCell, a framed project picture of the browser's gallery.
#pragma once

#include "Components/Qt/ZelkDashboard/CollectionView.h"

#include <QPointer>

class QLabel;

/// Back to front: the background picture at (1, 1), the project's picture
/// stretched to the cell, the frame overlay at the origin; the two pictures
/// of the frame keep their own sizes, and the cell clips what overflows.
class GalleryCell : public CollectionViewCell {
public:
    explicit GalleryCell(const QRect& frame = {}, QWidget* parent = nullptr);

    /// The project's picture; whoever fills the cell sets its pixmap.
    QLabel* image() const { return mImage; }
    QObject* delegate() const { return mDelegate; }
    void setDelegate(QObject* delegate) { mDelegate = delegate; }

    /// The frame's two pictures, drawn in code.
    static QPixmap backgroundPicture();
    static QPixmap frameOverlayPicture();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* mImage;
    QPointer<QObject> mDelegate;
};
