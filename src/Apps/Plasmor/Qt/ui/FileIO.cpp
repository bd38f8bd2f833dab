/*
 * Resolves folder names against the documents folder and reads, writes, lists and removes whole
 * files there. File names pass through fileIOEntryName, or fileIOThumbName for pictures, and an
 * empty result is the sign of refusal that the public methods turn into false, an empty path or no
 * action. Saves of named files meet in fileIOSaveNamed, which makes the folder before the atomic
 * write. Counters use the same atomic writer, but getCounterValue has to run before
 * setCounterValue for a key, because only the read creates the file.
 */
#include "Apps/Plasmor/Qt/ui/FileIO.h"

#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Platform/Image/akImageIO.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The file name as a name inside a folder: its last path component, or
// empty when nothing of it names a file there.
QString fileIOEntryName(const QString& fileName)
{
    // Takes what follows the last slash, so "a/b.kpf" gives "b.kpf" and "a/" gives an empty name.
    const QString name = fileName.section(QLatin1Char('/'), -1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

// The empty name is tested before joining, since the folder joined with nothing would name the
// folder itself.
QString fileIOEntryPath(const QString& folder, const QString& fileName)
{
    const QString name = fileIOEntryName(fileName);
    return name.isEmpty() ? QString() : QDir(FileIO::getDirectoryPath(folder)).filePath(name);
}

// "x.kpf" and "x" both give "x.png"; a leading dot starts no extension.
QString fileIOThumbName(const QString& fileName)
{
    const QString name = fileIOEntryName(fileName);
    if (name.isEmpty())
        return {};
    // Only the last extension goes: "a.b.kpf" gives "a.b.png", while ".kpf" has its dot at 0 and
    // gives ".kpf.png". Names that differ only in their extension share one thumbnail.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QLatin1String(".png");
}

// QSaveFile collects the bytes in a temporary file and commit() renames it over the target. A
// failed open or a short write skips the commit, so an existing file keeps its old content. The
// folder has to exist already.
bool fileIOWriteAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Expects a name already cut by fileIOEntryName or fileIOThumbName; it tests only for the empty
// result of a refusal.
bool fileIOSaveNamed(const QString& folder, const QString& name, const QByteArray& data)
{
    if (name.isEmpty()) {
        qWarning() << "FileIO: refused to save under a name that names no file in" << folder;
        return false;
    }
    const QString folderPath = FileIO::getDirectoryPath(folder);
    return QDir().mkpath(folderPath) && fileIOWriteAtomically(QDir(folderPath).filePath(name), data);
}

bool fileIOSavePNG(const QString& folder, const QString& name, const QImage& image)
{
    // The picture is encoded in memory first, so a null or unencodable image fails before the
    // folder or an existing file is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qWarning() << "FileIO: the picture" << name << "cannot be encoded as PNG";
        return false;
    }
    return fileIOSaveNamed(folder, name, bytes);
}

// Keys are cut like file names, so "a/b" and "b" name the same counter.
QString fileIOCounterPath(const QString& key)
{
    const QString path = fileIOEntryPath(FileIO::PrivateFolder, key);
    if (path.isEmpty())
        qWarning() << "FileIO: refused the counter key" << key;
    return path;
}

QByteArray fileIOCounterBytes(std::int32_t value)
{
    QByteArray bytes(sizeof value, '\0');
    // Fixes the byte order whatever the host: 258 is stored as 02 01 00 00, and -1 as four FF
    // bytes.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

}  // namespace

QString FileIO::getDocumentsDirectory()
{
    const QString documents = asQString(akImageIO().getDocumentsDirectory());
    // Runs on each call, so asking for a path inside the folder also makes the documents folder. A
    // failure is not reported here; it shows when the path is used.
    QDir().mkpath(documents);
    return documents;
}

QString FileIO::getDirectoryPath(const QString& folder)
{
    // Unlike a file name, the folder is not cut to its last component, so "Form/Old" reaches a
    // nested folder.
    return QDir(getDocumentsDirectory()).filePath(folder);
}

QString FileIO::getLibraryAppDir()
{
    return asQString(akImageIO().getAppSupportDirectory());
}

bool FileIO::createDirectory(const QString& folder)
{
    return QDir().mkdir(getDirectoryPath(folder));
}

QStringList FileIO::contentsOfDirectory(const QString& folder)
{
    // The System filter lets dangling links into the list, which the listing by date then places
    // last.
    return QDir(getDirectoryPath(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList FileIO::contentsOfDirectoryByLastModified(const QString& folder)
{
    const QDir dir(getDirectoryPath(folder));
    // Each date is read once, before sorting, so a file modified meanwhile cannot make the
    // comparisons contradict each other.
    std::vector<std::pair<QString, QDateTime>> entries;
    for (const QString& name : contentsOfDirectory(folder))
        entries.emplace_back(name, QFileInfo(dir.filePath(name)).lastModified());
    // Stable: equal dates, and entries without one, keep their name order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // A dated entry goes before an undated one, and two undated ones count as equal, which
        // keeps the ordering consistent. Dates of 10:00, none and 12:00 come out as 12:00, 10:00,
        // none.
        if (!a.second.isValid() || !b.second.isValid())
            return a.second.isValid() && !b.second.isValid();
        return a.second > b.second;
    });
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.first);
    return names;
}

bool FileIO::saveDataToDir(const QString& folder, const QString& fileName, const QByteArray& data)
{
    return fileIOSaveNamed(folder, fileIOEntryName(fileName), data);
}

bool FileIO::saveImageToDir(const QString& folder, const QString& fileName, const QImage& image)
{
    return fileIOSavePNG(folder, fileIOEntryName(fileName), image);
}

bool FileIO::saveThumbToDir(const QString& folder, const QString& fileName, const QImage& image)
{
    return fileIOSavePNG(folder, fileIOThumbName(fileName), image);
}

bool FileIO::saveThumbToDir(const QString& folder, const QString& fileName, const QByteArray& data)
{
    // The bytes are written as given; nothing checks that they are a PNG.
    return fileIOSaveNamed(folder, fileIOThumbName(fileName), data);
}

QString FileIO::getPathInDir(const QString& folder, const QString& fileName)
{
    return fileIOEntryPath(folder, fileName);
}

bool FileIO::fileExistInDir(const QString& folder, const QString& fileName)
{
    const QString path = fileIOEntryPath(folder, fileName);
    // A dangling link counts as missing here, although contentsOfDirectory lists it.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void FileIO::deleteFileinDir(const QString& folder, const QString& fileName)
{
    if (const QString path = fileIOEntryPath(folder, fileName); !path.isEmpty())
        QFile::remove(path);
}

void FileIO::deleteThumbinDir(const QString& folder, const QString& fileName)
{
    // getFilePathinDir answers the thumbnail's path, not the file's own: for "x.kpf" this removes
    // "x.png" and leaves the project.
    if (const QString path = getFilePathinDir(folder, fileName); !path.isEmpty())
        QFile::remove(path);
}

QString FileIO::getFilePathinDir(const QString& folder, const QString& fileName)
{
    const QString name = fileIOThumbName(fileName);
    return name.isEmpty() ? QString() : QDir(getDirectoryPath(folder)).filePath(name);
}

bool FileIO::duplicateForm(const QString& source, const QString& destination, bool destinationIsAbsolutePath)
{
    const QString from = fileIOEntryPath(FormFolder, source);
    // An absolute destination is used as it stands, neither cut nor given a folder; QFile::copy
    // fails when its folder does not exist.
    const QString to = destinationIsAbsolutePath ? destination : fileIOEntryPath(FormFolder, destination);
    return !from.isEmpty() && !to.isEmpty() && QFile::copy(from, to);
}

std::optional<std::int32_t> FileIO::getCounterValue(const QString& key)
{
    const QString path = fileIOCounterPath(key);
    if (path.isEmpty())
        return std::nullopt;
    // The atomic writer makes no folders, so "Private" has to exist before the first counter is
    // written.
    if (!QDir().mkpath(getDirectoryPath(PrivateFolder))) {
        qWarning() << "FileIO: the counters' folder cannot be made for" << key;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.exists()) {
        if (!fileIOWriteAtomically(path, fileIOCounterBytes(0))) {
            qWarning() << "FileIO: the counter" << key << "cannot be made";
            return std::nullopt;
        }
        return 0;
    }
    std::int32_t value = 0;
    // Only the first four bytes are read, in file order; the conversion to the host's order waits
    // for the return.
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char*>(&value), sizeof value) != sizeof value) {
        qWarning() << "FileIO: the counter" << key << "cannot be read or holds fewer than four bytes";
        return std::nullopt;
    }
    return qFromLittleEndian(value);
}

bool FileIO::setCounterValue(std::int32_t value, const QString& key)
{
    const QString path = fileIOCounterPath(key);
    if (path.isEmpty())
        return false;
    // The write below would create a missing file, so this test is what keeps creation to
    // getCounterValue alone.
    if (!QFileInfo::exists(path)) {
        qWarning() << "FileIO: the counter" << key << "was set before it was ever read; nothing is stored";
        return false;
    }
    if (!fileIOWriteAtomically(path, fileIOCounterBytes(value))) {
        qWarning() << "FileIO: the counter" << key << "cannot be written";
        return false;
    }
    return true;
}
