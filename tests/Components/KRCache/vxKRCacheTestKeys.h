// Key data and resources for the resource-cache tests.
#pragma once

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/KRCache/vxKRCacheKey.h"

#include <string>
#include <vector>

namespace krtest {

/// Bytes that page out and back; after a page-out they are gone from memory.
class Blob : public vxKRCache::Resource {
public:
    Blob(unsigned long size, char fill) : bytes(size, fill), size(size) {}

    unsigned long onGetSize() const override { return size; }
    void onSerialize(vxOS::IOStream& stream) override { stream.write(bytes.data(), bytes.size() + overrun, nullptr); }
    void onPagedOut() override { bytes.clear(); }
    void onDeserialize(vxOS::IOStream& stream) override
    {
        bytes.resize(size);
        stream.read(bytes.data(), size, nullptr);
        ++pageIns;
    }

    std::vector<char> bytes;
    unsigned long size;
    // Bytes written beyond the accounted size, to make a page-out fail.
    unsigned long overrun = 0;
    int pageIns = 0;
};

/// Counts what the cache asks of key data.
struct Calls {
    int created = 0;
    int cleared = 0;
    int removed = 0;
};

/// A Cached key: equal ids are equal keys; the resource is a Blob of `size`
/// bytes filled with the id's letter.
class BlobKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = Blob;

    BlobKeyData(int id, unsigned long size, Calls* calls = nullptr, bool predetermined = false)
        : id(id), size(size), calls(calls), predetermined(predetermined)
    {
    }

    bool hasPredeterminedSize() const override { return predetermined; }
    unsigned long getPredeterminedSize() const override { return predetermined ? size : 0; }
    void onKeyRemoved() override { count(&Calls::removed); }
    void onResourceCleared() override { count(&Calls::cleared); }
    int onCompare(const KeyData* other) const override
    {
        const int theirs = static_cast<const BlobKeyData*>(other)->id;
        return id < theirs ? -1 : id > theirs;
    }
    std::uint32_t onHash() const override { return getTypeHash() ^ static_cast<std::uint32_t>(id + 1); }
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        count(&Calls::created);
        return new Blob(size, static_cast<char>('a' + id % 26));
    }

    int id;
    unsigned long size;
    Calls* calls;
    bool predetermined;

private:
    void count(int Calls::*which) const
    {
        if (calls)
            ++(calls->*which);
    }
};

/// The same, living only as long as keys hold it.
class UniqueBlobKeyData : public BlobKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;
    using BlobKeyData::BlobKeyData;
};

/// Made from another key, as a texture is made from an image.
template <class Source>
class DerivedKeyData : public BlobKeyData {
public:
    DerivedKeyData(int id, vxKRCache::Key<Source> source, Calls* calls = nullptr)
        : BlobKeyData(id, 10, calls), source(std::move(source))
    {
    }

    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override { visitor.visit(source.shim()); }

    vxKRCache::Key<Source> source;
};

using BlobKey = vxKRCache::Key<BlobKeyData>;
using UniqueBlobKey = vxKRCache::Key<UniqueBlobKeyData>;

}  // namespace krtest
