/*
 * Turns a relation type's update functions into bit sets over the active keys and picks the one
 * that fits the current locks and changes. generateFunctions builds the function data and
 * reindexes it; the lock group test, the choice of the best function and the terminal test then
 * only read it. They therefore need generateFunctions first and must not be called after
 * clearFunctions. The bit sets passed to them must be sized for the same active key list.
 */
#include "Framework/History/akHSTEditor.h"

#include "Framework/History/akHSTRelation.h"

namespace akHST {

namespace {

constexpr unsigned kNoBest = 2147483647u;

// The union of the children of the keys at the set relation positions.
vxUtil::BitField childrenOf(const vxUtil::BitField& positions, const Relation& relation, int numActive,
                            const vx::map<int, Bits>& childBits)
{
    vxUtil::BitField children(numActive);
    for (vxUtil::BitIterator it(positions); it.valid() && it.index() < relation.keys().size(); it.next()) {
        // A key without children has no entry, and an entry sized for another active key list is
        // passed over, since the union needs equal sizes.
        auto found = childBits.find(relation.keys()[it.index()]);
        if (found != childBits.end() && found->second.bits().size() == numActive)
            children |= found->second.bits();
    }
    return children;
}

}  // namespace

EditorBase::~EditorBase()
{
    clearFunctions();
}

void EditorBase::generateFunctions(const Relation& relation, const vx::vector<int>& activeKeys,
                                   const vx::map<int, Bits>& childBits)
{
    clearFunctions();
    // Must exist before buildFunctions runs, because that fills it through data().
    mData = new FunctionData;
    const int numActive = activeKeys.size();
    mData->objectBits.resizeAndReset(relation.keys().size());
    mData->objectBits.setAll();
    convertBits(mData->objectBits, relation.keys(), activeKeys);

    buildFunctions(relation);

    vxUtil::BitField allLocked(numActive);
    convertLockGroupsToBits(activeKeys, allLocked);

    // A group a function names but buildFunctions did not list would miss its conversion.
    for (const vx::Reference<Function>& f : mData->functions) {
        for (const vx::Reference<KeyGroup>& group : f->inputs())
            mData->keyGroups.insert(group);
        for (const vx::Reference<KeyGroup>& group : f->outputs())
            mData->keyGroups.insert(group);
    }
    // The set holds a group shared by several functions once, so it is converted once; a second
    // conversion would read active indices as relation positions.
    for (const vx::Reference<KeyGroup>& group : mData->keyGroups)
        convertBits(group->bits(), relation.keys(), activeKeys);

    for (const vx::Reference<Function>& f : mData->functions) {
        // Both child sets are taken before the bits below are converted, because childrenOf reads
        // them as relation positions.
        f->outputChildBits() = childrenOf(f->outputBits(), relation, numActive, childBits);
        f->inputChildBits() = childrenOf(f->inputBits(), relation, numActive, childBits);
        convertBits(f->inputBits(), relation.keys(), activeKeys);
        convertBits(f->outputBits(), relation.keys(), activeKeys);
        // Writing a key rewrites its children too, except those the function reads.
        f->outputBits() = f->outputBits() | (f->outputChildBits().bits() & ~f->inputBits());
        // This lets objectBits reach beyond the relation's own keys, so findBestFunction also sees
        // locks on written children. If a function writes key 0 with children 1 and 2 and reads 2,
        // its outputs become 0 and 1, and both join.
        mData->objectBits |= f->outputBits();
    }
}

void EditorBase::convertLockGroupsToBits(const vx::vector<int>& activeKeys, vxUtil::BitField& all)
{
    for (const vx::Reference<LockGroup>& group : mData->lockGroups) {
        vxUtil::BitField bits(activeKeys.size());
        for (int key : group->keys())
            for (int i = 0; i < activeKeys.size(); ++i)
                if (activeKeys[i] == key)
                    bits.setBit(i, true);
        mData->lockGroupBits.push_back(bits);
        all |= bits;
    }
}

void EditorBase::clearFunctions()
{
    delete mData;
    mData = nullptr;
}

int EditorBase::analyseLockGroups(const vxUtil::BitField& locked, const vxUtil::BitField& modified) const
{
    // With group {0,1,2}, locked {1} and modified {0} the result is 0; were 1 modified as well,
    // the group would pass.
    for (const vxUtil::BitField& group : mData->lockGroupBits)
        if (meets(group, modified) && (group & locked & ~modified).numBitsSet() > 0)
            return 0;
    return 1;
}

int EditorBase::findBestFunction(const vxUtil::BitField& locked, const vxUtil::BitField& modified, unsigned& penalty,
                                 unsigned& mismatch, int& index) const
{
    const vxUtil::BitField L = locked & mData->objectBits;
    const vxUtil::BitField M = modified & mData->objectBits;
    // A lock group conflict rules out everything, including leaving the relation unchanged.
    if (analyseLockGroups(L, M) != 1)
        return 0;

    unsigned bestMismatch = kNoBest, bestPenalty = kNoBest;
    int best = -1;
    for (int i = 0; i < numFunctions(); ++i) {
        const Function& f = *mData->functions[i];
        if (!f.triggered(M))
            continue;
        if (f.keepsLocks() && meets(f.outputBits(), L))
            continue;
        // Locked keys the function does not read, and keys it reads that are
        // not locked, leaving out the children of its inputs.
        const unsigned fMismatch = ((L ^ f.inputBits()) & ~f.inputChildBits().bits()).numBitsSet();
        // Each written key that is locked costs one, each that is modified one more, and so does
        // each input group after the first. With L {0,1} and M {0}, reading {0,1} as one group and
        // writing {2} gives mismatch 0 and penalty 0; reading {0} and writing {1} gives 1 and 2.
        const unsigned fPenalty = fMismatch + (L & f.outputBits()).numBitsSet() + (M & f.outputBits()).numBitsSet() +
                                  unsigned(f.inputs().size()) - 1u;
        // Mismatch decides before penalty, and on a full tie the function listed first stays.
        if (fMismatch < bestMismatch || (fMismatch == bestMismatch && fPenalty < bestPenalty)) {
            best = i;
            bestMismatch = fMismatch;
            bestPenalty = fPenalty;
        }
    }
    if (best >= 0) {
        index = best;
        penalty = bestPenalty;
        mismatch = bestMismatch;
        return 2;
    }
    if (mData->noFunctionOK && L == mData->objectBits) {
        penalty = 0;
        mismatch = 0;
        return 1;
    }
    return 0;
}

int EditorBase::isRelationTerminal(const vxUtil::BitField& unlocked, const vxUtil::BitField& privateKeys) const
{
    const int n = numFunctions();
    if (n == 0)
        return -1;
    const vxUtil::BitField free = unlocked & privateKeys;
    int terminal = -1;
    for (int i = 0; i < n; ++i) {
        if (!mData->functions[i]->isTerminal(free))
            continue;
        // Two candidates leave a choice to the search, so neither is terminal.
        if (terminal >= 0)
            return -1;
        terminal = i;
    }
    if (terminal < 0)
        return -1;
    const vxUtil::BitField& written = mData->functions[terminal]->outputBits();
    int reading = 0;
    for (int i = 0; i < n; ++i)
        if (i != terminal && meets(mData->functions[i]->inputBits(), written))
            ++reading;
    // Every other function must read something the terminal one writes; a sole function passes
    // with 0 of 0. With only key 2 free, a function from {0,1} to 2 is terminal if the other
    // functions all read 2.
    return reading == n - 1 ? terminal : -1;
}

}  // namespace akHST
