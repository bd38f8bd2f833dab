// The browser's side of the project card: out of a gallery cell and back.
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QLabel>

namespace {

// In milliseconds: a cell flight takes 400 for the flip plus 100 for the background fade, which
// comes after the flip on opening and before it on closing.
constexpr int flipMilliseconds = 400;
constexpr int cardSlideMilliseconds = 400;
constexpr int fadeMilliseconds = 100;
constexpr int showDelayMilliseconds = 100;

// Gives the view's frame in the screen's coordinates, however deeply the view is nested; mapTo
// needs the screen to be an ancestor of the view. The size is taken over unchanged.
QRect frameIn(const QWidget* screen, const QWidget* view)
{
    return QRect(view->mapTo(screen, QPoint(0, 0)), view->size());
}

}  // namespace

DetailsViewController* DashboardViewController::getDetailsVC()
{
    return new DetailsViewController;
}

// Makes this screen the card's root delegate, so that the card's show and hide requests arrive
// here. Null is accepted and leaves no card held.
void DashboardViewController::setDetailsVC(DetailsViewController* card)
{
    mDetailsVC = card;
    if (card)
        card->setDetailsRootDelegate(this);
}

void DashboardViewController::collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& path)
{
    // The guarded pointer is null after dropDetailsVC and also when the card was destroyed
    // elsewhere, so either case leads to a new card. An override of getDetailsVC may answer null.
    if (!mDetailsVC) {
        mDetailsVC = getDetailsVC();
        if (mDetailsVC)
            mDetailsVC->setDetailsRootDelegate(this);
    }
    showDetailsViewForItemAtIndexPath(path);
}

void DashboardViewController::showDetailsViewForItemAtIndexPath(const IndexPath& path)
{
    CollectionViewCell* cell = mProjectsCollectionView->cellForItemAtIndexPath(path);
    // Hidden so that only the flying copy is seen. Hiding keeps the geometry, which
    // createCellContainerViewForAnimation still has to read.
    if (cell)
        cell->hide();
    // Kept until the close, when cellCloseDetails uses it to find the cell again.
    mSelectedProjectIndex = path;
    mContainerView = createCellContainerViewForAnimation(cell);
    DashboardAnimation::after(this, showDelayMilliseconds, [this] { showDetailsWithCompletionBlock({}); });
}

// Besides returning the container, this sets mCellForAnimation when there is a cell. The copy is
// the container's child and is destroyed with it.
QWidget* DashboardViewController::createCellContainerViewForAnimation(CollectionViewCell* cell)
{
    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("cardContainer"));
    // The container starts at this screen's origin, so frames from frameIn can be used inside it
    // without conversion.
    container->setGeometry(rect());
    container->show();
    container->raise();
    if (cell) {
        mCellForAnimation = new GalleryCell(frameIn(this, cell), container);
        if (auto* gallery = dynamic_cast<GalleryCell*>(cell))
            mCellForAnimation->image()->setPixmap(gallery->image()->pixmap());
        mCellForAnimation->show();
    }
    return container;
}

void DashboardViewController::showDetailsWithCompletionBlock(std::function<void()>)
{
    if (!mDetailsVC)
        return;
    QPointer<QWidget> root = mDetailsVC.data();
    // Read before the background is made transparent, since this is the colour faded back in once
    // the card has arrived.
    const QColor kept = DashboardAnimation::backgroundColor(root);
    DashboardAnimation::setBackgroundColor(root, Qt::transparent);
    auto restoreBackground = [this, root, kept] {
        if (root)
            DashboardAnimation::animateBackgroundColor(this, root, kept, fadeMilliseconds);
    };
    if (mContainerView && mCellForAnimation) {
        root->setGeometry(mContainerView->rect());
        DashboardAnimation::transition(this, mCellForAnimation, root, DashboardAnimation::Transition::FlipFromLeft,
                                       flipMilliseconds, restoreBackground);
        return;
    }
    // Shown without a cell: the caller has put the card on screen already.
    const QWidget* window = root->parentWidget() ? root->parentWidget() : this;
    const QPointF middle = QRectF(window->rect()).center();
    // The card starts one window height below the middle: in a window 1024 high its centre moves
    // from y 1536 up to 512.
    DashboardAnimation::setCenter(root, middle + QPointF(0, window->height()));
    DashboardAnimation::animate(
        this, cardSlideMilliseconds, [root, middle] { DashboardAnimation::setCenter(root, middle); },
        restoreBackground);
}

void DashboardViewController::hideDetails(QWidget* view, int action, std::function<void()> completion)
{
    // Both pointers are set only for a card that came out of a cell; otherwise the card slides
    // away or, for the two return actions, is left alone and completion is not called.
    if (mContainerView && mCellForAnimation) {
        cellCloseDetails(view, action, std::move(completion));
        return;
    }
    // A card over the workspace goes back to the browser by its own way.
    if (action == DetailsViewController::ReturnToBrowserSaving ||
        action == DetailsViewController::ReturnToBrowserWithoutSaving)
        return;
    slideCloseDetails(view, std::move(completion));
}

void DashboardViewController::cellCloseDetails(QWidget* view, int action, std::function<void()> completion)
{
    QPointer<QWidget> card = view;
    const QColor kept = DashboardAnimation::backgroundColor(view);
    auto flipBack = [this, card, kept, action, completion] {
        if (!card || !mCellForAnimation)
            return;
        // Looked up afresh, because the gallery may have scrolled or changed while the card was
        // open.
        QPointer<CollectionViewCell> cell =
            mSelectedProjectIndex ? mProjectsCollectionView->cellForItemAtIndexPath(*mSelectedProjectIndex) : nullptr;
        // Without its cell the copy lands where it took off.
        if (cell)
            mCellForAnimation->setGeometry(frameIn(this, cell));
        // A deleted project's card dissolves instead of turning back into its cell.
        const auto turn = action == DetailsViewController::ProjectDeleted
                              ? DashboardAnimation::Transition::CrossDissolve
                              : DashboardAnimation::Transition::FlipFromRight;
        auto finish = [this, card, kept, cell, completion] {
            if (mContainerView) {
                mContainerView->hide();
                // Deferred, since this runs from the animation's own callback.
                mContainerView->deleteLater();
            }
            mContainerView = nullptr;
            if (cell) {
                cell->contentView()->show();
                if (cell->backgroundView())
                    cell->backgroundView()->show();
                cell->show();
            }
            mSelectedProjectIndex.reset();
            mCellForAnimation = nullptr;
            if (card)
                DashboardAnimation::setBackgroundColor(card, kept);
            // Must come before dropDetailsVC, which clears the pointer asked here.
            if (mDetailsVC && mDetailsVC->refreshOnClose())
                refreshLocalAssets();
            if (completion)
                completion();
            dropDetailsVC();
        };
        DashboardAnimation::transition(this, card, mCellForAnimation, turn, flipMilliseconds, finish);
    };
    DashboardAnimation::animateBackgroundColor(this, view, Qt::transparent, fadeMilliseconds, flipBack);
}

void DashboardViewController::slideCloseDetails(QWidget* view, std::function<void()> completion)
{
    auto slideDown = [this, completion] {
        QPointer<DetailsViewController> card = mDetailsVC;
        if (!card)
            return;
        const QWidget* window = card->parentWidget() ? card->parentWidget() : this;
        // Centre of a card lying just under the window: with both 1024 high, y is 1024 + 512 =
        // 1536, which puts the card's top edge at 1024.
        const QPointF below(window->width() / 2.0, window->height() + card->height() / 2.0);
        auto finish = [this, completion] {
            // Runs before dropDetailsVC so that completion can still reach the card; if it takes
            // the card out of its parent, the drop then deletes it.
            if (completion)
                completion();
            dropDetailsVC();
            showCommunityProjects();
        };
        DashboardAnimation::animate(
            this, cardSlideMilliseconds,
            [card, below] {
                if (card)
                    DashboardAnimation::setCenter(card, below);
            },
            finish);
    };
    DashboardAnimation::animateBackgroundColor(this, view, Qt::transparent, fadeMilliseconds, slideDown);
}

void DashboardViewController::dropDetailsVC()
{
    // A card still in a view belongs to whoever put it there; the caller
    // of a slide close takes it out.
    if (mDetailsVC && !mDetailsVC->parentWidget())
        mDetailsVC->deleteLater();
    mDetailsVC = nullptr;
}
