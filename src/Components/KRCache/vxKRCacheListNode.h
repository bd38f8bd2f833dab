// vxKRCache::ListNode and vxKRCache::ListHead, the intrusive doubly linked
// list behind the cache's eviction order and the page file's ranges.
#pragma once

namespace vxKRCache {

/// A node that a class T embeds by deriving from ListNode<T>. A node that is
/// in no list has null links, so taking it out twice is harmless.
template <class T>
class ListNode {
public:
    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool isLinked() const { return mNext != nullptr; }
    ListNode* next() const { return mNext; }
    ListNode* prev() const { return mPrev; }

    /// The object of a node that is not a list's head.
    T* object() { return static_cast<T*>(this); }

    void linkBefore(ListNode& position)
    {
        mNext = &position;
        mPrev = position.mPrev;
        mPrev->mNext = this;
        position.mPrev = this;
    }
    void linkAfter(ListNode& position) { linkBefore(*position.mNext); }

    void unlink()
    {
        if (!isLinked())
            return;
        mPrev->mNext = mNext;
        mNext->mPrev = mPrev;
        mNext = mPrev = nullptr;
    }

protected:
    ListNode* mNext = nullptr;
    ListNode* mPrev = nullptr;
};

/// The sentinel of a circular list: its links point to itself while the list
/// is empty. The front is its next node, the back its previous one.
template <class T>
class ListHead : public ListNode<T> {
public:
    ListHead() { this->mNext = this->mPrev = this; }

    bool empty() const { return this->mNext == this; }
    T* front() { return empty() ? nullptr : this->mNext->object(); }
    T* back() { return empty() ? nullptr : this->mPrev->object(); }
    bool isEnd(const ListNode<T>* node) const { return node == this; }

    void pushBack(T& node) { node.linkBefore(*this); }
    void pushFront(T& node) { node.linkAfter(*this); }
};

}  // namespace vxKRCache
