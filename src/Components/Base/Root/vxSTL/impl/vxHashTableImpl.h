// The untyped engine of vx::unordered_map and vx::unordered_set.
#pragma once

#include "Components/Base/Root/vxBlockAllocator.h"
#include "Components/Base/Root/vxSTL/impl/vxTypeUtil.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace vx {

/// A chained hash table of nodes it knows only through its container type's
/// table. Each node keeps its key's full hash, so growing never rehashes a key
/// and a chain is searched by comparing integers before keys. Bucket counts
/// are primes, the load factor stays at most maxLoadFactor, and the table
/// never shrinks. Nodes come from a pool of ten per chunk and never move.
class HashTableImpl {
public:
    struct TypeUtil {
        std::int32_t nodeSize;
        std::int32_t hasValue;       // 1 for maps, 0 for sets
        std::int32_t elementOffset;  // the key, or the key and value pair
        std::int32_t keyOffset;
        std::int32_t valueOffset;  // the key's offset for sets
        CompareFn equal;
        CopyFn keyCopy;
        CopyFn valueCopy;            // null for sets
        ConstructFn valueConstruct;  // null for sets
        DestructFn keyDestroy;       // null for plain keys
        DestructFn valueDestroy;     // null for plain values and for sets
    };

    /// A node: the key's hash, the chain link, then the element.
    struct HashNodeImpl {
        std::uint32_t hash;
        HashNodeImpl* next;

        // The next node in iteration order (chain order, then bucket order),
        // null after the last.
        HashNodeImpl* nextItem(const HashTableImpl& table) const
        {
            if (next)
                return next;
            int bucket = table.bucketIndex(hash) + 1;
            return table.firstNodeFrom(bucket);
        }
    };

    explicit HashTableImpl(const TypeUtil* typeUtil);
    ~HashTableImpl();
    HashTableImpl(const HashTableImpl&) = delete;
    HashTableImpl& operator=(const HashTableImpl&) = delete;

    // Destroys every node; the buckets stay.
    void clear();

    /// Makes room for n elements: the bucket count becomes the smallest prime
    /// of the list that keeps n / bucket count at most maxLoadFactor.
    void rehash(int n)
    {
        if (neededBuckets(n) > mBuckets.size())
            grow(n);
    }

    // The two insertions need at least one bucket: call rehash first.
    // The existing node when an equal key is present, else a new node at the
    // head of its bucket holding copies of the key and the value (a default
    // value when value is null). *inserted, when given, tells which.
    HashNodeImpl* insert_unique_noresize(std::uint32_t hash, const void* key, const void* value,
                                         bool* inserted = nullptr);
    // Always a new node: right after the first node with an equal key, else
    // at the head of its bucket.
    HashNodeImpl* insert_non_unique_noresize(std::uint32_t hash, const void* key, const void* value);

    /// The node with the key, inserted with a default value when missing.
    HashNodeImpl* get(std::uint32_t hash, const void* key);

    // The chain a hash falls in; null for an empty table.
    HashNodeImpl* chainFor(std::uint32_t hash) const { return mCount ? mBuckets[bucketIndex(hash)] : nullptr; }

    /// The node with the key, else null.
    HashNodeImpl* findNode(std::uint32_t hash, const void* key) const
    {
        if (mCount == 0)
            return nullptr;
        for (HashNodeImpl* node = mBuckets[bucketIndex(hash)]; node; node = node->next)
            if (node->hash == hash && mTypeUtil->equal(keyOf(node), key))
                return node;
        return nullptr;
    }

    // Unlinks, destroys and frees the node; null is ignored.
    void eraseNode(HashNodeImpl* node);
    // Erases every node with an equal key; returns how many. The key may be
    // one of the table's own keys.
    int eraseKey(std::uint32_t hash, const void* key);

    HashNodeImpl* firstNode() const
    {
        int bucket = 0;
        return mCount ? firstNodeFrom(bucket) : nullptr;
    }

    void swap(HashTableImpl& other);
    // Replaces the contents with copies of other's nodes and takes its
    // maxLoadFactor; the copy need not iterate in other's order.
    void copy(const HashTableImpl& other);

    int size() const { return mCount; }
    int bucketCount() const { return mBuckets.size(); }
    float maxLoadFactor() const { return mMaxLoadFactor; }
    // A factor that is not positive is ignored: it would ask for unbounded
    // buckets.
    void setMaxLoadFactor(float factor)
    {
        if (factor > 0)
            mMaxLoadFactor = factor;
    }

    // The head of the first non-empty bucket from the given one on, whose
    // index bucket becomes; null when there is none.
    HashNodeImpl* firstNodeFrom(int& bucket) const
    {
        HashNodeImpl* const* buckets = mBuckets.data();
        const int count = mBuckets.size();
        for (; bucket < count; ++bucket) {
            // Nodes lie in the pool in insertion order, not bucket order:
            // fetching a few buckets ahead overlaps the cache misses of a
            // walk through a large table.
            if (bucket + kPrefetchDistance < count)
                __builtin_prefetch(buckets[bucket + kPrefetchDistance]);
            if (buckets[bucket])
                return buckets[bucket];
        }
        return nullptr;
    }

    // The bucket a hash falls in.
    int bucketIndex(std::uint32_t hash) const { return reduce(hash, mBucketDivisor, mBuckets.size()); }

    const void* keyOf(const HashNodeImpl* node) const
    {
        return reinterpret_cast<const char*>(node) + mTypeUtil->keyOffset;
    }
    void* valueOf(HashNodeImpl* node) const { return reinterpret_cast<char*>(node) + mTypeUtil->valueOffset; }

private:
    // hash % count without a division, which would dominate finding and
    // iterating: divisor is 2^64 / count rounded up, and the remainder is the
    // top bits of the fraction hash * divisor times count (exact for every
    // 32-bit hash and count).
    static std::uint64_t divisorFor(int count) { return ~std::uint64_t(0) / std::uint32_t(count) + 1; }
    static int reduce(std::uint32_t hash, std::uint64_t divisor, int count)
    {
        const std::uint64_t fraction = divisor * hash;
        return int((static_cast<unsigned __int128>(fraction) * std::uint32_t(count)) >> 64);
    }
    int neededBuckets(int n) const
    {
        const float needed = float(n) / mMaxLoadFactor;
        return needed < 2147483648.0f ? int(needed) : INT32_MAX;
    }

    static constexpr int kPrefetchDistance = 16;

    void grow(int n);
    HashNodeImpl* newNode(std::uint32_t hash, const void* key, const void* value);
    void destroyNode(HashNodeImpl* node);
    void destroyAllNodes();

    vector<HashNodeImpl*> mBuckets;
    const TypeUtil* mTypeUtil;
    std::int32_t mCount = 0;
    float mMaxLoadFactor = 1.0f;
    BlockAllocator mPool;
    std::uint64_t mBucketDivisor = 0;
};

/// Where a node's element of type T starts: after the hash and link, at T's
/// alignment.
template <class T>
constexpr std::int32_t hashElementOffset()
{
    constexpr std::size_t align = alignof(T);
    return std::int32_t((sizeof(HashTableImpl::HashNodeImpl) + align - 1) / align * align);
}

/// A node's size for element type T, a multiple of both the node's and T's
/// alignment so that nodes carved back to back stay aligned.
template <class T>
constexpr std::int32_t hashNodeSize()
{
    constexpr std::size_t align =
        alignof(T) > alignof(HashTableImpl::HashNodeImpl) ? alignof(T) : alignof(HashTableImpl::HashNodeImpl);
    return std::int32_t((hashElementOffset<T>() + sizeof(T) + align - 1) / align * align);
}

/// The iterator of the typed hash containers: a node, its table and, once
/// known, its bucket. T is the element type, const for const iterators.
template <class T>
class HashIterator {
public:
    using Node = HashTableImpl::HashNodeImpl;
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    HashIterator() = default;
    HashIterator(Node* node, const HashTableImpl* table) : mNode(node), mTable(table) {}
    template <class U>
    requires std::is_same_v<const U, T> HashIterator(const HashIterator<U>& other)
        : mNode(other.node()), mTable(other.table()), mBucket(other.mBucket), mBucketCount(other.mBucketCount)
    {
    }

    T& operator*() const { return *reinterpret_cast<T*>(reinterpret_cast<char*>(mNode) + hashElementOffset<T>()); }
    T* operator->() const { return &**this; }
    // The first element of the table, or the end.
    static HashIterator begin(const HashTableImpl& table)
    {
        HashIterator it(nullptr, &table);
        if (table.size()) {
            it.learnBucket(0);
            it.mNode = table.firstNodeFrom(it.mBucket);
        }
        return it;
    }

    HashIterator& operator++()
    {
        if (mNode->next) {
            mNode = mNode->next;
        } else {
            // Carrying the bucket along spares recomputing it from the hash at
            // every chain's end, which would double the cost of a walk. It is
            // learnt afresh by an iterator from a search, and after the table
            // has grown.
            if (mBucketCount != mTable->bucketCount())
                learnBucket(mTable->bucketIndex(mNode->hash));
            ++mBucket;
            mNode = mTable->firstNodeFrom(mBucket);
        }
        return *this;
    }
    HashIterator operator++(int)
    {
        HashIterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const HashIterator& a, const HashIterator& b) { return a.mNode == b.mNode; }

    Node* node() const { return mNode; }
    const HashTableImpl* table() const { return mTable; }

private:
    template <class U>
    friend class HashIterator;

    void learnBucket(int bucket)
    {
        mBucket = bucket;
        mBucketCount = mTable->bucketCount();
    }

    Node* mNode = nullptr;
    const HashTableImpl* mTable = nullptr;
    int mBucket = 0;
    int mBucketCount = 0;  // of the table when mBucket was learnt; 0: not known
};

}  // namespace vx
