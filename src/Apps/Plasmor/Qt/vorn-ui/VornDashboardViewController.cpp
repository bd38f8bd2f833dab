#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"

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

}  // namespace

VornDashboardViewController::VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent)
    : QWidget(parent), mPresenter(presenter), mProjects(new QGridLayout)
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

    auto* header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(newProject);

    auto* grid = new QWidget;
    grid->setLayout(mProjects);
    mProjects->setSpacing(20);
    mProjects->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setWidget(grid);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->addLayout(header);
    column->addSpacing(20);
    column->addWidget(scroll);

    showLocalProjects();
    dashboardSetActive(true);
}

VornDashboardViewController::~VornDashboardViewController()
{
    dashboardSetActive(false);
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
