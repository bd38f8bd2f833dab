// VornThumbnailCache, the browser's pictures already scaled to the cell.
#pragma once

#include <QCache>
#include <QImage>
#include <QString>

/// Pictures by key (a project's file name or a community picture's
/// address); emptied whenever the system runs short of memory, and holding
/// no more than `byteLimit` of them, the least recently used let go first:
/// this system tells of memory running short seldom or never, and a browser
/// paged through the community would otherwise keep every picture it
/// showed. Main thread only.
class VornThumbnailCache {
public:
    VornThumbnailCache();
    ~VornThumbnailCache();
    VornThumbnailCache(const VornThumbnailCache&) = delete;
    VornThumbnailCache& operator=(const VornThumbnailCache&) = delete;

    static constexpr qsizetype byteLimit = qsizetype(32) << 20;

    /// Null when none is held.
    QImage objectForKey(const QString& key) const;
    void setObject(const QImage& picture, const QString& key);
    void removeAllObjects() { mPictures.clear(); }
    qsizetype count() const { return mPictures.size(); }

private:
    // Costs in KiB, the bound's unit.
    mutable QCache<QString, QImage> mPictures;
    int mMemoryWarningToken;
};
