// akHST::Function, one way of updating a relation: the keys it reads, the
// keys it writes and the callable that does it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/History/akHSTBits.h"
#include "Framework/History/akHSTKeyGroup.h"

#include <functional>

namespace akHST {

class Relation;

/// The bit sets are indexed by relation position when the editor builds the
/// function and by active index once its functions are generated.
class Function : public vx::ReferenceCount {
public:
    using Groups = vx::set<vx::Reference<KeyGroup>>;
    /// Returns -1 error, 1 accepted, 2 made further changes, 3 degrade; any
    /// other value means nothing was done.
    using Update = std::function<int(Relation&)>;

    Function(const vxString::CString& name, Update update) : mName(name), mUpdate(std::move(update)) {}

    const vxString::CString& name() const { return mName; }
    /// Throws std::bad_function_call for a function made without a callable.
    int update(Relation& relation) const { return mUpdate(relation); }

    vxUtil::BitField& inputBits() { return mInputBits; }
    const vxUtil::BitField& inputBits() const { return mInputBits; }
    vxUtil::BitField& outputBits() { return mOutputBits; }
    const vxUtil::BitField& outputBits() const { return mOutputBits; }
    Bits& inputChildBits() { return mInputChildBits; }
    const Bits& inputChildBits() const { return mInputChildBits; }
    Bits& outputChildBits() { return mOutputChildBits; }
    const Bits& outputChildBits() const { return mOutputChildBits; }

    Groups& inputs() { return mInputs; }
    const Groups& inputs() const { return mInputs; }
    Groups& outputs() { return mOutputs; }
    const Groups& outputs() const { return mOutputs; }

    /// When set the function is not chosen while one of its outputs is locked.
    bool keepsLocks() const { return mKeepsLocks; }
    void setKeepsLocks(bool on) { mKeepsLocks = on; }

    /// Reads a modified key and, with two or more input groups, one of every group.
    bool triggered(const vxUtil::BitField& modified) const;
    /// Writes only keys of `free` (at least one) and no input group lies within `free`.
    bool isTerminal(const vxUtil::BitField& free) const;

private:
    vxString::CString mName;
    Update mUpdate;
    vxUtil::BitField mInputBits;
    Bits mInputChildBits;
    vxUtil::BitField mOutputBits;
    Bits mOutputChildBits;
    Groups mInputs;
    Groups mOutputs;
    bool mKeepsLocks = false;
};

}  // namespace akHST
