/*
 * Fills the project browser's gallery and keeps its header buttons up to date. The constructor
 * loads the view, viewDidLoad connects signals, filters and the observer, and a show that the
 * program asks for reads the project folder again. The gallery then asks back for counts and
 * cells, which come from mLocalAssets or mCloudAssets as showsLocalAssets decides. Thumbnails
 * arrive later and are kept in mCache under file name or address; a cell's thumbnailURL tells
 * whether a late picture still belongs to it.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpSettingsDialog.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornGalleryCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornRefreshControl.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Components/Qt/ZelkDashboard/CollectionViewFlowLayout.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QToolButton>
#include <QVariant>

namespace {

// Compared with QFileInfo::suffix, which gives the part after the last dot, and with regard to
// case: "a.kpf" is listed and "a.KPF" is not.
const QString projectSuffix = QStringLiteral("kpf");
// Files with this suffix are deleted from the project folder on each refreshLocalAssets, so
// nothing that must last may carry it.
const QString uploadCopySuffix = QStringLiteral("zlxg");

// The sync writes the flag out at once instead of leaving it to a later moment, so it holds even
// if the program ends abruptly. Without an application delegate nothing is stored.
void dashboardSetActive(bool active)
{
    if (akAppDelegate* app = akAppDelegate::appDelegate()) {
        app->userDefaults().setValue(QLatin1String(DashboardViewController::dashboardStateActiveKey), active);
        app->userDefaults().sync();
    }
}

// Empty unless the settings name an http or https address.
QUrl dashboardNewsHomePage()
{
    akAppDelegate* app = akAppDelegate::appDelegate();
    if (!app)
        return {};
    // Strict mode leaves the address invalid when the text is malformed, where QUrl's tolerant
    // default would try to mend it.
    const QUrl url(app->userDefaults().value(QLatin1String(VornDashboardViewController::newsHomePageKey)).toString(),
                   QUrl::StrictMode);
    // QUrl keeps the scheme in lower case, so a setting written in capitals passes the comparison
    // too. An address with a scheme but no host is turned away.
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
               ? url
               : QUrl();
}

// The picture a header button shows behind its frame and title.
constexpr char backgroundPictureProperty[] = "backgroundPicture";

}  // namespace

// Loading the view from here means that a viewDidLoad reached on the way is this class's own:
// virtual calls made during construction do not reach a subclass's override.
VornDashboardViewController::VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent)
    : DashboardViewController(parent), mPresenter(presenter)
{
    setComponentStyleDelegate(uiComponentStyle::styleManager());
    // Built before the first show, so the views show with the screen.
    loadViewIfNeeded();
}

VornDashboardViewController::~VornDashboardViewController()
{
    // The observer's closure holds a bare this, so it must be taken off before the object goes.
    akNotificationCenter::defaultCenter().removeObserver(mReadyToken);
    dashboardSetActive(false);
}

// Decides between the two lists for counts, cells and selections. Private cloud projects belong to
// LocalArea as well but live in mCloudAssets, so the area alone does not settle it.
bool VornDashboardViewController::showsLocalAssets() const
{
    return dashboardArea() == LocalArea && dashboardLocalSubArea() == DeviceProjects;
}

void VornDashboardViewController::viewDidLoad()
{
    // The base goes first, because the gallery, search bar and buttons used below are its views.
    DashboardViewController::viewDidLoad();
    // Placed in the gallery by the first page of a community listing.
    mRefreshControl = new VornRefreshControl(this);
    mRefreshControl->valueChanged = [this] { beginRefresh(); };
    CollectionView* gallery = projectsCollectionView();
    // collectionViewCellForItemAtIndexPath casts statically to VornGalleryCell and relies on this
    // maker for the same identifier.
    gallery->registerCell(QLatin1String(vornCellReuseIdentifier), [] { return new VornGalleryCell; });
    mPullEndRefreshManager = std::make_unique<PERManager>(100, gallery, this);
    mPullEndRefreshManager->setComponentStyleDelegate(&VornComponentStyleManager::instance());
    mPullEndRefreshManager->updateStyle();
    mPullEndRefreshManager->hideRefreshView(true);
    // After the loader's: a release reaches this screen first.
    gallery->viewport()->installEventFilter(this);
    connect(gallery->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });
    mReadyToken = akNotificationCenter::defaultCenter().addObserver(
        QLatin1String(readyForMarketplaceRequestsNotification),
        [this](const akNotification&) { readyForMarketplaceRequests(); });
    connect(projectsSearchBar(), &QLineEdit::returnPressed, this, [this] { searchBarSearchButtonClicked(); });
    projectsSearchBar()->installEventFilter(this);
    // A tap is told apart from a call in code.
    disconnect(communityButton(), &QToolButton::clicked, this, nullptr);
    // An earlier clicked connection to this object was just removed; left in place, one tap would
    // run both handlers.
    connect(communityButton(), &QToolButton::clicked, this, [this] { communityButtonTapped(); });
    projectsFilter()->setTitleFont(VornFontManager::sharedInstance().returnFontForElement(0));
    // The plus sign is drawn on a clear ground and needs the backdrop laid under it, while the
    // community picture below already has its own.
    setBackgroundPicture(*createNewButton(), uiImageTransform::blendImageWithBackground(
                                                 vornDashboardPicture(QLatin1String(createNewSymbolPicture)),
                                                 vornDashboardPicture(QLatin1String(modelBackgroundPicture))));
    setBackgroundPicture(*communityButton(), vornDashboardPicture(QLatin1String(defaultCommunityPicture)));
    uiComponentStyle::decorateButtonText(*learnSculptButton(), 1);
    // The tablet kept the application's settings outside it: here its logo
    // opens them.
    QToolButton* logo = mainLogoButton();
    // A widget that is transparent for the mouse gets no clicks, so the connection below would
    // stay silent.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    logo->setToolTip(QStringLiteral("Settings"));
    connect(logo, &QToolButton::clicked, this, [this] { scpSettingsDialog::present(this); });
    mRetryButton = new QPushButton(QLatin1String(retryText), undersideContentsView());
    mRetryButton->setObjectName(QStringLiteral("retryButton"));
    mRetryButton->setGeometry(284, 360, 200, 44);
    mRetryButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 25);"
                                               " border: 1px solid rgba(255, 255, 255, 70); border-radius: 6px; }"));
    mRetryButton->hide();
    connect(mRetryButton, &QPushButton::clicked, this, [this] { retryFirstPage(); });
}

// Keeps the picture on the button as a dynamic property, where eventFilter finds it at paint time.
// It may be called repeatedly for the same button, as updateRecentButtonPicture does.
void VornDashboardViewController::setBackgroundPicture(QAbstractButton& button, const QImage& picture)
{
    button.setProperty(backgroundPictureProperty, QVariant::fromValue(picture));
    // Repeated calls leave a single filter, which is installed last and so sees the button's
    // events first.
    button.removeEventFilter(this);
    button.installEventFilter(this);
    button.update();
}

// Gives a null image for a button without the property, which eventFilter takes as nothing to
// draw.
QImage VornDashboardViewController::backgroundPicture(const QAbstractButton& button)
{
    return button.property(backgroundPictureProperty).value<QImage>();
}

// The header buttons draw themselves over a clear background, so their
// pictures are drawn first, as each button's paint event arrives.
bool VornDashboardViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The answer of handleGalleryPress is final here: it alone decides whether the gallery gets
    // the event.
    if (watched == projectsCollectionView()->viewport())
        return handleGalleryPress(event);
    if (watched == projectsSearchBar() && event->type() == QEvent::FocusIn)
        searchBarTextDidBeginEditing();
    // The paint event is not consumed: it goes on to the base below, and the button then draws its
    // title over the picture.
    if (event->type() == QEvent::Paint) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            const QImage picture = backgroundPicture(*button);
            if (!picture.isNull()) {
                // The painter's scope closes before the event goes on. Qt allows one active
                // painter on a widget at a time, and the button opens its own.
                QPainter painter(button);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                // Stretches the picture to the whole button without keeping its proportions, so a
                // square picture on a wide button is widened.
                painter.drawImage(QRectF(button->rect()), picture);
            }
        }
    }
    return DashboardViewController::eventFilter(watched, event);
}

void VornDashboardViewController::showEvent(QShowEvent* event)
{
    DashboardViewController::showEvent(event);
    // Spontaneous shows come from the window system, such as a minimised window brought back, and
    // do not read the folder again.
    if (event->spontaneous())
        return;
    loadViewIfNeeded();
    refreshLocalAssets();
    // Has to follow refreshLocalAssets, since it takes the front of the list filled there.
    updateRecentButtonPicture();
    // The member may have signed in or out elsewhere, from a card over the workspace.
    updateProfileHeaderButtons();
}

// Read off the main thread: the button keeps its picture until the new one is in.
void VornDashboardViewController::updateRecentButtonPicture()
{
    // With no projects the name stays empty, the read is skipped, and the null picture left over
    // selects the default one.
    const QString newest = mLocalAssets.isEmpty() ? QString() : mLocalAssets.front().filename();
    // Filled by the first closure and read by the second; the shared pointer keeps it alive even
    // if the browser goes in between.
    auto picture = std::make_shared<QImage>();
    QPointer<VornDashboardViewController> self(this);
    uiRunOffMainThread(
        [newest, picture] {
            if (!newest.isEmpty())
                *picture = scpAppDelegate::extractThumbnailFromFilePath(newest);
        },
        [self, picture] {
            if (!self)
                return;
            self->setBackgroundPicture(
                *self->recentButton(),
                picture->isNull() ? vornDashboardPicture(QLatin1String(defaultMyProjectsPicture))
                                  : uiImageTransform::blendImageWithBackground(
                                        *picture, vornDashboardPicture(QLatin1String(modelBackgroundPicture))));
        });
}

// Rebuilds the list from the project folder. With "a.kpf", "a.png" and "b.zlxg" in it, the last is
// deleted and only "a.kpf" is listed. References into mLocalAssets do not survive a call.
void VornDashboardViewController::refreshLocalAssets()
{
    mLocalAssets.clear();
    mPullEndRefreshManager->hideRefreshView(true);
    for (const QString& name : FileIO::contentsOfDirectory(FileIO::FormFolder))
        if (QFileInfo(name).suffix() == uploadCopySuffix)
            FileIO::deleteFileinDir(FileIO::FormFolder, name);
    // Only project files: the folder also holds their pictures.
    for (const QString& name : FileIO::contentsOfDirectoryByLastModified(FileIO::FormFolder))
        if (QFileInfo(name).suffix() == projectSuffix)
            mLocalAssets.append(scpLocalAsset(name));
    emptyGalleryMessage()->setText(QLatin1String(emptyGalleryText));
    emptyGalleryMessage()->setVisible(mLocalAssets.isEmpty());
    // Waits until the list is complete, because the gallery asks back for the count and for cells,
    // which index straight into it.
    projectsCollectionView()->reloadData();
    DashboardViewController::refreshLocalAssets();
}

int VornDashboardViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    return 1;
}

// Also trims the cloud list: assets whose id is blacklisted are removed before the count is given,
// so count and indexes agree. Five assets with one of them blacklisted give 4, and cells are asked
// for at 0 to 3. An asset without an id stays.
int VornDashboardViewController::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    if (showsLocalAssets())
        return int(mLocalAssets.size());
    mCloudAssets.removeIf([this](const scpCloudAsset& asset) {
        return asset.assetId() && mBlackListedDeletedAssets.contains(*asset.assetId());
    });
    return int(mCloudAssets.size());
}

CollectionViewCell* VornDashboardViewController::collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                                      const IndexPath& path)
{
    auto* cell = static_cast<VornGalleryCell*>(view.dequeueReusableCell(QLatin1String(vornCellReuseIdentifier), path));
    cell->setDelegate(this);
    // A reused cell still holds its former project's picture. It is cleared before the calls
    // below, as these may put in a cached picture at once.
    cell->image()->clear();
    if (showsLocalAssets())
        showLocalCell(*cell, mLocalAssets.at(path.item));
    else
        showCommunityCell(*cell, mCloudAssets.at(path.item));
    // The chosen item's card stands in its place.
    const bool chosen = selectedProjectIndex() == path;
    // Set both ways on each call, since a reused cell may still be hidden from standing for the
    // chosen item.
    cell->contentView()->setVisible(!chosen);
    if (cell->backgroundView())
        cell->backgroundView()->setVisible(!chosen);
    return cell;
}

// A picture not yet cached is read off the main thread, once however often
// it is asked meanwhile, and goes into each cell that still shows its
// project; a project without one is asked again next time.
void VornDashboardViewController::showLocalCell(VornGalleryCell& cell, const scpLocalAsset& asset)
{
    const QString name = asset.filename();
    // Marks which project the cell shows now; a picture that comes later is put in only if this
    // name still matches.
    cell.setThumbnailURL(name);
    if (const QImage cached = mCache.objectForKey(name); !cached.isNull()) {
        cell.image()->setPixmap(QPixmap::fromImage(cached));
        return;
    }
    // Must be asked before the next line, whose operator[] creates the entry. Asked afterwards it
    // would be true for the first request as well, and no read would ever start.
    const bool reading = mLocalPicturesWaiting.contains(name);
    mLocalPicturesWaiting[name] << QPointer<VornGalleryCell>(&cell);
    if (reading)
        return;
    // Taken here so that the background step needs nothing from the gallery's layout.
    const QSizeF itemSize = projectsCollectionView()->collectionViewLayout().itemSize();
    auto picture = std::make_shared<QImage>();
    QPointer<VornDashboardViewController> self(this);
    uiRunOffMainThread(
        [name, itemSize, picture] {
            *picture = uiImageTransform::imageByScalingProportionallyToSize(
                scpAppDelegate::extractThumbnailFromFilePath(name), itemSize, true);
        },
        [self, name, picture] {
            if (!self)
                return;
            // Hands over the waiting cells and removes the entry in one step. An entry left behind
            // after a failed read would send later requests for this project into the early return
            // above.
            const QList<QPointer<VornGalleryCell>> waiting = self->mLocalPicturesWaiting.take(name);
            if (picture->isNull())
                return;
            self->mCache.setObject(*picture, name);
            // A cell that asked for "a.kpf" and was then reused for "b.kpf" stands in both waiting
            // lists; when the picture of "a.kpf" arrives, the name no longer matches and the cell
            // is passed over.
            for (const QPointer<VornGalleryCell>& cell : waiting)
                if (cell && cell->thumbnailURL() == name)
                    cell->image()->setPixmap(QPixmap::fromImage(*picture));
        });
}

void VornDashboardViewController::showCommunityCell(VornGalleryCell& cell, const scpCloudAsset& asset)
{
    const QString url = asset.thumbnailURL().value_or(QString());
    cell.setThumbnailURL(url);
    if (const QImage cached = mCache.objectForKey(url); !cached.isNull()) {
        cell.image()->setPixmap(QPixmap::fromImage(cached));
        return;
    }
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    // Without an address there is nothing to fetch, and the cell keeps its cleared image.
    if (!app || url.isEmpty())
        return;
    // Both sizes are copied for the closures, since the cell may be reused or gone when the
    // picture arrives.
    const QSizeF maxSize = cell.maxImageSize();
    const QSizeF itemSize = projectsCollectionView()->collectionViewLayout().itemSize();
    QPointer<VornDashboardViewController> self(this);
    QPointer<VornGalleryCell> waiting(&cell);
    app->getImageAsynchronouslyFromURL(
        url, cell.image(),
        [maxSize, itemSize](const QImage& picture) {
            // Scales only when both sides differ from the maximum; one matching side is enough to
            // keep the picture as it is. With a maximum of 200 x 150, a picture of 200 x 100 stays
            // and one of 400 x 300 is scaled to the item size.
            if (picture.width() != maxSize.width() && picture.height() != maxSize.height())
                return uiImageTransform::imageByScalingProportionallyToSize(picture, itemSize, true);
            return picture;
        },
        [self, waiting, url](const QImage& picture, const std::function<void()>& put) {
            if (self)
                self->communityPictureArrived(waiting, url, picture, put);
        });
}

// The picture is cached even when its cell is gone or shows something else, so the next request
// for the address finds it. put runs only for a cell that still carries the address.
void VornDashboardViewController::communityPictureArrived(VornGalleryCell* cell, const QString& url,
                                                          const QImage& picture, const std::function<void()>& put)
{
    mCache.setObject(picture, url);
    if (cell && cell->thumbnailURL() == url) {
        put();
        cell->update();
    }
}

void VornDashboardViewController::presentNewsInRect(const QRect& rect)
{
    const QUrl home = dashboardNewsHomePage();
    // Covers a missing setting as well as an address that dashboardNewsHomePage turned away.
    if (home.isEmpty()) {
        showBlockAlertView(this, QStringLiteral("News"), QStringLiteral("No news is available."), QStringLiteral("OK"));
        return;
    }
    OnlineNewsViewController::present(*this, home, rect);
}
