/*
 * Turns a viewport point into a world ray of the document camera and finds the transaction manager
 * a projector is made on. Both look their service up in the call information at each call, so one
 * that is missing now may be found by a later call.
 */
#include "Framework/DataModel/gui/Projectors/akDMGProjector.h"

#include "Framework/DataModel/alg/akDMATxnManager.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

bool getWorldSpaceRay(const vxLinear::Point2& point, vxLinear::Line& ray)
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera) {
        akSupport::DebugPrint print("getWorldSpaceRay", akSupport::kDebugHitTest);
        print("no document camera: no ray");
        return false;
    }
    camera->get().getWorldSpaceRay(point, ray);
    return true;
}

akTXN::Manager* Projector::manager()
{
    akDMA::TxnManager* handle = akSupport::ci().get<akDMA::TxnManager>();
    if (!handle) {
        akSupport::DebugPrint print("Projector::manager", akSupport::kDebugHitTest);
        print("no data-model transaction manager: no projector");
        return nullptr;
    }
    return &handle->get();
}

// manager() is static, so it can run before the base it supplies is constructed.
Projector::Projector() : RefCountedObject(manager()) {}

}  // namespace akDMG
