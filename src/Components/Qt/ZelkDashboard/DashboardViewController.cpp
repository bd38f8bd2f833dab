/*
 * Builds the project browser's screen and moves it between a compact layout, with a panel at the
 * bottom, and an expanded one with the gallery open. The views are made at the first show. A tap
 * on a header button stores the area, then either slides the panel away, whose completion starts
 * the expansion, or shifts the header sideways if the gallery is open already. mDashboardArea,
 * mCollectionExpanded and mArrowXOffset link these steps, and several are read in completions, so
 * the order in which they are written matters.
 */
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"

#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/DashboardPictures.h"
#include "Components/Qt/ZelkDashboard/GalleryCell.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QSettings>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

using DashboardAnimation::center;
using DashboardAnimation::frame;
using DashboardAnimation::setCenter;
using DashboardAnimation::setFrame;

namespace {

constexpr int slideMilliseconds = 500;
constexpr int layoutMilliseconds = 1000;
constexpr int shiftMilliseconds = 500;
constexpr int scrollDelayMilliseconds = 500;
// In seconds, unlike the constants above; moveArrowToPosition multiplies by 1000.
constexpr double shiftArrowSeconds = 0.5;
constexpr QSizeF headerButtonSize(182, 183);

const QColor undersideColour(34, 36, 41);

// The decorating style manager tells screens apart by their class's name.
QString demangledName(const std::type_info& type)
{
    // __cxa_demangle returns a buffer from malloc, so it is released with free. If it fails, the
    // raw type name is used instead.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(type.name());
}

QToolButton* headerButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(150, 130));
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"));
    return button;
}

QToolButton* markButton(QWidget* parent, const QString& name, const QString& title, const QRect& frame)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(title);
    button->setCheckable(true);
    button->setGeometry(frame);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgba(255, 255, 255, 25);"
                                         " border: 1px solid rgba(255, 255, 255, 70); border-radius: 6px; }"
                                         " QToolButton:checked { background: rgba(79, 143, 247, 160); }"));
    return button;
}

QRegion regionOf(const QPainterPath& path)
{
    // Rounds the outline to whole pixels. As a widget's mask, the region also limits where the
    // widget takes mouse events.
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

DashboardViewController::DashboardViewController(QWidget* parent) : QWidget(parent)
{
    resize(screenWidth, screenHeight);
    DashboardAnimation::setBackgroundColor(this, QColor(20, 21, 24));
    // The gallery's cells are as large as the header buttons. In an area 768 wide the insets leave
    // 752, and (752 + 8) / (182 + 8) puts 4 in a row.
    mExpandedFlowLayout.setItemSize(headerButtonSize);
    mExpandedFlowLayout.setSectionInset(QMarginsF(8, 8, 8, 8));
    mExpandedFlowLayout.setMinimumLineSpacing(8);
    mExpandedFlowLayout.setMinimumInteritemSpacing(8);
    // Made before the rest of the views, so that the gallery exists from construction on; it stays
    // hidden here until buildViews moves it into its holder.
    mProjectsCollectionView = new CollectionView(expandedCollectionFrame, mExpandedFlowLayout, this);
    mProjectsCollectionView->hide();
    mProjectsCollectionView->setDataSource(this);
    mProjectsCollectionView->setDelegate(this);

    akNotificationCenter& centre = akNotificationCenter::defaultCenter();
    // Registered at construction, so a notification can arrive before the views are built; the
    // handlers check mViewLoaded for that reason.
    mNotificationTokens = {
        centre.addObserver(QLatin1String(newsPresentedNotification),
                           [this](const akNotification&) { newsPresented(); }),
        centre.addObserver(QLatin1String(newsDismissedNotification),
                           [this](const akNotification&) { newsDismissed(); }),
        centre.addObserver(QLatin1String(profilePresentedNotification),
                           [this](const akNotification&) { profilePresented(); }),
        centre.addObserver(QLatin1String(profileDismissedNotification),
                           [this](const akNotification&) { profileDismissed(); }),
    };
}

DashboardViewController::~DashboardViewController()
{
    // The observers hold a bare `this`, so they must be gone before the object is.
    for (int token : mNotificationTokens)
        akNotificationCenter::defaultCenter().removeObserver(token);
    // The gallery goes before the layout it was given.
    delete mProjectsCollectionView;
    // Between its flights the card or the cell's copy stands outside any view.
    if (mDetailsVC && !mDetailsVC->parentWidget())
        delete mDetailsVC.data();
    if (mCellForAnimation && !mCellForAnimation->parentWidget())
        delete mCellForAnimation.data();
}

void DashboardViewController::loadViewIfNeeded()
{
    if (mViewLoaded)
        return;
    // Set before building, so that a call made from within buildViews or viewDidLoad returns at
    // once and does not build a second set.
    mViewLoaded = true;
    buildViews();
    viewDidLoad();
    // Views made while the screen is already on show start hidden; show
    // those that no one hid on purpose.
    if (isVisible()) {
        for (QWidget* view : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (view->isHidden() && !view->testAttribute(Qt::WA_WState_ExplicitShowHide))
                view->show();
        }
    }
}

void DashboardViewController::buildViews()
{
    mUndersideView = new QWidget(this);
    mUndersideView->setObjectName(QStringLiteral("undersideView"));
    mUndersideContentsView = new QWidget(mUndersideView);
    DashboardAnimation::setBackgroundColor(mUndersideContentsView, undersideColour);
    // The top strip of the underside stays clear for the section arrow.
    auto* undersideLayout = new QVBoxLayout(mUndersideView);
    // Leaves the underside's size to setFrame; the layout merely fits the contents into whatever
    // size a glide gives it.
    undersideLayout->setSizeConstraint(QLayout::SetNoConstraint);
    undersideLayout->setContentsMargins(0, arrowStripHeight, 0, 0);
    undersideLayout->addWidget(mUndersideContentsView);
    mUndersideArrowStrip = new QWidget(mUndersideView);
    mUndersideArrowStrip->setObjectName(QStringLiteral("undersideArrowStrip"));
    // The triangle is cut far to the right in the strip, from x 768 to 804. With the strip
    // starting one screenWidth to the left, and a screenWidth of 768, its left corner falls on
    // screen x 0, ready to be moved by an offset.
    mUndersideArrowStrip->setGeometry(-screenWidth, 0, arrowStripWidth, arrowStripHeight);
    DashboardAnimation::setBackgroundColor(mUndersideArrowStrip, undersideColour);

    mProjectsFilter = new SegmentedControl(mUndersideContentsView);
    mProjectsFilter->setGeometry(284, 19, 200, 32);
    mProjectsSearchBar = new QLineEdit(mUndersideContentsView);
    mProjectsSearchBar->setPlaceholderText(QStringLiteral("Search"));
    mProjectsSearchBar->setGeometry(560, 19, 196, 32);
    mProjectsSearchBar->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 30);"
                                                     " border: none; border-radius: 14px; padding: 0 10px; }"));
    // White text, and a placeholder that reads on the field's ground: the
    // style sheet's own placeholder is its text colour at half strength.
    QPalette searchColours = mProjectsSearchBar->palette();
    searchColours.setColor(QPalette::Text, Qt::white);
    searchColours.setColor(QPalette::PlaceholderText, QColor(180, 180, 180));
    mProjectsSearchBar->setPalette(searchColours);
    // Under the empty gallery's message, which it goes with.
    mMyCornerButton = markButton(mUndersideContentsView, QStringLiteral("myCornerButton"), QStringLiteral("Sign In"),
                                 QRect(284, 360, 200, 44));
    mEmptyGalleryLogo = new QLabel(mUndersideContentsView);
    mEmptyGalleryLogo->setPixmap(DashboardPictures::emptyGalleryLogo());
    mEmptyGalleryLogo->setGeometry(QRect(QPoint(320, 150), DashboardPictures::emptyGalleryLogo().size()));
    mEmptyGalleryMessage = new QLabel(mUndersideContentsView);
    mEmptyGalleryMessage->setGeometry(84, 290, 600, 60);
    // It may repeat a search's words.
    mEmptyGalleryMessage->setTextFormat(Qt::PlainText);
    mEmptyGalleryMessage->setAlignment(Qt::AlignCenter);
    mEmptyGalleryMessage->setWordWrap(true);
    mEmptyGalleryMessage->setStyleSheet(QStringLiteral("color: white;"));

    mRetractibleBottomImageView = new QLabel(this);
    mRetractibleBottomImageView->setObjectName(QStringLiteral("retractibleBottomImageView"));
    mRetractibleBottomImageView->setPixmap(DashboardPictures::bottomPanel());
    mRetractibleBottomImageView->setGeometry(0, screenHeight - undersideHeight, screenWidth, undersideHeight);

    mMainLogoButton = headerButton(this, QStringLiteral("mainLogoButton"));
    mMainLogoButton->setIcon(DashboardPictures::logo());
    mMainLogoButton->setIconSize(QSize(136, 136));
    // A picture: no tap on the logo does anything.
    mMainLogoButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    mMainLogoButton->setFocusPolicy(Qt::NoFocus);
    mLearnSculptButton = headerButton(this, QStringLiteral("learnSculptButton"));
    mLearnSculptButton->setText(QStringLiteral("Learn"));
    mCreateNewButton = headerButton(this, QStringLiteral("createNewButton"));
    mRecentButton = headerButton(this, QStringLiteral("recentButton"));
    mCommunityButton = headerButton(this, QStringLiteral("communityButton"));
    // One holder for the four marks, so that a single move or hide takes them together. Two
    // 87-wide buttons with a gap of 8 make 182, and two rows with a gap of 9 make 183, the size of
    // a header button.
    mCommunityButtonsGroup = new QWidget(this);
    mCommunityButtonsGroup->setObjectName(QStringLiteral("communityButtonsGroup"));
    mSharedButton = markButton(mCommunityButtonsGroup, QStringLiteral("sharedButton"), QStringLiteral("Shared"),
                               QRect(0, 0, 87, 87));
    mFavoritesButton = markButton(mCommunityButtonsGroup, QStringLiteral("favoritesButton"),
                                  QStringLiteral("Favorites"), QRect(95, 0, 87, 87));
    mNewsButton =
        markButton(mCommunityButtonsGroup, QStringLiteral("newsButton"), QStringLiteral("News"), QRect(0, 96, 87, 87));
    mSignInButton = markButton(mCommunityButtonsGroup, QStringLiteral("signInButton"), QStringLiteral("Sign In"),
                               QRect(95, 96, 87, 87));

    // A mark follows the screen's state, not the tap itself.
    auto action = [this](QToolButton* button, void (DashboardViewController::*operation)()) {
        connect(button, &QToolButton::clicked, this, [this, button, operation] {
            // Qt toggles a checkable button before it sends clicked. Toggling it back restores the
            // mark from before the tap, and the operation, or a notification it leads to, then
            // decides on the mark.
            if (button->isCheckable())
                button->setChecked(!button->isChecked());
            (this->*operation)();
        });
    };
    action(mCreateNewButton, &DashboardViewController::startNewProject);
    action(mRecentButton, &DashboardViewController::showLocalProjects);
    action(mCommunityButton, &DashboardViewController::showCommunityProjects);
    action(mSharedButton, &DashboardViewController::showSharedProjects);
    action(mFavoritesButton, &DashboardViewController::showFavoriteProjects);
    action(mNewsButton, &DashboardViewController::showNews);
    action(mSignInButton, &DashboardViewController::showProfile);
    action(mMyCornerButton, &DashboardViewController::showMyCorner);
    action(mLearnSculptButton, &DashboardViewController::learnButtonPressed);

    // 1. The gallery in its holder.
    mProjectsCollectionView->setParent(mUndersideContentsView);
    mProjectsCollectionView->setGeometry(expandedCollectionFrame);
    // Needed after the move: a widget given a new parent is hidden, and the constructor had hidden
    // this one as well.
    mProjectsCollectionView->show();
    mProjectsCollectionView->registerCell(QLatin1String(cellReuseIdentifier), [] { return new GalleryCell; });
    // 2.
    setDefaultFramesForObjects();
    // setDefaultFramesForObjects does not touch the strip, so the stored offset is applied here.
    // The strip's left edge then stands at mArrowXOffset - screenWidth, the same rule that
    // moveArrowToPosition follows.
    setCenter(mUndersideArrowStrip, center(mUndersideArrowStrip) + QPointF(mArrowXOffset, 0));
    // 3.
    mEmptyGalleryLogo->hide();
    // Explicit hides, so that showing the holder does not bring these views up with it.
    mEmptyGalleryMessage->hide();
    mMyCornerButton->hide();
    // 4.
    QFont filterFont(QStringLiteral("Avenir"));
    filterFont.setPixelSize(14);
    mProjectsFilter->setTitleFont(filterFont);
    mProjectsFilter->valueChanged = [this](SegmentedControl&) { filterChanged(); };
    // 5.
    setCenter(mProjectsSearchBar, QPointF(center(mProjectsSearchBar).x(), center(mProjectsFilter).y()));
    // 6.
    mUndersideArrowStrip->setMask(regionOf(getMaskForTriangle()));
    // 7, 8.
    setHeaderTitles(true);
    // The order sets the stacking: the panel covers the underside in the compact layout, and the
    // header lies above both so that neither hides it as they move.
    mUndersideView->raise();
    mRetractibleBottomImageView->raise();
    for (QWidget* header : {static_cast<QWidget*>(mMainLogoButton), static_cast<QWidget*>(mLearnSculptButton),
                            static_cast<QWidget*>(mCreateNewButton), static_cast<QWidget*>(mRecentButton),
                            static_cast<QWidget*>(mCommunityButton), mCommunityButtonsGroup})
        header->raise();
}

void DashboardViewController::setHeaderTitles(bool decorate)
{
    const QString titles[] = {QStringLiteral("Create New"), QStringLiteral("My Projects"), QStringLiteral("Community")};
    QToolButton* buttons[] = {mCreateNewButton, mRecentButton, mCommunityButton};
    // typeid on the object gives its dynamic class, so a subclass is decorated under its own name.
    const QString className = demangledName(typeid(*this));
    for (int i = 0; i < 3; ++i) {
        QToolButton* button = buttons[i];
        button->setText(titles[i]);
        if (decorate && mComponentStyleDelegate) {
            mComponentStyleDelegate->decorateButton(*button, uiControlState::Normal, className);
        } else {
            // Also taken when decoration is wanted but no style delegate is set.
            QFont font(QStringLiteral("Avenir"));
            font.setPixelSize(18);
            button->setFont(font);
        }
        // The title below the frame picture.
        button->setIcon(DashboardPictures::navButtonFrameOverlay());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
}

void DashboardViewController::clearHeaderTitles()
{
    // The frame icon stays while the buttons glide; performExtendOrCompact brings the titles back
    // through setHeaderTitles in its completion.
    for (QToolButton* button : {mCreateNewButton, mRecentButton, mCommunityButton}) {
        button->setText(QString());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void DashboardViewController::setHeaderButtonsTakeTouches(bool take)
{
    // An attribute rather than setEnabled, which would also draw the buttons greyed. Taps are shut
    // off while the panel slides and the layout expands, so that a second tap cannot start the
    // chain again; performExtendOrCompact's completion lets them in once more.
    for (QToolButton* button : {mCreateNewButton, mRecentButton, mCommunityButton})
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
}

void DashboardViewController::setSelectionMarks(QToolButton* selected)
{
    // With null no button matches, so every mark is cleared.
    for (QToolButton* button : {mSharedButton, mFavoritesButton, mNewsButton, mSignInButton})
        button->setChecked(button == selected);
}

void DashboardViewController::setLocalFilterImages(int subArea)
{
    mProjectsFilter->setImageForSegment(DashboardPictures::galleryIcon(DashboardPictures::Device, subArea == 0), 0);
    mProjectsFilter->setImageForSegment(DashboardPictures::galleryIcon(DashboardPictures::Cloud, subArea == 1), 1);
}

// Areas.

void DashboardViewController::showLocalProjects()
{
    // Read before it is overwritten. shiftHeader moves the header by a distance relative to where
    // it is, so it may run only on a real change of area; a second tap on the same area would
    // otherwise push the header further along.
    const int previous = mDashboardArea;
    mDashboardArea = LocalArea;
    // Each tap starts again at the device's projects, whereas showCommunityProjects keeps the
    // sub-area chosen before.
    mDashboardLocalSubArea = DeviceProjects;
    showFilters(LocalArea);
    if (mCollectionExpanded != Expanded) {
        setHeaderButtonsTakeTouches(false);
        expandOrContractCompactCutoutWithAnimation(true);
    } else if (previous != LocalArea) {
        shiftHeader(1);
    }
}

void DashboardViewController::showCommunityProjects()
{
    const int previous = mDashboardArea;
    mDashboardArea = CommunityArea;
    showFilters(CommunityArea);
    setSelectionMarks(nullptr);
    if (mCollectionExpanded != Expanded) {
        setHeaderButtonsTakeTouches(false);
        // The header is not shifted here: performExtendOrCompact does that in its completion when
        // it finds the community area set, as the expanded frames must be in place first.
        expandOrContractCompactCutoutWithAnimation(true);
    } else if (previous != CommunityArea) {
        shiftHeader(0);
    }
}

void DashboardViewController::showSharedProjects()
{
    mProjectsSearchBar->clearFocus();
    setSelectionMarks(mSharedButton);
    // Outside an animate change, so the gallery jumps to this frame at once.
    setFrame(mProjectsCollectionView, communityPageCollectionFrame);
    if (mDashboardArea != CommunityArea) {
        mDashboardArea = CommunityArea;
        shiftHeader(0);
    }
}

void DashboardViewController::showFavoriteProjects()
{
    mProjectsSearchBar->clearFocus();
    setSelectionMarks(mFavoritesButton);
    setFrame(mProjectsCollectionView, communityPageCollectionFrame);
    if (mDashboardArea != CommunityArea) {
        mDashboardArea = CommunityArea;
        shiftHeader(0);
    }
}

void DashboardViewController::showNews()
{
    mProjectsSearchBar->clearFocus();
    // Measured from the contents view's present place, so the news fills the screen from below the
    // arrow strip down to the bottom edge. The mark is not set here; newsPresented does it when
    // the notification comes.
    const int top = mUndersideContentsView->mapTo(this, QPoint(0, 0)).y();
    presentNewsInRect(QRect(0, top, width(), height() - top));
    if (mDashboardArea != CommunityArea) {
        mDashboardArea = CommunityArea;
        shiftHeader(0);
    }
}

void DashboardViewController::showProfile()
{
    if (mDashboardArea == CommunityArea)
        return;
    mDashboardArea = CommunityArea;
    mDashboardCommunitySubArea = NoCommunityQuery;
    shiftHeader(0);
}

void DashboardViewController::showFilters(int area)
{
    mProjectsFilter->show();
    // Follows the member, while the segments below follow the argument, so callers store the new
    // area before they call this.
    mProjectsSearchBar->setVisible(mDashboardArea != LocalArea);
    setFrame(mProjectsCollectionView, expandedCollectionFrame);
    // The segments are built anew each time, since the areas differ in both number and kind: two
    // icons for the local one, three titles for the community.
    mProjectsFilter->removeAllSegments();
    QSizeF size = frame(mProjectsFilter).size();
    if (area == LocalArea) {
        size = QSizeF(200, 32);
        mProjectsFilter->insertSegment(DashboardPictures::galleryIcon(DashboardPictures::Device, true), 0);
        mProjectsFilter->insertSegment(DashboardPictures::galleryIcon(DashboardPictures::Cloud, false), 1);
        mProjectsFilter->setSelectedSegmentIndex(mDashboardLocalSubArea);
    } else if (area == CommunityArea) {
        size = QSizeF(240, 32);
        const QString titles[] = {QStringLiteral("Popular"), QStringLiteral("Featured"), QStringLiteral("Recent")};
        for (int i = 0; i < 3; ++i)
            mProjectsFilter->insertSegment(titles[i], i);
        mProjectsFilter->setSelectedSegmentIndex(mDashboardCommunitySubArea);
    }
    // Centred across the screen with its row kept. At a width of 768 the 200-wide local filter
    // starts at 284 and the 240-wide community one at 264.
    QRectF placed(QPointF(), size);
    placed.moveCenter(QPointF(width() / 2.0, center(mProjectsFilter).y()));
    setFrame(mProjectsFilter, placed);
}

void DashboardViewController::filterChanged()
{
    mProjectsSearchBar->clearFocus();
    if (mDashboardArea == LocalArea) {
        mDashboardLocalSubArea = mProjectsFilter->selectedSegmentIndex();
        // The chosen segment's icon is the bright one, so both are drawn again. The community's
        // segments are plain titles and need no such step.
        setLocalFilterImages(mDashboardLocalSubArea);
    } else {
        mDashboardCommunitySubArea = mProjectsFilter->selectedSegmentIndex();
    }
}

// Layouts.

void DashboardViewController::showExtendedView()
{
    performExtendOrCompact(Expanded, true);
}

void DashboardViewController::showCollapsedView()
{
    // The panel is still off the screen when the glide ends, hence CompactPanelAway and not
    // Compact. The completion then slides the panel in, and that step sets Compact.
    performExtendOrCompact(CompactPanelAway, true);
}

void DashboardViewController::expandGalleryWithAnimation(bool animated)
{
    if (mCollectionExpanded != Expanded)
        expandOrContractCompactCutoutWithAnimation(animated);
}

// Glides to the layout given by `type`, then completes the change: titles, state, gallery frame
// and filter. Expanding in the community area goes on with the header shift, compacting with the
// panel's return.
void DashboardViewController::performExtendOrCompact(int type, bool animated)
{
    clearHeaderTitles();
    auto change = [this, type] {
        if (type == Expanded)
            setFullViewFramesForObjects();
        else
            setDefaultFramesForObjects();
        // Must follow the frames above: getArrowXDestination reads the recent or community
        // button's frame, which by now answers its destination. This centre gives the same place
        // as moveArrowToPosition if the strip is three screen widths wide.
        setCenter(mUndersideArrowStrip, QPointF(getArrowXDestination(mDashboardArea, type) + screenWidth / 2,
                                                center(mUndersideArrowStrip).y()));
    };
    auto done = [this, type] {
        // Titles in the screen's own face: the style delegate decorated them once, at load.
        setHeaderTitles(false);
        // Stored before the calls below, because expandOrContractCompactCutoutWithAnimation picks
        // its direction from it: CompactPanelAway brings the panel up.
        mCollectionExpanded = type;
        if (type == Expanded) {
            setFrame(mProjectsCollectionView, expandedCollectionFrame);
            showFilters(mDashboardArea);
            if (mDashboardArea == CommunityArea) {
                // The expanded frames are those of the local header, so the community's is reached
                // by a further shift. That change has already run when the next line reads the
                // button's centre, so the arrow is sent to the shifted place: 532 + 91 -
                // headerShift - 18.
                shiftHeader(0);
                moveArrowToPosition(getArrowXDestination(CommunityArea, Expanded), shiftArrowSeconds);
            }
        } else {
            setFrame(mProjectsCollectionView, compactCollectionFrame);
            expandOrContractCompactCutoutWithAnimation(true);
        }
        setHeaderButtonsTakeTouches(true);
        // Waits until the new layout has settled. The gallery is asked for its first cell when the
        // pause ends, not now, and without one there is nothing to scroll to.
        DashboardAnimation::after(this, scrollDelayMilliseconds, [this] {
            if (mProjectsCollectionView->cellForItemAtIndexPath({0, 0}))
                mProjectsCollectionView->scrollToItemAtIndexPath({0, 0}, true);
        });
    };
    DashboardAnimation::animate(this, animated ? layoutMilliseconds : 0, change, done);
}

// Slides the bottom panel out of the compact layout or back into it. Going out is the first half
// of an expansion; coming back is the last step of a collapse.
void DashboardViewController::expandOrContractCompactCutoutWithAnimation(bool animated)
{
    // Comes before the mask, which is cut around mArrowXOffset, and that is set at once by this
    // call. The arrow in the panel and the one in the strip then stand at the same x.
    moveArrowToPosition(getArrowXDestination(mDashboardArea, mCollectionExpanded), 0);
    mRetractibleBottomImageView->setMask(regionOf(getMaskForBottomViewWithTriangle()));
    // Positive is downwards, out of the screen.
    const int distance = mCollectionExpanded == Compact ? undersideHeight : -undersideHeight;
    DashboardAnimation::animate(
        this, animated ? slideMilliseconds : 0,
        [this, distance] {
            setCenter(mRetractibleBottomImageView, center(mRetractibleBottomImageView) + QPointF(0, distance));
        },
        [this, distance] {
            // Tests the captured distance, since mCollectionExpanded has been switched by the time
            // this runs.
            if (distance > 0)
                performExtendOrCompact(Expanded, true);
        });
    // Switched as soon as the slide starts, not at its end. Even at zero duration the completion
    // comes later, from the event loop, so it finds the new state.
    if (mCollectionExpanded == Compact)
        mCollectionExpanded = CompactPanelAway;
    else if (mCollectionExpanded == CompactPanelAway)
        mCollectionExpanded = Compact;
}

// Position 0 moves the header left to bring in the community's buttons, position 1 moves it right
// again. Both are relative moves, so they have to alternate.
void DashboardViewController::shiftHeader(int position)
{
    int target = 0;
    double shift = 0;
    if (position == 0) {
        // The buttons have not moved yet, so the coming shift is worked in by hand. The 18 is half
        // the arrow's 36-pixel base, which puts its tip under the button's centre.
        target = int(center(mCommunityButton).x() - headerShift - 18);
        shift = headerShift;
    } else if (position == 1) {
        target = int(center(mRecentButton).x() + headerShift - 18);
        shift = -headerShift;
    }
    moveArrowToPosition(target, shiftArrowSeconds);
    // The community's buttons come in with the community's header and go
    // with it: beside the local one they would stand half past the edge.
    mCommunityButtonsGroup->setVisible(position == 0);
    DashboardAnimation::animate(
        this, shiftMilliseconds,
        [this, shift] {
            // center answers the destination of a glide still running, so a shift begun early adds
            // to the final place and the header does not end up between two positions.
            for (QWidget* view : {static_cast<QWidget*>(mMainLogoButton), static_cast<QWidget*>(mLearnSculptButton),
                                  static_cast<QWidget*>(mCreateNewButton), static_cast<QWidget*>(mRecentButton),
                                  static_cast<QWidget*>(mCommunityButton), mCommunityButtonsGroup})
                setCenter(view, center(view) - QPointF(shift, 0));
        },
        [this] { mProjectsCollectionView->reloadData(); });
}

void DashboardViewController::moveArrowToPosition(int position, double duration)
{
    DashboardAnimation::animate(
        this, int(duration * 1000),
        [this, position] {
            const QRectF strip = frame(mUndersideArrowStrip);
            // `position` is the screen x of the triangle's left corner. For 605 and a screenWidth
            // of 768 the strip goes to -163; the corner, at 768 in the strip, lands on 605 and the
            // tip, at 786, on 623.
            setFrame(mUndersideArrowStrip, QRectF(position - screenWidth, 0, strip.width(), strip.height()));
        },
        [this, duration] {
            // An arrow placed without a glide, as before the panel slides, leaves the gallery's
            // data alone.
            if (duration > 0)
                mProjectsCollectionView->reloadData();
        });
    // Holds the destination from the start of the glide, so that a panel mask cut right after the
    // call matches it.
    mArrowXOffset = position;
}

int DashboardViewController::getArrowXDestination(int area, int expansionType) const
{
    // In the expanded layout both buttons are read directly, with any shift of the header that has
    // been started already included.
    if (expansionType == Expanded)
        return int(center(area == LocalArea ? mRecentButton : mCommunityButton).x() - 18);
    // In the compact layout the community's place is derived from the recent button: 182 + 16 =
    // 198, the step between the buttons in setDefaultFramesForObjects. With the recent button
    // centred at 384 this gives 366 and 564.
    const double local = center(mRecentButton).x() - 18;
    return int(area == LocalArea ? local : local + headerButtonSize.width() + 16);
}

void DashboardViewController::setDefaultFramesForObjects()
{
    // Set first, because the buttons' height below is worked out from this view's new height.
    setFrame(mUndersideView, QRectF(0, 804, screenWidth, undersideHeight));
    setFrame(mMainLogoButton, QRectF(-146, 8, 136, 136));
    setFrame(mLearnSculptButton, QRectF(-146, 152, 136, 39));
    // The buttons' centre line: about half their height of 183, plus a gap of 20, above the
    // underside. On a screen 1024 high with an underside of 220 that is 1024 - 220 - 91 - 20 =
    // 693.
    const double y = height() - frame(mUndersideView).height() - 91 - 20;
    const double cx = width() / 2.0;
    const double offsets[] = {-198, 0, 198};
    QToolButton* buttons[] = {mCreateNewButton, mRecentButton, mCommunityButton};
    for (int i = 0; i < 3; ++i) {
        QRectF placed(QPointF(), headerButtonSize);
        placed.moveCenter(QPointF(cx + offsets[i], y));
        setFrame(buttons[i], placed);
    }
    // Parked just past the right edge, so in an expansion the group glides in from there. The logo
    // and the learn button wait beyond the left edge in the same way, ending at x -10.
    setFrame(mCommunityButtonsGroup, QRectF(QPointF(screenWidth, 8), headerButtonSize));
    mCommunityButtonsGroup->hide();
}

void DashboardViewController::setFullViewFramesForObjects()
{
    const QRectF underside = frame(mUndersideView);
    // Raises the top by 600 and adds as much height, so the bottom edge stays put: 804 becomes
    // 204. It counts from the present frame, so the compact one must be in place when this is
    // called.
    setFrame(mUndersideView, QRectF(0, underside.y() - 600, screenWidth, underside.height() + 600));
    setFrame(mMainLogoButton, QRectF(8, 8, 136, 136));
    setFrame(mLearnSculptButton, QRectF(8, 152, 136, 39));
    setFrame(mCreateNewButton, QRectF(QPointF(152, 8), headerButtonSize));
    setFrame(mRecentButton, QRectF(QPointF(342, 8), headerButtonSize));
    setFrame(mCommunityButton, QRectF(QPointF(532, 8), headerButtonSize));
    // Starts at the community button's right edge, 532 + 182. In a width of 768 just 54 pixels of
    // it would fit, so it stays hidden until shiftHeader(0) makes room and shows it.
    setFrame(mCommunityButtonsGroup, QRectF(QPointF(714, 8), headerButtonSize));
    mCommunityButtonsGroup->hide();
}

QPainterPath DashboardViewController::getMaskForTriangle() const
{
    // In the strip's own coordinates. The strip carries the triangle along when it moves, so this
    // mask is set once, whereas the panel's has to be cut again for each new arrow position.
    QPainterPath triangle;
    triangle.moveTo(804, 20);
    triangle.lineTo(786, 0);
    triangle.lineTo(768, 20);
    triangle.closeSubpath();
    return triangle;
}

QPainterPath DashboardViewController::getMaskForBottomViewWithTriangle() const
{
    // The arrow's left corner in the panel, which spans the screen's width. For 366 the outline
    // runs along the top edge to 402, up to the tip at 384 and back down to 366, so the arrow
    // stands 20 above the body.
    const double a = mArrowXOffset;
    QPainterPath panel;
    panel.moveTo(0, 20);
    panel.lineTo(0, 220);
    panel.lineTo(768, 220);
    panel.lineTo(768, 20);
    panel.lineTo(a + 36, 20);
    panel.lineTo(a + 18, 0);
    panel.lineTo(a, 20);
    panel.closeSubpath();
    return panel;
}

// Notifications.

void DashboardViewController::newsPresented()
{
    // Before the views are built there are no buttons to mark.
    if (mViewLoaded)
        setSelectionMarks(mNewsButton);
}

void DashboardViewController::newsDismissed()
{
    if (mViewLoaded)
        setSelectionMarks(nullptr);
}

void DashboardViewController::profilePresented() {}

void DashboardViewController::profileDismissed()
{
    // Clears this one mark and leaves the others, whereas newsDismissed clears all four.
    if (mViewLoaded)
        mSignInButton->setChecked(false);
}

// The gallery.

int DashboardViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    // Without sections the flow layout places nothing and has no reason to ask for an item count.
    return 0;
}

int DashboardViewController::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    return 0;
}

CollectionViewCell* DashboardViewController::collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                                  const IndexPath& path)
{
    // The cast holds because buildViews registered a maker of GalleryCell under this identifier.
    auto* cell = static_cast<GalleryCell*>(view.dequeueReusableCell(QLatin1String(cellReuseIdentifier), path));
    if (cell)
        cell->setDelegate(this);
    return cell;
}

void DashboardViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They neither build the views nor touch the stored flag.
    if (event->spontaneous())
        return;
    loadViewIfNeeded();
    if (akAppDelegate* app = akAppDelegate::appDelegate())
        app->userDefaults().setValue(QLatin1String(dashboardStateActiveKey), true);
}

void DashboardViewController::hideEvent(QHideEvent* event)
{
    // Minimising the window therefore leaves the dashboard recorded as active; hiding it from
    // within the program clears the flag, if there is an app delegate to hold it.
    if (!event->spontaneous()) {
        if (akAppDelegate* app = akAppDelegate::appDelegate())
            app->userDefaults().setValue(QLatin1String(dashboardStateActiveKey), false);
    }
    QWidget::hideEvent(event);
}
