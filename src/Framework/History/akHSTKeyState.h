// akHST::KeyState, the locked and modified keys the update analysis reasons
// about, as bit sets over the active keys.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilBitField.h"

namespace akHST {

class EditorBase;
class Function;
class Manager;

class KeyState {
public:
    /// From the manager's key states; unlocked is the complement of locked.
    void init(const Manager& manager, const vx::vector<int>& activeKeys);
    /// `other` after applying `function` of `editor`: lock groups with a
    /// locked, unmodified key and no modified key become locked, then the
    /// function's unlocked outputs become modified. unlocked is left alone.
    void init(const KeyState& other, const EditorBase& editor, const Function& function);
    void clear();

    /// prefix, then each locked key id ("[%d] " when also modified), then a line feed.
    vxString::CString debugString(const char* prefix, const vx::vector<int>& activeKeys) const;

    bool operator==(const KeyState& other) const
    {
        return locked == other.locked && unlocked == other.unlocked && modified == other.modified;
    }

    vxUtil::BitField locked;
    vxUtil::BitField unlocked;
    vxUtil::BitField modified;
};

}  // namespace akHST
