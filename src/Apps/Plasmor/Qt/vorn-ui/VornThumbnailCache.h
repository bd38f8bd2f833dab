// VornThumbnailCache, the browser's pictures already scaled to the cell.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

/// Pictures by key (a project's file name or a community picture's
/// address); emptied whenever the system runs short of memory. Main thread
/// only.
class VornThumbnailCache {
public:
    VornThumbnailCache();
    ~VornThumbnailCache();
    VornThumbnailCache(const VornThumbnailCache&) = delete;
    VornThumbnailCache& operator=(const VornThumbnailCache&) = delete;

    /// Null when none is held.
    QImage objectForKey(const QString& key) const { return mPictures.value(key); }
    void setObject(const QImage& picture, const QString& key) { mPictures.insert(key, picture); }
    void removeAllObjects() { mPictures.clear(); }
    qsizetype count() const { return mPictures.size(); }

private:
    QHash<QString, QImage> mPictures;
    int mMemoryWarningToken;
};
