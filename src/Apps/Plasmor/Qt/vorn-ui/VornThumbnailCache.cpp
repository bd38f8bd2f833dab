/*
 * Keeps scaled pictures in a cost-bounded QCache and empties it on a memory warning, for which it
 * is registered from construction to destruction.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornThumbnailCache.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <algorithm>

VornThumbnailCache::VornThumbnailCache()
    : mPictures(byteLimit >> 10),
      mMemoryWarningToken(akNotificationCenter::defaultCenter().addObserver(
          QString::fromLatin1(akAppDidReceiveMemoryWarningNotification),
          [this](const akNotification&) { removeAllObjects(); }))
{
}

VornThumbnailCache::~VornThumbnailCache()
{
    akNotificationCenter::defaultCenter().removeObserver(mMemoryWarningToken);
}

QImage VornThumbnailCache::objectForKey(const QString& key) const
{
    const QImage* picture = mPictures.object(key);
    return picture ? *picture : QImage();
}

void VornThumbnailCache::setObject(const QImage& picture, const QString& key)
{
    // The cache owns this copy. Its cost is whole KiB but at least 1, so tiny pictures still
    // count: 76800 bytes cost 75, 500 bytes cost 1.
    mPictures.insert(key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() >> 10));
}
