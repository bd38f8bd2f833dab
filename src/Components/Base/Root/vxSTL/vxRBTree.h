// vx::rbtree: the typed layer over vx::RBTreeImpl that vx::map, vx::multimap
// and vx::set are built on.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxRBTreeImpl.h"
#include "Components/Base/Root/vxSTL/vxFunctional.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace vx {

/// Owns one tree engine and generates the per-type table, including the
/// descents that call the comparison C inline. C is default-constructed
/// wherever it is used. V is RBTreeImpl::Null for sets.
template <class K, class V, class C = less<K>>
class rbtree {
public:
    using Node = RBTreeImpl::Node;
    static constexpr bool kIsSet = std::is_same_v<V, RBTreeImpl::Null>;

    /// Steps through the nodes in key order, yielding E stored at the key's
    /// offset: the key for sets, the key and value as a pair for maps.
    template <class E>
    class basic_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::remove_const_t<E>;
        using difference_type = std::ptrdiff_t;
        using pointer = E*;
        using reference = E&;

        basic_iterator() = default;
        explicit basic_iterator(Node* node) : mNode(node) {}
        template <class F>
        requires std::is_convertible_v<F*, E*> basic_iterator(const basic_iterator<F>& other) : mNode(other.node()) {}

        E& operator*() const { return *reinterpret_cast<E*>(reinterpret_cast<char*>(mNode) + kKeyOffset); }
        E* operator->() const { return &**this; }
        basic_iterator& operator++()
        {
            mNode = Node::next(mNode);
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator old = *this;
            mNode = Node::next(mNode);
            return old;
        }
        basic_iterator& operator--()
        {
            mNode = Node::prev(mNode);
            return *this;
        }
        basic_iterator operator--(int)
        {
            basic_iterator old = *this;
            mNode = Node::prev(mNode);
            return old;
        }
        friend bool operator==(const basic_iterator& a, const basic_iterator& b) { return a.mNode == b.mNode; }
        Node* node() const { return mNode; }

    private:
        Node* mNode = nullptr;
    };

    static const RBTreeImpl::TypeUtil sTypeUtil;

    rbtree() : mImpl(&sTypeUtil) {}
    rbtree(const rbtree& other) : mImpl(&sTypeUtil) { mImpl.copy(other.mImpl); }
    rbtree& operator=(const rbtree& other)
    {
        mImpl.copy(other.mImpl);
        return *this;
    }

    RBTreeImpl& impl() { return mImpl; }
    const RBTreeImpl& impl() const { return mImpl; }
    Node* header() const { return mImpl.header(); }
    Node* first() const { return mImpl.leftmost(); }

    static const K& keyOf(const Node* node)
    {
        return *reinterpret_cast<const K*>(reinterpret_cast<const char*>(node) + kKeyOffset);
    }
    static V& valueOf(Node* node) { return *reinterpret_cast<V*>(reinterpret_cast<char*>(node) + kValueOffset); }

    Node* find(const K& key) const
    {
        Node* n = lowerBound(mImpl, &key);
        return n == header() || C()(key, keyOf(n)) ? header() : n;
    }
    int count(const K& key) const
    {
        int n = 0;
        for (Node* i = lowerBound(mImpl, &key); i != header() && !C()(key, keyOf(i)); i = Node::next(i))
            ++n;
        return n;
    }
    // The value for the key, inserted default-constructed when missing.
    V& valueFor(const K& key)
    {
        Node* n = lowerBound(mImpl, &key);
        if (n == header() || C()(key, keyOf(n)))
            n = mImpl.insertNodeUnique(n, &key, nullptr);
        return valueOf(n);
    }

    // The table's generated functions.
    static void destructTree(RBTreeImpl& tree, Node* node)
    {
        while (node) {
            destructTree(tree, node->right);
            Node* left = node->left;
            if constexpr (!is_plain_v<K>)
                const_cast<K&>(keyOf(node)).~K();
            if constexpr (!kIsSet && !is_plain_v<V>)
                valueOf(node).~V();
            tree.freeNode(node);
            node = left;
        }
    }
    static Node* lowerBound(const RBTreeImpl& tree, const void* key)
    {
        const K& k = *static_cast<const K*>(key);
        Node* result = tree.header();
        for (Node* n = tree.root(); n;) {
            if (!C()(keyOf(n), k)) {
                result = n;
                n = n->left;
            } else {
                n = n->right;
            }
        }
        return result;
    }
    static Node* upperBound(const RBTreeImpl& tree, const void* key)
    {
        const K& k = *static_cast<const K*>(key);
        Node* result = tree.header();
        for (Node* n = tree.root(); n;) {
            if (C()(k, keyOf(n))) {
                result = n;
                n = n->left;
            } else {
                n = n->right;
            }
        }
        return result;
    }
    // Equal keys descend to the right of the ones already there.
    static bool insertionSearch(const RBTreeImpl& tree, const void* key, Node** parent)
    {
        const K& k = *static_cast<const K*>(key);
        Node* p = tree.header();
        bool goesLeft = true;
        for (Node* n = tree.root(); n; n = goesLeft ? n->left : n->right) {
            p = n;
            goesLeft = C()(k, keyOf(n));
        }
        *parent = p;
        return goesLeft;
    }

private:
    static constexpr std::size_t alignUp(std::size_t n, std::size_t a) { return (n + a - 1) / a * a; }

    // Links and colour, then the key and value laid out as vx::pair<K, V> lays
    // them out, so that a map's iterator can yield them as one pair.
    static constexpr std::size_t kPairAlign = alignof(K) > alignof(V) ? alignof(K) : alignof(V);
    static constexpr std::int32_t kKeyOffset = std::int32_t(alignUp(sizeof(Node), kPairAlign));
    static constexpr std::int32_t kValueOffset =
        kIsSet ? std::int32_t(kKeyOffset + sizeof(K)) : std::int32_t(kKeyOffset + alignUp(sizeof(K), alignof(V)));
    static constexpr std::int32_t kNodeSize = kIsSet ? kValueOffset : std::int32_t(kValueOffset + sizeof(V));

    RBTreeImpl mImpl;
};

template <class K, class V, class C>
const RBTreeImpl::TypeUtil rbtree<K, V, C>::sTypeUtil = {
    kNodeSize,
    kKeyOffset,
    kValueOffset,
    &binary_function_as_pointer<C, K>::eval,
    copy_fn<K>(),
    kIsSet ? nullptr : copy_fn<V>(),
    kIsSet ? nullptr : construct_fn<V>(),
    destruct_fn<K>(),
    kIsSet ? nullptr : destruct_fn<V>(),
    &rbtree::destructTree,
    &rbtree::lowerBound,
    &rbtree::upperBound,
    &rbtree::insertionSearch,
};

}  // namespace vx
