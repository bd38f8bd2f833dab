// The iteration of a HUD tree: akHUD::ItemIterator in paint order or its
// reverse, and akHUD::ItemUpIterator towards the top.
//
// Both walk the unified tree, in which the embeddings join the 2D and 3D
// parts. The parent of a View2d is its parent view, else its embedding; of
// an Object3d its parent object, else its View3d's embedding. The children
// of a View2d are the root object of its 3D view when it is an
// EmbeddedView3d showing one (the embedded content), then its sub-views;
// those of an Object3d are its 2D view when it is an EmbeddedView2d showing
// one, then its sub-objects. Null children are skipped.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/HUD/akHUDItem.h"

namespace akHUD {

class Object3d;
class View2d;

/// The current item of an iteration, held while it is current.
class ItemBaseIterator {
public:
    Item* item() const { return mItem.get(); }
    bool valid() const { return mItem.get() != nullptr; }
    /// Null when the current item is not one, or there is none.
    View2d* asView2d() const;
    Object3d* asObject3d() const;

protected:
    vx::Reference<Item> mItem;
};

/// Visits the subtree of a start item, never leaving it. An item that fails
/// the filter is skipped with its subtree; the callbacks hear of the items
/// that pass only. Call next() only while valid().
class ItemIterator : public ItemBaseIterator {
public:
    enum Traversal {
        /// Each item before its children, children forwards: paint order.
        PreOrder = 0,
        /// The reverse of PreOrder over the regular children (front-most
        /// first, children before their parent); embedded content is not
        /// visited, and no callback follows the start item's push.
        ReversePostOrder = 1,
    };

    /// In PreOrder, push before an item's subtree and pop after it, nested.
    class TraversalCallbacks : public vx::ReferenceCount {
    public:
        virtual void push(Item* item) = 0;
        virtual void pop(Item* item) = 0;
    };

    using Filter = bool (*)(const Item*);

    /// Empty, without callbacks, when the start is null or fails the filter.
    ItemIterator(Item* start, Traversal traversal, Filter filter, vx::Reference<TraversalCallbacks> callbacks);

    void next();

private:
    bool passes(Item* item) const { return !mFilter || mFilter(item); }
    void push(Item* item);
    void pop(Item* item);
    Item* firstChild(Item* item) const;
    Item* lastChild(Item* item) const;
    Item* nextSibling(Item* item) const;
    Item* previousSibling(Item* item) const;
    /// The first regular child of `parent` from `index` on, stepping by
    /// `step`, that passes the filter.
    Item* findRegular(Item* parent, int index, int step) const;
    Item* deepestLastDescendant(Item* item) const;

    Item* mStart;
    Traversal mTraversal;
    Filter mFilter;
    vx::Reference<TraversalCallbacks> mCallbacks;
};

/// From an item to the top of its unified tree; invalid above the top.
class ItemUpIterator : public ItemBaseIterator {
public:
    explicit ItemUpIterator(Item* start) { mItem = start; }
    void next();
};

}  // namespace akHUD
