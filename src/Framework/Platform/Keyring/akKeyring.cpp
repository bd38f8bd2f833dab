#include "Framework/Platform/Keyring/akKeyring.h"

#include "Framework/Platform/Image/akImageIO.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QtDebug>
#include <qt6keychain/keychain.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ServiceName = QStringLiteral("Plasmor");
bool gSecretServiceEnabled = true;

bool isValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const bool plain =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!plain)
            return false;
    }
    return true;
}

// The keychain's jobs answer through the event loop; the callers want the
// answer now. A job may finish inside start(), so the loop runs only if not;
// the member's input waits meanwhile, so no screen acts in between.
QKeychain::Error runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

QString filePath(const QString& name)
{
    return akKeyring::fileStoreFolder() + u'/' + name;
}

// A folder found open to others (made by hand, or under a loose umask) is
// closed again before a secret goes in or comes out; false where it cannot be.
bool makeFolderPrivate(const QByteArray& folder)
{
    struct stat info {};
    if (stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & 07777) == 0700 || chmod(folder.constData(), 0700) == 0)
        return true;
    qWarning("akKeyring: the secrets folder %s cannot be made private", folder.constData());
    return false;
}

std::optional<QString> readFile(const QString& name)
{
    // Each file is checked on its own below, so a folder that cannot be
    // closed does not stop the read.
    makeFolderPrivate(akKeyring::fileStoreFolder().toLocal8Bit());
    const QByteArray path = filePath(name).toLocal8Bit();
    // Opened without waiting, as a FIFO in its place would hold the open for
    // ever; the descriptor's kind is checked next.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            qWarning("akKeyring: the secret file %s cannot be opened", path.constData());
        return std::nullopt;
    }
    struct stat info {};
    const bool private_ =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    if (!private_) {
        close(fd);
        qWarning("akKeyring: the secret file %s is not a regular file private to this user and is not read",
                 path.constData());
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= akKeyring::MaxSecretBytes)
        bytes.append(buffer, count);
    close(fd);
    if (count < 0 || bytes.size() > akKeyring::MaxSecretBytes) {
        qWarning("akKeyring: the secret file %s cannot be read or is too large", path.constData());
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString secret = decoder.decode(bytes);
    if (decoder.hasError()) {
        qWarning("akKeyring: the secret file %s is not UTF-8 text", path.constData());
        return std::nullopt;
    }
    return secret;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

// The file is made private from its first byte (mkstemp creates it 0600) and
// replaces the old one at once, so no reader ever sees a half-written secret.
bool writeFile(const QString& name, const QByteArray& bytes)
{
    const QByteArray folder = akKeyring::fileStoreFolder().toLocal8Bit();
    if ((mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) || !makeFolderPrivate(folder))
        return false;
    QByteArray temporary = folder + "/." + name.toLocal8Bit() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.constData(), filePath(name).toLocal8Bit().constData()) != 0) {
        unlink(temporary.constData());
        return false;
    }
    return true;
}

bool removeFile(const QString& name)
{
    return unlink(filePath(name).toLocal8Bit().constData()) == 0 || errno == ENOENT;
}

}  // namespace

std::optional<QString> akKeyring::read(const QString& name)
{
    if (!isValidName(name))
        return std::nullopt;
    if (gSecretServiceEnabled) {
        QKeychain::ReadPasswordJob job(ServiceName);
        job.setKey(name);
        if (runJob(job) == QKeychain::NoError)
            return job.textData();
    }
    // Also when the service answers but holds nothing: the secret may have
    // been written while no service ran.
    return readFile(name);
}

bool akKeyring::write(const QString& name, const QString& secret)
{
    const QByteArray bytes = secret.toUtf8();
    if (!isValidName(name) || bytes.size() > MaxSecretBytes)
        return false;
    if (gSecretServiceEnabled) {
        QKeychain::WritePasswordJob job(ServiceName);
        job.setKey(name);
        job.setTextData(secret);
        // A copy left from a time without the service would outlive it.
        if (runJob(job) == QKeychain::NoError)
            return removeFile(name);
    }
    return writeFile(name, bytes);
}

bool akKeyring::remove(const QString& name)
{
    if (!isValidName(name))
        return false;
    bool removed = true;
    if (gSecretServiceEnabled) {
        QKeychain::DeletePasswordJob job(ServiceName);
        job.setKey(name);
        // Only a refusal leaves a secret behind; any other failure means no
        // service holds it.
        removed = runJob(job) != QKeychain::AccessDenied;
    }
    return removeFile(name) && removed;
}

void akKeyring::setSecretServiceEnabled(bool enabled)
{
    gSecretServiceEnabled = enabled;
}

QString akKeyring::fileStoreFolder()
{
    return QString::fromUtf8(akImageIO().getPrefsDirectory().asUTF8()) + QStringLiteral("/secrets");
}
