// vx::unordered_set: the hash set, a thin typed front on vx::HashTableImpl.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxHashTableImpl.h"
#include "Components/Base/Root/vxSTL/vxFunctional.h"
#include "Components/Base/Root/vxSTL/vxHash.h"
#include "Components/Base/Root/vxSTL/vxPair.h"

namespace vx {

/// The system's hash set. Iteration order depends on the bucket count and on
/// the insertion history: nothing may rely on it. Keys are read-only through
/// iterators and never move while they are in the set.
template <class K, class H = hash<K>, class E = equal_to<K>>
class unordered_set {
public:
    using key_type = K;
    using value_type = K;
    using size_type = int;
    using iterator = HashIterator<const K>;
    using const_iterator = HashIterator<const K>;

    static const HashTableImpl::TypeUtil sTypeUtil;

    unordered_set() : mImpl(&sTypeUtil) {}
    unordered_set(const unordered_set& other) : mImpl(&sTypeUtil) { mImpl.copy(other.mImpl); }
    unordered_set(unordered_set&& other) noexcept : mImpl(&sTypeUtil) { mImpl.swap(other.mImpl); }
    unordered_set& operator=(const unordered_set& other)
    {
        mImpl.copy(other.mImpl);
        return *this;
    }
    unordered_set& operator=(unordered_set&& other) noexcept
    {
        mImpl.swap(other.mImpl);
        return *this;
    }

    /// Inserts unless the key is present; the table may grow either way.
    pair<iterator, bool> insert(const K& key)
    {
        mImpl.rehash(mImpl.size() + 1);
        bool inserted;
        Node* node = mImpl.insert_unique_noresize(H()(key), &key, nullptr, &inserted);
        return pair<iterator, bool>(iterator(node, &mImpl), inserted);
    }

    iterator find(const K& key) const { return iterator(findNode(key), &mImpl); }
    int count(const K& key) const { return findNode(key) ? 1 : 0; }

    int erase(const K& key) { return mImpl.eraseKey(H()(key), &key); }
    // Returns the key after the erased one.
    iterator erase(const_iterator position)
    {
        const_iterator next = position;
        ++next;
        mImpl.eraseNode(position.node());
        return iterator(next.node(), &mImpl);
    }

    void clear() { mImpl.clear(); }
    void swap(unordered_set& other) { mImpl.swap(other.mImpl); }
    void rehash(int n) { mImpl.rehash(n); }

    int size() const { return mImpl.size(); }
    bool empty() const { return mImpl.size() == 0; }
    int bucket_count() const { return mImpl.bucketCount(); }
    float max_load_factor() const { return mImpl.maxLoadFactor(); }
    void max_load_factor(float factor) { mImpl.setMaxLoadFactor(factor); }

    iterator begin() const { return iterator::begin(mImpl); }
    iterator end() const { return iterator(nullptr, &mImpl); }

private:
    using Node = HashTableImpl::HashNodeImpl;

    // The engine's findNode with the hash and equality inline, as lookups
    // are the hot path: no call through the table per key compared.
    Node* findNode(const K& key) const
    {
        const uint32_t hash = H()(key);
        for (Node* node = mImpl.chainFor(hash); node; node = node->next)
            if (node->hash == hash && E()(*iterator(node, &mImpl), key))
                return node;
        return nullptr;
    }

    HashTableImpl mImpl;
};

template <class K, class H, class E>
const HashTableImpl::TypeUtil unordered_set<K, H, E>::sTypeUtil = {
    hashNodeSize<K>(),
    0,
    hashElementOffset<K>(),
    hashElementOffset<K>(),
    hashElementOffset<K>(),
    &binary_function_as_pointer<E, K>::eval,
    copy_fn<K>(),
    nullptr,
    nullptr,
    destruct_fn<K>(),
    nullptr,
};

}  // namespace vx
