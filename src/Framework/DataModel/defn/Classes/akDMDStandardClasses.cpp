/*
 * Arranges for the document model's standard classes to reach a registry. initializeClasses only
 * subscribes a callback; the class objects are made when a RegisterClassesMsg arrives, and go into
 * the registry that message carries. Calling it does not by itself make any class available.
 */
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDLayeredMaterialClass.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDPlanarProjMaterialClass.h"
#include "Framework/DataModel/defn/Classes/akDMDCameraClass.h"
#include "Framework/DataModel/defn/Classes/akDMDHistoryClass.h"
#include "Framework/DataModel/defn/Classes/akDMDImageClass.h"
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"

namespace akDMD {

namespace {

bool s_firstTime = true;

void onRegisterClasses(RegisterClassesMsg& msg)
{
    ClassRegistry& registry = msg.registry();
    // Each message gets new instances, so two registries never share a class object or the
    // statistics it counts.
    registry.add(new BlinnMaterialClass);
    registry.add(new ImageClass);
    registry.add(new LayeredMaterialClass);
    registry.add(new PlanarProjMaterialClass);
    registry.add(new CameraClass);
    registry.add(new HistoryClass);
    registry.add(new MeshClass);
}

}  // namespace

void initializeClasses()
{
    // Null means there is nothing to subscribe to now, so a repeated call for the same broadcaster
    // adds no second callback.
    if (akSupport::Broadcaster* broadcaster = firstTimeBroadcaster(s_firstTime))
        broadcaster->getSignal<RegisterClassesMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<RegisterClassesMsg&>(&onRegisterClasses));
}

}  // namespace akDMD
