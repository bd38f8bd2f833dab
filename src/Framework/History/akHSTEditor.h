// akHST::EditorBase, the per-relation strategy that knows a relation type's
// update functions, and akHST::EditorFactoryBase, which makes editors.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/History/akHSTBits.h"
#include "Framework/History/akHSTFunction.h"
#include "Framework/History/akHSTKeyGroup.h"

namespace akHST {

class Relation;

/// Editors come from other modules. buildFunctions describes the relation's
/// functions by relation position; generateFunctions then indexes everything
/// by active key for one update.
class EditorBase : public vx::ReferenceCount {
public:
    /// What buildFunctions fills and generateFunctions completes.
    struct FunctionData {
        /// The relation's keys and every key a function writes (active index).
        vxUtil::BitField objectBits;
        vx::vector<vx::Reference<Function>> functions;
        vx::vector<vx::Reference<LockGroup>> lockGroups;
        vx::vector<vxUtil::BitField> lockGroupBits;
        vx::set<vx::Reference<KeyGroup>> keyGroups;
        /// The relation may stay unchanged when all its keys are locked.
        bool noFunctionOK = false;
    };

    ~EditorBase() override;

    /// Replaces the relation by simpler ones; the manager removes it afterwards.
    virtual void degrade(Relation* relation) = 0;
    /// Whether the relation may be degraded when no function can update it.
    virtual bool canDegrade(Relation* relation) = 0;
    /// Fills functions, lock groups and key groups of data() for the relation.
    virtual void buildFunctions(const Relation& relation) = 0;

    /// childBits maps a parent key to its children's active indices.
    void generateFunctions(const Relation& relation, const vx::vector<int>& activeKeys,
                           const vx::map<int, Bits>& childBits);
    void clearFunctions();
    bool hasFunctions() const { return mData != nullptr; }

    const vxUtil::BitField& objectBits() const { return mData->objectBits; }
    const vx::vector<vx::Reference<LockGroup>>& lockGroups() const { return mData->lockGroups; }
    const vx::vector<vxUtil::BitField>& lockGroupBits() const { return mData->lockGroupBits; }
    const vx::set<vx::Reference<KeyGroup>>& keyGroups() const { return mData->keyGroups; }
    int numFunctions() const { return mData->functions.size(); }
    Function* function(int i) { return mData->functions[i].get(); }
    const Function* function(int i) const { return mData->functions[i].get(); }
    bool noFunctionOK() const { return mData->noFunctionOK; }

    /// Set by the manager once one of the functions was accepted in this update.
    bool updated() const { return mUpdated; }
    void setUpdated(bool on) { mUpdated = on; }

    /// 0 when a lock group holds a modified key and a key locked but not
    /// modified; else 1. Both sets restricted to the relation.
    int analyseLockGroups(const vxUtil::BitField& locked, const vxUtil::BitField& modified) const;
    /// 2 with the best function's index, penalty and mismatch; 1 when the
    /// relation may stay as it is (penalty and mismatch 0); 0 when nothing fits.
    int findBestFunction(const vxUtil::BitField& locked, const vxUtil::BitField& modified, unsigned& penalty,
                         unsigned& mismatch, int& index) const;
    /// The index of the one function that can run last without search, or -1.
    int isRelationTerminal(const vxUtil::BitField& unlocked, const vxUtil::BitField& privateKeys) const;

protected:
    /// Valid from generateFunctions until clearFunctions; buildFunctions fills it.
    FunctionData& data() { return *mData; }

private:
    void convertLockGroupsToBits(const vx::vector<int>& activeKeys, vxUtil::BitField& all);

    FunctionData* mData = nullptr;
    bool mUpdated = false;
};

class EditorFactoryBase {
public:
    virtual ~EditorFactoryBase() = default;
    /// A new editor; the caller takes a reference.
    virtual EditorBase* create() const = 0;
};

/// Orders relation type names by CString::compare.
struct StringLess {
    bool operator()(const vxString::CString& a, const vxString::CString& b) const { return a.compare(b) < 0; }
};

}  // namespace akHST
