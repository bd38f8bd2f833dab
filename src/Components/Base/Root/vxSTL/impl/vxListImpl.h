// The untyped engine of vx::list.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxTypeUtil.h"

#include <cassert>
#include <cstdint>

namespace vx {

/// A circular doubly linked list whose object is its own sentinel node. Each
/// node is one heap block that never moves, so positions and element
/// addresses stay valid until their own element is erased. Positions are not
/// checked: erasing from an empty list or a node of another list is a caller
/// error.
class ListImpl {
public:
    struct Node {
        Node* next;
        Node* prev;
    };

    struct TypeUtil {
        std::int32_t nodeSize;       // the links, then the element
        std::int32_t elementOffset;  // where the element starts in a node
        CopyFn copyConstruct;
        DestructFn destruct;  // null for plain types
    };

    // The first node in [first, last) whose element equals the value, else last.
    using FindFn = Node* (*)(Node* first, Node* last, const void* value);
    // A predicate or comparison given by the caller, with the object it runs.
    using PredicateFn = bool (*)(const void* context, const void* a, const void* b);
    // Merges the sorted list from into the sorted list into, by comparison.
    using MergeFn = void (*)(ListImpl& into, ListImpl& from, const void* comparison);

    explicit ListImpl(const TypeUtil* typeUtil) : mHead{&mHead, &mHead}, mTypeUtil(typeUtil) {}
    ~ListImpl() { clear(); }
    ListImpl(const ListImpl&) = delete;
    ListImpl& operator=(const ListImpl&) = delete;

    // Empties this list and makes it a copy of other, taking its table.
    void initialize(const ListImpl& other);

    Node* append(const void* value) { return insert(sentinel(), value, mTypeUtil->copyConstruct); }
    Node* append(const void* value, CopyFn copy) { return insert(sentinel(), value, copy); }
    Node* append(ConstructFn construct);
    void append(const ListImpl& other);
    Node* appendAndAssignPtr(void* pointer) { return insertAndAssignPtr(sentinel(), pointer); }
    void prependAndAssignPtr(void* pointer) { insertAndAssignPtr(mHead.next, pointer); }
    void prepend(const void* value) { insert(mHead.next, value, mTypeUtil->copyConstruct); }

    // Builds one element before position; returns its node.
    Node* insert(Node* position, const void* value, CopyFn copy);
    // Copies of first, first + stride, ... up to last, before position.
    void insert(Node* position, const void* first, const void* last, int stride, CopyFn copy);
    Node* insertAndAssignPtr(Node* position, void* pointer);

    // Makes this list a copy of the node range [first, last), reusing its nodes.
    void assign(const Node* first, const Node* last);
    void copy(const ListImpl& other);

    Node* erase(Node* node);
    Node* erase(Node* first, Node* last);
    void eraseFront() { erase(mHead.next); }
    void eraseBack() { erase(mHead.prev); }
    // Erases every element that match finds equal to the value; returns how many.
    int erase(const void* value, FindFn match);
    void clear() { erase(mHead.next, sentinel()); }

    void unique(PredicateFn equal, const void* context);
    void sort(const void* comparison, MergeFn merge);
    void merge(ListImpl& other, const void* comparison, MergeFn mergeFn);
    // Moves all of other's nodes before position; other becomes empty.
    void splice(Node* position, ListImpl& other);
    // Moves one node of other before position.
    void splice(Node* position, ListImpl& other, Node* node);
    void swap(ListImpl& other);

    Node* sentinel() { return &mHead; }
    const Node* sentinel() const { return &mHead; }
    Node* first() const { return mHead.next; }
    Node* last() const { return mHead.prev; }
    int size() const { return mCount; }
    const TypeUtil* typeUtil() const { return mTypeUtil; }
    void* element(const Node* node) const
    {
        return const_cast<char*>(reinterpret_cast<const char*>(node)) + mTypeUtil->elementOffset;
    }

private:
    Node* newNode();
    void link(Node* position, Node* node);
    void destroyNode(Node* node);
    void reset()
    {
        mHead.next = mHead.prev = &mHead;
        mCount = 0;
    }

    Node mHead;  // next is the first node, prev the last
    std::int32_t mCount = 0;
    const TypeUtil* mTypeUtil;
};

}  // namespace vx
