// akTXN::IO<T>: how a member of type T is written into a snapshot, read back
// and cleared, and the encodings of plain values, references and containers.
//
// Encodings (machine byte order; snapshots never leave the process):
//   bool, integers, floats, enumerations   their bytes (1, 4 or 8)
//   pointer to an object                    the pointer value; clear sets null
//   vx::Reference<T>                        the pointer value; read assigns the
//                                           reference; clear releases it
//   vx::vector, list, set, map, multimap    32-bit count, then each element (a
//                                           map entry: key, then value); read
//                                           empties first; clear empties
//
// A type of another module takes part by overloads of akTXN::write, read and
// clear declared next to it; they are found when a member of the type is
// described, because the Writer, Reader and Clear arguments belong here.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Transaction/IO/akTXNReader.h"
#include "Framework/Transaction/IO/akTXNWriter.h"

#include <cstdint>
#include <type_traits>

namespace akTXN {

class Object;

/// Handed to clear functions; carries nothing.
struct Clear {};

/// The three operations of one member type, on untyped pointers.
struct UntypedMethods {
    void (*write)(Writer&, const void* member);
    void (*read)(Reader&, void* member);
    void (*clear)(Clear&, void* member);
};

// Plain values: their bytes.
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void write(Writer& w, const T& value)
{
    w.writeData(&value, sizeof value);
}
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void read(Reader& r, T& value)
{
    r.readData(&value, sizeof value);
}
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void clear(Clear&, T&) {}

// Pointers never own: only the value is kept.
template <class T>
void write(Writer& w, T* const& pointer)
{
    w.writePtr(pointer);
}
template <class T>
void read(Reader& r, T*& pointer)
{
    pointer = static_cast<T*>(r.readPtr());
}
template <class T>
void clear(Clear&, T*& pointer)
{
    pointer = nullptr;
}

// A transacted object outlives the snapshots that name it (its destruction is
// itself undoable), so only its address is kept. Any other shared value is
// referenced by the snapshot until the snapshot goes, so that a restore never
// puts back a pointer to a value freed meanwhile.
template <class T>
void write(Writer& w, const vx::Reference<T>& reference)
{
    T* object = reference.get();
    w.writePtr(object);
    if constexpr (!std::is_base_of_v<Object, std::remove_cv_t<T>>) {
        if (object) {
            object->ref();
            w.holds().add(object, [](const void* held) { static_cast<T*>(const_cast<void*>(held))->unref(); });
        }
    }
}
template <class T>
void read(Reader& r, vx::Reference<T>& reference)
{
    reference = static_cast<T*>(r.readPtr());
}
template <class T>
void clear(Clear&, vx::Reference<T>& reference)
{
    reference.reset();
}

// Containers. Declared before their definitions so that nested containers
// find each other.
template <class T>
void write(Writer&, const vx::vector<T>&);
template <class T>
void read(Reader&, vx::vector<T>&);
template <class T>
void write(Writer&, const vx::list<T>&);
template <class T>
void read(Reader&, vx::list<T>&);
template <class K, class C>
void write(Writer&, const vx::set<K, C>&);
template <class K, class C>
void read(Reader&, vx::set<K, C>&);
template <class K, class V, class C>
void write(Writer&, const vx::map<K, V, C>&);
template <class K, class V, class C>
void read(Reader&, vx::map<K, V, C>&);
template <class K, class V, class C>
void write(Writer&, const vx::multimap<K, V, C>&);
template <class K, class V, class C>
void read(Reader&, vx::multimap<K, V, C>&);

namespace detail {

template <class Container>
void writeElements(Writer& w, const Container& container)
{
    const std::int32_t count = container.size();
    w.writeData(&count, sizeof count);
    for (const auto& element : container)
        write(w, element);
}

template <class Container>
void writeEntries(Writer& w, const Container& container)
{
    const std::int32_t count = container.size();
    w.writeData(&count, sizeof count);
    for (const auto& entry : container) {
        write(w, entry.first);
        write(w, entry.second);
    }
}

inline std::int32_t readCount(Reader& r)
{
    std::int32_t count = 0;
    r.readData(&count, sizeof count);
    return count;
}

}  // namespace detail

template <class T>
void write(Writer& w, const vx::vector<T>& v)
{
    detail::writeElements(w, v);
}
template <class T>
void read(Reader& r, vx::vector<T>& v)
{
    v.clear();
    const std::int32_t count = detail::readCount(r);
    v.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        T element{};
        read(r, element);
        v.push_back(element);
    }
}
template <class T>
void clear(Clear&, vx::vector<T>& v)
{
    v.clear();
}

template <class T>
void write(Writer& w, const vx::list<T>& l)
{
    detail::writeElements(w, l);
}
template <class T>
void read(Reader& r, vx::list<T>& l)
{
    l.clear();
    const std::int32_t count = detail::readCount(r);
    for (std::int32_t i = 0; i < count; ++i) {
        T element{};
        read(r, element);
        l.push_back(element);
    }
}
template <class T>
void clear(Clear&, vx::list<T>& l)
{
    l.clear();
}

template <class K, class C>
void write(Writer& w, const vx::set<K, C>& s)
{
    detail::writeElements(w, s);
}
template <class K, class C>
void read(Reader& r, vx::set<K, C>& s)
{
    s.clear();
    const std::int32_t count = detail::readCount(r);
    for (std::int32_t i = 0; i < count; ++i) {
        K key{};
        read(r, key);
        s.insert(key);
    }
}
template <class K, class C>
void clear(Clear&, vx::set<K, C>& s)
{
    s.clear();
}

template <class K, class V, class C>
void write(Writer& w, const vx::map<K, V, C>& m)
{
    detail::writeEntries(w, m);
}
template <class K, class V, class C>
void read(Reader& r, vx::map<K, V, C>& m)
{
    m.clear();
    const std::int32_t count = detail::readCount(r);
    for (std::int32_t i = 0; i < count; ++i) {
        K key{};
        V value{};
        read(r, key);
        read(r, value);
        m.insert({key, value});
    }
}
template <class K, class V, class C>
void clear(Clear&, vx::map<K, V, C>& m)
{
    m.clear();
}

template <class K, class V, class C>
void write(Writer& w, const vx::multimap<K, V, C>& m)
{
    detail::writeEntries(w, m);
}
template <class K, class V, class C>
void read(Reader& r, vx::multimap<K, V, C>& m)
{
    m.clear();
    const std::int32_t count = detail::readCount(r);
    for (std::int32_t i = 0; i < count; ++i) {
        K key{};
        V value{};
        read(r, key);
        read(r, value);
        m.insert({key, value});
    }
}
template <class K, class V, class C>
void clear(Clear&, vx::multimap<K, V, C>& m)
{
    m.clear();
}

namespace detail {

// Outside IO<T>, whose own members of these names would hide the overloads.
template <class T>
void writeMember(Writer& w, const T& value)
{
    write(w, value);
}
template <class T>
void readMember(Reader& r, T& value)
{
    read(r, value);
}
template <class T>
void clearMember(Clear& c, T& value)
{
    clear(c, value);
}

}  // namespace detail

/// The member operations for type T, forwarding to the overloads above.
template <class T>
struct IO {
    static void write(Writer& w, const T* member) { detail::writeMember(w, *member); }
    static void read(Reader& r, T* member) { detail::readMember(r, *member); }
    static void clear(Clear& c, T* member) { detail::clearMember(c, *member); }
};

/// The static table of IO<T>, the one a member record points at.
template <class T>
struct IOMethods {
    static const UntypedMethods s_methods;
};

template <class T>
const UntypedMethods IOMethods<T>::s_methods = {
    [](Writer& w, const void* member) { IO<T>::write(w, static_cast<const T*>(member)); },
    [](Reader& r, void* member) { IO<T>::read(r, static_cast<T*>(member)); },
    [](Clear& c, void* member) { IO<T>::clear(c, static_cast<T*>(member)); },
};

}  // namespace akTXN
