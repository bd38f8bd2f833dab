// vx::map and vx::multimap: ordered maps over vx::rbtree.
#pragma once

#include "Components/Base/Root/vxSTL/vxPair.h"
#include "Components/Base/Root/vxSTL/vxRBTree.h"

#include <initializer_list>

namespace vx {

/// The shared front of map and multimap.
template <class K, class V, class C>
class basic_map {
protected:
    using Tree = rbtree<K, V, C>;
    using Node = RBTreeImpl::Node;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = pair<const K, V>;
    using size_type = int;
    using iterator = typename Tree::template basic_iterator<value_type>;
    using const_iterator = typename Tree::template basic_iterator<const value_type>;

    // A missing key yields the tree's header node, which is what end() wraps.
    iterator find(const K& key) { return iterator(mTree.find(key)); }
    const_iterator find(const K& key) const { return const_iterator(mTree.find(key)); }
    int count(const K& key) const { return mTree.count(key); }
    iterator lower_bound(const K& key) { return iterator(Tree::lowerBound(mTree.impl(), &key)); }
    const_iterator lower_bound(const K& key) const { return const_iterator(Tree::lowerBound(mTree.impl(), &key)); }
    iterator upper_bound(const K& key) { return iterator(Tree::upperBound(mTree.impl(), &key)); }
    const_iterator upper_bound(const K& key) const { return const_iterator(Tree::upperBound(mTree.impl(), &key)); }
    // Two separate descents. For keys 1 3 3 5, asking for 3 gives the first 3 and the 5; asking
    // for 4 gives the 5 twice, an empty range.
    pair<iterator, iterator> equal_range(const K& key) { return {lower_bound(key), upper_bound(key)}; }
    pair<const_iterator, const_iterator> equal_range(const K& key) const
    {
        return {lower_bound(key), upper_bound(key)};
    }

    // Returns the node after the erased one.
    iterator erase(const_iterator position)
    {
        // Read before the erase, since the node's links cannot be followed once it is gone. The
        // position must be a real entry, not end().
        Node* next = Node::next(position.node());
        mTree.impl().eraseNode(position.node());
        return iterator(next);
    }
    // Returns how many entries had the key.
    int erase(const K& key) { return mTree.impl().eraseNodesMatching(&key); }
    void clear() { mTree.impl().clear(); }
    void swap(basic_map& other) { mTree.impl().swap(other.mTree.impl()); }

    int size() const { return mTree.impl().size(); }
    bool empty() const { return size() == 0; }
    iterator begin() { return iterator(mTree.first()); }
    iterator end() { return iterator(mTree.header()); }
    const_iterator begin() const { return const_iterator(mTree.first()); }
    const_iterator end() const { return const_iterator(mTree.header()); }

protected:
    // Protected so that map and multimap can reach the engine's insert calls. rbtree declares copy
    // operations and no move ones, so moving a map copies its nodes.
    Tree mTree;
};

/// The system's ordered map with unique keys.
template <class K, class V, class C = less<K>>
class map : public basic_map<K, V, C> {
    using Base = basic_map<K, V, C>;

public:
    using typename Base::iterator;
    using typename Base::value_type;

    // Has to be spelled out because the initializer-list constructor suppresses the implicit one.
    map() = default;
    map(std::initializer_list<value_type> entries)
    {
        // The first of several entries with equal keys wins, as insert leaves an existing one
        // alone.
        for (const value_type& entry : entries)
            insert(entry);
    }

    // Inserts unless the key is present; the bool tells which happened.
    pair<iterator, bool> insert(const value_type& entry)
    {
        // The engine returns a node whether or not it added one, so the change in size is what
        // tells: 3 before and 3 after means that the key was present.
        const int before = this->size();
        iterator it(this->mTree.impl().insertNodeUnique(&entry.first, &entry.second));
        return {it, this->size() != before};
    }
    iterator insert(iterator hint, const value_type& entry)
    {
        return iterator(this->mTree.impl().insertNodeUnique(hint.node(), &entry.first, &entry.second));
    }
    // Looking up a missing key adds an entry and grows the map; use find to look without
    // inserting.
    V& operator[](const K& key) { return this->mTree.valueFor(key); }
    // Unique keys: one descent finds the only entry.
    int erase(const K& key)
    {
        // Hides the base version, which erases all matches. The using declaration below keeps the
        // iterator overload visible, which this one would otherwise hide as well.
        typename Base::Node* n = this->mTree.find(key);
        if (n == this->mTree.header())
            return 0;
        this->mTree.impl().eraseNode(n);
        return 1;
    }
    using Base::erase;
};

/// The system's ordered map allowing equal keys; entries with equal keys keep
/// their insertion order.
template <class K, class V, class C = less<K>>
class multimap : public basic_map<K, V, C> {
    using Base = basic_map<K, V, C>;

public:
    using typename Base::iterator;
    using typename Base::value_type;

    iterator insert(const value_type& entry)
    {
        // Returns no bool, as an equal key does not prevent the insertion. The order among equal
        // keys rests on the tree's insertionSearch, which goes left only when the new key is
        // strictly less.
        return iterator(this->mTree.impl().insertNodeNonUnique(&entry.first, &entry.second));
    }
};

}  // namespace vx
