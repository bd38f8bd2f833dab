// The implicit body tests' fixture: a document of the data model's tests with
// the skeleton and implicit modules registered, a context controller whose
// main-thread queue the test drains, and the starting figure.
#pragma once

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/Support/akSupportTestController.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include <vector>

namespace akImpTest {

using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;

inline std::vector<Vertex*> verticesOf(const akDMD::Skeleton& skeleton)
{
    vx::vector<Vertex*> list;
    skeleton.vertices(list);
    return {list.begin(), list.end()};
}

inline std::vector<Segment*> segmentsOf(const akDMD::Skeleton& skeleton)
{
    vx::vector<Segment*> list;
    skeleton.segments(list);
    return {list.begin(), list.end()};
}

/// Outlives the documents: destroying a body with a pending task pre-empts
/// the task through its controller.
struct ControllerHolder {
    TestController controller;
};

/// Publishes a project whose call information also names the controller's
/// access object, as a document's call stack does.
class ImpTest : protected ControllerHolder, public akDMDTest::DataModelTest {
protected:
    ImpTest()
    {
        akDMD::initializeImplicit();
        akDMD::initializeImpPacketFile();
        akDMD::initializeSkelPacketFile();
        akDMA::initializeSkeleton();
        akDMD::RegisterClassesMsg registration(services.classes);
        services.broadcaster.broadcast(registration);
    }

    /// A new project, published with the controller.
    akDMD::Document* newBodyProject()
    {
        akDMD::Document* document = newProject();
        publish(document);
        return document;
    }
    void publish(akDMD::Document* document)
    {
        services.publish(document);
        services.table.add(&controller.access());
    }

    /// A skeleton object in `document` (none: loose) holding the starting
    /// figure, made by one finishing edit.
    akDMD::Skeleton* newFigure(akDMD::Document* document)
    {
        akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
        if (document)
            document->addObject(skeleton->owner());
        else
            loose(skeleton->owner());
        akDMD::SkeletonMod mod(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        mod.send();
        return skeleton;
    }

    static akDMD::ImpTessellation* tessellationOf(const akDMD::Skeleton* skeleton)
    {
        return skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
    }
};

}  // namespace akImpTest
