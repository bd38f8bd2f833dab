// akHUD::ItemIterator and akHUD::ItemUpIterator over the unified tree.
#include "Framework/HUD/akHUDItemIterator.h"

#include <cassert>

#include "Framework/HUD/akHUDEmbeddedView2d.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDView3d.h"

namespace akHUD {

namespace {

// An item is taken to be either a View2d or an Object3d; the static_cast relies on that. A null
// result means the top of the unified tree.
Item* parentOf(Item* item)
{
    if (auto* view = dynamic_cast<View2d*>(item))
        return view->parent() ? static_cast<Item*>(view->parent()) : view->embedding();
    auto* object = static_cast<Object3d*>(item);
    return object->parent() ? static_cast<Item*>(object->parent()) : object->view()->embedding();
}

/// The embedded content of an item, or null.
Item* embeddedChild(Item* item)
{
    if (auto* view = dynamic_cast<EmbeddedView3d*>(item))
        return view->view() ? view->view()->root().get() : nullptr;
    if (auto* object = dynamic_cast<EmbeddedView2d*>(item))
        return object->view().get();
    return nullptr;
}

int regularCount(Item* item)
{
    if (auto* view = dynamic_cast<View2d*>(item))
        return view->subViews().size();
    return static_cast<Object3d*>(item)->subObjects().size();
}

Item* regularChild(Item* item, int index)
{
    if (auto* view = dynamic_cast<View2d*>(item))
        return view->subViews()[index].get();
    return static_cast<Object3d*>(item)->subObjects()[index].get();
}

/// The index of a regular child in its parent's list; -1 for embedded content.
int indexIn(Item* parent, Item* child)
{
    // A linear search, so each step to a sibling costs time in proportion to the parent's child
    // count.
    for (int i = 0, n = regularCount(parent); i < n; ++i) {
        if (regularChild(parent, i) == child)
            return i;
    }
    return -1;
}

}  // namespace

View2d* ItemBaseIterator::asView2d() const
{
    return dynamic_cast<View2d*>(mItem.get());
}

Object3d* ItemBaseIterator::asObject3d() const
{
    return dynamic_cast<Object3d*>(mItem.get());
}

ItemIterator::ItemIterator(Item* start, Traversal traversal, Filter filter, vx::Reference<TraversalCallbacks> callbacks)
    : mStart(start), mTraversal(traversal), mFilter(filter), mCallbacks(std::move(callbacks))
{
    // A start that fails the filter leaves mItem null, so the iteration is invalid from the outset
    // and nothing is pushed.
    if (!start || !passes(start))
        return;
    push(start);
    mItem = traversal == PreOrder ? start : deepestLastDescendant(start);
}

void ItemIterator::next()
{
    assert(valid());
    Item* current = mItem.get();
    // For a root with children A and B, where A holds A1 and A2, this order gives B, A2, A1, A,
    // root. PreOrder gives root, A, A1, A2, B.
    if (mTraversal == ReversePostOrder) {
        if (current == mStart) {
            mItem = nullptr;
        } else if (Item* sibling = previousSibling(current)) {
            mItem = deepestLastDescendant(sibling);
        } else {
            mItem = parentOf(current);
        }
        return;
    }

    if (Item* child = firstChild(current)) {
        push(child);
        mItem = child;
        return;
    }
    // Climbs from a finished item until one has a next sibling, popping each item left on the way.
    // In the example above, leaving A2 pops A2 and A, then pushes B. The test against mStart comes
    // before the sibling search, which keeps the walk inside the start's subtree.
    for (Item* x = current; x; x = parentOf(x)) {
        pop(x);
        if (x == mStart)
            break;
        if (Item* sibling = nextSibling(x)) {
            push(sibling);
            mItem = sibling;
            return;
        }
    }
    mItem = nullptr;
}

void ItemIterator::push(Item* item)
{
    if (mCallbacks)
        mCallbacks->push(item);
}

void ItemIterator::pop(Item* item)
{
    if (mCallbacks)
        mCallbacks->pop(item);
}

Item* ItemIterator::firstChild(Item* item) const
{
    Item* embedded = embeddedChild(item);
    if (embedded && passes(embedded))
        return embedded;
    // Embedded content that is missing or filtered out does not end the search; the regular
    // children follow.
    return findRegular(item, 0, 1);
}

Item* ItemIterator::lastChild(Item* item) const
{
    // Looks at regular children only, which is what keeps embedded content out of
    // ReversePostOrder. An empty list gives index -1 and so null.
    return findRegular(item, regularCount(item) - 1, -1);
}

Item* ItemIterator::nextSibling(Item* item) const
{
    Item* parent = parentOf(item);
    // After the embedded content (index -1) come the regular children.
    return parent ? findRegular(parent, indexIn(parent, item) + 1, 1) : nullptr;
}

Item* ItemIterator::previousSibling(Item* item) const
{
    Item* parent = parentOf(item);
    // For the first child the index becomes -1 and for embedded content -2; findRegular answers
    // null to both, and next() then moves to the parent.
    return parent ? findRegular(parent, indexIn(parent, item) - 1, -1) : nullptr;
}

Item* ItemIterator::findRegular(Item* parent, int index, int step) const
{
    // Both bounds are tested because callers pass indices just outside the list at either end and
    // step in either direction.
    for (int n = regularCount(parent); index >= 0 && index < n; index += step) {
        Item* child = regularChild(parent, index);
        if (child && passes(child))
            return child;
    }
    return nullptr;
}

Item* ItemIterator::deepestLastDescendant(Item* item) const
{
    while (Item* last = lastChild(item))
        item = last;
    return item;
}

void ItemUpIterator::next()
{
    assert(valid());
    // The parent is looked up before the assignment releases the current item. The step passes
    // through embeddings, so it can lead from a 3D object to the 2D view that shows it.
    mItem = parentOf(mItem.get());
}

}  // namespace akHUD
