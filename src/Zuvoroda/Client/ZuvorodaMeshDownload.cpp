#include "Zuvoroda/Client/ZuvorodaMeshDownload.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Zuvoroda/Client/ZuvorodaStreamDownload.h"

vx::Reference<ZuvorodaMesh> ZuvorodaMeshFromURL(const QString& address, ZuvorodaMeshDelegate* delegate)
{
    // The stream reports nothing before the event loop runs again, so the
    // mesh takes over as its delegate in time.
    return new ZuvorodaMesh(ZuvorodaBinaryInputStreamFromURL(address, nullptr), delegate, uiRunOffMainThread);
}
