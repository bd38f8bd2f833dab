#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"

#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"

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

void writeFile(const QString& path, const QByteArray& bytes = "RIFF", int ageSeconds = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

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
    const Case cases[] = {
        {"app.plasmor.audio." + uuid + ".My%20clip%2C%20take%202.wav", 30, "My clip, take 2", uuid},
        {"word.wav", 10, "word.wav", std::nullopt},
        {"app.plasmor.ios.A-B.Song.wav", 20, "Song", std::nullopt},
        {"five.pieces.of.a.wav", 40, "five.pieces.of.a.wav", std::nullopt},
        {"app.plasmor.audio." + uuid + ".Bad%FF.wav", 50, "app.plasmor.audio." + uuid + ".Bad%FF.wav", uuid},
    };
    for (const Case& c : cases)
        writeFile(inFolder(folder, c.file), "RIFF", c.ageSeconds);
    writeFile(inFolder(folder, "notes.mp3"));
    QDir(folder).mkdir("sub.wav");

    const auto records = AudioRecord::localAudioRecords();
    const int order[] = {1, 2, 0, 3, 4};
    ASSERT_EQ(records.size(), std::size(order));
    for (size_t i = 0; i < records.size(); ++i) {
        const Case& expected = cases[order[i]];
        SCOPED_TRACE(expected.file.toStdString());
        EXPECT_EQ(records[i]->name().toStdString(), expected.name.toStdString());
        EXPECT_EQ(records[i]->uuid(), expected.uuid);
        EXPECT_EQ(records[i]->path()->toStdString(), inFolder(folder, expected.file).toStdString());
        EXPECT_EQ(records[i]->duration(), 0);
    }
}

TEST_F(AudioRecordTest, ANewClipsNameSurvivesItsFileNameAndItsMoveToTheUuidName)
{
    const QString name = QStringLiteral("Record 12/15/26, 2:35\u202fAM. (é)");
    const QString path = AudioRecord::uniqueDocumentPath(name);
    const QStringList pieces = QFileInfo(path).fileName().split('.');
    ASSERT_EQ(pieces.size(), 6);
    EXPECT_EQ(pieces.mid(0, 3), QStringList({"app", "plasmor", "ios"}));
    EXPECT_TRUE(AudioRecord::isPlainUuid(pieces.at(3)));
    writeFile(path);

    auto record = AudioRecord::make(QUrl::fromLocalFile(path), name, std::nullopt, nullptr);
    ASSERT_TRUE(record->saveUUID(uuid));
    const QString moved = inFolder(AudioRecord::audioDocumentDirectory(),
                                   "app.plasmor.audio." + uuid + "." + pieces.at(4) + ".wav");
    EXPECT_EQ(record->path(), moved);
    EXPECT_EQ(record->url(), QUrl::fromLocalFile(moved));
    EXPECT_FALSE(QFile::exists(path));

    const auto listed = AudioRecord::localAudioRecords();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->name(), name);
    EXPECT_EQ(listed[0]->uuid(), uuid);
}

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
        EXPECT_FALSE(AudioRecord::make(QUrl("https://example.invalid/a.wav"), "Current Selection", bad, nullptr));
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(AudioRecord::isPlainUuid("5A1E00000000400080000000000000FF"));
    EXPECT_FALSE(AudioRecord::make(QUrl("https://example.invalid/a.wav"), "Current Selection", std::nullopt, nullptr));
}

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
    EXPECT_FALSE(record->path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.downloaded.has_value(); }, 60000));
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
