/*
 * Gives a voice clip a file path, whether it already lies in the clips' folder or has to be
 * fetched first. make() checks the address and uuid, then the private constructor settles the path
 * from a local file or a cached copy, or starts a request that requestFinished() or
 * requestFailed() ends. The cache file is named after the uuid, so the same clip asked for again
 * finds its copy. Listing clips and renaming them both depend on the order of the dot-separated
 * pieces in a file name.
 */
#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"

#include "Components/Base/OS/vxOSOpenRegularFile.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/PercentCoding.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString madeFolder(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

/// Where a remote clip is fetched from: an address relative to the print
/// service's host goes there; any address goes over https, like every one
/// the service names.
QUrl downloadAddress(const QUrl& url)
{
    if (url.isRelative())
        return Zuvoroda::URLWithFormat(url.toString(QUrl::FullyEncoded));
    return ZuvorodaRequestConventions::namedAddress(url.toString(QUrl::FullyEncoded));
}

/// The size of the file at `path` when it is a regular one right inside
/// `folder` once every link is resolved: an address can name a link or a
/// device as well as a clip.
std::optional<qint64> regularFileSizeIn(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    struct stat info {};
    // A missing file has an empty canonical path and ends here. Comparing the parent folder for
    // equality, not as a prefix, also turns away files in subfolders. lstat() does not follow a
    // link, so a link put in place after the path was resolved is no regular file either.
    if (canonical.isEmpty() || QFileInfo(canonical).path() != QFileInfo(folder).canonicalFilePath() ||
        ::lstat(QFile::encodeName(canonical).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_size);
}

/// "<prefix>.audio.<uuid>.<name>.wav"
QString uuidFileName(const QString& uuid, const QString& encodedName)
{
    return QStringLiteral("%1.audio.%2.%3.wav").arg(QLatin1String(AudioRecord::filePrefix), uuid, encodedName);
}

}  // namespace

std::unique_ptr<AudioRecord> AudioRecord::make(const QUrl& url, const QString& name,
                                               const std::optional<QString>& uuid,
                                               AudioRecordDownloadDelegate* delegate)
{
    if (url.isLocalFile()) {
        const std::optional<qint64> size = regularFileSizeIn(url.toLocalFile(), audioDocumentDirectory());
        if (!size || *size > maximumClipLength)
            return nullptr;
    } else if (!(uuid && isPlainUuid(*uuid))) {
        // The uuid becomes part of the cache file's name, so a remote clip cannot do without one,
        // and a separator in it would change the path.
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<AudioRecord>(new AudioRecord(url, name, uuid, delegate));
}

AudioRecord::AudioRecord(const QUrl& url, const QString& name, const std::optional<QString>& uuid,
                         AudioRecordDownloadDelegate* delegate)
    : mName(name), mUuid(uuid), mUrl(url), mDelegate(delegate)
{
    if (url.isLocalFile()) {
        mPath = url.toLocalFile();
        return;
    }
    // The cached copy is filed under the fixed name "Default" and not under mName, so a clip asked
    // for under another name still finds it. requestFinished() has to build the same path.
    const QString cache = cachePathForName(QStringLiteral("Default"));
    if (QFileInfo::exists(cache)) {
        // No delegate call follows here: the path is known as soon as make() returns.
        mPath = cache;
        return;
    }
    mDownloadRequest = std::make_unique<VevodavoDUZODuzirid>(downloadAddress(url));
    mDownloadRequest->setMaximumLength(maximumDownloadLength);
    // A clip of megabytes is put together and written away from the main
    // thread. One cancelled meanwhile may still be written: it is a whole
    // clip all the same.
    mStored.start(*mDownloadRequest, [cache](const QByteArray& body) {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so the exists()
        // test above never takes a half-written clip for a cached one. The path is captured by
        // value, and the record itself is not used here.
        QSaveFile file(cache);
        return file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
    });
    mDownloadRequest->setDelegate(this);
    mDownloadRequest->setDownloadProgressDelegate(this);
    mDownloadRequest->startAsynchronous();
}

AudioRecord::~AudioRecord()
{
    // The request holds this record as its delegate, so it is detached before the record goes
    // away.
    if (mDownloadRequest)
        mDownloadRequest->clearDelegatesAndCancel();
}

QDateTime AudioRecord::modificationDate() const
{
    return mPath ? QFileInfo(*mPath).lastModified() : QDateTime();
}

void AudioRecord::setDownloadProgressDelegate(QProgressBar* view)
{
    mProgressView = view;
    // The bar is remembered in either case, but is shown only while a request is running.
    if (!view || mPath || !mDownloadRequest)
        return;
    // Matches the factor in setProgress(): a progress of 0.25 becomes 250.
    view->setRange(0, 1000);
    view->setValue(0);
    view->show();
}

void AudioRecord::setProgress(float progress)
{
    if (mProgressView)
        mProgressView->setValue(int(progress * 1000));
}

void AudioRecord::hideProgressView()
{
    // The QPointer turns null when the bar is deleted elsewhere, so it is tested at each use.
    if (mProgressView)
        mProgressView->hide();
}

void AudioRecord::requestFinished(uiHTTPRequest& request)
{
    // No result and a failed write are treated alike: the download may have succeeded, but without
    // the stored file the clip has no path.
    if (!mStored.take().value_or(false)) {
        requestFailed(request);
        return;
    }
    const QString cache = cachePathForName(QStringLiteral("Default"));
    ZuvorodaRequestConventions::letGo(mDownloadRequest);
    mPath = cache;
    hideProgressView();
    // The delegate comes last: path() already has its new value, and no member is touched after
    // the call.
    if (mDelegate)
        mDelegate->audioRecordDidDownloadAtPath(*this, cache);
}

void AudioRecord::requestFailed(uiHTTPRequest& request)
{
    // Copied out first, so that nothing reads `request` once it has been let go. The fallback
    // covers a request that carries no error of its own because only the storing failed.
    const uiHTTPError error =
        request.error().value_or(uiHTTPError{uiHTTPRequest::errorDomain, uiHTTPRequest::ConnectionFailure,
                                             QStringLiteral("The clip could not be stored")});
    ZuvorodaRequestConventions::letGo(mDownloadRequest);
    mDownloadFailed = true;
    hideProgressView();
    if (mDelegate)
        mDelegate->audioRecordFailDownloadWithError(*this, error);
}

void AudioRecord::erase()
{
    // mPath keeps its value, so path() still names the removed file. For a cached copy, the next
    // make() downloads the clip again.
    if (mPath)
        QFile::remove(*mPath);
}

std::optional<QByteArray> AudioRecord::clipBytes() const
{
    // Checked again: since it was listed, the file may have been replaced by
    // a link out of the folder, which the read would follow.
    if (!mPath || !mUrl.isLocalFile() || !regularFileSizeIn(*mPath, audioDocumentDirectory()))
        return std::nullopt;
    const int descriptor = vxOS::openRegularFile(QFile::encodeName(*mPath).constData());
    if (descriptor < 0)
        return std::nullopt;
    QByteArray bytes;
    char chunk[1 << 14];
    ssize_t count = 0;
    // Reads at most one chunk past the limit, which is enough to tell that the file is too large
    // without reading the rest of it.
    while ((count = ::read(descriptor, chunk, sizeof chunk)) > 0 && bytes.size() <= maximumClipLength)
        bytes.append(chunk, count);
    ::close(descriptor);
    if (count < 0 || bytes.size() > maximumClipLength)
        return std::nullopt;
    return bytes;
}

bool AudioRecord::saveUUID(const QString& uuid)
{
    if (!isPlainUuid(uuid) || !mPath)
        return false;
    // Kept before the move, so the record has its uuid even when the file stays under its old
    // name.
    mUuid = uuid;
    // The name is the piece before the suffix: "app.plasmor.ios.U.Hello.wav" gives six pieces, and
    // index 4 is "Hello". It is still encoded and goes into the new name as it is.
    const QStringList pieces = QFileInfo(*mPath).fileName().split('.');
    const QString encodedName = pieces.size() >= 2 ? pieces.at(pieces.size() - 2) : QString();
    const QString moved = QDir(audioDocumentDirectory()).filePath(uuidFileName(uuid, encodedName));
    // QFile::rename() does not replace an existing file, so a name already taken ends here too,
    // with the old path and address kept.
    if (!QFile::rename(*mPath, moved))
        return true;
    mPath = moved;
    mUrl = QUrl::fromLocalFile(moved);
    return true;
}

QString AudioRecord::cachePathForName(const QString& name) const
{
    return QDir(cacheDirectory()).filePath(uuidFileName(mUuid.value_or(QString()), name));
}

QString AudioRecord::audioDocumentDirectory()
{
    return madeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/Plasmor/audio"));
}

QString AudioRecord::uniqueDocumentPath(const QString& name)
{
    // The encoding leaves no dot in the name, on which the splitting in saveUUID() and
    // localAudioRecords() relies.
    const QString fileName = QStringLiteral("%1.ios.%2.%3.wav")
                                 .arg(QLatin1String(filePrefix), ZuvorodaUUID(), percentEncodeString(name));
    return QDir(audioDocumentDirectory()).filePath(fileName);
}

std::vector<std::unique_ptr<AudioRecord>> AudioRecord::localAudioRecords()
{
    const QDir folder(audioDocumentDirectory());
    QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    // Newest first; clips with equal times keep the order in which the folder listed them.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    std::vector<std::unique_ptr<AudioRecord>> records;
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("wav"))
            continue;
        const QString fileName = entry.fileName();
        const QStringList pieces = fileName.split('.');
        std::optional<QString> uuid;
        // The prefix has a dot of its own, so "app.plasmor.audio.U.Hello.wav" splits into app,
        // plasmor, audio, U, Hello and wav: the kind is at index 2, the uuid at 3 and the name at
        // 4. An "ios" clip has as many pieces and gets its name below, but no uuid.
        if (pieces.size() >= 6 && pieces.at(2) == QLatin1String("audio"))
            uuid = pieces.at(3);
        // A file not named by this scheme, such as "note.wav", is listed under its whole file
        // name, as is one whose name does not decode.
        QString name = fileName;
        if (pieces.size() > 5)
            name = percentDecodeString(pieces.at(4)).value_or(fileName);
        // make() applies the folder, file type and size checks, so an entry it refuses is left out
        // of the list.
        if (auto record = make(QUrl::fromLocalFile(entry.absoluteFilePath()), name, uuid, nullptr))
            records.push_back(std::move(record));
    }
    return records;
}

QString AudioRecord::cacheDirectory()
{
    // Named apart from the clips' folder, which may share its parent.
    return madeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                      QStringLiteral("/Plasmor/audio-cache"));
}

void AudioRecord::clearCache()
{
    const QString prefix = QLatin1String(filePrefix) + QLatin1String(".audio.");
    const QDir folder(cacheDirectory());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
        if (entry.fileName().startsWith(prefix) && entry.suffix() == QLatin1String("wav"))
            QFile::remove(entry.absoluteFilePath());
    }
}

bool AudioRecord::isPlainUuid(const QString& text)
{
    // Neither a slash nor a dot gets through, so the uuid stays a single piece of the file name
    // and cannot lead out of the folder. Compiled once, on the first call.
    static const QRegularExpression plain(QStringLiteral(
        "^[0-9A-Fa-f]{8}-?[0-9A-Fa-f]{4}-?[0-9A-Fa-f]{4}-?[0-9A-Fa-f]{4}-?[0-9A-Fa-f]{12}$"));
    return plain.match(text).hasMatch();
}
