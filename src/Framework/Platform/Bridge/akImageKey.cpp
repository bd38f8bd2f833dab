#include "Framework/Platform/Bridge/akImageKey.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akString.h"

#include <QImage>
#include <QString>

#include <cstring>

/// The decoded picture of an entry. It reports its own size and is never
/// paged out: an evicted one is decoded again.
class akImageKeyResource : public vxKRCache::Resource {
public:
    explicit akImageKeyResource(QImage picture) : mPicture(std::move(picture)) {}

    const QImage& picture() const { return mPicture; }
    // Device pixels, not points: a picture of device pixel ratio 2 holds four
    // times the pixels its size in points suggests.
    unsigned long onGetSize() const override
    {
        return static_cast<unsigned long>(mPicture.width()) * static_cast<unsigned long>(mPicture.height()) * 4;
    }

private:
    QImage mPicture;
};

/// A picture file, by its name alone.
class akImageKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = akImageKeyResource;

    akImageKeyData(const vxString::IString& filename, unsigned size) : mFilename(filename), mSize(size) {}

    const vxString::IString& filename() const { return mFilename; }
    void setPreloaded(const QImage& picture) { mPreloaded = picture; }

    bool hasPredeterminedSize() const override { return mSize != 0; }
    unsigned long getPredeterminedSize() const override { return mSize; }
    int onCompare(const KeyData* other) const override
    {
        return mFilename.compare(static_cast<const akImageKeyData*>(other)->mFilename);
    }
    std::uint32_t onHash() const override
    {
        const char* text = mFilename.asUTF8();
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        hasher.add(vx::hashfunction(text, static_cast<int>(std::strlen(text))));
        return hasher.getHash();
    }
    // A preloaded picture serves once, so that a later making reads the file.
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        if (!mPreloaded.isNull()) {
            QImage picture;
            picture.swap(mPreloaded);
            return new akImageKeyResource(std::move(picture));
        }
        return new akImageKeyResource(QImage(asQString(mFilename)));
    }

private:
    vxString::IString mFilename;
    mutable QImage mPreloaded;
    unsigned mSize;
};

using akImageKeyHandle = vxKRCache::Key<akImageKeyData>;

struct akImageKey::Impl {
    akImageKeyHandle key;
    vx::Reference<akImageKeyResource> locked;  // set once image() locked the entry
};

akImageKey::akImageKey(const QString& filename, unsigned size) : mImpl(std::make_unique<Impl>())
{
    akContext call(akContext::Const);
    mImpl->key = akImageKeyHandle::create(asIString(filename), size);
}

akImageKey::~akImageKey()
{
    if (mImpl->locked && mImpl->key.hasData())
        mImpl->key.unlockResource();
}

QString akImageKey::filename() const
{
    akContext call(akContext::Const);
    return asQString(mImpl->key->filename());
}

QImage akImageKey::image()
{
    if (!mImpl->locked) {
        akContext call(akContext::Const);
        mImpl->key.lockResource();
        mImpl->locked = mImpl->key.access();
    }
    return mImpl->locked->picture();
}

bool akImageKey::resourceAllocated() const
{
    akContext call(akContext::Const);
    return mImpl->key.shim()->isResident();
}

void akImageKey::setResource(const QImage& picture)
{
    akContext call(akContext::Const);
    mImpl->key->setPreloaded(picture);
}
