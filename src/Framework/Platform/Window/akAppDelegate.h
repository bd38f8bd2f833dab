// akAppDelegate, the application's root on the platform: the engine, its
// platform services, the window, the life cycle and the project parked
// while the application is away.
#pragma once

#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Platform/Window/akPlatformFactory.h"
#include "Framework/UI/akUIApplication.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QSettings;
class QWidget;
class RTBNotificationCenter;
class akTimers;

/// Posted on the default notification centre, with no sender, each time the
/// application has entered the background (minimised, hidden, suspended or
/// quitting), after the delegate's own handling.
extern const char* const akAppDidEnterBackgroundNotification;
/// Posted likewise when the system runs short of memory, after the engine
/// has been told; screens empty their caches.
extern const char* const akAppDidReceiveMemoryWarningNotification;

/// Makes the engine application with the platform's timers, factory and
/// image reader and makes it the platform's application; at launch gives
/// it the first document, shows the one window, at first 768 x 1024 points,
/// with the main view scaled to fit it, and restores the project parked in
/// the temporary project file. The application shell derives from it and
/// answers the hooks.
///
/// Life cycle: the window minimised or hidden, the platform suspending the
/// application, or quitting takes the application to the background (the
/// open project is parked in the temporary project file); shown again, it
/// comes back to the foreground; the kernel's memory pressure warnings are
/// memory warnings. The user defaults are the settings file
/// Plasmor/Plasmor.ini in the user's configuration folder.
///
/// The QApplication must exist first. One at a time; main thread only.
class akAppDelegate {
public:
    /// `startModules` files the modules' tools and functions (akUI::initialize
    /// for the application). Without `createDocument` the launch makes no
    /// first document and no notification relay.
    explicit akAppDelegate(akUI::Application::ModuleStartup startModules, bool createDocument = true);
    virtual ~akAppDelegate();
    akAppDelegate(const akAppDelegate&) = delete;
    akAppDelegate& operator=(const akAppDelegate&) = delete;

    /// The running delegate, or null.
    static akAppDelegate* appDelegate();

    virtual void didFinishLaunching();

    // The life cycle's steps, as the platform's state changes call them.
    void didBecomeActive();
    void willResignActive();
    void willEnterForeground();
    void didEnterBackground();
    void willTerminate();
    void didReceiveMemoryWarning();

    /// Opens the project; on failure makes a new document and leaves the
    /// current document file as it was.
    bool openDocumentWithFilename(const QString& path);
    /// Saves with a 600 x 600 thumbnail; `setCurrentFile` records the path
    /// as the current document file. False, writing nothing, while paint
    /// cannot be read back (commitUnreadPaint).
    bool saveDocumentAs(const QString& path, bool setCurrentFile);
    /// The user's own save: the thumbnail shows no editing aids.
    bool saveDocumentAs(const QString& path);
    /// saveDocumentAs(path, true) without holding the window: what reads
    /// the document runs on this thread in turns of its own (the unread
    /// paint and the thumbnail now, the document's packets on the next
    /// turn) and the file is written on a worker; `saved` then runs on this
    /// thread, never before this returns, with whether the file was written.
    /// The document counts as saved as it stood when copied. One save at a
    /// time: another first finishes this one.
    void saveDocumentInBackground(const QString& path, std::function<void(bool saved)> saved);
    /// The save in the background, if any, ends now, its file awaited:
    /// before the application goes away and before the project is parked.
    void finishSaveInBackground();
    /// Takes the paint that read-backs left in the sculpt mesh's chart
    /// textures into their images: what writes the project or its mesh must
    /// not go without it. The paint belongs to the step that made it, so
    /// this joins the last undo step rather than adding one an undo would
    /// find empty. False while some of it still cannot be read; true when
    /// there is none.
    bool commitUnreadPaint();
    /// The preview stored in a project file's header; null when it has none.
    QImage getHeaderImageFromFile(const QString& path);
    /// What a project file tells of itself unopened: its preview (null when
    /// it has none or it is larger than a thumbnail may be) and its metadata
    /// (empty when none, or when the header does not read). Any thread: a
    /// screen reads it off the main thread.
    struct ProjectHeader {
        QImage preview;
        QVariantMap metadata;
    };
    static ProjectHeader readProjectHeader(const QString& path);

    /// Parks a copy of the open project in the temporary project file; the
    /// document keeps its file name and its saved state. Like a save, it
    /// takes paint still on the graphics card in first; while that cannot
    /// be read, no copy is written (an earlier one stays as it was) and the
    /// next launch says so (tellPaintNotParked).
    void saveTemporaryFile();
    void clearTemporaryFile() { setHaveTemporaryFile(false); }
    /// Reopens a parked project under its own file name and modified state.
    bool restoreDocumentOnStartup();
    /// Opens the temporary project file under the current document file name
    /// (none: untitled) with the stored modified state; false when it does
    /// not open, with a new untitled document in its place.
    bool reopenParkedDocument();
    /// Empty while the shell names no library folder.
    QString getTemporaryDocumentFilename();

    /// The user defaults; setting an empty path or no state removes the key.
    QString getCurrentDocumentFilename() const;
    void setCurrentDocumentFilename(const QString& path);
    std::optional<bool> getModifiedState() const;
    void setModifiedState(std::optional<bool> modified);
    bool haveTemporaryFile() const;
    void setHaveTemporaryFile(bool have);
    void setupByPreferences();

    /// The application's user defaults, written at once by the setters here.
    QSettings& userDefaults() const { return *mUserDefaults; }
    /// In the foreground and in use.
    bool isActive() const { return mLifeState == LifeState::Active; }
    akUI::Application& uiApp() const { return *mApplication; }
    /// Null before the launch.
    QWidget* window() const { return mWindow.get(); }
    /// The main view, in which screens present themselves so that they
    /// scale with it; null before the launch.
    QWidget* mainView() const { return mMainView; }
    akPropertyToolbarDelegate* propertyTBDelegate() const { return mPropertyTBDelegate.get(); }
    RTBNotificationCenter* notifCenter() const { return mNotifCenter.get(); }
    bool libraryAppDirCreated() const { return mLibraryAppDirCreated; }

    /// Whether a parked project is to be restored after the next suspension.
    bool shouldRestoreTemp = false;

protected:
    // The shell's hooks; the base answers nothing.
    /// The main screen, given to the window.
    virtual QWidget* mainViewControllerWithApp(akUI::Application&) { return nullptr; }
    virtual std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() { return nullptr; }
    /// The folder of project files, made on first use; it holds the
    /// temporary project file.
    virtual QString getLibraryAppDir() { return {}; }
    virtual void startupWithRestore() {}
    virtual void startupWithoutRestore() {}
    virtual void updateUI() {}
    /// After the platform's own handling of the departure and the return.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    /// Around the writing of the parked copy: what the session alone holds
    /// (a tool's view of the scene) steps aside for it.
    virtual void applicationWillParkDocument() {}
    virtual void applicationDidParkDocument() {}
    /// At launch, after startup: the application last went away with paint
    /// it could not read back, so the project was not parked then.
    virtual void tellPaintNotParked() {}

    void setLibraryAppDirCreated() { mLibraryAppDirCreated = true; }
    akImageIO& imageIO() { return mImageIO; }

private:
    enum class LifeState { Inactive, Active, Background };
    struct BackgroundSave;

    void followPlatformState();
    /// The engine's document takes the name without being saved; empty: untitled.
    void nameCurrentDocument(const QString& path);
    /// A copy under `path`; false when it is not written.
    bool writeParkedCopy(const QString& path);
    // The steps of the save in the background `id`, if it is still the one
    // under way: the document copied and handed to the worker, and the end.
    void copyForBackgroundSave(int id);
    void endBackgroundSave(int id);
    void comeToForeground();
    void goToBackground();

    bool mCreateDocument;
    akImageIO mImageIO;
    akPlatformFactory mFactory;
    akTimers* mTimers;  // the application's
    std::unique_ptr<akUI::Application> mApplication;
    std::unique_ptr<QSettings> mUserDefaults;
    std::unique_ptr<RTBNotificationCenter> mNotifCenter;
    std::unique_ptr<akPropertyToolbarDelegate> mPropertyTBDelegate;
    std::unique_ptr<QWidget> mWindow;
    // The receiver of the platform's state changes; it goes first, so that
    // the window closing with the delegate is no departure.
    std::unique_ptr<QObject> mPlatformStateFollower;
    QWidget* mMainView = nullptr;  // the window's
    LifeState mLifeState = LifeState::Inactive;
    bool mLibraryAppDirCreated = false;
    std::unique_ptr<BackgroundSave> mBackgroundSave;
};
