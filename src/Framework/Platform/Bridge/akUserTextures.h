// akUserTextures, the user's own pictures kept in a resource library of
// their own under the application-support directory.
#pragma once

#include "Framework/Platform/Bridge/akResourceImage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QImage;

/// The screens' interface to one user texture library: a resource library
/// of type "appSupport" whose directory holds one Lua library file and, per
/// picture, a PNG file and a "-thumb.png" thumbnail. Pictures are named
/// "%06d-%s" from a running number and a new UUID, so they sort in the order
/// they were added; the number stops at INT_MAX. Holds nothing but the
/// name: every call opens the library anew inside a Const context. Main
/// thread only.
class akUserTextures {
public:
    explicit akUserTextures(QString libraryName) : mLibraryName(std::move(libraryName)) {}

    /// The image libraries of "Sculpt" in name order, without the unnamed one
    /// and "Stamps"; empty when there is no library "Sculpt".
    static QStringList getOtherTextureGroups();

    /// The library's pictures; nothing when the library does not exist.
    std::optional<QList<akResourceImage>> getResourceImages() const;
    /// Stores the picture and its thumbnail as PNG files and lists them in
    /// the library file. The result names the new picture, or is empty when
    /// a file could not be written. A library file that cannot be read is
    /// kept aside under a new name (and reported) rather than replaced, so
    /// the pictures it lists can still be recovered.
    akResourceImage addTexture(const QImage& picture, const QImage& thumbnail) const;
    /// Whether the name is of a picture of this library.
    bool isUserTexture(const QString& resourceName) const;
    /// Removes the picture from the library and deletes its two files; the
    /// last picture takes the library file with it. Other names are ignored.
    void deleteTexture(const QString& resourceName) const;

    const QString& libraryName() const { return mLibraryName; }

private:
    QString mLibraryName;
};
