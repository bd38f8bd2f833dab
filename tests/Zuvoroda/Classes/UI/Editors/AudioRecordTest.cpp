/*
 * Checks how audio clips move between the clips' folder, the cache and the service. Local clips
 * carry their state in their file names, so the tests write files, list them and compare the name
 * and uuid read back. Remote clips come from a scripted local service: make() starts the download,
 * and the test must run the event loop until the delegate hears of success or failure. Other tests
 * put links, FIFOs, folders and oversized files in a clip's place and expect them to be refused,
 * both when a record is made and when its bytes are read.
 */
#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"

#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"
#include "vxAllocationWatch.h"
#include "vxTestFifo.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString uuid = QStringLiteral("5a1e0000-0000-4000-8000-00000000002a");

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// Creates or overwrites a file whose modification time lies ageSeconds in the past, which lets a
// test fix the order of a listing without waiting. A failed ASSERT in here ends this helper but
// not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes = "RIFF", int ageSeconds = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must reach the file before its time is set: a write left for the close would move
    // the modification time back to now.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

// Keeps the last answer of each kind. Both start empty, so a test can wait until one has a value
// and can tell success from failure.
class Downloads : public AudioRecordDownloadDelegate {
public:
    void audioRecordDidDownloadAtPath(AudioRecord&, const QString& path) override { downloaded = path; }
    void audioRecordFailDownloadWithError(AudioRecord&, const uiHTTPError& error) override { failed = error; }
    std::optional<QString> downloaded;
    std::optional<uiHTTPError> failed;
};

using AudioRecordTest = editorstest::EditorsTest;

TEST_F(AudioRecordTest, StoredClipsAreListedNewestFirstWithTheNameAndUuidTheirFileNamesCarry)
{
    const QString folder = AudioRecord::audioDocumentDirectory();
    struct Case {
        QString file;
        int ageSeconds;
        QString name;
        std::optional<QString> uuid;
    };
    // A name is taken from a file name of six dot-separated pieces, where the fourth is the uuid
    // and the fifth the percent-encoded name. The "ios" form gives a name but no uuid. With five
    // pieces the whole file name serves as the name. "Bad%FF" has six pieces but does not decode
    // to valid UTF-8, so its name falls back to the whole file name while its uuid still counts.
    const Case cases[] = {
        {"app.plasmor.audio." + uuid + ".My%20clip%2C%20take%202.wav", 30, "My clip, take 2", uuid},
        {"word.wav", 10, "word.wav", std::nullopt},
        {"app.plasmor.ios.A-B.Song.wav", 20, "Song", std::nullopt},
        {"five.pieces.of.a.wav", 40, "five.pieces.of.a.wav", std::nullopt},
        {"app.plasmor.audio." + uuid + ".Bad%FF.wav", 50, "app.plasmor.audio." + uuid + ".Bad%FF.wav", uuid},
    };
    for (const Case& c : cases)
        writeFile(inFolder(folder, c.file), "RIFF", c.ageSeconds);
    // Neither another extension nor a folder whose name ends in .wav may add to the five records
    // expected below.
    writeFile(inFolder(folder, "notes.mp3"));
    QDir(folder).mkdir("sub.wav");

    const auto records = AudioRecord::localAudioRecords();
    // Indices into cases by rising age: 10, 20, 30, 40 and 50 seconds.
    const int order[] = {1, 2, 0, 3, 4};
    ASSERT_EQ(records.size(), std::size(order));
    for (size_t i = 0; i < records.size(); ++i) {
        const Case& expected = cases[order[i]];
        SCOPED_TRACE(expected.file.toStdString());
        EXPECT_EQ(records[i]->name().toStdString(), expected.name.toStdString());
        EXPECT_EQ(records[i]->uuid(), expected.uuid);
        EXPECT_EQ(records[i]->path()->toStdString(), inFolder(folder, expected.file).toStdString());
        // No audio data follows the "RIFF" in these files, and their duration reads as 0.
        EXPECT_EQ(records[i]->duration(), 0);
    }
}

TEST_F(AudioRecordTest, ANewClipsNameSurvivesItsFileNameAndItsMoveToTheUuidName)
{
    // The name holds what a file name would trip over: slashes, which separate folders, a dot,
    // which separates the pieces, and characters outside ASCII.
    const QString name = QStringLiteral("Record 12/15/26, 2:35\u202fAM. (é)");
    const QString path = AudioRecord::uniqueDocumentPath(name);
    const QStringList pieces = QFileInfo(path).fileName().split('.');
    // Six pieces show that the dot in the name was encoded; left as it is, it would have made a
    // seventh and the name could not be read back.
    ASSERT_EQ(pieces.size(), 6);
    EXPECT_EQ(pieces.mid(0, 3), QStringList({"app", "plasmor", "ios"}));
    EXPECT_TRUE(AudioRecord::isPlainUuid(pieces.at(3)));
    writeFile(path);

    auto record = AudioRecord::make(QUrl::fromLocalFile(path), name, std::nullopt, nullptr);
    // Saving the uuid renames the file: "ios" becomes "audio" and the fourth piece becomes the
    // uuid, while the encoded name in the fifth piece is carried over unchanged. The record's path
    // and URL must follow, since the old file is gone.
    ASSERT_TRUE(record->saveUUID(uuid));
    const QString moved = inFolder(AudioRecord::audioDocumentDirectory(),
                                   "app.plasmor.audio." + uuid + "." + pieces.at(4) + ".wav");
    EXPECT_EQ(record->path(), moved);
    EXPECT_EQ(record->url(), QUrl::fromLocalFile(moved));
    EXPECT_FALSE(QFile::exists(path));

    // The listing knows nothing of the record above, so the name and uuid it reports come from the
    // file name alone.
    const auto listed = AudioRecord::localAudioRecords();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->name(), name);
    EXPECT_EQ(listed[0]->uuid(), uuid);
}

// The uuid becomes part of a file name, so a value with path separators could lead out of the
// folder and one with dots would change the number of pieces. saveUUID() must refuse such a value
// and leave the file and the record as they were.
TEST_F(AudioRecordTest, AUuidThatIsNotPlainNamesNoFile)
{
    const QString path = AudioRecord::uniqueDocumentPath("clip");
    writeFile(path);
    auto record = AudioRecord::make(QUrl::fromLocalFile(path), "clip", std::nullopt, nullptr);
    for (const QString& bad : {QStringLiteral("../../escaped"), QStringLiteral(""), QStringLiteral("abc"),
                               QStringLiteral("5a1e0000-0000-4000-8000-00000000002a/.."),
                               QStringLiteral("5a1e0000.0000.4000.8000.00000000002a")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(record->saveUUID(bad));
        EXPECT_EQ(record->path(), path);
        EXPECT_FALSE(record->uuid());
        // A remote clip needs a plain uuid as well: make() returns null for a bad one, and for
        // none at all as checked below.
        EXPECT_FALSE(AudioRecord::make(QUrl("https://example.invalid/a.wav"), "Current Selection", bad, nullptr));
    }
    EXPECT_TRUE(QFile::exists(path));
    // Hyphens are optional and capitals are accepted: 32 hexadecimal digits in a row are plain
    // too.
    EXPECT_TRUE(AudioRecord::isPlainUuid("5A1E00000000400080000000000000FF"));
    EXPECT_FALSE(AudioRecord::make(QUrl("https://example.invalid/a.wav"), "Current Selection", std::nullopt, nullptr));
}

// A design's address may name any file: only the clips' own are clips, and
// nothing else is opened.
TEST_F(AudioRecordTest, OnlyARegularFileOfTheClipsFolderNoLargerThanAClipIsALocalClip)
{
    const QString folder = AudioRecord::audioDocumentDirectory();
    const QString outside = inFolder(QDir::tempPath(), "editors-test-" + QString::number(getpid()) + ".wav");
    writeFile(outside, "RIFF private");
    // Exactly the maximum length is still a clip; the next file is one byte longer and is not. The
    // two pin down the limit from both sides.
    const QString full = inFolder(folder, "app.plasmor.ios.A.Full.wav");
    writeFile(full, QByteArray(AudioRecord::maximumClipLength, 'x'));
    const QString big = inFolder(folder, "app.plasmor.ios.B.Big.wav");
    writeFile(big, QByteArray(AudioRecord::maximumClipLength + 1, 'x'));
    const QString link = inFolder(folder, "app.plasmor.ios.C.Link.wav");
    // The link lies in the folder and has a clip's name, but its target is outside, so a check of
    // the path's text alone would let it through.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString fifoPath = inFolder(folder, "app.plasmor.ios.D.Fifo.wav");
    const vxTest::Fifo fifo(fifoPath.toStdString());
    ASSERT_TRUE(fifo.made());
    QDir(folder).mkdir("app.plasmor.ios.E.Folder.wav");

    // The limit comes to 160044 bytes.
    EXPECT_EQ(AudioRecord::maximumClipLength, 44 + 2 * 80000);
    for (const QString& path : {outside, big, link, fifoPath, inFolder(folder, "app.plasmor.ios.E.Folder.wav"),
                                inFolder(folder, "missing.wav"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(AudioRecord::make(QUrl::fromLocalFile(path), "Current Selection", uuid, nullptr));
    }
    const auto clip = AudioRecord::make(QUrl::fromLocalFile(full), "Full", std::nullopt, nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->clipBytes(), QByteArray(AudioRecord::maximumClipLength, 'x'));
    // The oversized file, the link, the FIFO and the folder all carry clip names in this folder,
    // yet the listing must pass over them just as make() does.
    const auto listed = AudioRecord::localAudioRecords();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->path(), full);
    // Looked at last, after both make() and the listing have come across the FIFO, so it covers
    // the two of them.
    EXPECT_FALSE(fifo.released());
    QFile::remove(outside);
}

// Between the listing and the upload the file may change: what is sent is
// still a clip of the folder, read no further than a clip goes.
TEST_F(AudioRecordTest, AClipIsReadOnlyWhileItIsStillAClipOfTheFolder)
{
    const QString outside = inFolder(QDir::tempPath(), "editors-test-" + QString::number(getpid()) + ".wav");
    writeFile(outside, "RIFF private");
    const QString path = AudioRecord::uniqueDocumentPath("clip");
    writeFile(path, "RIFF clip");
    const auto record = AudioRecord::make(QUrl::fromLocalFile(path), "clip", std::nullopt, nullptr);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->clipBytes(), QByteArray("RIFF clip"));

    // The record was made while the file was small. clipBytes() must therefore check the file on
    // each call and not rely on what make() found.
    writeFile(path, QByteArray(AudioRecord::maximumClipLength + 1, 'x'));
    EXPECT_FALSE(record->clipBytes()) << "grown beyond a clip";
    // QFile::link() does not replace an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(outside, path));
    EXPECT_FALSE(record->clipBytes()) << "a link out of the folder";
    // Removes the link and not its target, and frees the path for the FIFO.
    ASSERT_TRUE(QFile::remove(path));
    {
        const vxTest::Fifo fifo(path.toStdString());
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(record->clipBytes()) << "a FIFO";
        EXPECT_FALSE(fifo.released());
    }
    QFile::remove(outside);
}

// A cached clip is recognised by prefix and extension together. The foreign file has only the
// extension and the notes have only the prefix, so both stay; the fourth file lies outside the
// cache.
TEST_F(AudioRecordTest, ClearingTheCacheRemovesOnlyTheEditorsCachedClips)
{
    const QString cache = AudioRecord::cacheDirectory();
    const QString cached = inFolder(cache, "app.plasmor.audio." + uuid + ".Default.wav");
    const QString foreign = inFolder(cache, "someone-else.wav");
    const QString notes = inFolder(cache, "app.plasmor.audio.notes.txt");
    const QString elsewhere = inFolder(QDir::tempPath(), "editors-test-" + QString::number(getpid()) + ".wav");
    for (const QString& path : {cached, foreign, notes, elsewhere})
        writeFile(path);
    AudioRecord::clearCache();
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_TRUE(QFile::exists(elsewhere));
    QFile::remove(elsewhere);
}

TEST_F(AudioRecordTest, ARemoteClipIsDownloadedIntoTheCacheOnceAndPlayableFromThen)
{
    const QByteArray clip = "RIFF....WAVEfmt remote clip";
    service.script("GET", "/media/audio/" + uuid.toStdString() + ".wav", {200, {{"Content-Type", "audio/wav"}}, clip.toStdString()});
    const QUrl remote(QString::fromStdString(service.origin()) + "/media/audio/" + uuid + ".wav");
    Downloads downloads;
    auto record = AudioRecord::make(remote, "Current Selection", uuid, &downloads);
    ASSERT_TRUE(record);
    // The record has no path until its download ends. The reply is handled in the event loop,
    // which first runs in the wait below.
    EXPECT_FALSE(record->path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.downloaded.has_value(); }, 60000));
    // The file is cached under the name passed to cachePathForName(), not under the record's own
    // "Current Selection". The delegate and the record must both give this path.
    const QString cache = record->cachePathForName("Default");
    EXPECT_EQ(downloads.downloaded, cache);
    EXPECT_EQ(record->path(), cache);
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), clip);

    // From the cache at once: a download would leave it without a file.
    auto again = AudioRecord::make(remote, "Current Selection", uuid, &downloads);
    EXPECT_EQ(again->path(), cache);
}

// A clip of megabytes is put together and written away from the main
// thread, which makes nothing of its size.
TEST_F(AudioRecordTest, ALargeClipIsJoinedAndWrittenAwayFromTheMainThread)
{
    // The clip is 4 MiB plus a 16 byte header, 4194320 bytes, well above the limit for local
    // clips, which does not stop a download. It is built before the watch starts, so that this
    // allocation is not counted.
    const std::string clip = "RIFF....WAVEfmt " + std::string(std::size_t(4) << 20, 'a');
    service.script("GET", "/media/audio/" + uuid.toStdString() + ".wav", {200, {{"Content-Type", "audio/wav"}}, clip});
    Downloads downloads;
    const bool watching = vxTest::AllocationWatch::start();
    auto record = AudioRecord::make(QUrl(QString::fromStdString(service.origin()) + "/media/audio/" + uuid + ".wav"),
                                    "Current Selection", uuid, &downloads);
    // Waiting for either answer makes a failed download end the test at once and not after the
    // full minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.downloaded || downloads.failed; }, 60000));
    ASSERT_TRUE(downloads.downloaded);
    if (watching) {
        // Holding the whole clip in one block on this thread would take at least clip.size()
        // bytes. The check has to come before the file is read back below, because readAll() makes
        // just such a block here.
        EXPECT_LT(vxTest::AllocationWatch::largestHere(), clip.size());
    }
    QFile file(*downloads.downloaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), clip);
    // The skip comes last so that the downloaded bytes are compared even where the memory bound
    // cannot be measured.
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// The service names a clip in the clear on another host: it comes over
// https all the same (the server speaks only TLS).
TEST_F(AudioRecordTest, ARemoteClipNamedInTheClearIsDownloadedOverHttps)
{
    const QByteArray clip = "RIFF....WAVEfmt clear clip";
    service.script("GET", "/media/audio/" + uuid.toStdString() + ".wav",
                   {200, {{"Content-Type", "audio/wav"}}, clip.toStdString()});
    // Only the scheme is wrong: the port is the TLS server's own. The download can succeed only if
    // the request changes to https and keeps that port.
    const QUrl named(QStringLiteral("http://localhost:%1/media/audio/%2.wav").arg(service.web().port()).arg(uuid));
    Downloads downloads;
    auto record = AudioRecord::make(named, "Current Selection", uuid, &downloads);
    ASSERT_TRUE(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.downloaded || downloads.failed; }, 60000));
    ASSERT_TRUE(downloads.downloaded);
    QFile file(*downloads.downloaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), clip);
}

// A 404 must reach the delegate as an error with its code and mark the record. The body of the
// answer must not be stored as a clip, or a later record would find it in the cache and take it
// for the sound.
TEST_F(AudioRecordTest, AFailedDownloadIsMarkedAndReported)
{
    service.script("GET", "/media/audio/" + uuid.toStdString() + ".wav", {404, {}, "{}"});
    Downloads downloads;
    auto record = AudioRecord::make(QUrl(QString::fromStdString(service.origin()) + "/media/audio/" + uuid + ".wav"),
                                    "Current Selection", uuid, &downloads);
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.failed.has_value(); }, 60000));
    EXPECT_EQ(downloads.failed->code, 404);
    EXPECT_TRUE(record->downloadFailed());
    EXPECT_FALSE(record->path());
    EXPECT_FALSE(QFile::exists(record->cachePathForName("Default")));
}

}  // namespace
