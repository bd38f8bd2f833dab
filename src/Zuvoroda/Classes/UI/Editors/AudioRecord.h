// AudioRecord, one voice clip: a file on this device, or a clip of the print
// service known by its uuid and downloaded into a cache; with the folder the
// clips are kept in and their file names.
#pragma once

#include "Components/Qt/Utilities/uiAnswerReading.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaWavWriter.h"

#include <QDateTime>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class AudioRecord;
class VevodavoDUZODuzirid;

/// Told how the download of a remote clip ended.
class AudioRecordDownloadDelegate {
public:
    virtual ~AudioRecordDownloadDelegate() = default;
    virtual void audioRecordDidDownloadAtPath(AudioRecord& record, const QString& path) = 0;
    virtual void audioRecordFailDownloadWithError(AudioRecord& record, const uiHTTPError& error) = 0;
};

/// File names: "<prefix>.ios.<new uuid>.<encoded name>.wav" for a new
/// recording, "<prefix>.audio.<uuid>.<encoded name>.wav" once the service
/// knows it. The encoded name has no dot. Main thread only.
class AudioRecord : private uiHTTPRequestDelegate, private uiHTTPProgressDelegate {
public:
    /// The client's reverse-domain prefix of every clip's file name.
    static constexpr char filePrefix[] = "app.plasmor";
    /// Largest clip downloaded.
    static constexpr qint64 maximumDownloadLength = 16 << 20;
    /// Largest clip recorded: the time limit's samples behind the header.
    static constexpr qint64 maximumClipLength =
        ZuvorodaWavWriter::headerLength +
        ZuvorodaWavWriter::maximumSamples * ZuvorodaWavWriter::channels * ZuvorodaWavWriter::bitsPerSample / 8;

    /// A file address makes a local clip only for a regular file of the
    /// clips' folder, links resolved, no larger than a clip; any other file
    /// makes none. A remote one needs a plain uuid (else none): its cached
    /// copy when there is one, else a download into the cache starts.
    static std::unique_ptr<AudioRecord> make(const QUrl& url, const QString& name,
                                             const std::optional<QString>& uuid,
                                             AudioRecordDownloadDelegate* delegate);
    /// Cancels a running download, telling no one.
    ~AudioRecord() override;

    const QString& name() const { return mName; }
    const std::optional<QString>& uuid() const { return mUuid; }
    const QUrl& url() const { return mUrl; }
    /// None while a remote clip downloads, and after its download failed.
    const std::optional<QString>& path() const { return mPath; }
    bool downloadFailed() const { return mDownloadFailed; }
    float duration() const { return mDuration; }
    void setDuration(float seconds) { mDuration = seconds; }
    /// The file's modification time; invalid without a file.
    QDateTime modificationDate() const;

    /// Shows the download's progress there while the clip has no file.
    void setDownloadProgressDelegate(QProgressBar* view);
    QProgressBar* progressView() const { return mProgressView; }
    /// Deletes the file; errors ignored.
    void erase();
    /// Keeps the service's uuid and moves the file to its uuid name in the
    /// clips' folder (a failed move keeps the file where it was); false,
    /// keeping everything, for a uuid that is not plain.
    bool saveUUID(const QString& uuid);
    /// The bytes of a local clip, to be sent; none once its file is gone,
    /// has left the clips' folder or has grown beyond a clip.
    std::optional<QByteArray> clipBytes() const;
    /// The cached copy of this clip under that name.
    QString cachePathForName(const QString& name) const;

    /// The clips' folder, made when missing.
    static QString audioDocumentDirectory();
    /// A new recording's file in that folder.
    static QString uniqueDocumentPath(const QString& name);
    /// Every ".wav" clip of the folder, most recently modified first.
    static std::vector<std::unique_ptr<AudioRecord>> localAudioRecords();
    /// The private folder of downloaded clips, made when missing.
    static QString cacheDirectory();
    /// Removes the cached clips, and nothing else.
    static void clearCache();
    /// 32 hexadecimal digits, in groups of 8, 4, 4, 4 and 12 joined by
    /// hyphens or not: a uuid that is safe in a file name.
    static bool isPlainUuid(const QString& text);

private:
    AudioRecord(const QUrl& url, const QString& name, const std::optional<QString>& uuid,
                AudioRecordDownloadDelegate* delegate);
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    void setProgress(float progress) override;
    void hideProgressView();

    QString mName;
    std::optional<QString> mUuid;
    QUrl mUrl;
    std::optional<QString> mPath;
    float mDuration = 0;
    bool mDownloadFailed = false;
    QPointer<QProgressBar> mProgressView;
    AudioRecordDownloadDelegate* mDelegate;
    std::unique_ptr<VevodavoDUZODuzirid> mDownloadRequest;
    /// Whether the download was written to the cache.
    uiAnswerReading<bool> mStored;
};
