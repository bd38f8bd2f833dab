// vx::unordered_map: the hash map, a thin typed front on vx::HashTableImpl.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxHashTableImpl.h"
#include "Components/Base/Root/vxSTL/vxFunctional.h"
#include "Components/Base/Root/vxSTL/vxHash.h"
#include "Components/Base/Root/vxSTL/vxPair.h"

namespace vx {

/// The system's hash map. Iteration order depends on the bucket count and on
/// the insertion history: nothing may rely on it. Elements never move while
/// they are in the map.
template <class K, class V, class H = hash<K>, class E = equal_to<K>>
class unordered_map {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = pair<const K, V>;
    using size_type = int;
    using iterator = HashIterator<value_type>;
    using const_iterator = HashIterator<const value_type>;

    static const HashTableImpl::TypeUtil sTypeUtil;

    unordered_map() : mImpl(&sTypeUtil) {}
    unordered_map(const unordered_map& other) : mImpl(&sTypeUtil) { mImpl.copy(other.mImpl); }
    unordered_map(unordered_map&& other) noexcept : mImpl(&sTypeUtil) { mImpl.swap(other.mImpl); }
    unordered_map& operator=(const unordered_map& other)
    {
        mImpl.copy(other.mImpl);
        return *this;
    }
    unordered_map& operator=(unordered_map&& other) noexcept
    {
        mImpl.swap(other.mImpl);
        return *this;
    }

    /// Inserts unless the key is present; the table may grow either way.
    pair<iterator, bool> insert(const value_type& value)
    {
        mImpl.rehash(mImpl.size() + 1);
        bool inserted;
        Node* node = mImpl.insert_unique_noresize(H()(value.first), &value.first, &value.second, &inserted);
        return pair<iterator, bool>(iterator(node, &mImpl), inserted);
    }

    /// The value for the key, inserted default-constructed (zero for scalars
    /// and pointers) when missing.
    V& operator[](const K& key) { return *static_cast<V*>(mImpl.valueOf(mImpl.get(H()(key), &key))); }

    iterator find(const K& key) { return iterator(findNode(key), &mImpl); }
    const_iterator find(const K& key) const { return const_iterator(findNode(key), &mImpl); }
    int count(const K& key) const { return findNode(key) ? 1 : 0; }

    int erase(const K& key) { return mImpl.eraseKey(H()(key), &key); }
    // Returns the element after the erased one.
    iterator erase(const_iterator position)
    {
        const_iterator next = position;
        ++next;
        mImpl.eraseNode(position.node());
        return iterator(next.node(), &mImpl);
    }

    void clear() { mImpl.clear(); }
    void swap(unordered_map& other) { mImpl.swap(other.mImpl); }
    void rehash(int n) { mImpl.rehash(n); }

    int size() const { return mImpl.size(); }
    bool empty() const { return mImpl.size() == 0; }
    int bucket_count() const { return mImpl.bucketCount(); }
    float max_load_factor() const { return mImpl.maxLoadFactor(); }
    void max_load_factor(float factor) { mImpl.setMaxLoadFactor(factor); }

    iterator begin() { return iterator::begin(mImpl); }
    iterator end() { return iterator(nullptr, &mImpl); }
    const_iterator begin() const { return const_iterator::begin(mImpl); }
    const_iterator end() const { return const_iterator(nullptr, &mImpl); }

private:
    using Node = HashTableImpl::HashNodeImpl;

    // The engine's findNode with the hash and equality inline, as lookups
    // are the hot path: no call through the table per key compared.
    Node* findNode(const K& key) const
    {
        const uint32_t hash = H()(key);
        for (Node* node = mImpl.chainFor(hash); node; node = node->next)
            if (node->hash == hash && E()((*iterator(node, &mImpl)).first, key))
                return node;
        return nullptr;
    }

    HashTableImpl mImpl;
};

// The pair is laid out as its two members in order: the value follows the key
// at the value's alignment.
template <class K, class V, class H, class E>
const HashTableImpl::TypeUtil unordered_map<K, V, H, E>::sTypeUtil = {
    hashNodeSize<pair<const K, V>>(),
    1,
    hashElementOffset<pair<const K, V>>(),
    hashElementOffset<pair<const K, V>>(),
    std::int32_t(hashElementOffset<pair<const K, V>>() + (sizeof(K) + alignof(V) - 1) / alignof(V) * alignof(V)),
    &binary_function_as_pointer<E, K>::eval,
    copy_fn<K>(),
    copy_fn<V>(),
    construct_fn<V>(),
    destruct_fn<K>(),
    destruct_fn<V>(),
};

}  // namespace vx
