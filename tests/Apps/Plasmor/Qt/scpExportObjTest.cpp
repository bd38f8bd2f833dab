/*
 * Runs exports of the open or a stored figure and checks where the archive ends up, what the
 * listener hears and which document is open afterwards. A test puts its files in a temporary home,
 * starts the export with or without a final path, and lets events run until the job has ended and
 * the delegate holds no temporary file. Only then are the results read. The tests that cancel the
 * job or spoil the parked copy start the export themselves, because they must act while it is
 * under way.
 */
#include "Apps/Plasmor/Qt/scpExportObj.h"

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProgress.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QThread>

namespace {

// A screen that waits for the export.
class ExportListener : public QObject, public scpExportObjDelegate {
public:
    void exportZipSavedEmail(const QString& path) override { mailed = path; }
    void exportZipSavediTunes(const QString& path) override { saved = path; }
    // A plain failure and a cancel both arrive here; only the second flag tells them apart.
    void exportZipFailed(bool wasCancelled) override
    {
        failed = true;
        cancelled = wasCancelled;
    }
    // An empty path means that no such call came, which the tests rely on to show that nobody was
    // told.
    QString mailed, saved;
    bool failed = false;
    bool cancelled = false;
};

class ExportObjTest : public shelltest::ShellTest {
protected:
    QString path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    // Exports and waits until the job has ended; false when none started.
    [[nodiscard]] bool exportAndWait(const QString& project, const QString& finalPath, bool byMail = false)
    {
        // Cleared before each export, or the true left by an earlier one would end the wait at
        // once.
        ended = false;
        const std::shared_ptr<akAsyncOperation> operation =
            scpExportObj(project, path("export.zip"), finalPath, byMail, &listener);
        if (!operation)
            return false;
        operation->progress().addClient({}, [this](bool) { ended = true; });
        // The end of the progress is not enough: the delegate may still hold its temporary file,
        // so a second wait follows. It is not entered if the first runs out after two minutes.
        return bridgetest::processEventsUntil([&] { return ended; }, 120000) &&
               bridgetest::processEventsUntil([&] { return !delegate->haveTemporaryFile(); });
    }
    static QByteArray contents(const QString& file)
    {
        // A missing file and an empty one both give an empty array, so only a comparison with
        // non-empty bytes proves that the file is there.
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // The export is given this object's address, so it has to outlive the job. Each test has its
    // own fixture, so the flags start out false.
    ExportListener listener;
    bool ended = false;
};

TEST_F(ExportObjTest, TheOpenFigureReplacesThePreviousArchiveAndStaysOpen)
{
    VX_REQUIRE_TOOL("unzip");
    call("initializeWithStartingSkeleton");
    // These bytes are no zip archive, so the unzip check below can pass only if the file was
    // replaced.
    writeFile(path("figure.zip"), "the previous archive");
    ASSERT_TRUE(exportAndWait(QString(), path("figure.zip")));
    EXPECT_EQ(listener.saved, path("figure.zip"));
    EXPECT_TRUE(listener.mailed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("export.zip")));
    EXPECT_EQ(vxTest::runCommand("unzip -tq '" + path("figure.zip").toStdString() + "'").first, 0);
    EXPECT_TRUE(call("isDocumentModified").toBool()) << "the open figure, as it was";
    EXPECT_FALSE(delegate->haveTemporaryFile());
}

// A figure with nothing to export writes no archive: the previous one stays,
// and the empty scratch file the caller made goes.
TEST_F(ExportObjTest, AFailedExportMovesNothingAndSaysSo)
{
    // No skeleton is made first, so the figure is empty. The job still starts, and the failure
    // comes through the listener rather than as a null operation.
    writeFile(path("figure.zip"), "the previous archive");
    writeFile(path("export.zip"), QByteArray());
    ASSERT_TRUE(exportAndWait(QString(), path("figure.zip"), true));
    EXPECT_TRUE(listener.failed);
    EXPECT_FALSE(listener.cancelled);
    EXPECT_TRUE(listener.mailed.isEmpty());
    EXPECT_EQ(contents(path("figure.zip")), QByteArray("the previous archive"));
    EXPECT_FALSE(QFileInfo::exists(path("export.zip")));
}

// A cancel that comes as the archive is being finished still moves nothing:
// the previous archive stays and the scratch file goes.
TEST_F(ExportObjTest, ACancelledExportMovesNothingEvenOnceWritten)
{
    VX_REQUIRE_TOOL("unzip");
    call("initializeWithStartingSkeleton");
    writeFile(path("figure.zip"), "the previous archive");
    const std::shared_ptr<akAsyncOperation> operation =
        scpExportObj(QString(), path("export.zip"), path("figure.zip"), false, &listener);
    ASSERT_TRUE(operation);
    // The worker has written the whole archive; its end is not yet handled.
    const std::string test = "unzip -tq '" + path("export.zip").toStdString() + "' >/dev/null 2>&1";
    const QDeadlineTimer limit(120000);
    bool written = false;
    // Sleeping instead of processing events keeps the job's end unhandled on this thread. A
    // missing or half-written archive fails the unzip test, so the loop goes on until the file is
    // complete or the limit expires.
    while (!(written = vxTest::runCommand(test).first == 0) && !limit.hasExpired())
        QThread::msleep(20);
    // Called before the assertion on the archive, so the job is over even when the wait ran out
    // and the test returns early.
    operation->cancelAndFinalizeSync();
    ASSERT_TRUE(written) << "no complete archive in two minutes";
    EXPECT_TRUE(listener.saved.isEmpty());
    EXPECT_TRUE(listener.failed && listener.cancelled);
    EXPECT_EQ(contents(path("figure.zip")), QByteArray("the previous archive"));
    EXPECT_FALSE(QFileInfo::exists(path("export.zip")));
    EXPECT_FALSE(delegate->haveTemporaryFile());
}

TEST_F(ExportObjTest, AStoredProjectIsExportedAndTheUnnamedDocumentComesBack)
{
    call("initializeWithStartingSkeleton");
    ASSERT_TRUE(delegate->saveDocumentAs(path("figure.kpf")));
    call("newDocument");
    // The engine has a new document and the delegate now has no filename either: this is the
    // unnamed state that must be back after the export.
    delegate->setCurrentDocumentFilename({});
    ASSERT_TRUE(exportAndWait(path("figure.kpf"), QString(), true));
    EXPECT_FALSE(listener.failed);
    EXPECT_TRUE(listener.mailed.isEmpty()) << "without a final place no one is told";
    EXPECT_TRUE(QFileInfo::exists(path("export.zip"))) << "the archive stays where it was written";
    EXPECT_TRUE(call("getCurrentDocumentFilename").toString().isEmpty()) << "the open document is unnamed again";
    EXPECT_TRUE(delegate->getCurrentDocumentFilename().isEmpty());
    EXPECT_FALSE(call("isDocumentModified").toBool());
}

// Opening the parked copy again fails once the export is over: the open
// took the stored project's document with it, and a new one takes its place.
TEST_F(ExportObjTest, AParkedCopyThatNoLongerOpensGivesANewUnnamedDocument)
{
    call("initializeWithStartingSkeleton");
    ASSERT_TRUE(delegate->saveDocumentAs(path("figure.kpf")));
    ended = false;
    const std::shared_ptr<akAsyncOperation> operation =
        scpExportObj(path("figure.kpf"), path("export.zip"), QString(), false, &listener);
    ASSERT_TRUE(operation);
    // The parked copy exists once the export has started and is opened again only after it ends,
    // so it is overwritten here, before any events are processed.
    writeFile(delegate->getTemporaryDocumentFilename(), "not a project");
    operation->progress().addClient({}, [this](bool) { ended = true; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return ended && !delegate->haveTemporaryFile(); }, 120000));
    ASSERT_NE(delegate->uiApp().getCurrentDocument(), nullptr);
    EXPECT_TRUE(delegate->getCurrentDocumentFilename().isEmpty());
    EXPECT_FALSE(call("isDocumentModified").toBool());
}

}  // namespace
