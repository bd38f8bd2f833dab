/*
 * Runs the application from launch to quitting: it builds the engine and window, turns platform
 * signals into life-cycle steps, and saves, parks and restores the project. Signals reach
 * comeToForeground and goToBackground, which use mLifeState to run just the steps still due.
 * Entering the background first finishes a pending background save, then parks a copy of the
 * project. The settings file carries the project's name, its modified state and the parked flag to
 * the next launch, which reopens the copy from them. Writing a project starts with
 * commitUnreadPaint, so that paint held only in textures is not lost.
 */
#include "Framework/Platform/Window/akAppDelegate.h"

#include "Components/Base/OS/vxOSClock.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Image/akRESImageIO.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akImageConvert.h"
#include "Framework/Platform/Bridge/akLogging.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Platform/Bridge/akTimers.h"
#include "Framework/Platform/Window/akLetterboxView.h"
#include "Framework/Platform/Window/akMemoryPressure.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIProjectCopy.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <future>

const char* const akAppDidEnterBackgroundNotification = "akAppDidEnterBackgroundNotification";
const char* const akAppDidReceiveMemoryWarningNotification = "akAppDidReceiveMemoryWarningNotification";

namespace {

// Not owned: set as the constructor's last step and cleared by the destructor.
akAppDelegate* s_appDelegate = nullptr;

constexpr int delegateThumbnailSize = 600;
// These keys carry state from one run to the next, so renaming one loses what an earlier run
// stored under it.
const QString delegateKeyCurrentDocument = QStringLiteral("akCurrentDocument");
const QString delegateKeyModifiedState = QStringLiteral("akModifiedState");
const QString delegateKeyHaveTemporaryFile = QStringLiteral("akHaveTemporaryFile");
const QString delegateKeyPaintNotParked = QStringLiteral("akPaintNotParked");
const QString delegateKeyToolbarPreference = QStringLiteral("ToolbarPreference");

// Read once, when the delegate is constructed; 1.0 stands in when there is no primary screen.
double delegateDisplayScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Life-cycle and file steps report an engine failure and go on: the
// platform's signals are no place for an exception.
template <class... Values>
QVariant delegateCall(const char* name, const Values&... values)
{
    // Callers mostly read the answer with toBool(), for which an invalid QVariant counts as false.
    return akDynamicDispatch::tryCallFunction(QString::fromLatin1(name), {QVariant(values)...});
}

// Keeps the sculpt mesh's draw policy and shows the mesh without the
// symmetry plane until it goes.
class DelegateCleanThumbnail {
public:
    DelegateCleanThumbnail()
    {
        akContext call(akContext::Const);
        if (akDMG::DocumentDraw* draw = akSupport::ci().get<akDMG::DocumentDraw>()) {
            mKept = draw->getDrawPolicy(typeid(akDMG::SculptMeshDraw));
            auto* clean = new akDMG::DefaultSculptMeshDrawPolicy;
            clean->enableSymmetryPlaneIntersection(false);
            draw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), clean);
            // Set only after a real swap, so that the destructor leaves the policy alone when
            // there was no DocumentDraw to change.
            mSwapped = true;
        }
    }
    ~DelegateCleanThumbnail()
    {
        if (!mSwapped)
            return;
        akContext call(akContext::Const);
        // Looked up again rather than remembered, as the DocumentDraw may have gone while the
        // thumbnail was made.
        if (akDMG::DocumentDraw* draw = akSupport::ci().get<akDMG::DocumentDraw>())
            draw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), mKept);
    }
    DelegateCleanThumbnail(const DelegateCleanThumbnail&) = delete;
    DelegateCleanThumbnail& operator=(const DelegateCleanThumbnail&) = delete;

private:
    vx::Reference<akGR::DrawPolicy> mKept;
    bool mSwapped = false;
};

}  // namespace

// One save on its way through three stages: pictured once the thumbnail is taken, copied once the
// document copy has been tried, and written valid once a worker has been started. A save that
// fails early never gets a valid future, which endBackgroundSave reports as false.
struct akAppDelegate::BackgroundSave {
    // Compared by the queued steps, so that a call left over from an earlier save does not touch a
    // later one.
    int id;
    QString path;
    std::function<void(bool)> saved;
    // The worker's alone while it writes the file.
    std::shared_ptr<akUI::ProjectCopy> copy = std::make_shared<akUI::ProjectCopy>();
    bool pictured = false;
    bool copied = false;
    // The undo state the copy holds; only the document whose undo holds it
    // is the one copied.
    vx::Reference<akTXN::State> state;
    std::future<bool> written;
};

akAppDelegate::akAppDelegate(akUI::Application::ModuleStartup startModules, bool createDocument)
    : mCreateDocument(createDocument), mFactory(delegateDisplayScale()), mTimers(new akTimers(vxOS::Clock::monotonic()))
{
    // Before the engine starts, so that its start traces too when asked to.
    akFollowEngineLogging();
    akFollowScreenLogging();
    // The engine receives pointers to mImageIO and mFactory. Both are declared before mApplication
    // and are therefore destroyed after it; keep that order.
    mApplication = std::make_unique<akUI::Application>(&mImageIO, &mFactory, mTimers, akUI::PlatformQt, vxOS::sysInfo(),
                                                       startModules);
    mTimers->setApplication(*mApplication);
    mFactory.setApplication(mApplication.get());
    akSetPlatformApplication(mApplication.get());
    const QString prefs = asQString(mImageIO.getPrefsDirectory());
    mUserDefaults = std::make_unique<QSettings>(prefs + QStringLiteral("/Plasmor.ini"), QSettings::IniFormat);
    s_appDelegate = this;
}

// The window and the relay go before the engine they listen to. A save's
// file is written whole; the shell it would report to has gone.
akAppDelegate::~akAppDelegate()
{
    // The worker uses mImageIO and posts to mWindow, so both must stay until it is done. The call
    // it posts is dropped with the window, and the saved callback does not run.
    if (mBackgroundSave && mBackgroundSave->written.valid())
        mBackgroundSave->written.wait();
    mBackgroundSave.reset();
    s_appDelegate = nullptr;
    mPlatformStateFollower.reset();
    mWindow.reset();
    // The factory holds a plain pointer to the toolbar delegate, so it is cleared before that
    // object is destroyed with the members.
    mFactory.setPropertyToolbarDelegate(nullptr);
    mNotifCenter.reset();
    akSetPlatformApplication(nullptr);
    // The temporary folder was read at this launch; a later one reads its own.
    vxOS::setTempDirectory(vxString::IString());
}

akAppDelegate* akAppDelegate::appDelegate()
{
    return s_appDelegate;
}

void akAppDelegate::didFinishLaunching()
{
    qCDebug(akLogApp, "application didFinishLaunching");
    vxOS::setTempDirectory(asIString(QDir::tempPath()));

    mWindow = std::make_unique<QWidget>();
    mWindow->setWindowTitle(QStringLiteral("Plasmor"));
    // A palette, not a style sheet: a sheet would colour every screen's widgets.
    QPalette black = mWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    mWindow->setPalette(black);
    mWindow->setAutoFillBackground(true);
    mWindow->resize(768, 1024);

    // The document comes before the notification relay and the main view, both of which are built
    // on the application.
    if (mCreateDocument)
        mApplication->newDocument();
    setupByPreferences();
    if (mCreateDocument)
        mNotifCenter = std::make_unique<RTBNotificationCenter>(*mApplication);

    mMainView = mainViewControllerWithApp(*mApplication);
    if (mMainView) {
        auto* layout = new QVBoxLayout(mWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new akLetterboxView(mMainView));
    }
    mPropertyTBDelegate = createPropertyToolbarDelegate();
    mFactory.setPropertyToolbarDelegate(mPropertyTBDelegate.get());
    mWindow->show();

    // False means either that nothing was parked or that the copy did not open; in the second case
    // a new document has already replaced it.
    if (restoreDocumentOnStartup())
        startupWithRestore();
    else
        startupWithoutRestore();
    if (mUserDefaults->value(delegateKeyPaintNotParked).toBool()) {
        // Cleared and synced before the user is told, so the message appears once for each failed
        // parking.
        mUserDefaults->setValue(delegateKeyPaintNotParked, false);
        mUserDefaults->sync();
        tellPaintNotParked();
    }
    // Must follow show(): windowHandle() is null until the window has its native counterpart. As
    // the signals of the first showing came before the connections, comeToForeground is called by
    // hand.
    followPlatformState();
    comeToForeground();
}

// A desktop window stays in use while another has the focus, so only the
// window leaving the screen, the platform suspending the application and
// quitting count as going away. Memory warnings come from the kernel.
void akAppDelegate::followPlatformState()
{
    mPlatformStateFollower = std::make_unique<QObject>();
    // Serves as the context of the connections below: deleting it cuts them all, so none of the
    // lambdas runs on a delegate being destroyed.
    QObject* follower = mPlatformStateFollower.get();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, follower, [this] {
        goToBackground();
        willTerminate();
    });
    // One departure may be reported both here and by the window's visibility; the checks on
    // mLifeState make the second report do nothing.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, follower, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            comeToForeground();
        else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            goToBackground();
    });
    new akMemoryPressure([this] { didReceiveMemoryWarning(); }, follower);
    QObject::connect(mWindow->windowHandle(), &QWindow::visibilityChanged, follower,
                     [this](QWindow::Visibility visibility) {
                         if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
                             goToBackground();
                         else
                             comeToForeground();
                     });
}

// From Background both steps run, passing through Inactive. At launch the state is already
// Inactive, so only didBecomeActive runs; when Active, neither does.
void akAppDelegate::comeToForeground()
{
    if (mLifeState == LifeState::Background)
        willEnterForeground();
    if (mLifeState != LifeState::Active)
        didBecomeActive();
}

void akAppDelegate::goToBackground()
{
    if (mLifeState == LifeState::Active)
        willResignActive();
    // The state is read afresh, because willResignActive processes pending events and one of them
    // may already have completed the move to the background.
    if (mLifeState != LifeState::Background)
        didEnterBackground();
}

void akAppDelegate::didBecomeActive()
{
    qCDebug(akLogApp, "applicationDidBecomeActive");
    mLifeState = LifeState::Active;
    delegateCall("becomeForegroundProcess");
    mUserDefaults->sync();
    // Deferred to the event loop, so that at launch the interface is updated after
    // didFinishLaunching has returned. With the window as context, the call is dropped if the
    // window goes first.
    QTimer::singleShot(0, mWindow.get(), [this] { updateUI(); });
}

void akAppDelegate::willResignActive()
{
    qCDebug(akLogApp, "applicationWillResignActive");
    // Set before events are processed below, so that a nested goToBackground does not resign a
    // second time.
    mLifeState = LifeState::Inactive;
    delegateCall("cancelAsyncTasks");
    delegateCall("becomeBackgroundProcess");
    qCDebug(akLogApp, "delegate processing all pending input...");
    QCoreApplication::processEvents();
    qCDebug(akLogApp, "applicationWillResignActive returning");
}

void akAppDelegate::willEnterForeground()
{
    qCDebug(akLogApp, "applicationWillEnterForeground");
    mLifeState = LifeState::Inactive;
    // The live document is still in memory, so the parked copy is no longer wanted. Only the flag
    // goes; the file stays and is overwritten by the next parking.
    setHaveTemporaryFile(false);
    applicationWillEnterForeground();
}

void akAppDelegate::didEnterBackground()
{
    qCDebug(akLogApp, "applicationDidEnterBackground");
    mLifeState = LifeState::Background;
    // The parked copy's modified state and name are the saved file's.
    finishSaveInBackground();
    // A copy already flagged is not written again. It keeps its flag only while shouldRestoreTemp
    // is set; otherwise the next launch would reopen it.
    if (haveTemporaryFile()) {
        if (!shouldRestoreTemp)
            setHaveTemporaryFile(false);
    } else if (delegateCall("getCurrentDocumentFilename").isValid()) {
        saveTemporaryFile();
    }
    applicationDidEnterBackground();
    // Posted last, so that observers run after the project has been dealt with and the shell's
    // hook has returned.
    akNotificationCenter::defaultCenter().post(QString::fromLatin1(akAppDidEnterBackgroundNotification));
}

// Nothing is saved here: on quitting, goToBackground has run just before and parked the project.
void akAppDelegate::willTerminate()
{
    qCDebug(akLogApp, "applicationWillTerminate");
}

void akAppDelegate::didReceiveMemoryWarning()
{
    qCDebug(akLogApp, "applicationDidReceiveMemoryWarning");
    delegateCall("handleMemoryWarning");
    akNotificationCenter::defaultCenter().post(QString::fromLatin1(akAppDidReceiveMemoryWarningNotification));
}

bool akAppDelegate::openDocumentWithFilename(const QString& path)
{
    qCDebug(akLogApp) << "Opening file" << path;
    const bool opened = delegateCall("openDocumentWithFilenameNoConfirm", path).toBool();
    if (opened)
        setCurrentDocumentFilename(path);
    else
        delegateCall("newDocument");
    return opened;
}

bool akAppDelegate::saveDocumentAs(const QString& path, bool setCurrentFile)
{
    qCDebug(akLogApp) << "Saving file" << path << "with thumbnail";
    // The order matters: when the paint cannot be read, the && stops before the engine is asked to
    // write, and an existing file stays untouched.
    const bool saved =
        commitUnreadPaint() &&
        delegateCall("saveDocumentAsWithThumbSize", path, delegateThumbnailSize, delegateThumbnailSize).toBool();
    if (saved && setCurrentFile)
        setCurrentDocumentFilename(path);
    return saved;
}

bool akAppDelegate::saveDocumentAs(const QString& path)
{
    // Lives until the save has returned, so the thumbnail is drawn under the swapped policy and
    // the user's view gets its own back afterwards.
    DelegateCleanThumbnail clean;
    return saveDocumentAs(path, true);
}

void akAppDelegate::saveDocumentInBackground(const QString& path, std::function<void(bool)> saved)
{
    // There is room for a single save, so an earlier one is completed, its callback included,
    // before mBackgroundSave is replaced.
    finishSaveInBackground();
    qCDebug(akLogApp) << "Saving file" << path << "in the background";
    static int lastSave = 0;
    mBackgroundSave = std::make_unique<BackgroundSave>();
    BackgroundSave& save = *mBackgroundSave;
    save.id = ++lastSave;
    save.path = path;
    save.saved = std::move(saved);
    try {
        // Reading paint back and drawing the thumbnail both need the platform's GL context
        // current.
        akMakePlatformGLCurrent();
        if (commitUnreadPaint()) {
            akSupport::Context call(mApplication.get(), akSupport::Context::NoTxn);
            save.pictured = save.copy->takeThumbnail(delegateThumbnailSize, delegateThumbnailSize);
        }
    } catch (const std::exception& error) {
        qWarning() << "saveDocumentInBackground:" << error.what();
    }
    // Queued even when the thumbnail failed. The next stage then sees pictured unset and reports
    // the failure, so the callback does not run before this method has returned.
    QTimer::singleShot(0, mWindow.get(), [this, id = save.id] { copyForBackgroundSave(id); });
}

void akAppDelegate::copyForBackgroundSave(int id)
{
    // finishSaveInBackground may have copied the document already, or ended this save and let
    // another begin; the queued call then has nothing to do.
    if (!mBackgroundSave || mBackgroundSave->id != id || mBackgroundSave->copied)
        return;
    BackgroundSave& save = *mBackgroundSave;
    save.copied = true;
    bool copied = false;
    if (save.pictured) {
        try {
            akSupport::Context call(mApplication.get(), akSupport::Context::NoTxn);
            copied = save.copy->takeDocument();
        } catch (const std::exception& error) {
            qWarning() << "saveDocumentInBackground:" << error.what();
        }
    }
    if (!copied) {
        // No worker was started, so the end is queued from here. If finishSaveInBackground ends
        // the save first, this call finds no matching id.
        QTimer::singleShot(0, mWindow.get(), [this, id] { endBackgroundSave(id); });
        return;
    }
    // Taken in the same turn as the copy, before the user can edit again, so it is exactly the
    // state the file will hold.
    if (akUI::Document* document = mApplication->getCurrentDocument())
        save.state = document->undoManager()->currentDataModelState();
    // The window outlives the worker: the delegate waits for it as it goes.
    save.written = std::async(std::launch::async, [this, id, copy = save.copy, path = asIString(save.path)] {
        // The worker touches only its own copy, a path converted beforehand on the main thread,
        // and mImageIO. The document itself may be edited meanwhile.
        const bool written = copy->write(path, mImageIO);
        // The result goes back through the main thread's event queue, because the document, the
        // settings and the callback belong to that thread.
        QMetaObject::invokeMethod(mWindow.get(), [this, id] { endBackgroundSave(id); }, Qt::QueuedConnection);
        return written;
    });
}

void akAppDelegate::endBackgroundSave(int id)
{
    if (!mBackgroundSave || mBackgroundSave->id != id)
        return;
    // Taken out of the member first, so that the callback below may start another save without
    // finding this one still under way.
    const std::unique_ptr<BackgroundSave> save = std::move(mBackgroundSave);
    // An invalid future means the save failed before a worker was started. get() waits if the
    // worker has posted its call but not yet returned.
    const bool saved = save->written.valid() && save->written.get();
    akUI::Document* document = mApplication->getCurrentDocument();
    // If another project was opened during the write, its undo does not hold this state and it
    // keeps its own name. The callback still hears true, since the file was written.
    if (saved && document && document->undoManager()->holds(save->state.get())) {
        {
            akContext call(akContext::Const);
            document->setFilename(asIString(save->path));
            // Marks the copied state as saved, not the current one: edits made during the write
            // leave the document modified.
            document->setSavedAt(save->state.get());
        }
        setCurrentDocumentFilename(save->path);
    }
    save->saved(saved);
}

void akAppDelegate::finishSaveInBackground()
{
    if (!mBackgroundSave)
        return;
    const int id = mBackgroundSave->id;
    // Brings the copy forward if its turn has not come yet; does nothing if it has been made.
    copyForBackgroundSave(id);
    if (mBackgroundSave && mBackgroundSave->written.valid())
        mBackgroundSave->written.wait();
    // Ends the save directly, callback included. The call the worker queued arrives later and
    // finds its id gone.
    endBackgroundSave(id);
}

bool akAppDelegate::commitUnreadPaint()
{
    akUI::Document* document = mApplication->getCurrentDocument();
    if (!document)
        return true;
    {
        // A read-only look first: without unread paint no edit is opened, and the undo history is
        // left alone.
        akContext look(akContext::Const);
        akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
        if (!sculpt || !akDMG::holdsUnreadPaint(*sculpt))
            return true;
    }
    akUI::UndoManager& undo = *document->undoManager();
    // Compared after the edit, so that entries are joined only when the edit recorded a new state.
    // Joining regardless would merge steps that were there before.
    const vx::Reference<akTXN::State> before = undo.currentDataModelState();
    bool committed;
    {
        akContext edit(akContext::Momentary);
        akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
        // A mesh that has disappeared since the first look counts as success, as there is no paint
        // left to lose.
        committed = !sculpt || akDMG::commitUnreadPaint(*sculpt);
    }
    // Each try records the images again, read or not.
    if (undo.currentDataModelState() != before)
        undo.joinPreviousEntry();
    return committed;
}

QImage akAppDelegate::getHeaderImageFromFile(const QString& path)
{
    akContext call(akContext::Const);
    const vx::Reference<vxImage::Image> preview = akUI::readThumbnail(asIString(path));
    return preview ? copyAsQImage(preview.get()) : QImage();
}

akAppDelegate::ProjectHeader akAppDelegate::readProjectHeader(const QString& path)
{
    ProjectHeader read;
    akPF::Header header;
    if (!akDMD::readHeader(header, asIString(path)))
        return read;
    // Through the bounded reader, as the engine reads a preview: a project
    // may come from anyone, its picture's header and chunks too.
    const vx::vector<unsigned char>& png = header.getPreviewPNG();
    if (const vx::Reference<vxImage::Image> preview =
            akImageIO::readPNG(png.data(), unsigned(png.size()), akRES::ImageIO::MaxThumbnailDimension))
        read.preview = copyAsQImage(preview.get());
    // Metadata that is not a map comes out as an empty one.
    read.metadata = akDynamicDispatch::itemAsObject(header.getMetadata()).toMap();
    return read;
}

// The parked copy must not take the project's place: the document keeps its
// own file name, under which the next save goes and the restored copy
// reopens, and its saved state, so that its modified flag keeps telling
// whether the user's own file lacks something.
void akAppDelegate::saveTemporaryFile()
{
    qCDebug(akLogApp, "saveTemporaryFile");
    // Both are read before the copy is written, because writing and the hooks around it may
    // disturb them.
    const bool modified = delegateCall("isDocumentModified").toBool();
    const QVariant filename = delegateCall("getCurrentDocumentFilename");
    shouldRestoreTemp = filename.isValid();
    const QString temporary = getTemporaryDocumentFilename();
    if (temporary.isEmpty()) {
        qWarning("saveTemporaryFile: the application names no library folder");
        return;
    }
    const bool written = writeParkedCopy(temporary);
    // What stepped aside for the copy is no edit of the user's.
    if (delegateCall("isDocumentModified").toBool() != modified)
        delegateCall("setModifiedState", modified);
    if (!written) {
        // The settings are left as they were, so a failed write does not flag a copy for the next
        // launch.
        qWarning() << "saveTemporaryFile: the project could not be written to" << temporary;
        return;
    }
    // These three entries belong together: reopenParkedDocument takes the name and modified state
    // from the first and last, and the flag is what makes the next launch look at them.
    setCurrentDocumentFilename(filename.toString());
    setHaveTemporaryFile(true);
    setModifiedState(modified);
}

// A copy without the paint still on the graphics card would come back at
// the next start as if it were the whole project: none is written, and the
// next start says so.
bool akAppDelegate::writeParkedCopy(const QString& path)
{
    qCDebug(akLogApp) << "Saving file" << path << "with thumbnail";
    // Paired with applicationDidParkDocument below. Standard exceptions are caught in between, so
    // what stepped aside is put back after a failed write too.
    applicationWillParkDocument();
    bool saved = false;
    try {
        akMakePlatformGLCurrent();
        const bool paintRead = commitUnreadPaint();
        // Stored on success as well, so a later parking that could read the paint withdraws an
        // earlier warning.
        mUserDefaults->setValue(delegateKeyPaintNotParked, !paintRead);
        mUserDefaults->sync();
        if (paintRead) {
            akSupport::Context call(mApplication.get(), akSupport::Context::NoTxn);
            saved = akUI::save(asIString(path), delegateThumbnailSize, delegateThumbnailSize);
        }
    } catch (const std::exception& error) {
        qWarning() << "writeParkedCopy:" << error.what();
    }
    applicationDidParkDocument();
    return saved;
}

bool akAppDelegate::restoreDocumentOnStartup()
{
    if (!haveTemporaryFile())
        return false;
    // Cleared and synced before the open, so that a launch which dies while opening the copy does
    // not try it again next time.
    setHaveTemporaryFile(false);
    const bool opened = reopenParkedDocument();
    clearTemporaryFile();
    return opened;
}

bool akAppDelegate::reopenParkedDocument()
{
    const QString temporary = getTemporaryDocumentFilename();
    // An open that fails has taken the current document with it.
    if (temporary.isEmpty() || !delegateCall("openDocumentWithFilenameNoConfirm", temporary).toBool()) {
        setCurrentDocumentFilename({});
        delegateCall("newDocument");
        return false;
    }
    // The stored name is still the user's own, because the open above went straight to the engine.
    // openDocumentWithFilename would have recorded the temporary path in its place.
    nameCurrentDocument(getCurrentDocumentFilename());
    // The opened copy is the saved state only when the user's file holds
    // all of it.
    if (getModifiedState().value_or(false)) {
        // Only a stored true gets here: a missing entry counts as unmodified. Forgetting the save
        // state keeps the restored project marked as differing from the user's file.
        akContext call(akContext::Const);
        if (akUI::Document* document = mApplication->getCurrentDocument())
            document->forgetSaveState();
    } else {
        delegateCall("setModifiedState", false);
    }
    return true;
}

void akAppDelegate::nameCurrentDocument(const QString& path)
{
    akContext call(akContext::Const);
    if (akUI::Document* document = mApplication->getCurrentDocument())
        document->setFilename(asIString(path));
}

QString akAppDelegate::getTemporaryDocumentFilename()
{
    const QString library = getLibraryAppDir();
    // The name must stay the same from run to run, or a copy parked by one would not be found by
    // the next.
    return library.isEmpty() ? QString() : library + QStringLiteral("/temporarySerialiation.kpf");
}

QString akAppDelegate::getCurrentDocumentFilename() const
{
    return mUserDefaults->value(delegateKeyCurrentDocument).toString();
}

void akAppDelegate::setCurrentDocumentFilename(const QString& path)
{
    if (path.isEmpty())
        mUserDefaults->remove(delegateKeyCurrentDocument);
    else
        mUserDefaults->setValue(delegateKeyCurrentDocument, path);
    // Synced at once rather than when Qt next chooses to, so that the entry survives if the
    // process is killed.
    mUserDefaults->sync();
}

std::optional<bool> akAppDelegate::getModifiedState() const
{
    const QVariant value = mUserDefaults->value(delegateKeyModifiedState);
    // A missing entry is kept apart from a stored false: nullopt means that no state was recorded.
    return value.isValid() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

void akAppDelegate::setModifiedState(std::optional<bool> modified)
{
    if (modified)
        mUserDefaults->setValue(delegateKeyModifiedState, *modified);
    else
        mUserDefaults->remove(delegateKeyModifiedState);
    mUserDefaults->sync();
}

bool akAppDelegate::haveTemporaryFile() const
{
    return mUserDefaults->value(delegateKeyHaveTemporaryFile, false).toBool();
}

void akAppDelegate::setHaveTemporaryFile(bool have)
{
    mUserDefaults->setValue(delegateKeyHaveTemporaryFile, have);
    mUserDefaults->sync();
}

void akAppDelegate::setupByPreferences()
{
    // Fills in the default only when nothing is stored. A stored false reads as the text "false",
    // which is not empty, so the user's choice is kept.
    if (mUserDefaults->value(delegateKeyToolbarPreference).toString().isEmpty()) {
        mUserDefaults->setValue(delegateKeyToolbarPreference, true);
        mUserDefaults->sync();
    }
}
