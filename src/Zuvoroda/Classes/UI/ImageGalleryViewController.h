// ImageGalleryViewController, the design page's full-screen picture
// browser: one of the design's pictures at a time, "Previous" and "Next" in
// the toolbar.
#pragma once

#include "Zuvoroda/Designs/Design.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

/// Main thread only.
class ImageGalleryViewController : public QWidget {
public:
    /// A new gallery (the design layout's scene "ImageGalleryViewController").
    static ImageGalleryViewController* imageGalleryViewController();

    ImageGalleryViewController();

    /// Set before the gallery is first shown.
    vx::Reference<Design> design;
    int initialIndex = 0;

    /// The picture addresses, one per picture of the design.
    const QStringList& photos() const { return mPhotos; }
    int numberOfPhotos() const { return int(mPhotos.size()); }
    /// None at or past the end.
    std::optional<QString> photoAtIndex(int index) const;
    int currentIndex() const { return mCurrent; }
    /// Out of range indexes are clamped.
    void showPhoto(int index);

protected:
    void showEvent(QShowEvent* event) override;
    /// The screens below have no toolbar.
    void hideEvent(QHideEvent* event) override;

private:
    void viewDidLoad();

    QStringList mPhotos;
    int mCurrent = 0;
    bool mLoaded = false;
    QLabel* mPicture;
};
