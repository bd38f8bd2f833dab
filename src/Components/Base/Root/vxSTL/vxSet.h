// vx::set: the ordered set over vx::rbtree.
#pragma once

#include "Components/Base/Root/vxSTL/vxPair.h"
#include "Components/Base/Root/vxSTL/vxRBTree.h"

#include <initializer_list>

namespace vx {

/// The system's ordered set of unique keys.
template <class K, class C = less<K>>
class set {
    using Tree = rbtree<K, RBTreeImpl::Null, C>;
    using Node = RBTreeImpl::Node;

public:
    using key_type = K;
    using value_type = K;
    using size_type = int;
    using iterator = typename Tree::template basic_iterator<const K>;
    using const_iterator = iterator;

    set() = default;
    set(std::initializer_list<K> keys)
    {
        // Repeated keys in the list collapse into one, so {3, 1, 3} gives a set of size 2.
        for (const K& key : keys)
            insert(key);
    }

    // Inserts unless the key is present; the bool tells which happened.
    pair<iterator, bool> insert(const K& key)
    {
        // Read before the insertion, because the tree call returns a node either way and doesn't
        // say whether it is new. Only a changed size tells the two cases apart.
        const int before = size();
        iterator it(mTree.impl().insertNodeUnique(&key));
        return {it, size() != before};
    }
    iterator insert(iterator hint, const K& key)
    {
        // Unlike the overload above, this one doesn't report whether the key was already there.
        return iterator(mTree.impl().insertNodeUnique(hint.node(), &key, nullptr));
    }

    // A missing key yields the tree's header node, which is also what end() wraps, so callers can
    // compare against end().
    iterator find(const K& key) const { return iterator(mTree.find(key)); }
    int count(const K& key) const { return mTree.find(key) == mTree.header() ? 0 : 1; }
    iterator lower_bound(const K& key) const { return iterator(Tree::lowerBound(mTree.impl(), &key)); }
    iterator upper_bound(const K& key) const { return iterator(Tree::upperBound(mTree.impl(), &key)); }
    // Keys are unique, so the range holds one key or none. In {1, 3, 5}, asking for 3 gives the
    // range from 3 up to 5, while asking for 4 gives 5 twice.
    pair<iterator, iterator> equal_range(const K& key) const { return {lower_bound(key), upper_bound(key)}; }

    // Returns the node after the erased one.
    iterator erase(iterator position)
    {
        // The successor is looked up first, while the node is still linked in the tree. The
        // position must refer to a key, not to end().
        Node* next = Node::next(position.node());
        mTree.impl().eraseNode(position.node());
        return iterator(next);
    }
    int erase(const K& key)
    {
        Node* n = mTree.find(key);
        if (n == mTree.header())
            return 0;
        mTree.impl().eraseNode(n);
        return 1;
    }
    void clear() { mTree.impl().clear(); }
    void swap(set& other) { mTree.impl().swap(other.mTree.impl()); }

    int size() const { return mTree.impl().size(); }
    bool empty() const { return size() == 0; }
    iterator begin() const { return iterator(mTree.first()); }
    iterator end() const { return iterator(mTree.header()); }

private:
    Tree mTree;
};

}  // namespace vx
