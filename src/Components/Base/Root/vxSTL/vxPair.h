// The library's two-member record.
#pragma once

namespace vx {

/// Two values side by side; an element type in its own right (not plain, so
/// ranges of pairs are copied member by member).
template <class A, class B>
struct pair {
    using first_type = A;
    using second_type = B;

    A first{};
    B second{};

    pair() = default;
    pair(const A& a, const B& b) : first(a), second(b) {}
    template <class C, class D>
    pair(const pair<C, D>& other) : first(other.first), second(other.second)
    {
    }

    friend bool operator==(const pair& a, const pair& b) { return a.first == b.first && a.second == b.second; }
    // Lexicographic, through each member's own less-than.
    friend bool operator<(const pair& a, const pair& b)
    {
        return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    }
};

template <class A, class B>
pair<A, B> make_pair(const A& a, const B& b)
{
    return pair<A, B>(a, b);
}

}  // namespace vx
