/*
 * Keeps entries in key order in a red-black tree, comparing, copying and destroying keys and
 * values through the type table. Insertions find a parent and then go through insertAt, which
 * links the node and restores the balance; eraseNode unlinks and rebalances before it destroys the
 * entry and returns its block to the pool. The header is the root's parent, holds the root and
 * both extreme nodes, and stands for the end position, so a change to the tree must keep its three
 * links true.
 */
#include "Components/Base/Root/vxSTL/impl/vxRBTreeImpl.h"

#include <cassert>
#include <utility>

namespace vx {

namespace {
constexpr int kBlocksPerChunk = 10;

RBTreeImpl::Node* minimum(RBTreeImpl::Node* n)
{
    while (n->left)
        n = n->left;
    return n;
}

RBTreeImpl::Node* maximum(RBTreeImpl::Node* n)
{
    while (n->right)
        n = n->right;
    return n;
}

// Missing children count as black, so callers can test them without a null check.
bool isBlack(const RBTreeImpl::Node* n)
{
    return !n || n->colour == RBTreeImpl::kBlack;
}
}  // namespace

RBTreeImpl::RBTreeImpl(const TypeUtil* typeUtil) : mPool(unsigned(typeUtil->nodeSize), kBlocksPerChunk)
{
    initialize(typeUtil);
}

// Destroys nothing, so the tree must hold no entries when this runs.
void RBTreeImpl::initialize(const TypeUtil* typeUtil)
{
    mTypeUtil = typeUtil;
    resetHeader();
}

void RBTreeImpl::resetHeader()
{
    mHeader.left = mHeader.right = &mHeader;
    mHeader.parent = nullptr;
    // The root's parent is the header and the header's parent is the root, so both are their own
    // grandparent. Node::prev tells them apart by colour: the header stays red and the root black.
    mHeader.colour = kRed;
    mCount = 0;
}

void RBTreeImpl::initialize(const RBTreeImpl& other)
{
    // The old entries are destroyed through the old table. The pool stays as built, so the new
    // table must describe nodes of the size it was made for.
    clear();
    mTypeUtil = other.mTypeUtil;
    copy(other);
}

void RBTreeImpl::copy(const RBTreeImpl& other)
{
    if (&other == this)
        return;
    clear();
    // Every entry arrives, equal keys included, so multimaps copy whole.
    for (Node* n = other.leftmost(); n != other.header(); n = Node::next(n)) {
        Node* parent;
        const bool left = mTypeUtil->insertionSearch(*this, other.key(n), &parent);
        insertAt(parent, left, other.key(n), mTypeUtil->valueCopy ? other.value(n) : nullptr);
    }
}

void RBTreeImpl::clear()
{
    destructAllNodes();
    resetHeader();
}

// Leaves the header links and the count stale, so clear resets them afterwards; the destructor has
// no need to.
void RBTreeImpl::destructAllNodes()
{
    if (mHeader.parent)
        mTypeUtil->destructTree(*this, mHeader.parent);
}

void RBTreeImpl::swap(RBTreeImpl& other)
{
    std::swap(mHeader.left, other.mHeader.left);
    std::swap(mHeader.right, other.mHeader.right);
    std::swap(mHeader.parent, other.mHeader.parent);
    std::swap(mCount, other.mCount);
    std::swap(mTypeUtil, other.mTypeUtil);
    // The pools change hands with the nodes, because a node must be freed to the pool it came
    // from.
    mPool.swap(other.mPool);
    // Only the root links back to the header, so it alone is turned to its new one. The header of
    // an empty tree must point at itself again, not at the other header.
    for (RBTreeImpl* tree : {this, &other}) {
        if (tree->mCount == 0)
            tree->mHeader.left = tree->mHeader.right = &tree->mHeader;
        else
            tree->mHeader.parent->parent = &tree->mHeader;
    }
}

// The insertion step: a new node becomes the left or right child of parent
// (or the root, when parent is the header of an empty tree).
RBTreeImpl::Node* RBTreeImpl::insertAt(Node* parent, bool left, const void* key, const void* value)
{
    auto* node = static_cast<Node*>(mPool.alloc());
    mTypeUtil->keyCopy(offset(node, mTypeUtil->keyOffset), key);
    // Sets have no valueCopy, so their callers must pass a null value; valueConstruct is null for
    // them too, and nothing is built.
    if (value)
        mTypeUtil->valueCopy(offset(node, mTypeUtil->valueOffset), value);
    else if (mTypeUtil->valueConstruct)
        mTypeUtil->valueConstruct(offset(node, mTypeUtil->valueOffset));

    node->parent = parent;
    node->left = node->right = nullptr;
    node->colour = kRed;
    if (parent == &mHeader) {
        mHeader.parent = mHeader.left = mHeader.right = node;
    } else if (left) {
        assert(!parent->left);
        parent->left = node;
        if (parent == mHeader.left)
            mHeader.left = node;
    } else {
        assert(!parent->right);
        parent->right = node;
        if (parent == mHeader.right)
            mHeader.right = node;
    }
    rebalanceAfterInsert(node);
    ++mCount;
    return node;
}

void RBTreeImpl::rotateLeft(Node* x)
{
    Node* y = x->right;
    x->right = y->left;
    if (y->left)
        y->left->parent = x;
    y->parent = x->parent;
    // The root must be tested first: its parent is the header, whose left and right are the
    // extreme nodes and not children, so the tests below could overwrite them.
    if (x == mHeader.parent)
        mHeader.parent = y;
    else if (x == x->parent->left)
        x->parent->left = y;
    else
        x->parent->right = y;
    y->left = x;
    x->parent = y;
}

void RBTreeImpl::rotateRight(Node* x)
{
    Node* y = x->left;
    x->left = y->right;
    if (y->right)
        y->right->parent = x;
    y->parent = x->parent;
    if (x == mHeader.parent)
        mHeader.parent = y;
    else if (x == x->parent->right)
        x->parent->right = y;
    else
        x->parent->left = y;
    y->right = x;
    x->parent = y;
}

void RBTreeImpl::rebalanceAfterInsert(Node* x)
{
    // The root is black, so a red parent always has a parent of its own.
    while (x != mHeader.parent && x->parent->colour == kRed) {
        Node* parent = x->parent;
        Node* grandparent = parent->parent;
        if (parent == grandparent->left) {
            Node* uncle = grandparent->right;
            // A red uncle lets the grandparent hand its black down to both children. It turns red
            // itself, which may clash with its own parent, so the loop goes on two levels up.
            if (!isBlack(uncle)) {
                parent->colour = uncle->colour = kBlack;
                grandparent->colour = kRed;
                x = grandparent;
                continue;
            }
            // An inner child is first rotated to the outside. It then stands above its old parent,
            // so it takes over that role in the recolouring.
            if (x == parent->right) {
                rotateLeft(parent);
                parent = x;
            }
            parent->colour = kBlack;
            grandparent->colour = kRed;
            rotateRight(grandparent);
            break;
        } else {
            Node* uncle = grandparent->left;
            if (!isBlack(uncle)) {
                parent->colour = uncle->colour = kBlack;
                grandparent->colour = kRed;
                x = grandparent;
                continue;
            }
            if (x == parent->left) {
                rotateRight(parent);
                parent = x;
            }
            // Inserting 1, 2, 3 in order ends here: 3 is red under red 2 and the uncle is missing,
            // so 2 turns black, 1 turns red, and the left rotation puts 2 on top of both.
            parent->colour = kBlack;
            grandparent->colour = kRed;
            rotateLeft(grandparent);
            break;
        }
    }
    mHeader.parent->colour = kBlack;
}

// An equal key can only be the new place's predecessor, so one comparison with it settles whether
// the key is new. If 10 would go left of 20 and the predecessor is 10, that node is returned and
// the passed value is ignored. The early return covers a place before the leftmost node, which has
// no predecessor.
RBTreeImpl::Node* RBTreeImpl::insertNodeUnique(const void* key, const void* value)
{
    Node* parent;
    const bool left = mTypeUtil->insertionSearch(*this, key, &parent);
    Node* j = parent;
    if (left) {
        if (j == mHeader.left)
            return insertAt(parent, true, key, value);
        j = Node::prev(j);
    }
    if (less(j, key))
        return insertAt(parent, left, key, value);
    return j;
}

// The hint only saves the search: when the key does not fit right beside it, the full search
// decides, so a wrong hint costs time and not order.
RBTreeImpl::Node* RBTreeImpl::insertNodeUnique(Node* hint, const void* key, const void* value)
{
    if (mCount == 0)
        return insertNodeUnique(key, value);

    if (hint == &mHeader) {
        if (less(mHeader.right, key))
            return insertAt(mHeader.right, false, key, value);
        return insertNodeUnique(key, value);
    }

    if (hint != mHeader.left) {
        Node* before = Node::prev(hint);
        if (less(before, key) && less(key, hint)) {
            // Of two neighbours in order, either the first has no right child or the second has no
            // left child, so one of these places is free. With 10 as root, 20 on its right and 15
            // as the key, 10 is taken and 15 goes left of 20.
            if (!before->right)
                return insertAt(before, false, key, value);
            return insertAt(hint, true, key, value);
        }
    } else if (less(key, hint)) {
        return insertAt(hint, true, key, value);
    }

    // The key is not above the hint here, so it is either smaller and needs a full search, or
    // equal and already present.
    if (!less(hint, key))
        return less(key, hint) ? insertNodeUnique(key, value) : hint;

    // The key follows the hint: it goes right beside it when it also
    // precedes the hint's successor.
    if (hint == mHeader.right)
        return insertAt(hint, false, key, value);
    Node* after = Node::next(hint);
    if (less(key, after)) {
        if (!hint->right)
            return insertAt(hint, false, key, value);
        return insertAt(after, true, key, value);
    }
    return insertNodeUnique(key, value);
}

RBTreeImpl::Node* RBTreeImpl::insertNodeNonUnique(const void* key, const void* value)
{
    Node* parent;
    const bool left = mTypeUtil->insertionSearch(*this, key, &parent);
    return insertAt(parent, left, key, value);
}

void* RBTreeImpl::getValuePtr(const void* key)
{
    Node* n = lowerBound(key);
    // The lower bound of a missing key is the node that would follow it, which makes it an exact
    // hint for the insertion.
    if (n == &mHeader || less(key, n))
        n = insertNodeUnique(n, key, nullptr);
    return value(n);
}

RBTreeImpl::Node* RBTreeImpl::findNode(const void* key) const
{
    Node* n = lowerBound(key);
    return n == &mHeader || less(key, n) ? header() : n;
}

int RBTreeImpl::eraseNodesMatching(const void* key)
{
    // The key is read only here, before a node is freed, so it may belong to an entry that is
    // about to be erased.
    const pair<Node*, Node*> range = equalRange(key);
    int erased = 0;
    for (Node* n = range.first; n != range.second; ++erased) {
        Node* next = Node::next(n);
        eraseNode(n);
        n = next;
    }
    return erased;
}

void RBTreeImpl::eraseNode(Node* node)
{
    assert(node != &mHeader);
    // The unlinking must come first, while the node's links are still readable.
    unlinkAndRebalance(node);
    if (mTypeUtil->keyDestroy)
        mTypeUtil->keyDestroy(key(node));
    if (mTypeUtil->valueDestroy)
        mTypeUtil->valueDestroy(value(node));
    mPool.free(node);
    --mCount;
}

// Takes z out of the tree. A node with two children trades places with its
// successor by relinking, so no key or value ever moves between nodes.
void RBTreeImpl::unlinkAndRebalance(Node* z)
{
    Node*& root = mHeader.parent;
    Node* y = z;  // the node that leaves its place
    Node* x;      // the child that takes y's place
    // Tracked apart from x, because x may be null and then has no parent link to follow.
    Node* xParent;
    if (!z->left) {
        x = z->right;
    } else if (!z->right) {
        x = z->left;
    } else {
        y = minimum(z->right);
        x = y->right;
    }

    if (y != z) {
        z->left->parent = y;
        y->left = z->left;
        if (y != z->right) {
            xParent = y->parent;
            if (x)
                x->parent = y->parent;
            y->parent->left = x;
            y->right = z->right;
            z->right->parent = y;
        } else {
            xParent = y;
        }
        if (root == z)
            root = y;
        else if (z->parent->left == z)
            z->parent->left = y;
        else
            z->parent->right = y;
        y->parent = z->parent;
        // The successor takes over the colour of z's place, so that place stays balanced and only
        // the spot the successor left can lack a black node.
        std::swap(y->colour, z->colour);
    } else {
        xParent = z->parent;
        if (x)
            x->parent = z->parent;
        if (root == z)
            root = x;
        else if (z->parent->left == z)
            z->parent->left = x;
        else
            z->parent->right = x;
        // An extreme node lacks a child on its outer side, so its heir is the nearest node below
        // it or else its parent. For the last entry the parent is the header, which restores the
        // links of an empty tree. A node with two children is never an extreme, so the branch
        // above skips this.
        if (mHeader.left == z)
            mHeader.left = z->right ? minimum(x) : z->parent;
        if (mHeader.right == z)
            mHeader.right = z->left ? maximum(x) : z->parent;
    }

    // z now carries the colour of the place that was vacated.
    if (z->colour == kRed)
        return;
    // Paths through x are one black node short. The sibling w therefore cannot be null, and
    // comparing x with a child link works even when x is null.
    while (x != root && isBlack(x)) {
        if (x == xParent->left) {
            Node* w = xParent->right;
            // Rotating a red sibling up gives x a black sibling, which the cases below need.
            if (w->colour == kRed) {
                w->colour = kBlack;
                xParent->colour = kRed;
                rotateLeft(xParent);
                w = xParent->right;
            }
            // Turning the sibling red makes its side equally short, so the shortage moves up to
            // the parent.
            if (isBlack(w->left) && isBlack(w->right)) {
                w->colour = kRed;
                x = xParent;
                xParent = xParent->parent;
                continue;
            }
            // Only the inner nephew is red, so it is rotated up to leave a red node on the outer
            // side.
            if (isBlack(w->right)) {
                w->left->colour = kBlack;
                w->colour = kRed;
                rotateRight(w);
                w = xParent->right;
            }
            // The rotation puts w in the parent's place with the parent's colour, and the parent
            // adds the missing black on x's side, which ends the repair.
            w->colour = xParent->colour;
            xParent->colour = kBlack;
            if (w->right)
                w->right->colour = kBlack;
            rotateLeft(xParent);
            break;
        } else {
            Node* w = xParent->left;
            if (w->colour == kRed) {
                w->colour = kBlack;
                xParent->colour = kRed;
                rotateRight(xParent);
                w = xParent->left;
            }
            if (isBlack(w->left) && isBlack(w->right)) {
                w->colour = kRed;
                x = xParent;
                xParent = xParent->parent;
                continue;
            }
            if (isBlack(w->left)) {
                w->right->colour = kBlack;
                w->colour = kRed;
                rotateLeft(w);
                w = xParent->left;
            }
            w->colour = xParent->colour;
            xParent->colour = kBlack;
            if (w->left)
                w->left->colour = kBlack;
            rotateRight(xParent);
            break;
        }
    }
    // A red x makes up for the lost black by turning black; at the root the shortage affects all
    // paths alike and vanishes.
    if (x)
        x->colour = kBlack;
}

}  // namespace vx
