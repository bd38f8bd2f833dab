// vxRen::DrawObjIterator, the walk over draw objects sorted by shading
// algorithm and format code that reports where either changes.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"

namespace vxRen {

class DrawObject;
class ShadingAlg;

class DrawObjIterator {
public:
    /// Takes the first object's algorithm and format as current; the begin
    /// hooks wait for start(), since a base constructor cannot reach the
    /// subclass's overrides.
    explicit DrawObjIterator(vx::list<DrawObject*>& objects);
    virtual ~DrawObjIterator() = default;

    bool end() const { return mCurrent == mEnd; }
    DrawObject* operator*() const { return *mCurrent; }
    void next();

protected:
    /// Calls the begin hooks for the first object, nothing for an empty
    /// list; once, before the first next().
    void start();

    virtual void beginShadingAlg(ShadingAlg&) {}
    virtual void beginDataFormat() {}
    virtual void endDataFormat() {}
    virtual void endShadingAlg(ShadingAlg&) {}

private:
    vx::list<DrawObject*>::iterator mCurrent;
    vx::list<DrawObject*>::iterator mEnd;
    ShadingAlg* mAlg = nullptr;
    int mFormatCode;
};

}  // namespace vxRen
