/*
 * Keeps parent and child links in two maps that mirror each other, so either direction can be
 * looked up directly. Every change calls transact() first and then updates both maps, which
 * isAChild relies on because it tests only for an entry in the child map.
 */
#include "Framework/History/akHSTKeyHierarchy.h"

namespace akHST {

namespace {

void addUnique(KeyHierarchy::KeyMap& map, int from, int to)
{
    // The lookup creates the list when missing, and the push below then fills it, so no empty list
    // remains.
    vx::list<int>& list = map[from];
    if (list.find(to) == list.end())
        list.push_back(to);
}

// Removes `key` as a source of `map`, with its mirror entries in `mirror`.
void removeFrom(KeyHierarchy::KeyMap& map, KeyHierarchy::KeyMap& mirror, int key)
{
    auto it = map.find(key);
    if (it == map.end())
        return;
    for (int other : it->second) {
        auto back = mirror.find(other);
        if (back == mirror.end())
            continue;
        back->second.remove(key);
        // An entry left empty would make isAChild report a key that has lost its last parent.
        if (back->second.empty())
            mirror.erase(back);
    }
    map.erase(key);
}

}  // namespace

KeyHierarchy* KeyHierarchy::create(akTXN::Manager& manager)
{
    return new KeyHierarchy(manager);
}

bool KeyHierarchy::isAChild(int key) const
{
    return mChildParentMap.find(key) != mChildParentMap.end();
}

void KeyHierarchy::addLink(int parent, int child)
{
    transact();
    addUnique(mParentChildMap, parent, child);
    addUnique(mChildParentMap, child, parent);
}

void KeyHierarchy::removeKey(int key)
{
    transact();
    removeFrom(mParentChildMap, mChildParentMap, key);
    // The second pass swaps the maps. For links 1 to 2 and 2 to 3, removing 2 drops the link to 3
    // first and the one from 1 here.
    removeFrom(mChildParentMap, mParentChildMap, key);
}

void KeyHierarchy::merge(KeyHierarchy& other, const vx::map<int, int>& renumber)
{
    transact();
    other.transact();
    // A link to a key that other never handed out has no new number: dropped.
    for (const auto& [parent, children] : other.mParentChildMap) {
        auto newParent = renumber.find(parent);
        if (newParent == renumber.end())
            continue;
        for (int child : children) {
            auto newChild = renumber.find(child);
            if (newChild == renumber.end())
                continue;
            addUnique(mParentChildMap, newParent->second, newChild->second);
            addUnique(mChildParentMap, newChild->second, newParent->second);
        }
    }
}

void KeyHierarchy::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    // Both maps are recorded together so that they remain mirrors.
    s.member(mParentChildMap);
    s.member(mChildParentMap);
    s.doEnd(this);
}

}  // namespace akHST
