#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int dashboardColumns = 4;
constexpr QSize dashboardTile(160, 160);

void dashboardSetActive(bool active)
{
    if (akAppDelegate* app = akAppDelegate::appDelegate()) {
        app->userDefaults().setValue(QStringLiteral("DashboardStateActive"), active);
        app->userDefaults().sync();
    }
}

// Empty unless the settings name an http or https address.
QUrl dashboardNewsHomePage()
{
    akAppDelegate* app = akAppDelegate::appDelegate();
    if (!app)
        return {};
    const QUrl url(app->userDefaults().value(QLatin1String(VornDashboardViewController::newsHomePageKey)).toString(),
                   QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
               ? url
               : QUrl();
}

}  // namespace

VornDashboardViewController::VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent)
    : QWidget(parent), mPresenter(presenter), mProjects(new QGridLayout), mContent(new QScrollArea), mNews(new QToolButton)
{
    auto* title = new QLabel(QStringLiteral("My Projects"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: bold"));
    auto* newProject = new QPushButton(QStringLiteral("New Vexling"));
    newProject->setObjectName(QStringLiteral("newVexling"));
    newProject->setFixedSize(160, 44);
    newProject->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-size: 16px; border: 1px solid #1b1c1f; border-radius: 8px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8ff7, stop:1 #2c6ad8); }"));
    connect(newProject, &QPushButton::clicked, this, [this] { mPresenter.startNewProject(); });

    mNews->setObjectName(QStringLiteral("news"));
    mNews->setText(QStringLiteral("News"));
    mNews->setCheckable(true);
    mNews->setFixedSize(100, 44);
    mNews->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 16px; border: none; }"
                                        " QToolButton:checked { color: #4f8ff7; }"));
    // Selected while the page is shown, as the page tells, not by the tap.
    connect(mNews, &QToolButton::clicked, this, [this] {
        mNews->setChecked(false);
        showNews();
    });
    akNotificationCenter& center = akNotificationCenter::defaultCenter();
    mNewsPresentedToken = center.addObserver(QLatin1String(OnlineNewsViewController::presentedNotification),
                                             [this](const akNotification&) { mNews->setChecked(true); });
    mNewsDismissedToken = center.addObserver(QLatin1String(OnlineNewsViewController::dismissedNotification),
                                             [this](const akNotification&) { mNews->setChecked(false); });

    auto* header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(mNews);
    header->addWidget(newProject);

    auto* grid = new QWidget;
    grid->setLayout(mProjects);
    // Four tiles fit across beside a vertical scroll bar; the list only
    // ever scrolls down.
    mProjects->setContentsMargins(0, 0, 0, 0);
    mProjects->setSpacing(16);
    mProjects->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    mContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mContent->setWidget(grid);
    mContent->setWidgetResizable(true);
    mContent->setFrameShape(QFrame::NoFrame);
    mContent->setStyleSheet(QStringLiteral("background: transparent"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->addLayout(header);
    column->addSpacing(20);
    column->addWidget(mContent);

    showLocalProjects();
    dashboardSetActive(true);
}

VornDashboardViewController::~VornDashboardViewController()
{
    akNotificationCenter::defaultCenter().removeObserver(mNewsPresentedToken);
    akNotificationCenter::defaultCenter().removeObserver(mNewsDismissedToken);
    dashboardSetActive(false);
}

void VornDashboardViewController::showNews()
{
    const QUrl home = dashboardNewsHomePage();
    if (home.isEmpty()) {
        showBlockAlertView(this, QStringLiteral("News"),
                           QStringLiteral("No news site is set. Its address (http or https) goes under \"%1\" "
                                          "in the settings file.")
                               .arg(QLatin1String(newsHomePageKey)),
                           QStringLiteral("OK"));
        return;
    }
    OnlineNewsViewController::present(*this, home, mContent->geometry());
}

void VornDashboardViewController::showLocalProjects()
{
    while (QLayoutItem* item = mProjects->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int index = 0;
    for (const QString& name : FileIO::contentsOfDirectoryByLastModified(FileIO::FormFolder)) {
        if (!name.endsWith(QLatin1String(".kpf")))
            continue;
        auto* tile = new QToolButton;
        tile->setObjectName(name);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setText(name.chopped(4));
        const QImage preview = scpAppDelegate::extractThumbnailFromFilePath(name);
        if (!preview.isNull())
            tile->setIcon(QPixmap::fromImage(preview));
        tile->setIconSize(dashboardTile - QSize(20, 40));
        tile->setFixedSize(dashboardTile);
        tile->setStyleSheet(QStringLiteral("QToolButton { color: white; border: 1px solid #444; border-radius: 8px;"
                                           " background: #2b2c2f; }"));
        connect(tile, &QToolButton::clicked, this,
                [this, name] { mPresenter.loadExistingProject(scpLocalAsset(name)); });
        mProjects->addWidget(tile, index / dashboardColumns, index % dashboardColumns);
        ++index;
    }
}

void VornDashboardViewController::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(24, 24, 26));
}
