/*
 * Walks the list while holding the current algorithm and format code, and calls the subclass's
 * hooks where they change. The first begin hooks come from start, the last end hooks from the step
 * that reaches the end.
 */
#include "Components/Render/defn/vxRenDrawObjIterator.h"

#include "Components/Render/defn/vxRenDrawObject.h"
#include "Components/Render/defn/vxRenShading.h"

namespace vxRen {

DrawObjIterator::DrawObjIterator(vx::list<DrawObject*>& objects)
    : mCurrent(objects.begin()), mEnd(objects.end()), mFormatCode(DrawObject::invalidFormatCode())
{
    if (!end()) {
        mAlg = (*mCurrent)->shadingAlg();
        mFormatCode = (*mCurrent)->orderedFormatCode();
    }
}

void DrawObjIterator::start()
{
    if (end())
        return;
    beginShadingAlg(*mAlg);
    beginDataFormat();
}

void DrawObjIterator::next()
{
    ++mCurrent;
    if (end()) {
        endDataFormat();
        endShadingAlg(*mAlg);
        mAlg = nullptr;
        mFormatCode = DrawObject::invalidFormatCode();
        return;
    }
    int code = (*mCurrent)->orderedFormatCode();
    ShadingAlg* alg = (*mCurrent)->shadingAlg();
    // The old format closes before its algorithm and the new one opens after it. An equivalent
    // algorithm is not swapped in, so the earlier one stays current.
    if (code != mFormatCode)
        endDataFormat();
    if (!mAlg->equivalent(*alg)) {
        endShadingAlg(*mAlg);
        mAlg = alg;
        beginShadingAlg(*mAlg);
    }
    if (code != mFormatCode) {
        mFormatCode = code;
        beginDataFormat();
    }
}

}  // namespace vxRen
