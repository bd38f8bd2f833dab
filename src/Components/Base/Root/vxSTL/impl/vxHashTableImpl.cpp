/*
 * Keeps each element in a pool node linked into one bucket's chain, and reaches its key and value
 * only through the offsets and functions of mTypeUtil. Callers pass the hash in; the node stores
 * it, and it picks the bucket again when the table grows, is copied or erases a node. The two
 * noresize insertions never add buckets, while get calls rehash itself. newNode raises mCount, but
 * destroyNode leaves lowering it to its caller.
 */
#include "Components/Base/Root/vxSTL/impl/vxHashTableImpl.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// Bucket counts: primes, each roughly twice the one before.
constexpr int kPrimes[] = {
    7,       13,       29,       53,       97,        193,       389,       769,       1543,       3079,
    6151,    12289,    24593,    49157,    98317,     196613,    393241,    786433,    1572869,    3145739,
    6291469, 12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741,
};

// The smallest listed prime not below n; the last prime past the end.
int primeAtLeast(int n)
{
    // For example 7 gives 7, and 8 gives 13.
    const int* p = std::lower_bound(std::begin(kPrimes), std::end(kPrimes), n);
    return p == std::end(kPrimes) ? kPrimes[std::size(kPrimes) - 1] : *p;
}

constexpr int kNodesPerChunk = 10;

}  // namespace

HashTableImpl::HashTableImpl(const TypeUtil* typeUtil)
    : mTypeUtil(typeUtil), mPool(unsigned(typeUtil->nodeSize), kNodesPerChunk)
{
}

HashTableImpl::~HashTableImpl()
{
    // This must run before mPool is destroyed, since the elements live in its chunks.
    destroyAllNodes();
}

// Leaves the chains and mCount as they were, still naming destroyed elements, so it suits only the
// destructor.
void HashTableImpl::destroyAllNodes()
{
    // The pool takes its chunks back wholesale; only the elements need their
    // destructors.
    if (mCount == 0 || (!mTypeUtil->keyDestroy && !mTypeUtil->valueDestroy))
        return;
    for (HashNodeImpl* head : mBuckets)
        for (HashNodeImpl* node = head; node; node = node->next) {
            if (mTypeUtil->keyDestroy)
                mTypeUtil->keyDestroy(reinterpret_cast<char*>(node) + mTypeUtil->keyOffset);
            if (mTypeUtil->valueDestroy)
                mTypeUtil->valueDestroy(valueOf(node));
        }
}

void HashTableImpl::clear()
{
    if (mCount == 0)
        return;
    for (HashNodeImpl*& head : mBuckets) {
        for (HashNodeImpl* node = head; node;) {
            // The link is read before the node goes back to the pool, which may reuse its block.
            HashNodeImpl* next = node->next;
            destroyNode(node);
            node = next;
        }
        head = nullptr;
    }
    mCount = 0;
}

void HashTableImpl::grow(int n)
{
    const int count = primeAtLeast(neededBuckets(n));
    // Past the last prime the same count comes back; the table then keeps its buckets and the
    // chains just get longer.
    if (count <= mBuckets.size())
        return;
    // Nodes move over by their stored hash, each to the head of its new
    // bucket, so chains come out reversed.
    vector<HashNodeImpl*> buckets(count);
    const std::uint64_t divisor = divisorFor(count);
    for (HashNodeImpl* node : mBuckets)
        while (node) {
            HashNodeImpl* next = node->next;
            HashNodeImpl*& head = buckets[reduce(node->hash, divisor, count)];
            node->next = head;
            head = node;
            node = next;
        }
    // bucketIndex combines the bucket count with the divisor, so both must change together or
    // lookups would search the wrong chains.
    mBuckets.swap(buckets);
    mBucketDivisor = divisor;
}

// Returns a node that is already counted but not yet in a chain; the caller links it.
HashTableImpl::HashNodeImpl* HashTableImpl::newNode(std::uint32_t hash, const void* key, const void* value)
{
    auto* node = static_cast<HashNodeImpl*>(mPool.alloc());
    node->hash = hash;
    node->next = nullptr;
    mTypeUtil->keyCopy(reinterpret_cast<char*>(node) + mTypeUtil->keyOffset, key);
    if (mTypeUtil->hasValue) {
        if (value)
            mTypeUtil->valueCopy(valueOf(node), value);
        else if (mTypeUtil->valueConstruct)
            mTypeUtil->valueConstruct(valueOf(node));
    }
    ++mCount;
    return node;
}

void HashTableImpl::destroyNode(HashNodeImpl* node)
{
    if (mTypeUtil->keyDestroy)
        mTypeUtil->keyDestroy(reinterpret_cast<char*>(node) + mTypeUtil->keyOffset);
    if (mTypeUtil->valueDestroy)
        mTypeUtil->valueDestroy(valueOf(node));
    mPool.free(node);
}

// A repeated key leaves the existing node's value untouched.
HashTableImpl::HashNodeImpl* HashTableImpl::insert_unique_noresize(std::uint32_t hash, const void* key,
                                                                   const void* value, bool* inserted)
{
    HashNodeImpl*& head = mBuckets[bucketIndex(hash)];
    for (HashNodeImpl* node = head; node; node = node->next)
        if (node->hash == hash && mTypeUtil->equal(keyOf(node), key)) {
            if (inserted)
                *inserted = false;
            return node;
        }
    HashNodeImpl* node = newNode(hash, key, value);
    node->next = head;
    head = node;
    if (inserted)
        *inserted = true;
    return node;
}

HashTableImpl::HashNodeImpl* HashTableImpl::insert_non_unique_noresize(std::uint32_t hash, const void* key,
                                                                       const void* value)
{
    // link ends up at the pointer the new node goes behind: the bucket head, or the next field of
    // the first equal node. Equal keys thus stay adjacent: adding A3 to the chain A1, A2, B gives
    // A1, A3, A2, B.
    HashNodeImpl** link = &mBuckets[bucketIndex(hash)];
    for (HashNodeImpl* node = *link; node; node = node->next)
        if (node->hash == hash && mTypeUtil->equal(keyOf(node), key)) {
            link = &node->next;
            break;
        }
    HashNodeImpl* node = newNode(hash, key, value);
    node->next = *link;
    *link = node;
    return node;
}

HashTableImpl::HashNodeImpl* HashTableImpl::get(std::uint32_t hash, const void* key)
{
    if (HashNodeImpl* node = findNode(hash, key))
        return node;
    // Room is made only once the key is known to be missing, so finding an existing key never
    // grows the table. The bucket is worked out afterwards because growing changes it.
    rehash(mCount + 1);
    HashNodeImpl*& head = mBuckets[bucketIndex(hash)];
    HashNodeImpl* node = newNode(hash, key, nullptr);
    node->next = head;
    head = node;
    return node;
}

void HashTableImpl::eraseNode(HashNodeImpl* node)
{
    if (!node)
        return;
    // The node must belong to this table: the walk stops only when it meets the node and does not
    // check for the chain's end.
    HashNodeImpl** link = &mBuckets[bucketIndex(node->hash)];
    while (*link != node)
        link = &(*link)->next;
    *link = node->next;
    destroyNode(node);
    --mCount;
}

int HashTableImpl::eraseKey(std::uint32_t hash, const void* key)
{
    // A table that never held anything has no buckets to index.
    if (mCount == 0)
        return 0;
    // Matching nodes are unlinked first and destroyed after the walk: the key
    // may live in one of them.
    HashNodeImpl* doomed = nullptr;
    int erased = 0;
    for (HashNodeImpl** link = &mBuckets[bucketIndex(hash)]; *link;) {
        HashNodeImpl* node = *link;
        if (node->hash == hash && mTypeUtil->equal(keyOf(node), key)) {
            *link = node->next;
            node->next = doomed;
            doomed = node;
            ++erased;
        } else {
            // link advances only past nodes that stay; after an unlink it already holds the next
            // node to test.
            link = &node->next;
        }
    }
    while (doomed) {
        HashNodeImpl* next = doomed->next;
        destroyNode(doomed);
        doomed = next;
    }
    mCount -= erased;
    return erased;
}

// The pools must change hands with the buckets, since a node has to return to the pool it came
// from. Nodes do not move, but a HashIterator keeps pointing at the table it was made for.
void HashTableImpl::swap(HashTableImpl& other)
{
    mBuckets.swap(other.mBuckets);
    std::swap(mTypeUtil, other.mTypeUtil);
    std::swap(mCount, other.mCount);
    std::swap(mMaxLoadFactor, other.mMaxLoadFactor);
    mPool.swap(other.mPool);
    std::swap(mBucketDivisor, other.mBucketDivisor);
}

void HashTableImpl::copy(const HashTableImpl& other)
{
    if (&other == this)
        return;
    clear();
    mMaxLoadFactor = other.mMaxLoadFactor;
    // All the buckets are made up front because the insertions below do not grow the table. Both
    // tables must describe the same element type, as keys and values are copied with this table's
    // functions from places given by other's offsets.
    rehash(other.mCount);
    for (HashNodeImpl* node = other.firstNode(); node; node = node->nextItem(other))
        insert_non_unique_noresize(node->hash, other.keyOf(node), mTypeUtil->hasValue ? other.valueOf(node) : nullptr);
}

}  // namespace vx
