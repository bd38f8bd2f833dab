// vx::list: the doubly linked list, a thin typed front on vx::ListImpl.
#pragma once

#include "Components/Base/Root/vxSTL/impl/vxListImpl.h"
#include "Components/Base/Root/vxSTL/vxFunctional.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace vx {

/// The system's linked list: elements keep their place (and their address)
/// while others come and go. A list must not be moved bytewise, so it is never
/// a vector element.
template <class T>
class list {
    using Node = ListImpl::Node;

    // Serves as both iterator types, with E being T or const T. It holds just a node pointer; the
    // list's sentinel node stands for end(), so stepping back from end() reaches the last element.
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
        // Lets an iterator become a const_iterator but not the reverse, since T* converts to const
        // T* and not back.
        template <class F>
        requires std::is_convertible_v<F*, E*> basic_iterator(const basic_iterator<F>& other) : mNode(other.node()) {}

        E& operator*() const { return *elementOf(mNode); }
        E* operator->() const { return elementOf(mNode); }
        basic_iterator& operator++()
        {
            mNode = mNode->next;
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator old = *this;
            mNode = mNode->next;
            return old;
        }
        basic_iterator& operator--()
        {
            mNode = mNode->prev;
            return *this;
        }
        basic_iterator operator--(int)
        {
            basic_iterator old = *this;
            mNode = mNode->prev;
            return old;
        }
        friend bool operator==(const basic_iterator& a, const basic_iterator& b) { return a.mNode == b.mNode; }
        Node* node() const { return mNode; }

    private:
        Node* mNode = nullptr;
    };

public:
    using value_type = T;
    using size_type = int;
    using iterator = basic_iterator<T>;
    using const_iterator = basic_iterator<const T>;

    static const ListImpl::TypeUtil sTypeUtil;

    list() : mImpl(&sTypeUtil) {}
    list(const list& other) : mImpl(&sTypeUtil) { mImpl.append(other.mImpl); }
    // Starts as an empty list and trades contents, so other is left with that empty state.
    list(list&& other) noexcept : mImpl(&sTypeUtil) { mImpl.swap(other.mImpl); }
    list(std::initializer_list<T> values) : mImpl(&sTypeUtil)
    {
        // Inserting before the sentinel appends. sizeof(T) is passed because the engine sees the
        // array only as untyped memory.
        mImpl.insert(mImpl.sentinel(), values.begin(), values.end(), sizeof(T), sTypeUtil.copyConstruct);
    }
    list& operator=(const list& other)
    {
        mImpl.copy(other.mImpl);
        return *this;
    }
    list& operator=(list&& other) noexcept
    {
        // Exchanges contents instead of clearing, so this list's former elements live on in other
        // until it is cleared or destroyed.
        mImpl.swap(other.mImpl);
        return *this;
    }

    void push_back(const T& value)
    {
        // Data pointers are handed over by value as void*, other types by address. The branch must
        // be if constexpr: asVoid does not compile for a T that is no data pointer, and the
        // discarded branch is never instantiated.
        if constexpr (kDataPointer)
            mImpl.appendAndAssignPtr(asVoid(value));
        else
            mImpl.append(&value);
    }
    void push_front(const T& value)
    {
        if constexpr (kDataPointer)
            mImpl.prependAndAssignPtr(asVoid(value));
        else
            mImpl.prepend(&value);
    }
    void pop_back()
    {
        // Checked only in builds with asserts enabled; the caller has to make sure that an element
        // exists.
        assert(!empty());
        mImpl.eraseBack();
    }
    void pop_front()
    {
        assert(!empty());
        mImpl.eraseFront();
    }

    iterator insert(const_iterator position, const T& value)
    {
        if constexpr (kDataPointer)
            return iterator(mImpl.insertAndAssignPtr(position.node(), asVoid(value)));
        else
            return iterator(mImpl.insert(position.node(), &value, sTypeUtil.copyConstruct));
    }
    // Copies of the array [first, last) before position.
    void insert(const_iterator position, const T* first, const T* last)
    {
        mImpl.insert(position.node(), first, last, sizeof(T), sTypeUtil.copyConstruct);
    }
    iterator erase(const_iterator position) { return iterator(mImpl.erase(position.node())); }
    iterator erase(const_iterator first, const_iterator last)
    {
        return iterator(mImpl.erase(first.node(), last.node()));
    }
    // Erases every element equal to the value; returns how many.
    int remove(const T& value) { return mImpl.erase(&value, &sFindNodeBetween); }
    // Gives end() when nothing matches, because the search returns its upper bound, here the
    // sentinel.
    iterator find(const T& value) { return iterator(sFindNode(mImpl, &value)); }
    const_iterator find(const T& value) const { return const_iterator(sFindNode(mImpl, &value)); }

    // Of each run of neighbours that pred calls equal, keeps the last.
    template <class P = equal_to<T>>
    void unique(const P& pred = P())
    {
        // The predicate travels as a bare address next to the function that casts it back, so both
        // must be given the same P.
        mImpl.unique(&callPredicate<P>, &pred);
    }
    // Stable.
    template <class C = less<T>>
    void sort(const C& comparison = C())
    {
        // The engine cannot compare elements itself: it receives the typed merge step and the
        // comparison's address, which merge casts back to C.
        mImpl.sort(&comparison, &MergeImpl<C>::merge);
    }
    // Merges a sorted list into this sorted one; other becomes empty.
    template <class C = less<T>>
    void merge(list& other, const C& comparison = C())
    {
        mImpl.merge(other.mImpl, &comparison, &MergeImpl<C>::merge);
    }
    void splice(const_iterator position, list& other) { mImpl.splice(position.node(), other.mImpl); }
    void swap(list& other) { mImpl.swap(other.mImpl); }
    void clear() { mImpl.clear(); }

    int size() const { return mImpl.size(); }
    bool empty() const { return mImpl.size() == 0; }
    // front and back need a non-empty list, as they dereference without a test.
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return *--end(); }
    const T& back() const { return *--end(); }
    iterator begin() { return iterator(mImpl.first()); }
    iterator end() { return iterator(mImpl.sentinel()); }
    const_iterator begin() const { return const_iterator(mImpl.first()); }
    // Iterators store a non-const Node*, so the const is cast away here; const T as the iterator's
    // element type still prevents writing.
    const_iterator end() const { return const_iterator(const_cast<Node*>(mImpl.sentinel())); }

    // Linear search of [first, last) through equal_to<T>, so a specialisation of that decides what
    // matches. Returns last when nothing does.
    static Node* sFindNodeBetween(Node* first, Node* last, const void* value)
    {
        const T& wanted = *static_cast<const T*>(value);
        for (; first != last; first = first->next)
            if (equal_to<T>()(*elementOf(first), wanted))
                return first;
        return last;
    }
    static Node* sFindNode(const ListImpl& list, const void* value)
    {
        auto& all = const_cast<ListImpl&>(list);
        return sFindNodeBetween(all.first(), all.sentinel(), value);
    }

    template <class C>
    struct MergeImpl {
        // For each element x of from, skips the elements of into that do not
        // follow x, then moves x's node in; equal elements of into stay first.
        static void merge(ListImpl& into, ListImpl& from, const void* comparison)
        {
            const C& before = *static_cast<const C*>(comparison);
            // Set once and never moved back: from is sorted, so no later x belongs before the
            // place found for an earlier one. Both lists are therefore walked a single time.
            Node* a = into.first();
            while (from.size() > 0) {
                Node* x = from.first();
                // The sentinel test comes first, as there is no element to compare at the end.
                // With into 1 3 3 5 and from 3 4, a passes 1, 3 and 3 and stops at 5; the 3 goes
                // in before it, then the 4, giving 1 3 3 3 4 5.
                while (a != into.sentinel() && !before(*elementOf(x), *elementOf(a)))
                    a = a->next;
                if (a == into.sentinel()) {
                    // Whatever is left in from follows everything in into and is already sorted,
                    // so it moves over in one splice.
                    into.splice(a, from);
                    return;
                }
                // Takes x out of from, which makes the next element first and lets the loop end.
                into.splice(a, from, x);
            }
        }
    };

private:
    // Function pointers are left out because they do not convert to void* with static_cast; they
    // take the general path by address.
    static constexpr bool kDataPointer = std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>;

    // The element sits after the links, at the next offset aligned for T.
    static constexpr std::int32_t kElementOffset =
        std::int32_t((sizeof(Node) + alignof(T) - 1) / alignof(T) * alignof(T));

    // The offset is sizeof(Node) rounded up to T's alignment: were Node 16 bytes and T aligned to
    // 32, (16 + 31) / 32 * 32 gives 32.
    static T* elementOf(Node* node) { return reinterpret_cast<T*>(reinterpret_cast<char*>(node) + kElementOffset); }
    // Converting to const volatile void* accepts any qualified pointee; the const_cast then drops
    // the qualifiers, which come back when the element is read as T.
    static void* asVoid(T pointer) { return const_cast<void*>(static_cast<const volatile void*>(pointer)); }

    template <class P>
    static bool callPredicate(const void* context, const void* a, const void* b)
    {
        return (*static_cast<const P*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }

    ListImpl mImpl;
};

// Filled by position, so the entries must keep the field order of ListImpl::TypeUtil: node size,
// element offset, copy, destruct.
template <class T>
const ListImpl::TypeUtil list<T>::sTypeUtil = {
    std::int32_t(kElementOffset + sizeof(T)),
    kElementOffset,
    copy_fn<T>(),
    destruct_fn<T>(),
};

}  // namespace vx
