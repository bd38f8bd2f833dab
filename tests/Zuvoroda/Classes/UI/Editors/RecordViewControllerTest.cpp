/*
 * Runs the audio clip editor against a scripted web service and real files in the clips' and cache
 * folders. A test stores clips, shows the editor with an optional current selection, then taps
 * rows, records or completes, and compares the table, the files on disk, the requests made and the
 * result given to the delegate. Completing a new clip uploads it, registers it and renames it to
 * the uuid received before the delegate is told. Network steps finish in the event loop, so the
 * tests wait for their outcome before checking what follows from it.
 */
#include "Zuvoroda/Classes/UI/Editors/RecordViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/CrystalButton.h"
#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaAudioRecorder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString knownUuid = QStringLiteral("5a1e0000-0000-4000-8000-0000000000aa");

struct Result {
    QString uuid, url;
};

class Results : public RecordViewControllerDelegate {
public:
    void recordViewControllerDidFinishWithAudioUuid(RecordViewController&, const QString& uuid,
                                                    const QString& url) override
    {
        results.push_back({uuid, url});
    }
    std::vector<Result> results;
};

/// A stored clip of the clips' folder, `ageSeconds` old.
QString storeClip(const QString& fileName, int ageSeconds)
{
    // The content is "RIFF" followed by the file's own name, so an uploaded body can be traced
    // back to the clip it came from.
    const QString path = QDir(AudioRecord::audioDocumentDirectory()).filePath(fileName);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("RIFF") + fileName.toUtf8());
    // The buffered bytes must reach the disk before the time is set, since a later write would
    // replace it with the current time.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    return path;
}

class RecordViewControllerTest : public editorstest::EditorsTest {
protected:
    void show(std::optional<QString> url = std::nullopt, std::optional<QString> uuid = std::nullopt)
    {
        editor = RecordViewController::recordViewController();
        // Address, uuid and delegate are set before the editor is shown. Leaving out both address
        // and uuid means there is no current selection, and the table holds the stored clips
        // alone.
        editor->setUrl(url);
        editor->setUuid(uuid);
        editor->setCompletionButtonType(1);
        editor->setDelegate(&results);
        showOnStack(editor);
    }
    // Looked up in the navigation item at each call, so a test does not hold on to an action that
    // may have been replaced.
    QAction* completion() const { return stack->navigationItem(editor).rightBarButtonItem; }
    uiTableViewCell* cell(int row) const { return editor->tableView()->cellForRowAtIndexPath({0, row}); }
    // Views inside a cell are found by tag: 1 is the title, 2 the detail and 6 the button that
    // deletes the row.
    QString title(int row) const { return uiViewWithTag<QLabel>(cell(row), 1)->text(); }
    QString detail(int row) const { return uiViewWithTag<QLabel>(cell(row), 2)->text(); }
    // Reads the opacity of the title's text colour: 1 for a clip that is ready, about 0.5 for one
    // that is downloading or has failed.
    float titleAlpha(int row) const
    {
        return uiViewWithTag<QLabel>(cell(row), 1)->palette().color(QPalette::WindowText).alphaF();
    }
    std::optional<int> selectedRow() const
    {
        const auto path = editor->tableView()->indexPathForSelectedRow();
        return path ? std::optional<int>(path->row) : std::nullopt;
    }
    // Calls the table's delegate directly instead of sending mouse events, so it tests the
    // reaction to a tap and not the table's own selection.
    void tapRow(int row) { editor->tableView()->delegate()->didSelectRowAtIndexPath(*editor->tableView(), {0, row}); }
    QString remoteAddress() const
    {
        return QString::fromStdString(service.origin()) + "/media/audio/" + knownUuid + ".wav";
    }

    RecordViewController* editor = nullptr;
    Results results;
};

TEST_F(RecordViewControllerTest, StoredClipsAreListedNewestFirstUnderTheCachedCurrentSelection)
{
    storeClip("app.plasmor.ios.A.Older.wav", 60);
    storeClip("app.plasmor.audio." + knownUuid + ".Newer.wav", 5);
    // An existing cache file under this name is enough for the current selection to count as
    // downloaded, even though it is empty.
    QFile cached(QDir(AudioRecord::cacheDirectory()).filePath("app.plasmor.audio." + knownUuid + ".Default.wav"));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.close();
    show(remoteAddress(), knownUuid);

    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(uiViewWithTag<uiTableView>(editor, 99), editor->tableView());
    EXPECT_EQ(uiViewWithTag<CrystalButton>(uiViewWithTag(editor, 100), 102), editor->recordButton());
    EXPECT_EQ(uiViewWithTag<CrystalButton>(uiViewWithTag(editor, 100), 103), editor->stopButton());
    const QStringList titles = {title(0), title(1), title(2)};
    // Titles come from the last part of the file name before the suffix, and the current selection
    // stands above the clips whatever their age. "Newer" carries the same uuid and still gets a
    // row of its own.
    EXPECT_EQ(titles, QStringList({"Current Selection", "Newer", "Older"}));
    for (int row = 0; row < 3; ++row) {
        // None of these files holds any sound, so the length shown is zero.
        EXPECT_EQ(detail(row), "0s");
        EXPECT_EQ(titleAlpha(row), 1);
    }
    EXPECT_EQ(editor->recordArray()[0]->path(), cached.fileName());
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(completion()->isEnabled());
    EXPECT_FALSE(editor->stopButton()->isEnabled());
    savePicture("audio-recorder");

    // Already known to the service: no request is made.
    completion()->trigger();
    ASSERT_EQ(results.results.size(), 1u);
    EXPECT_EQ(results.results[0].uuid, knownUuid);
    EXPECT_EQ(results.results[0].url, remoteAddress());
    EXPECT_TRUE(service.web().requests().empty());
}

TEST_F(RecordViewControllerTest, WithoutClipsTheCompletionButtonIsOffAndARemoteClipWithoutUuidIsNotListed)
{
    show(remoteAddress(), std::nullopt);
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(completion()->isEnabled());
    // A disabled action ignores trigger(), so the delegate must not hear of it.
    completion()->trigger();
    EXPECT_TRUE(results.results.empty());
}

TEST_F(RecordViewControllerTest, ARemoteCurrentSelectionDownloadsAndIsHandedToPlayback)
{
    const std::string path = "/media/audio/" + knownUuid.toStdString() + ".wav";
    webtest::Reply clip{200, {{"Content-Type", "audio/wav"}}, "RIFF remote"};
    // The delay keeps the download pending long enough for the checks of the waiting row below.
    clip.delayMs = 300;
    service.script("GET", path, clip);
    show(remoteAddress(), knownUuid);
    EXPECT_EQ(title(0), "Downloading...");
    EXPECT_EQ(detail(0), "");
    EXPECT_NEAR(titleAlpha(0), 0.5, 0.01);
    tapRow(0);
    // While the clip has no local path, a tap must not create a player.
    EXPECT_FALSE(editor->player());

    // The wait runs the event loop, which lets the reply arrive. The path is set once the clip is
    // stored locally.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->recordArray()[0]->path().has_value(); }, 60000));
    EXPECT_EQ(title(0), "Current Selection");
    EXPECT_EQ(selectedRow(), 0);
    tapRow(0);
    ASSERT_TRUE(editor->player());
    // Playback uses the downloaded file and not the remote address.
    EXPECT_EQ(editor->player()->source(), QUrl::fromLocalFile(*editor->recordArray()[0]->path()));
    EXPECT_TRUE(editor->stopButton()->isEnabled());
}

TEST_F(RecordViewControllerTest, AFailedDownloadMarksItsRowAndSaysSo)
{
    service.script("GET", "/media/audio/" + knownUuid.toStdString() + ".wav", {503, {}, "{}"});
    show(remoteAddress(), knownUuid);
    EXPECT_TRUE(waitForAlert("Network error"));
    // The row stays in the table with a new title instead of disappearing.
    EXPECT_EQ(title(0), "Download failed");
    EXPECT_NEAR(titleAlpha(0), 0.5, 0.01);
}

TEST_F(RecordViewControllerTest, ARecordingEndsByItselfAtTheLimitAndBecomesTheSelectedFirstRow)
{
    storeClip("app.plasmor.ios.A.Old.wav", 60);
    show();
    editor->recordButtonAction();
    ASSERT_TRUE(editor->recorder().isRecording());
    EXPECT_TRUE(editor->recordView());
    EXPECT_TRUE(editor->stopButton()->isEnabled());
    EXPECT_FALSE(editor->recordButton()->isEnabled());
    savePicture("audio-recorder-recording");
    // One second of sound is 8000 samples of two bytes, so 16000 bytes.
    const QByteArray second(2 * 8000, '\x01');
    // The limit is reached after ten seconds. The eleventh round is a margin, and the bound ends
    // the loop even if the recorder never stops, so that the next check fails instead of hanging.
    for (int i = 0; i < 11 && editor->recorder().isRecording(); ++i)
        editor->recorder().feed(second);
    EXPECT_FALSE(editor->recorder().isRecording());
    EXPECT_FALSE(editor->recordView());
    EXPECT_FALSE(editor->stopButton()->isEnabled());
    // The button comes back only where the machine has an audio input, so the expected value is
    // asked for at run time.
    EXPECT_EQ(editor->recordButton()->isEnabled(), ZuvorodaAudioRecorder::isInputAvailable());

    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(title(0).startsWith("Record "));
    EXPECT_EQ(title(1), "Old");
    EXPECT_EQ(selectedRow(), 0);
    // A WAV header of 44 bytes is followed by ten seconds of 16-bit samples: 44 + 160000 = 160044
    // bytes.
    EXPECT_EQ(QFileInfo(*editor->recordArray()[0]->path()).size(), 44 + 2 * 80000);
}

TEST_F(RecordViewControllerTest, ANewClipIsUploadedUnderItsBaseNameRegisteredAndRenamedToItsUuid)
{
    const QString path = storeClip("app.plasmor.ios.5A1E0000-0000-4000-8000-000000000001.Hello.wav", 5);
    show();
    completion()->trigger();
    // The delegate is told at the end of the chain, so once a result is there the upload, the
    // registration and the renaming can all be checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.results.empty(); }, 60000));

    const auto uploads = requestsOf("POST", "/en/gallery/uploadfile/");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    // The service sees the file name without its folder.
    EXPECT_EQ(uploads[0].files[0].second, QFileInfo(path).fileName().toStdString());
    const auto registrations = requestsOf("GET", "/en/api/audio/new/");
    ASSERT_EQ(registrations.size(), 1u);
    // The registration names the upload by its key. Looking up the body under that key proves that
    // the two requests belong to the same clip.
    EXPECT_EQ(service.uploadedFile(registrations[0].params.at("key")), "RIFF" + QFileInfo(path).fileName().toStdString());

    const QString uuid = results.results[0].uuid;
    EXPECT_TRUE(AudioRecord::isPlainUuid(uuid));
    const QString moved = QDir(AudioRecord::audioDocumentDirectory()).filePath("app.plasmor.audio." + uuid + ".Hello.wav");
    // The result carries the address of the renamed local file, not one on the service.
    EXPECT_EQ(results.results[0].url, QUrl::fromLocalFile(moved).toString());
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(path));
    // The editor must accept input again and hide its progress bar once the work is done.
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(editor->progressView()->isHidden());
}

// A design's address naming a file elsewhere, or a link to one among the
// clips, offers nothing: that file is neither sent, moved nor erased.
TEST_F(RecordViewControllerTest, AFileOutsideTheClipsFolderIsNeitherOfferedNorSent)
{
    // The process id keeps test processes that run at the same time from sharing this file.
    const QString outside = QDir(QDir::tempPath()).filePath("record-test-" + QString::number(getpid()) + ".wav");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF private key");
    }
    // Read after the block above has closed the file, so writing the content cannot change the
    // time any more.
    const QDateTime modified = QFileInfo(outside).lastModified();
    const QString link = QDir(AudioRecord::audioDocumentDirectory()).filePath("app.plasmor.ios.A.Link.wav");
    ASSERT_TRUE(QFile::link(outside, link));
    const QString mine = storeClip("app.plasmor.ios.5A1E0000-0000-4000-8000-000000000003.Mine.wav", 5);
    show(QUrl::fromLocalFile(outside).toString(), std::nullopt);

    // Only the regular file counts: neither the address passed to show() nor the link in the
    // folder adds a row.
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(title(0), "Mine");
    EXPECT_EQ(selectedRow(), 0);
    completion()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.results.empty(); }, 60000));
    const auto registrations = requestsOf("GET", "/en/api/audio/new/");
    ASSERT_EQ(registrations.size(), 1u);
    // The uploaded body holds the name of the regular clip, which shows that this one was sent.
    EXPECT_EQ(service.uploadedFile(registrations[0].params.at("key")),
              "RIFF" + QFileInfo(mine).fileName().toStdString());
    EXPECT_EQ(requestsOf("POST", "/en/gallery/uploadfile/").size(), 1u);

    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "RIFF private key");
    EXPECT_EQ(QFileInfo(outside).lastModified(), modified);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The file lies outside the clips' folder, so the test removes it itself.
    QFile::remove(outside);
}

TEST_F(RecordViewControllerTest, AFailedOrEmptyRegistrationKeepsTheClipLocalAndSaysSo)
{
    const QString path = storeClip("app.plasmor.ios.5A1E0000-0000-4000-8000-000000000002.Hi.wav", 5);
    show();
    // In turn: an error status, an answer without uuid, a uuid that is a path, a null uuid and an
    // array in place of an object. The uuid becomes part of the clip's file name, so one with
    // slashes would point out of the folder.
    const webtest::Reply replies[] = {{500, {}, "{}"}, {200, {}, "{}"}, {200, {}, R"({"uuid":"../../../x"})"},
                                      {200, {}, R"({"uuid":null})"}, {200, {}, "[1]"}};
    for (const webtest::Reply& reply : replies) {
        SCOPED_TRACE(reply.body);
        service.script("GET", "/en/api/audio/new/", reply, 1);
        completion()->trigger();
        EXPECT_TRUE(waitForAlert("Network error"));
        // Alerts of this round are taken away, or the next round's wait would be satisfied by an
        // old one.
        takeAlerts();
        EXPECT_TRUE(results.results.empty());
        EXPECT_TRUE(QFile::exists(path));
        // The record stays without a uuid, so completing again starts the upload anew.
        EXPECT_FALSE(editor->recordArray()[0]->uuid());
        EXPECT_TRUE(editor->isEnabled());
    }
    service.script("POST", "/en/gallery/uploadfile/", {500, {}, "{}"}, 1);
    completion()->trigger();
    EXPECT_TRUE(waitForAlert("Network error"));
    takeAlerts();
    // The user may complete again, and this time it goes through.
    completion()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.results.empty(); }, 60000));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RecordViewControllerTest, DeletingARowErasesItsClipAndSelectingOnePlaysIt)
{
    const QString first = storeClip("app.plasmor.ios.A.First.wav", 5);
    const QString second = storeClip("app.plasmor.ios.B.Second.wav", 50);
    show();
    // Row 1 is the older clip, 50 seconds against 5, because the newest comes first.
    tapRow(1);
    ASSERT_TRUE(editor->player());
    EXPECT_EQ(editor->player()->source(), QUrl::fromLocalFile(second));
    EXPECT_TRUE(editor->stopButton()->isEnabled());
    editor->stopButtonAction();
    EXPECT_FALSE(editor->stopButton()->isEnabled());

    uiViewWithTag<QPushButton>(cell(0), 6)->click();
    EXPECT_FALSE(QFile::exists(first));
    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(title(0), "Second");
    // After the first deletion the remaining clip has moved up to row 0, so the same index now
    // deletes the other one.
    uiViewWithTag<QPushButton>(cell(0), 6)->click();
    // With no clip left there is nothing to hand over, so completing is switched off.
    EXPECT_FALSE(completion()->isEnabled());
}

}  // namespace
