/*
 * Walks visible groups and, inside each, chunks or partition entries. The constructor and next()
 * both use advance() to find the next group with content, and advance() first undoes the matrix
 * and front face that pushMatrix() set for the group before.
 */
#include "Components/Render/gl/vxRenCacheDrawIterator.h"

#include "Components/Render/gl/vxRenStateMachine.h"

namespace vxRen {

namespace {

void setFrontFace(StateMachine& stateMachine, Winding winding)
{
    RasterizerState state;
    state.winding(winding);
    stateMachine.applySet(state);
}

}  // namespace

CacheDrawIterator::CacheDrawIterator(vx::list<CacheGroup*>& groups, StateMachine& stateMachine, bool byChunks)
    : mGroup(groups.begin()), mGroupEnd(groups.end()), mByChunks(byChunks), mStateMachine(&stateMachine)
{
    advance();
}

CacheDrawIterator::~CacheDrawIterator()
{
    popMatrix();
}

void CacheDrawIterator::popMatrix()
{
    if (!mMatrixPushed)
        return;
    // Selected again because the caller may have changed the mode since the push.
    mStateMachine->matrixMode(kModelView);
    mStateMachine->popMatrix();
    mMatrixPushed = false;
    if (mFrontFaceFlipped) {
        // Goes back to counter-clockwise, not to a remembered value, so drawing must start out
        // that way.
        setFrontFace(*mStateMachine, kCounterClockwise);
        mFrontFaceFlipped = false;
    }
}

void CacheDrawIterator::advance()
{
    popMatrix();
    // Tests the current group first, so next() steps past a finished one before calling.
    for (; mGroup != mGroupEnd; ++mGroup) {
        CacheGroup* group = *mGroup;
        if (!group->isVisible())
            continue;
        ShadingPartition& partition = group->getShadingPartition();
        if (mByChunks) {
            vx::list<DrawChunk*>& chunks = group->getChunkList();
            if (!chunks.empty()) {
                mChunk = chunks.begin();
                mChunkEnd = chunks.end();
                return;
            }
        } else if (!partition.empty()) {
            mEntry = partition.begin();
            mEntryEnd = partition.end();
            return;
        }
    }
    mValid = false;
}

void CacheDrawIterator::next()
{
    if (!mValid)
        return;
    const bool groupDone = mByChunks ? ++mChunk == mChunkEnd : ++mEntry == mEntryEnd;
    if (groupDone) {
        ++mGroup;
        advance();
    }
}

// Call only while valid(), as it reads the current group.
void CacheDrawIterator::pushMatrix()
{
    if (mMatrixPushed)
        return;
    mStateMachine->matrixMode(kModelView);
    mStateMachine->pushMatrix();
    mStateMachine->multMatrix((*mGroup)->getTransform());
    mMatrixPushed = true;
    // A negative determinant mirrors, as scaling by (-1, 1, 1) does, and reverses the triangles'
    // winding.
    if ((*mGroup)->getTransformDeterminant() < 0) {
        setFrontFace(*mStateMachine, kClockwise);
        mFrontFaceFlipped = true;
    }
}

}  // namespace vxRen
