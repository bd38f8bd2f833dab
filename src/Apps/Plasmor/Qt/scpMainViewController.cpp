#include "Apps/Plasmor/Qt/scpMainViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpCornerButtonImages.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// The workspace's size in points; the tab handles' height is not yet taken off.
constexpr int workspaceWidth = 768;
constexpr int workspaceHeight = 1024;

QPushButton* workspaceCornerButton(QWidget* parent, scpCornerButton kind)
{
    auto* button = new QPushButton(parent);
    const QPixmap image = scpCornerButtonImage(kind, parent->devicePixelRatioF());
    // A disabled button shows its picture faded.
    QPixmap faded(image.size());
    faded.setDevicePixelRatio(image.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, image);
    painter.end();
    QIcon icon(image);
    icon.addPixmap(faded, QIcon::Disabled);
    button->setIcon(icon);
    const QSize size = image.deviceIndependentSize().toSize();
    button->setIconSize(size);
    button->setFixedSize(size);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

}  // namespace

scpMainViewController::scpMainViewController(akUI::Application& application, QWidget* parent)
    : QWidget(parent), mGLView(new akGLView(application, this))
{
    FileIO::createDirectory(FileIO::FormFolder);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(31, 30, 30));
    setPalette(background);
    setAutoFillBackground(true);
    resize(workspaceWidth, workspaceHeight);

    mGLView->setViewDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mGLView);
    mGLView->lower();

    akNotificationCenter& center = akNotificationCenter::defaultCenter();
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBToolChangeNotification),
                                               [this](const akNotification&) { onToolChanged(); }));
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBUpdateDocNotification),
                                               [this](const akNotification&) { onDocUpdate(); }));
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBUndoStatusChangeNotification),
                                               [this](const akNotification&) { onUndoStatusChanged(); }));

    mGLView->enableDrawing(true);
    setupCornerButtons();
    onUndoStatusChanged();
    mGLView->drawView();
}

scpMainViewController::~scpMainViewController()
{
    for (const akNotificationCenter::Token observation : mObservations)
        akNotificationCenter::defaultCenter().removeObserver(observation);
}

void scpMainViewController::setupCornerButtons()
{
    mUndoButton = workspaceCornerButton(this, scpCornerButton::Undo);
    mRedoButton = workspaceCornerButton(this, scpCornerButton::Redo);
    mHideSkelButton = workspaceCornerButton(this, scpCornerButton::Skeleton);
    mLookAtButton = workspaceCornerButton(this, scpCornerButton::LookAt);
    mUndoButton->move(5, workspaceHeight - 5 - mUndoButton->height());
    mRedoButton->move(workspaceWidth - 5 - mRedoButton->width(), workspaceHeight - 5 - mRedoButton->height());
    mHideSkelButton->move(workspaceWidth - 50 - mHideSkelButton->width(), 5);
    mLookAtButton->move(workspaceWidth - 5 - mLookAtButton->width(), 5);
    connect(mUndoButton, &QPushButton::clicked, this, [this] { onUndoClicked(); });
    connect(mRedoButton, &QPushButton::clicked, this, [this] { onRedoClicked(); });
    connect(mHideSkelButton, &QPushButton::clicked, this, [this] { onHideSkelTapped(); });
    connect(mLookAtButton, &QPushButton::clicked, this, [this] { onLookAtTapped(); });
}

// Undo and redo move 15 points in from their corners once the rooms are up.
void scpMainViewController::resetCornerButtonPositions()
{
    mUndoButton->move(20, workspaceHeight - 20 - mUndoButton->height());
    mRedoButton->move(workspaceWidth - 20 - mRedoButton->width(), workspaceHeight - 20 - mRedoButton->height());
}

void scpMainViewController::updateUIOverlay()
{
    mHideSkelButton->setVisible(mCurrentMode == SkeletonMode);
    resetCornerButtonPositions();
}

void scpMainViewController::onToolChanged()
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    updateUIOverlay();
}

void scpMainViewController::onDocUpdate()
{
    const scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    if (delegate && delegate->isActive())
        updateUIOverlay();
}

void scpMainViewController::onUndoStatusChanged()
{
    updateUIOverlay();
    mUndoButton->setEnabled(akHaveUndoStates());
    mRedoButton->setEnabled(akHaveRedoStates());
}

void scpMainViewController::onUndoClicked()
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("undoCurrentDocument"));
}

void scpMainViewController::onRedoClicked()
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("redoCurrentDocument"));
}

void scpMainViewController::onHideSkelTapped()
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("toggleSupressManips"));
}

void scpMainViewController::onLookAtTapped()
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("lookAt"), {true});
}
