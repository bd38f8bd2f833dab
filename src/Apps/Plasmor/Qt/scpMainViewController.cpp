/*
 * Runs the workspace screen: the drawing view with its corner buttons, shortcuts, prompts and room
 * panels around it. Commands go out to the engine by name through akDynamicDispatch, and changes
 * come back as notifications, which the constructor subscribes to and the destructor drops. Most
 * of these lead to updateUIOverlay, which builds the rooms when there are none, so a change of
 * mode has to remove the old rooms first. Room slideshows are shown once per set flag and can be
 * held back until playHeldRoomSlide.
 */
#include "Apps/Plasmor/Qt/scpMainViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpApplicationPalette.h"
#include "Apps/Plasmor/Qt/scpCornerButtonImages.h"
#include "Apps/Plasmor/Qt/scpWorkspaceRooms.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSettings>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVariant>

#include <utility>

namespace {

// The workspace's size in points.
constexpr int workspaceWidth = 768;
constexpr int workspaceHeight = 1024;

// Makes a flat button exactly as large as its picture, with a second, paler picture for the
// disabled state. It takes no focus, so a click leaves the keyboard focus where it was.
QPushButton* workspaceCornerButton(QWidget* parent, scpCornerButton kind)
{
    auto* button = new QPushButton(parent);
    const QPixmap image = scpCornerButtonImage(kind, parent->devicePixelRatioF());
    // A disabled button shows its picture faded.
    QPixmap faded(image.size());
    // image.size() counts device pixels, so the ratio has to be copied too; otherwise the faded
    // picture would be drawn at another scale than the normal one.
    faded.setDevicePixelRatio(image.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, image);
    // Painting must end before the icon takes the pixmap.
    painter.end();
    QIcon icon(image);
    icon.addPixmap(faded, QIcon::Disabled);
    button->setIcon(icon);
    // The button is sized in points: an 88-pixel picture at a ratio of 2 gives 44.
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
    : QWidget(parent), mGLView(new akGLView(application, this)), mTouchBlocker(new QWidget(this))
{
    FileIO::createDirectory(FileIO::FormFolder);
    // The program gives the application this palette, dialogs included;
    // the workspace's screens keep it wherever the view is shown.
    setPalette(scpApplicationPalette());
    // A child widget does not fill its background by default, so the palette's ground would not
    // show without this.
    setAutoFillBackground(true);
    resize(workspaceWidth, workspaceHeight);

    mGLView->setViewDelegate(this);
    // A widget not yet shown gets its resize event only when it is shown, so the view is given its
    // size here.
    mGLView->setGeometry(rect());
    mGLView->lower();
    mGLView->installEventFilter(this);
    mTouchBlocker->installEventFilter(this);
    mTouchBlocker->hide();

    akNotificationCenter& center = akNotificationCenter::defaultCenter();
    // The callbacks capture this screen, so their tokens are kept for the destructor to remove.
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBToolChangeNotification),
                                               [this](const akNotification&) { onToolChanged(); }));
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBNewDocNotification),
                                               [this](const akNotification&) { onNewDocument(); }));
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBUpdateDocNotification),
                                               [this](const akNotification&) { onDocUpdate(); }));
    mObservations.push_back(center.addObserver(QString::fromLatin1(kRTBUndoStatusChangeNotification),
                                               [this](const akNotification&) { onUndoStatusChanged(); }));

    mGLView->enableDrawing(true);
    // The buttons must exist before the next two calls: the shortcuts copy their pointers, and
    // onUndoStatusChanged moves and enables them.
    setupCornerButtons();
    setupShortcuts();
    // Notifications tell of changes only, so the first state is fetched by hand. This also builds
    // the first rooms, if an installed scpWorkspaceRooms has none yet.
    onUndoStatusChanged();
    mGLView->drawView();
}

scpMainViewController::~scpMainViewController()
{
    // mBake is emptied before the cancel: the bake's finalizer checks it and, finding it expired,
    // does not call onDoneConvertToSculpt on a screen being destroyed.
    if (const std::shared_ptr<akAsyncOperation> bake = std::exchange(mBake, {}).lock())
        bake->cancelAndFinalizeSync();
    // The panels work on this screen's view and engine: they never outlive it.
    if (scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed())
        rooms->releaseWorkspace(*this);
    for (const akNotificationCenter::Token observation : mObservations)
        akNotificationCenter::defaultCenter().removeObserver(observation);
    // A prompt's tap handler captures this screen, so the prompt has to go with it.
    uiHelpViewController::clearPrompt();
}

void scpMainViewController::setupCornerButtons()
{
    mUndoButton = workspaceCornerButton(this, scpCornerButton::Undo);
    mRedoButton = workspaceCornerButton(this, scpCornerButton::Redo);
    mHideSkelButton = workspaceCornerButton(this, scpCornerButton::Skeleton);
    mLookAtButton = workspaceCornerButton(this, scpCornerButton::LookAt);
    mCardButton = new QToolButton(this);
    mCardButton->setIcon(QIcon(scpProjectButtonGlyph(devicePixelRatioF())));
    mCardButton->setIconSize(QSize(24, 24));
    mCardButton->setText(QStringLiteral("Project"));
    mCardButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mCardButton->setFocusPolicy(Qt::NoFocus);
    // The back plate: the corner buttons' dark translucent tone, under a
    // light title (the text element's dark one suits a light plate).
    mCardButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 8px; margin: 4px;"
                                              " background: rgba(0, 0, 0, 110); padding: 6px;"
                                              " color: rgb(226, 228, 232); }"));
    uiComponentStyle::decorateButtonText(*mCardButton, 1);
    mCardButton->setFixedSize(80, 72);
    mCardButton->move(0, 0);
    // These places hold until the first updateUIOverlay that builds the rooms or finds none
    // installed; it moves undo and redo further in.
    mUndoButton->move(5, workspaceHeight - 5 - mUndoButton->height());
    mRedoButton->move(workspaceWidth - 5 - mRedoButton->width(), workspaceHeight - 5 - mRedoButton->height());
    // With 44-point buttons this one spans x = 674 to 718 and the next starts at 719, so the two
    // sit side by side.
    mHideSkelButton->move(workspaceWidth - 50 - mHideSkelButton->width(), 5);
    mLookAtButton->move(workspaceWidth - 5 - mLookAtButton->width(), 5);
    connect(mUndoButton, &QPushButton::clicked, this, [this] { onUndoClicked(); });
    connect(mRedoButton, &QPushButton::clicked, this, [this] { onRedoClicked(); });
    connect(mHideSkelButton, &QPushButton::clicked, this, [this] { onHideSkelTapped(); });
    connect(mLookAtButton, &QPushButton::clicked, this, [this] { onLookAtTapped(); });
    connect(mCardButton, &QToolButton::clicked, this, [this] { onProjectCardIconTapped(); });
}

// A disabled button ignores its shortcut as it ignores a click.
void scpMainViewController::setupShortcuts()
{
    // Going through click() keeps one path for key and mouse, with the button's enabled state
    // deciding for both.
    const auto press = [this](QPushButton* button) {
        return [this, button] {
            if (workspaceInFront())
                button->click();
        };
    };
    new QShortcut(QKeySequence::Undo, this, press(mUndoButton));
    new QShortcut(QKeySequence::Redo, this, press(mRedoButton));
    // As the card's Save: the user sees the save and how it ended.
    new QShortcut(QKeySequence::Save, this, [this] {
        scpAppDelegate* delegate = scpAppDelegate::appDelegate();
        // saveWithOverlay is handed the save as a function and gives it a callback, which saveFile
        // receives to report the result.
        if (delegate && workspaceInFront())
            delegate->saveWithOverlay([this](std::function<void(bool)> saved) { saveFile(std::move(saved)); });
    });
    new QShortcut(QKeySequence::Quit, this, [] { QCoreApplication::quit(); });
}

// Tells whether the shortcuts may act: not under the dashboard, the project card, the touch
// blocker or an alert overlay. Without a delegate there is no overlay to ask about, and that
// counts as none.
bool scpMainViewController::workspaceInFront() const
{
    const scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    return !mDashboard && !mProjectCard && !mTouchBlocker->isVisible() && !(delegate && delegate->alertOverlay());
}

// Undo and redo move 15 points in from their corners and up over the tool bar
// once the rooms are up.
void scpMainViewController::resetCornerButtonPositions()
{
    // Without installed rooms the bar's height is 0, and a 44-point undo button lands at y = 1024
    // - 20 - 44 = 960. A bar of 100 would lift it to 860.
    const scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed();
    const int toolsHeight = rooms ? rooms->toolsViewHeight() : 0;
    mUndoButton->move(20, workspaceHeight - 20 - toolsHeight - mUndoButton->height());
    mRedoButton->move(workspaceWidth - 20 - mRedoButton->width(),
                      workspaceHeight - 20 - toolsHeight - mRedoButton->height());
}

// Brings the rooms up if they are not there yet. It is called from several notifications, so it
// has to be cheap and harmless to repeat.
void scpMainViewController::updateUIOverlay()
{
    scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed();
    // Existing tabs end the call before the skeleton button is looked at. After a change of
    // mCurrentMode, removeRooms has to come first, as in onDoneConvertToSculpt, or the button and
    // rooms stay those of the old mode.
    if (rooms && rooms->numberOfTabs() > 0)
        return;
    mHideSkelButton->setVisible(mCurrentMode == SkeletonMode);
    if (rooms)
        rooms->buildRooms(*this);
    // Comes after buildRooms, because the tool bar's height is read from the rooms.
    resetCornerButtonPositions();
}

void scpMainViewController::removeRooms()
{
    if (scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed())
        rooms->removeBladesAndTabs();
}

// The view fills the workspace except while it stands in the project card.
void scpMainViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!mProjectCard)
        mGLView->setGeometry(rect());
    // The blocker follows the size even while hidden, so it covers the whole screen whenever it is
    // shown.
    mTouchBlocker->setGeometry(rect());
}

void scpMainViewController::onToolChanged()
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    updateUIOverlay();
    // The engine also tells of a tool restored as it was, after an edit:
    // only a new tool shows its prompt, which a touch may have faded since.
    const QString tool = akDynamicDispatch::tryCallFunction(QStringLiteral("getCurrentTool")).toString();
    // The properties and rooms above are refreshed even for a tool that stays the same; just the
    // prompt is held back.
    if (tool == mPromptedTool)
        return;
    mPromptedTool = tool;
    // The tap asks again: the tool may have changed since.
    uiHelpViewController::showPromptForTopicWithId(tool, this, [this] {
        uiHelpViewController::presentHelpTopicWithId(
            akDynamicDispatch::tryCallFunction(QStringLiteral("getCurrentTool")).toString(), this);
    });
}

// A new document holds no tool yet: the prompt of the one before goes.
// A new document's history starts empty without a change of its undo
// status: the corner buttons would keep the previous document's.
void scpMainViewController::onNewDocument()
{
    // Forgetting the name lets the same tool prompt again when it is chosen in the new document.
    mPromptedTool.clear();
    uiHelpViewController::clearPrompt();
    followUndoState();
}

void scpMainViewController::playHeldRoomSlide()
{
    // The hold is ended before the call below, since onOpenRoomSlide would otherwise store the key
    // again instead of showing it. An empty key means that no room asked for a slide meanwhile.
    const std::optional<QString> held = std::exchange(mHeldRoomSlide, std::nullopt);
    if (held && !held->isEmpty())
        onOpenRoomSlide(*held, {});
}

// Shows a topic's short prompt, whose tap opens the full help. The topic is captured by value
// because the tap can come long after this call.
void scpMainViewController::showPromptForTopic(const QString& topic)
{
    uiHelpViewController::showPromptForTopicWithId(
        topic, this, [this, topic] { uiHelpViewController::presentHelpTopicWithId(topic, this); });
}

void scpMainViewController::onViewTouchBegan()
{
    uiHelpViewController::fadeOutPromptWithDuration(0.75, 0.75);
}

// Document updates that arrive while the application is not active build no rooms.
void scpMainViewController::onDocUpdate()
{
    const scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    if (delegate && delegate->isActive())
        updateUIOverlay();
}

// The overlay comes first and may return early; the buttons' enabled state is refreshed either
// way.
void scpMainViewController::onUndoStatusChanged()
{
    updateUIOverlay();
    followUndoState();
}

void scpMainViewController::followUndoState()
{
    mUndoButton->setEnabled(akHaveUndoStates());
    mRedoButton->setEnabled(akHaveRedoStates());
}

// The click just sends the command; the buttons' state follows through onUndoStatusChanged.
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
    showPromptForTopic(QStringLiteral("impToggleSkeleton"));
}

void scpMainViewController::onLookAtTapped()
{
    akDynamicDispatch::tryCallFunction(QStringLiteral("lookAt"), {true});
    showPromptForTopic(QStringLiteral("impCameraTool"));
}

// Shows a room's slideshow if its flag is set. `completion` is run here or handed to the slideshow
// on every path, so a caller can wait for it.
void scpMainViewController::onOpenRoomSlide(const QString& key, std::function<void()> completion)
{
    // During a hold a later key replaces an earlier one, so one slide at most is played
    // afterwards. The caller is not kept waiting for it: its completion runs now, and
    // playHeldRoomSlide passes none.
    if (mHeldRoomSlide) {
        *mHeldRoomSlide = key;
        if (completion)
            completion();
        return;
    }
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    // A key never written reads as false and shows nothing.
    if (!delegate || !delegate->userDefaults().value(key).toBool()) {
        if (completion)
            completion();
        return;
    }
    // The flag is cleared and synced before the slideshow opens, so a second request for
    // SculptSlide, say, completes at once until setSlideshowFlags sets the key again.
    delegate->userDefaults().setValue(key, false);
    delegate->userDefaults().sync();
    delegate->presentStartupSlideshow(key, std::move(completion));
}
