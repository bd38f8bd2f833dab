// The untyped engine of the ordered containers: a red-black tree.
#pragma once

#include "Components/Base/Root/vxBlockAllocator.h"
#include "Components/Base/Root/vxSTL/impl/vxTypeUtil.h"
#include "Components/Base/Root/vxSTL/vxPair.h"

#include <cstdint>

namespace vx {

/// A red-black tree of nodes it knows only through its container type's
/// table. The object begins with its header node, which is the end position;
/// nodes come from the tree's own pool and never move, so iterators stay
/// valid until their own node is erased. Keys and values are passed by
/// address; a null value asks for a default-constructed one.
class RBTreeImpl {
public:
    static constexpr std::int32_t kBlack = 0;
    static constexpr std::int32_t kRed = 1;

    struct Node {
        Node* left;
        Node* right;
        Node* parent;
        std::int32_t colour;

        /// In-order successor; the successor of the rightmost node is the header.
        static Node* next(Node* node)
        {
            if (node->right) {
                node = node->right;
                while (node->left)
                    node = node->left;
                return node;
            }
            Node* parent = node->parent;
            while (node == parent->right) {
                node = parent;
                parent = parent->parent;
            }
            // Climbing from the rightmost node ends on the header, whose
            // right link is the node we came from.
            return node->right != parent ? parent : node;
        }

        /// In-order predecessor; the predecessor of the header is the rightmost node.
        static Node* prev(Node* node)
        {
            // Only the header is red with its parent's parent being itself.
            if (node->colour == kRed && node->parent->parent == node)
                return node->right;
            if (node->left) {
                node = node->left;
                while (node->right)
                    node = node->right;
                return node;
            }
            Node* parent = node->parent;
            while (node == parent->left) {
                node = parent;
                parent = parent->parent;
            }
            return parent;
        }
    };

    /// The value type of sets.
    struct Null {};

    struct TypeUtil {
        std::int32_t nodeSize;
        std::int32_t keyOffset;
        std::int32_t valueOffset;
        CompareFn less;
        CopyFn keyCopy;
        CopyFn valueCopy;            // null for sets
        ConstructFn valueConstruct;  // null for sets
        DestructFn keyDestroy;       // null for plain keys
        DestructFn valueDestroy;     // null for plain values and sets
        // Generated per container type, so that descents compare inline.
        void (*destructTree)(RBTreeImpl& tree, Node* node);
        Node* (*lowerBound)(const RBTreeImpl& tree, const void* key);
        Node* (*upperBound)(const RBTreeImpl& tree, const void* key);
        // Reports the parent a new key hangs from and whether it goes left.
        bool (*insertionSearch)(const RBTreeImpl& tree, const void* key, Node** parent);
    };

    explicit RBTreeImpl(const TypeUtil* typeUtil);
    ~RBTreeImpl() { destructAllNodes(); }
    RBTreeImpl(const RBTreeImpl&) = delete;
    RBTreeImpl& operator=(const RBTreeImpl&) = delete;

    void initialize(const TypeUtil* typeUtil);
    // Empties the tree (keeping its pool) and makes it a copy of other.
    void initialize(const RBTreeImpl& other);
    void copy(const RBTreeImpl& other);
    void clear();
    void destructAllNodes();
    void swap(RBTreeImpl& other);

    Node* insertNodeUnique(const void* key, const void* value);
    Node* insertNodeUnique(const void* key) { return insertNodeUnique(key, nullptr); }
    Node* insertNodeUnique(Node* hint, const void* key, const void* value);
    Node* insertNodeNonUnique(const void* key, const void* value);
    void eraseNode(Node* node);
    int eraseNodesMatching(const void* key);
    Node* findNode(const void* key) const;
    // The value for the key, inserted with a default value when missing.
    void* getValuePtr(const void* key);
    Node* lowerBound(const void* key) const { return mTypeUtil->lowerBound(*this, key); }
    pair<Node*, Node*> equalRange(const void* key) const
    {
        return pair<Node*, Node*>(mTypeUtil->lowerBound(*this, key), mTypeUtil->upperBound(*this, key));
    }
    void freeNode(Node* node) { mPool.free(node); }

    Node* header() const { return const_cast<Node*>(&mHeader); }
    Node* root() const { return mHeader.parent; }
    Node* leftmost() const { return mHeader.left; }
    Node* rightmost() const { return mHeader.right; }
    int size() const { return mCount; }
    const TypeUtil* typeUtil() const { return mTypeUtil; }
    const BlockAllocator& pool() const { return mPool; }
    void* key(const Node* node) const { return offset(node, mTypeUtil->keyOffset); }
    void* value(const Node* node) const { return offset(node, mTypeUtil->valueOffset); }

private:
    static void* offset(const Node* node, std::int32_t bytes)
    {
        return const_cast<char*>(reinterpret_cast<const char*>(node)) + bytes;
    }
    bool less(const Node* a, const void* k) const { return mTypeUtil->less(key(a), k); }
    bool less(const void* k, const Node* b) const { return mTypeUtil->less(k, key(b)); }

    Node* insertAt(Node* parent, bool left, const void* key, const void* value);
    void resetHeader();
    void rotateLeft(Node* x);
    void rotateRight(Node* x);
    void rebalanceAfterInsert(Node* x);
    void unlinkAndRebalance(Node* z);

    Node mHeader;  // left: leftmost, right: rightmost, parent: root
    std::int32_t mCount = 0;
    const TypeUtil* mTypeUtil;
    BlockAllocator mPool;
};

}  // namespace vx
