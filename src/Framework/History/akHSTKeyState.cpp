/*
 * Computes which active keys are locked and modified, at the start from the manager and then step
 * by step for each function tried.
 */
#include "Framework/History/akHSTKeyState.h"

#include "Framework/History/akHSTBits.h"
#include "Framework/History/akHSTEditor.h"
#include "Framework/History/akHSTManager.h"

namespace akHST {

void KeyState::init(const Manager& manager, const vx::vector<int>& activeKeys)
{
    locked.resizeAndReset(activeKeys.size());
    modified.resizeAndReset(activeKeys.size());
    for (int i = 0; i < activeKeys.size(); ++i) {
        locked.setBit(i, manager.isLocked(activeKeys[i]));
        modified.setBit(i, manager.isModified(activeKeys[i]));
    }
    unlocked = ~locked;
}

void KeyState::init(const KeyState& other, const EditorBase& editor, const Function& function)
{
    locked = other.locked;
    modified = other.modified;
    // Later groups see the locks added by earlier ones. With group {0,1}, locked {0}, nothing
    // modified and outputs {1,2}, locked becomes {0,1} and modified {2}.
    for (const vxUtil::BitField& group : editor.lockGroupBits())
        if (!meets(group, modified) && (group & locked & ~modified).numBitsSet() > 0)
            locked |= group;
    // Comes after the lock groups, so an output they have just locked is not marked modified.
    modified = modified | (function.outputBits() & ~locked);
}

void KeyState::clear()
{
    locked.resizeAndReset(0);
    unlocked.resizeAndReset(0);
    modified.resizeAndReset(0);
}

vxString::CString KeyState::debugString(const char* prefix, const vx::vector<int>& activeKeys) const
{
    vxString::CString text(prefix);
    // Only locked keys are walked, so a key that is modified but not locked does not appear.
    for (vxUtil::BitIterator it(locked); it.valid(); it.next()) {
        vxString::CString item;
        item.format(modified.getBit(it.index()) ? "[%d] " : "%d ", activeKeys[it.index()]);
        text.append(item);
    }
    text.append('\n');
    return text;
}

}  // namespace akHST
