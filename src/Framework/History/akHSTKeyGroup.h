// akHST::KeyGroup and akHST::LockGroup, the named key sets of an editor.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilBitField.h"

namespace akHST {

/// Keys a function reads or writes as one unit: indexed by relation position
/// until the editor's functions are generated, by active index afterwards.
class KeyGroup : public vx::ReferenceCount {
public:
    KeyGroup(const vxString::CString& name, const vxUtil::BitField& bits) : mBits(bits), mName(name) {}

    vxUtil::BitField& bits() { return mBits; }
    const vxUtil::BitField& bits() const { return mBits; }
    const vxString::CString& name() const { return mName; }

private:
    vxUtil::BitField mBits;
    vxString::CString mName;
};

/// Key ids that must be locked together.
class LockGroup : public vx::ReferenceCount {
public:
    LockGroup(const vxString::CString& name, const vx::vector<int>& keys) : mKeys(keys), mName(name) {}

    const vx::vector<int>& keys() const { return mKeys; }
    const vxString::CString& name() const { return mName; }

private:
    vx::vector<int> mKeys;
    vxString::CString mName;
};

}  // namespace akHST
