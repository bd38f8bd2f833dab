// FileIO, the application's folders: the project files, their pictures and
// the small counters kept beside them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QByteArray;
class QImage;

/// Names and manages the folders of the application's documents folder:
/// "Form" holds the project files (".kpf") and the pictures named after
/// them (".png"); "Private" holds one counter file per key.
///
/// A folder argument is a folder name inside the documents folder. A file
/// name is taken as a name, never as a path: it is cut to its last path
/// component, so "/tmp/a/b.kpf" and "../b.kpf" both name "b.kpf", and a
/// name that is then empty, "." or ".." is refused. Writes are atomic.
///
/// Counter file layout: exactly four bytes, a signed 32-bit integer,
/// little-endian. A counter comes into being when it is first read.
///
/// Main thread only, like the screens that call it.
class FileIO {
public:
    FileIO() = delete;

    static inline const QString FormFolder = QStringLiteral("Form");
    static inline const QString PrivateFolder = QStringLiteral("Private");

    /// The application's data folder, $XDG_DATA_HOME/Plasmor; made with its
    /// parents when missing, as the platform always provides it.
    static QString getDocumentsDirectory();
    /// The documents folder joined with the folder name.
    static QString getDirectoryPath(const QString& folder);
    /// The application's private folder, which holds the parked project; it
    /// is the data folder here. Named, not made: the application's delegate
    /// makes it.
    static QString getLibraryAppDir();

    /// Makes the folder inside the documents folder, without intermediate
    /// folders: true when it was made, false when it exists or cannot be.
    static bool createDirectory(const QString& folder);
    /// The names of the folder's entries, hidden ones too, not recursive, in
    /// name order; empty when the folder cannot be read.
    static QStringList contentsOfDirectory(const QString& folder);
    /// The same names, most recently modified first. Entries whose date
    /// cannot be read (a dangling link) come last, in name order.
    static QStringList contentsOfDirectoryByLastModified(const QString& folder);

    /// Writes the data to the folder (made when missing) under the file name.
    /// False, with nothing written, for a refused name or a failed write.
    static bool saveDataToDir(const QString& folder, const QString& fileName, const QByteArray& data);
    /// The image's PNG encoding, saved as saveDataToDir does.
    static bool saveImageToDir(const QString& folder, const QString& fileName, const QImage& image);
    /// The image's PNG encoding, saved under the thumbnail's name.
    static bool saveThumbToDir(const QString& folder, const QString& fileName, const QImage& image);
    /// The data, saved under the file name with its extension replaced by
    /// ".png": "x.kpf" and "x" both give "x.png".
    static bool saveThumbToDir(const QString& folder, const QString& fileName, const QByteArray& data);

    static bool fileExistInDir(const QString& folder, const QString& fileName);
    /// The path of the file in the folder, the name cut to its last path
    /// component; empty for a refused name.
    static QString getPathInDir(const QString& folder, const QString& fileName);
    /// Removes the file; a null or refused name removes nothing. Errors are
    /// ignored.
    static void deleteFileinDir(const QString& folder, const QString& fileName);
    /// Removes the file's thumbnail (see getFilePathinDir).
    static void deleteThumbinDir(const QString& folder, const QString& fileName);
    /// The path of the file's thumbnail: the same stem with ".png", in the
    /// folder. Empty for a refused name.
    static QString getFilePathinDir(const QString& folder, const QString& fileName);

    /// Copies "Form"/source to "Form"/destination, or to the destination
    /// itself when destinationIsAbsolutePath. An existing destination is not
    /// replaced. True when the copy was made.
    static bool duplicateForm(const QString& source, const QString& destination, bool destinationIsAbsolutePath);

    /// The counter's value. The first read makes the counter: it answers 0
    /// and leaves four zero bytes. A counter that cannot be made or read, or
    /// a file shorter than four bytes, is a broken invariant: a warning, and
    /// no value.
    static std::optional<std::int32_t> getCounterValue(const QString& key);
    /// Stores the counter's value. A counter never read has no file and
    /// stores nothing: that, a refused key and a failed write warn and
    /// answer false.
    static bool setCounterValue(std::int32_t value, const QString& key);
};
