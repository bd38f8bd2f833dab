// akImageKey, the screens' handle on a resource-cache entry holding a
// picture decoded from a file.
#pragma once

#include <memory>

class QImage;
class QString;

/// One entry per file name: handles of the same file share the entry,
/// whatever size they were given, and the cache keeps the entry while its
/// picture exists, also after the last handle is gone; an evicted picture is
/// decoded again on the next access. The cache counts a picture as its width
/// times height in device pixels, times 4. Main thread only; every method
/// but the destructor needs the platform's application.
class akImageKey {
public:
    /// `size` is the bytes the cache may count before the picture exists;
    /// 0 means not yet known.
    explicit akImageKey(const QString& filename, unsigned size = 0);
    /// Unlocks the entry when image() locked it.
    ~akImageKey();
    akImageKey(const akImageKey&) = delete;
    akImageKey& operator=(const akImageKey&) = delete;

    QString filename() const;
    /// The decoded picture, made when absent; the entry stays locked in the
    /// cache from then on until this handle goes. Null when the file cannot
    /// be read.
    QImage image();
    /// Whether the cache holds the picture in memory now.
    bool resourceAllocated() const;
    /// The next making of the picture uses `picture` instead of reading the
    /// file; a later making reads the file again.
    void setResource(const QImage& picture);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
