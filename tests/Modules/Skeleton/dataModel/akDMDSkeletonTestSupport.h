// The skeleton tests' fixture: a published project with skeleton objects,
// edits wrapped in their modification, and the starting figure of a new
// project built from its table.
#pragma once

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSession.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include <functional>

namespace akDMDTest {

using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;

/// The starting figure: trunk V1, V3, V4 fixed on the plane (bottom to top),
/// V0 hanging from V1 and V2 from V3, each free vertex mirrored.
struct Figure {
    Vertex* v[5];
    Segment* s[4];
};

inline Figure buildFigure(akDMD::Skeleton* skeleton)
{
    struct Row {
        vxLinear::Point position;
        bool fixed;
    };
    const Row rows[5] = {
        {{6.97587, 1.57853, -11.2003}, false}, {{0, 1.56, 0}, true},          {{9.80426, 2.26269, 6.92582}, false},
        {{0, 1.58953, 15.8346}, true},         {{0, 1.15744, 24.0562}, true},
    };
    Figure figure;
    for (int i = 0; i < 5; ++i) {
        figure.v[i] = skeleton->addVertex();
        skeleton->setPosition(figure.v[i], rows[i].position);
        if (rows[i].fixed)
            skeleton->fixOnPlane(figure.v[i]);
    }
    Vertex* const* v = figure.v;
    figure.s[0] = skeleton->addSegment(v[1], v[0], 5.7f, 4.56f);
    figure.s[1] = skeleton->addSegment(v[3], v[1], 7.22f, 6.08f);
    figure.s[2] = skeleton->addSegment(v[3], v[2], 4.56f, 3.8f);
    figure.s[3] = skeleton->addSegment(v[3], v[4], 4.56f, 4.56f);
    return figure;
}

class SkeletonTest : public FileTest {
protected:
    SkeletonTest()
    {
        SkeletonClass::install(services);
        document = newProject();
    }

    /// The skeleton of a new skeleton object in the project.
    akDMD::Skeleton* newSkeleton()
    {
        akDMD::Object* object = services.classes.find("qolm.test.skeletonClass")->create();
        document->addObject(object);
        return object->findAttribute<akDMD::Skeleton>();
    }

    /// Runs `body` inside one modification of the skeleton.
    static void edit(akDMD::Skeleton* skeleton, const std::function<void()>& body, bool finish = true)
    {
        akDMD::SkeletonMod mod(skeleton, finish);
        body();
        mod.send();
    }

    Figure newFigure(akDMD::Skeleton* skeleton)
    {
        Figure figure;
        edit(skeleton, [&] { figure = buildFigure(skeleton); });
        return figure;
    }

    static vx::vector<Vertex*> verticesOf(const akDMD::Skeleton* skeleton)
    {
        vx::vector<Vertex*> out;
        skeleton->vertices(out);
        return out;
    }
    static vx::vector<Segment*> segmentsOf(const akDMD::Skeleton* skeleton)
    {
        vx::vector<Segment*> out;
        skeleton->segments(out);
        return out;
    }

    akDMD::Document* document;
};

}  // namespace akDMDTest
