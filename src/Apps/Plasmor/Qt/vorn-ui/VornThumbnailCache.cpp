#include "Apps/Plasmor/Qt/vorn-ui/VornThumbnailCache.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akAppDelegate.h"

VornThumbnailCache::VornThumbnailCache()
    : mMemoryWarningToken(akNotificationCenter::defaultCenter().addObserver(
          QString::fromLatin1(akAppDidReceiveMemoryWarningNotification),
          [this](const akNotification&) { removeAllObjects(); }))
{
}

VornThumbnailCache::~VornThumbnailCache()
{
    akNotificationCenter::defaultCenter().removeObserver(mMemoryWarningToken);
}
