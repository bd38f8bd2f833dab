/*
 * Turns resource names into listings, file paths and thumbnails through the engine's resource
 * loader. The listing, the path lookups and the cached thumbnail each open a Const context before
 * they ask for the loader. The cached thumbnail travels through resource keys, while the deferred
 * one resolves its path on the calling thread, decodes on a pool thread and hands the picture back
 * through the event loop.
 */
#include "Framework/Platform/Bridge/akResourceImage.h"

#include "Framework/DataModel/gui/akDMGImageGenerators.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

std::optional<QList<akResourceImage>> akResourceImage::getImagesFromResLib(const QString& resourceLibrary,
                                                                           const QString& imageLibrary)
{
    akContext call(akContext::Const);
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    const vx::Reference<akRES::Library> library = loader->getLibrary(asCString(resourceLibrary));
    if (!library)
        return std::nullopt;
    QList<akResourceImage> result;
    const auto found = library->imageLibraries().find(asCString(imageLibrary));
    if (found == library->imageLibraries().end())
        return result;
    result.reserve(qsizetype(found->second->images().size()));
    for (const auto& [name, image] : found->second->images())
        result.append(akResourceImage(asQString(akRES::Loader::getImageResourceName(library->name(), image))));
    return result;
}

QString akResourceImage::filename() const
{
    akContext call(akContext::Const);
    return asQString(akSupport::ci().get<akRES::Loader>()->getImageFilename(asCString(mResourceName)));
}

QString akResourceImage::thumbnailFilename() const
{
    akContext call(akContext::Const);
    return asQString(akSupport::ci().get<akRES::Loader>()->getImageThumbnailFilename(asCString(mResourceName)));
}

std::optional<akImage> akResourceImage::thumbnailWithSize(int size) const
{
    akContext call(akContext::Const);
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    akRES::ImageKey source = loader->createThumbnailImageKey(asCString(mResourceName));
    if (!source.hasData())
        source = loader->createImageKey(asCString(mResourceName), 0);
    if (!source.hasData())
        return std::nullopt;
    // Asked before the access below, which loads the source and would make the answer true every
    // time.
    const bool wasInMemory = source.shim()->isResident();
    akRES::ImageKey result = source;
    // With size 128, a 256×128 source gets a resampling key, while a 128×64 source is used through
    // its own key.
    if (std::max(source->xSize(), source->ySize()) != size)
        result = vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(new akDMG::ResampleGenerator(size)),
            vx::vector<akRES::ImageKey>{source});
    const vx::Reference<akRES::ImageResource> resource = result.access();
    const vx::Reference<vxImage::Image> picture = resource ? resource->getImage() : nullptr;
    // The source leaves the cache only if this call brought it in and the result is a separate
    // key; when both are the same key, clearing it would drop the very picture being answered.
    if (!wasInMemory && result.compare(source) != 0)
        source.clearResource();
    if (!picture)
        return std::nullopt;
    return akImage(picture);
}

void akResourceImage::thumbnailWithSizeLater(int size, QObject& context, std::function<void(const QImage&)> done) const
{
    // Resolved before the job starts, because the lookups open an engine context, which belongs to
    // the main thread.
    QString path = thumbnailFilename();
    if (path.isEmpty())
        path = filename();
    QPointer<QObject> receiver(&context);
    QThreadPool::globalInstance()->start([path, size, receiver, done = std::move(done)] {
        QImage picture;
        // An empty path skips the decoding but not the post below, so the caller still hears back,
        // with a null picture.
        if (!path.isEmpty())
            if (const vx::Reference<vxImage::Image> image = akImageIO().loadThumbnail(asIString(path)))
                picture = akImage(image).copyAsQImage();
        // The larger side becomes size in either direction: for size 50, 200×100 shrinks to 50×25
        // and 20×10 grows to 50×25.
        if (!picture.isNull() && std::max(picture.width(), picture.height()) != size)
            picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Posted to the application object, not to the receiver, which may be deleted on the main
        // thread while this job runs; the receiver is tested only there, right before the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [picture, receiver, done] {
                if (receiver)
                    done(picture);
            },
            Qt::QueuedConnection);
    });
}
