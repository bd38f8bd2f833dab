/*
 * Shows a design's pictures one at a time on a black ground. The first show event takes the
 * addresses from `design`, sets up the toolbar and opens the picture at `initialIndex`; from then
 * on both buttons go through showPhoto, which loads the picture and updates the title.
 */
#include "Zuvoroda/Classes/UI/ImageGalleryViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

ImageGalleryViewController* ImageGalleryViewController::imageGalleryViewController()
{
    return new ImageGalleryViewController;
}

ImageGalleryViewController::ImageGalleryViewController() : mPicture(new QLabel(this))
{
    mPicture->setAlignment(Qt::AlignCenter);
    mPicture->setStyleSheet(QStringLiteral("background: black"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPicture);
}

std::optional<QString> ImageGalleryViewController::photoAtIndex(int index) const
{
    if (index < 0 || index >= mPhotos.size())
        return std::nullopt;
    return mPhotos.at(index);
}

void ImageGalleryViewController::showPhoto(int index)
{
    if (mPhotos.isEmpty())
        return;
    // With 5 pictures an index of 7 becomes 4, titled "5 of 5". The buttons rely on this: at
    // either end they show the same picture again.
    mCurrent = std::clamp(index, 0, int(mPhotos.size()) - 1);
    Zuvoroda::setImageViewURL(mPicture, mPhotos.at(mCurrent));
    if (uiNavigationController* stack = uiNavigationController::of(this)) {
        stack->navigationItem(this).title =
            QStringLiteral("%1 of %2").arg(mCurrent + 1).arg(mPhotos.size());
        stack->updateBars();
    }
}

void ImageGalleryViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The loading is done once; a later show only brings back the toolbar that hideEvent has put
    // away.
    if (!std::exchange(mLoaded, true))
        viewDidLoad();
    else if (uiNavigationController* stack = uiNavigationController::of(this))
        stack->setToolbarHidden(false, false);
}

void ImageGalleryViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (uiNavigationController* stack = uiNavigationController::of(this))
        stack->setToolbarHidden(true, false);
}

void ImageGalleryViewController::viewDidLoad()
{
    // The addresses are copied here once, so a design set later is not picked up. No design, or
    // one without addresses, gives an empty list, for which showPhoto leaves picture and title
    // alone.
    mPhotos = design ? design->imageUrls.value_or(QStringList()) : QStringList();
    if (uiNavigationController* stack = uiNavigationController::of(this)) {
        stack->navigationItem(this).toolbarItems = {
            uiBarButtonItem(QStringLiteral("Previous"), uiBarButtonStyle::Plain, this,
                            [this] { showPhoto(mCurrent - 1); }),
            nullptr,
            uiBarButtonItem(QStringLiteral("Next"), uiBarButtonStyle::Plain, this, [this] { showPhoto(mCurrent + 1); }),
        };
        stack->setToolbarHidden(false, false);
    }
    showPhoto(initialIndex);
}
