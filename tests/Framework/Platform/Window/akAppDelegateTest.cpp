#include "Framework/Platform/Window/akAppDelegate.h"

#include "Components/GL/vxGLTestSupport.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QSettings>
#include <QTest>
#include <QVariant>

#include <optional>

namespace {

// The shell's part: the library folder, and which way the launch ended.
class DelegateUnderTest : public akAppDelegate {
public:
    DelegateUnderTest(const QString& library, bool createDocument = true)
        : akAppDelegate(&akUI::initialize, createDocument), mLibrary(library)
    {
    }
    int restored = 0;
    int notRestored = 0;

protected:
    QString getLibraryAppDir() override { return mLibrary; }
    void startupWithRestore() override { ++restored; }
    void startupWithoutRestore() override { ++notRestored; }

private:
    QString mLibrary;
};

// A user with folders of their own: the user defaults and the library.
class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(home.isValid());
    }

    DelegateUnderTest& launch(bool createDocument = true)
    {
        delegate.reset();
        delegate = std::make_unique<DelegateUnderTest>(home.path(), createDocument);
        delegate->didFinishLaunching();
        return *delegate;
    }
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    std::string pathText(const char* name) const { return path(name).toStdString(); }

    static QVariant call(const char* name, const QVariant& argument = {})
    {
        return argument.isValid() ? akDynamicDispatch::callFunction(QString::fromLatin1(name), argument)
                                  : akDynamicDispatch::callFunction(QString::fromLatin1(name));
    }
    static int skeletons()
    {
        akContext context(akContext::Const);
        int count = 0;
        for (const akDMD::Object* object : akSupport::ci().get<akDMD::Document>()->getObjects())
            count += object->findAttribute<akDMD::Skeleton>() != nullptr;
        return count;
    }
    static std::string engineFilename() { return call("getCurrentDocumentFilename").toString().toStdString(); }
    static bool modified() { return call("isDocumentModified").toBool(); }

    akTestUserFolders home;
    std::unique_ptr<DelegateUnderTest> delegate;
};

TEST_F(AppDelegateTest, ALaunchWithNothingParkedMakesOneNewDocument)
{
    DelegateUnderTest& app = launch();
    EXPECT_EQ(app.notRestored, 1);
    EXPECT_EQ(app.restored, 0);
    ASSERT_NE(app.uiApp().getCurrentDocument(), nullptr);
    EXPECT_NE(app.notifCenter(), nullptr);
    EXPECT_EQ(skeletons(), 0);
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(defaults.value("ToolbarPreference").toBool());

    DelegateUnderTest& bare = launch(false);
    EXPECT_EQ(bare.uiApp().getCurrentDocument(), nullptr);
    EXPECT_EQ(bare.notifCenter(), nullptr);
}

// Going away with unsaved edits and coming back in a new process: the
// project reopens under its own name, still modified, and its next save
// goes to the user's file.
TEST_F(AppDelegateTest, AParkedProjectReopensModifiedUnderItsOwnName)
{
    DelegateUnderTest& first = launch();
    ASSERT_TRUE(first.saveDocumentAs(path("figure.kpf")));
    EXPECT_EQ(first.getCurrentDocumentFilename(), path("figure.kpf"));
    const qint64 savedSize = QFileInfo(path("figure.kpf")).size();
    call("initializeWithStartingSkeleton");
    ASSERT_TRUE(modified());

    first.willResignActive();
    first.didEnterBackground();
    EXPECT_TRUE(first.haveTemporaryFile());
    EXPECT_TRUE(QFileInfo::exists(first.getTemporaryDocumentFilename()));
    EXPECT_EQ(first.getModifiedState(), std::optional<bool>(true));
    EXPECT_TRUE(modified()) << "parking keeps the modified state";
    EXPECT_EQ(engineFilename(), pathText("figure.kpf")) << "parking keeps the document's own name";
    EXPECT_EQ(QFileInfo(path("figure.kpf")).size(), savedSize) << "the user's file is untouched";
    EXPECT_FALSE(first.getHeaderImageFromFile(first.getTemporaryDocumentFilename()).isNull());

    DelegateUnderTest& second = launch();
    EXPECT_EQ(second.restored, 1);
    EXPECT_FALSE(second.haveTemporaryFile());
    EXPECT_EQ(skeletons(), 1) << "the unsaved edit came back";
    EXPECT_EQ(engineFilename(), pathText("figure.kpf"));
    EXPECT_TRUE(modified());

    ASSERT_TRUE(call("saveDocument").toBool());
    EXPECT_NE(QFileInfo(path("figure.kpf")).size(), savedSize) << "the save went to the user's file";
    EXPECT_FALSE(modified());
}

// The modified flag tells the user's own file apart, not the parked copy:
// undoing back to the parked state, in the same process or after a restart,
// leaves a project with edits its file lacks modified; one parked without
// edits comes back to its file's state.
TEST_F(AppDelegateTest, UndoingBackToTheParkedStateLeavesTheProjectModified)
{
    DelegateUnderTest& first = launch();
    ASSERT_TRUE(first.saveDocumentAs(path("figure.kpf")));
    call("initializeWithStartingSkeleton");
    first.willResignActive();
    first.didEnterBackground();
    first.willEnterForeground();
    first.didBecomeActive();
    ASSERT_TRUE(modified());
    call("initializeWithStartingSkeleton");
    call("undoCurrentDocument");
    EXPECT_TRUE(modified()) << "the parked state is not the file's";
    first.willResignActive();
    first.didEnterBackground();

    launch();
    ASSERT_TRUE(modified());
    call("initializeWithStartingSkeleton");
    call("undoCurrentDocument");
    EXPECT_TRUE(modified()) << "the reopened copy is not the file's";
    ASSERT_TRUE(call("saveDocument").toBool());
    delegate->willResignActive();
    delegate->didEnterBackground();
    EXPECT_EQ(delegate->getModifiedState(), std::optional<bool>(false));

    launch();
    ASSERT_FALSE(modified());
    call("initializeWithStartingSkeleton");
    ASSERT_TRUE(modified());
    call("undoCurrentDocument");
    EXPECT_FALSE(modified()) << "back at the file's state";
}

TEST_F(AppDelegateTest, TheFlagDecidesWhetherTheParkedProjectIsUsed)
{
    DelegateUnderTest& app = launch();
    app.didEnterBackground();
    ASSERT_TRUE(app.haveTemporaryFile()) << "an untitled project is parked too";
    EXPECT_TRUE(app.shouldRestoreTemp);

    // Back in the same process: nothing is to be restored.
    app.willEnterForeground();
    EXPECT_FALSE(app.haveTemporaryFile());

    // Away again while the flag is set: nothing is written, and the flag
    // only goes when the parked project is not to be restored.
    app.setHaveTemporaryFile(true);
    QFile::remove(app.getTemporaryDocumentFilename());
    app.didEnterBackground();
    EXPECT_TRUE(app.haveTemporaryFile());
    EXPECT_FALSE(QFileInfo::exists(app.getTemporaryDocumentFilename()));
    app.shouldRestoreTemp = false;
    app.didEnterBackground();
    EXPECT_FALSE(app.haveTemporaryFile());
}

// The screens hear of every departure, quitting and minimising included,
// once the project is parked.
TEST_F(AppDelegateTest, GoingToTheBackgroundIsPostedAfterParking)
{
    DelegateUnderTest& app = launch();
    std::vector<bool> parkedWhenPosted;
    akNotificationCenter& centre = akNotificationCenter::defaultCenter();
    const akNotificationCenter::Token token =
        centre.addObserver(QString::fromLatin1(akAppDidEnterBackgroundNotification),
                           [&](const akNotification&) { parkedWhenPosted.push_back(app.haveTemporaryFile()); });
    app.didEnterBackground();
    centre.removeObserver(token);
    EXPECT_EQ(parkedWhenPosted, std::vector<bool>{true});
}

QStringList* s_traces = nullptr;

void keepTrace(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        s_traces->append(message);
}

// The delegate's, the relay's and the engine's tracing stay out of the
// output until their categories are asked for.
TEST_F(AppDelegateTest, TracesOnlyWhenAskedFor)
{
    QStringList traces;
    s_traces = &traces;
    const QtMessageHandler previous = qInstallMessageHandler(keepTrace);
    akSupport::Debug& engine = akSupport::Debug::getInstance();
    const auto liveAndLeave = [&] {
        traces.clear();
        engine.setTracing(false);
        launch();
        call("initializeWithStartingSkeleton");
        delegate->willResignActive();
    };

    liveAndLeave();
    EXPECT_TRUE(traces.isEmpty()) << traces.join('\n').toStdString();
    EXPECT_FALSE(engine.tracing());

    QLoggingCategory::setFilterRules(QStringLiteral("plasmor.*.debug=true"));
    liveAndLeave();
    QLoggingCategory::setFilterRules({});
    qInstallMessageHandler(previous);
    EXPECT_TRUE(traces.contains(QStringLiteral("application didFinishLaunching"))) << traces.join('\n').toStdString();
    EXPECT_TRUE(traces.contains(QStringLiteral("RTBNotification onDocUpdate")));
    EXPECT_TRUE(traces.contains(QStringLiteral("applicationWillResignActive")));
    EXPECT_TRUE(engine.tracing());
    engine.setTracing(false);
}

TEST_F(AppDelegateTest, AnUnreadableParkedProjectGivesANewDocument)
{
    {
        DelegateUnderTest& app = launch();
        app.setCurrentDocumentFilename(path("figure.kpf"));
        app.setHaveTemporaryFile(true);
        QFile broken(app.getTemporaryDocumentFilename());
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a project");
    }
    DelegateUnderTest& app = launch();
    EXPECT_EQ(app.notRestored, 1);
    EXPECT_EQ(app.restored, 0);
    EXPECT_FALSE(app.haveTemporaryFile());
    EXPECT_TRUE(app.getCurrentDocumentFilename().isEmpty());
    EXPECT_NE(app.uiApp().getCurrentDocument(), nullptr);

    // A project that does not open leaves the current document file alone.
    app.setCurrentDocumentFilename(path("figure.kpf"));
    EXPECT_FALSE(app.openDocumentWithFilename(path("missing.kpf")));
    EXPECT_EQ(app.getCurrentDocumentFilename(), path("figure.kpf"));
    EXPECT_NE(app.uiApp().getCurrentDocument(), nullptr);
}

// A save that fails records nothing: no current file, no parked project.
TEST_F(AppDelegateTest, AFailedSaveRecordsNothing)
{
    DelegateUnderTest& app = launch();
    app.setCurrentDocumentFilename(path("figure.kpf"));
    EXPECT_FALSE(app.saveDocumentAs(path("no-such-folder/other.kpf")));
    EXPECT_EQ(app.getCurrentDocumentFilename(), path("figure.kpf"));

    // The library folder is a file: the project cannot be parked there.
    delegate.reset();
    QFile blocker(path("library"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    delegate = std::make_unique<DelegateUnderTest>(path("library"));
    delegate->didFinishLaunching();
    delegate->didEnterBackground();
    EXPECT_FALSE(delegate->haveTemporaryFile());
}

// A save in the background ends on a later turn, the file written and the
// document saved under its name, as a save does; one that fails leaves the
// document as it was. Going away ends a save under way first, so that the
// parked copy is told the saved state.
TEST_F(AppDelegateTest, ASaveInTheBackgroundEndsOnALaterTurnAsASaveWould)
{
    DelegateUnderTest& app = launch();
    call("initializeWithStartingSkeleton");
    std::optional<bool> ended;
    const auto save = [&](const char* name) {
        ended.reset();
        app.saveDocumentInBackground(path(name), [&](bool saved) { ended = saved; });
        EXPECT_FALSE(ended) << "ended in the call";
    };
    save("no-such-folder/figure.kpf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }));
    EXPECT_FALSE(*ended);
    EXPECT_TRUE(modified());
    EXPECT_TRUE(app.getCurrentDocumentFilename().isEmpty());

    save("figure.kpf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
    EXPECT_FALSE(modified());
    EXPECT_EQ(engineFilename(), pathText("figure.kpf"));
    EXPECT_EQ(app.getCurrentDocumentFilename(), path("figure.kpf"));
    EXPECT_EQ(app.getHeaderImageFromFile(path("figure.kpf")).size(), QSize(600, 600));

    call("initializeWithStartingSkeleton");
    save("figures.kpf");
    app.willResignActive();
    app.didEnterBackground();
    EXPECT_EQ(ended, std::optional<bool>(true));
    EXPECT_EQ(app.getModifiedState(), std::optional<bool>(false));
    EXPECT_EQ(app.getCurrentDocumentFilename(), path("figures.kpf"));
    EXPECT_TRUE(QFileInfo::exists(path("figures.kpf")));
}

// What the panel keeps of the engine's property bars.
class RecordingToolbar : public akPropertyToolbarDelegate {
public:
    void showWithProperties(const akProperty::List& properties, const QString& layout) override
    {
        shown = properties;
        name = layout;
    }
    bool isActive() const override { return true; }
    void resume() override {}
    void remove() override { ++removed; }

    akProperty::List shown;
    QString name;
    int removed = 0;
};

TEST_F(AppDelegateTest, TheFactorysPropertyBarsHandThePanelPlatformProperties)
{
    launch();
    akPlatformFactory factory(1.0);
    RecordingToolbar toolbar;
    factory.setPropertyToolbarDelegate(&toolbar);
    std::unique_ptr<akUI::PropertyBar> bar(factory.propertyBar());
    akUI::PropertyBar::Properties properties;
    properties.push_back(akSupport::Property::createUnTxd("ak.tools.SculptBrush.size"));
    properties.push_back(akSupport::Property::createUnTxd("strength"));
    bar->show("SizeStrengthPropBar", properties);
    ASSERT_EQ(toolbar.shown.size(), 2u);
    EXPECT_EQ(toolbar.shown[0]->basename(), QStringLiteral("size"));
    EXPECT_EQ(toolbar.shown[1]->basename(), QStringLiteral("strength"));
    EXPECT_EQ(toolbar.name, QStringLiteral("SizeStrengthPropBar"));
    bar->remove();
    EXPECT_EQ(toolbar.removed, 1);
}

TEST_F(AppDelegateTest, TheUsersSaveLeavesTheSculptDrawPolicyAsItWas)
{
    DelegateUnderTest& app = launch();
    auto policy = [] {
        akContext context(akContext::Const);
        return akSupport::ci().get<akDMG::DocumentDraw>()->getDrawPolicy(typeid(akDMG::SculptMeshDraw)).get();
    };
    const akGR::DrawPolicy* before = policy();
    ASSERT_TRUE(app.saveDocumentAs(path("figure.kpf")));
    EXPECT_EQ(policy(), before);
    const QImage preview = app.getHeaderImageFromFile(path("figure.kpf"));
    EXPECT_EQ(preview.size(), QSize(600, 600));
    EXPECT_TRUE(app.getHeaderImageFromFile(path("missing.kpf")).isNull());
}

}  // namespace
