/*
 * Runs a circular doubly linked list over untyped nodes, leaving the building, copying and
 * destroying of elements to functions that are passed in or held in the type table. Insertions
 * take a block from newNode, fill the element and link the node last; erasing unlinks the node
 * before destroyNode ends it. Splicing and swapping relink nodes instead of copying elements, so
 * the lists involved must agree on node layout.
 */
#include "Components/Base/Root/vxSTL/impl/vxListImpl.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vx {

ListImpl::Node* ListImpl::newNode()
{
    auto* node = static_cast<Node*>(std::malloc(std::size_t(mTypeUtil->nodeSize)));
    if (!node)
        throw std::bad_alloc();
    return node;
}

// Before the sentinel means at the end and before the first node means at the front, so neither
// end needs its own case.
void ListImpl::link(Node* position, Node* node)
{
    node->next = position;
    node->prev = position->prev;
    position->prev->next = node;
    position->prev = node;
    ++mCount;
}

// Leaves the links and mCount alone, so callers unlink the node first or reset the whole ring
// afterwards.
void ListImpl::destroyNode(Node* node)
{
    if (mTypeUtil->destruct)
        mTypeUtil->destruct(element(node));
    std::free(node);
}

void ListImpl::initialize(const ListImpl& other)
{
    // The old nodes must go while their own table is in place, since it gives their element offset
    // and destructor.
    clear();
    mTypeUtil = other.mTypeUtil;
    append(other);
}

ListImpl::Node* ListImpl::append(ConstructFn construct)
{
    Node* node = newNode();
    if (construct)
        construct(element(node));
    link(sentinel(), node);
    return node;
}

void ListImpl::append(const ListImpl& other)
{
    // Counted, so that appending a list to itself stops at its old end.
    const Node* from = other.first();
    for (int n = other.size(); n > 0; --n, from = from->next)
        append(element(from));
}

ListImpl::Node* ListImpl::insert(Node* position, const void* value, CopyFn copy)
{
    Node* node = newNode();
    copy(element(node), value);
    link(position, node);
    return node;
}

// The stride is in bytes and must be positive. Each copy goes before the same position, which
// keeps the source order.
void ListImpl::insert(Node* position, const void* first, const void* last, int stride, CopyFn copy)
{
    for (auto* p = static_cast<const char*>(first); p < static_cast<const char*>(last); p += stride)
        insert(position, p, copy);
}

ListImpl::Node* ListImpl::insertAndAssignPtr(Node* position, void* pointer)
{
    Node* node = newNode();
    std::memcpy(element(node), &pointer, sizeof pointer);
    link(position, node);
    return node;
}

// With 3 nodes here and 5 in the range, three are refilled and two appended; with 5 here and 3 in
// the range, the last two are erased. The range must come from another list, because each old
// element is destroyed before the new one is copied.
void ListImpl::assign(const Node* first, const Node* last)
{
    Node* mine = mHead.next;
    int count = 0;
    for (; first != last && mine != sentinel(); first = first->next, mine = mine->next, ++count) {
        if (mTypeUtil->destruct)
            mTypeUtil->destruct(element(mine));
        mTypeUtil->copyConstruct(element(mine), element(first));
    }
    if (first == last) {
        erase(mine, sentinel());
        return;
    }
    for (; first != last; first = first->next)
        append(element(first));
}

void ListImpl::copy(const ListImpl& other)
{
    if (&other != this)
        assign(other.first(), other.sentinel());
}

ListImpl::Node* ListImpl::erase(Node* node)
{
    assert(node != sentinel());
    Node* next = node->next;
    node->prev->next = next;
    next->prev = node->prev;
    --mCount;
    destroyNode(node);
    return next;
}

ListImpl::Node* ListImpl::erase(Node* first, Node* last)
{
    // Emptying the whole list skips the relinking of each node: the ring stays broken until reset
    // closes it. On an empty list the loop does nothing.
    if (first == mHead.next && last == sentinel()) {
        for (Node* n = first; n != last;) {
            Node* next = n->next;
            destroyNode(n);
            n = next;
        }
        reset();
        return last;
    }
    while (first != last)
        first = erase(first);
    return last;
}

int ListImpl::erase(const void* value, FindFn match)
{
    // The value may be one of this list's elements: its node goes last, so
    // the value stays alive while the others are compared with it.
    Node* holder = nullptr;
    int erased = 0;
    for (Node* n = match(mHead.next, sentinel(), value); n != sentinel(); n = match(n, sentinel(), value)) {
        if (element(n) == value) {
            holder = n;
            n = n->next;
        } else {
            n = erase(n);
        }
        ++erased;
    }
    if (holder)
        erase(holder);
    return erased;
}

// Compares neighbours only, so equal elements that stand apart both stay. The earlier of an equal
// pair goes: in 1, 1, 2 the second 1 is kept.
void ListImpl::unique(PredicateFn equal, const void* context)
{
    if (mCount < 2)
        return;
    Node* earlier = mHead.next;
    for (Node* later = earlier->next; later != sentinel(); later = later->next) {
        if (equal(context, element(earlier), element(later)))
            erase(earlier);
        earlier = later;
    }
}

void ListImpl::sort(const void* comparison, MergeFn merge)
{
    if (mCount < 2)
        return;
    // Bottom-up merge sort: counter[i] holds a sorted run of 2^i nodes.
    constexpr int kCounters = 32;
    ListImpl carry(mTypeUtil);
    alignas(ListImpl) unsigned char storage[kCounters][sizeof(ListImpl)];
    ListImpl* counter[kCounters];
    for (int i = 0; i < kCounters; ++i)
        counter[i] = ::new (storage[i]) ListImpl(mTypeUtil);
    int fill = 0;
    while (mCount > 0) {
        carry.splice(carry.sentinel(), *this, mHead.next);
        int i = 0;
        // Works like adding one to a binary number: after five nodes counter[0] holds one,
        // counter[1] none and counter[2] four. The merge function must empty its second list,
        // because the swap leaves that list behind in the counter as the free slot.
        while (i < fill && counter[i]->mCount > 0) {
            merge(*counter[i], carry, comparison);
            carry.swap(*counter[i]);
            ++i;
        }
        if (i == kCounters) {
            merge(*counter[kCounters - 1], carry, comparison);
        } else {
            carry.swap(*counter[i]);
            if (i == fill)
                ++fill;
        }
    }
    // Folds the runs upwards until the last used counter holds every node. The higher counter has
    // the older nodes and comes first, so a merge that prefers its first list on ties keeps equal
    // elements in order.
    for (int i = 1; i < fill; ++i)
        merge(*counter[i], *counter[i - 1], comparison);
    splice(sentinel(), *counter[fill - 1]);
    for (ListImpl* c : counter)
        c->~ListImpl();
}

void ListImpl::merge(ListImpl& other, const void* comparison, MergeFn mergeFn)
{
    if (&other != this)
        mergeFn(*this, other, comparison);
}

void ListImpl::splice(Node* position, ListImpl& other)
{
    assert(&other != this);
    // The first and last of an empty list are its own sentinel, which must not be linked into this
    // ring.
    if (other.mCount == 0)
        return;
    Node* first = other.mHead.next;
    Node* last = other.mHead.prev;
    first->prev = position->prev;
    position->prev->next = first;
    last->next = position;
    position->prev = last;
    mCount += other.mCount;
    other.reset();
}

// The other list may be this one, since the count then drops and rises by one. The position must
// not be the moved node itself.
void ListImpl::splice(Node* position, ListImpl& other, Node* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --other.mCount;
    link(position, node);
}

void ListImpl::swap(ListImpl& other)
{
    std::swap(mHead, other.mHead);
    std::swap(mCount, other.mCount);
    std::swap(mTypeUtil, other.mTypeUtil);
    // The sentinel lies inside each object, so after the exchange the end nodes still point at the
    // head they left and must be turned to the new one.
    for (ListImpl* list : {this, &other}) {
        if (list->mCount == 0) {
            list->reset();
        } else {
            list->mHead.next->prev = &list->mHead;
            list->mHead.prev->next = &list->mHead;
        }
    }
}

}  // namespace vx
