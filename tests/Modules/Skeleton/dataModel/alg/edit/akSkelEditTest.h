// The edits' fixture: a skeleton object in a project whose body is
// suppressed, so that the edits alone are under test.
#pragma once

#include "Modules/Implicit/dataModel/akImpTestSession.h"

namespace akSkelEditTest {

using namespace akImpTest;

class SkelEditTest : public ImpTest {
protected:
    SkelEditTest()
    {
        newBodyProject();
        skeleton = akDMD::createImpSkeleton();
        loose(skeleton->owner());
        akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
        akDMD::TypedMod<akDMD::ImpTessellation> quiet(tessellation);
        tessellation->setSupress(true);
        quiet.send();
    }

    /// Runs `change` inside one finishing skeleton edit.
    template <class F>
    auto edit(F change)
    {
        akDMD::SkeletonMod mod(skeleton, true);
        // `change` must return a value, as a void call cannot initialise `result`; callers with
        // nothing to give back return 0.
        auto result = change();
        mod.send();
        return result;
    }

    // Finds the first joint within 0.001 in both x and z, or gives null. Y is ignored, and the
    // sign of x tells a joint from its mirror image.
    Vertex* vertexAt(double x, double z) const
    {
        for (Vertex* v : verticesOf(*skeleton)) {
            const vxLinear::Point& p = skeleton->position(v);
            if (std::abs(p.mX - x) < 1e-3 && std::abs(p.mZ - z) < 1e-3)
                return v;
        }
        return nullptr;
    }

    // Called inside an edit. An unfixed joint off the plane has a mirror image by the time that
    // edit is done.
    Vertex* place(double x, double y, double z, bool fixed)
    {
        Vertex* v = skeleton->addVertex();
        skeleton->setPosition(v, {x, y, z});
        if (fixed)
            skeleton->fixOnPlane(v);
        return v;
    }

    // The ends may be given in either order; the result is null when no segment joins them.
    Segment* between(const Vertex* a, const Vertex* b) const
    {
        for (Segment* s : segmentsOf(*skeleton))
            if ((s->vertex1() == a && s->vertex2() == b) || (s->vertex1() == b && s->vertex2() == a))
                return s;
        return nullptr;
    }

    akDMD::Skeleton* skeleton = nullptr;
};

}  // namespace akSkelEditTest
