/*
 * Finds a sculpt mesh by walking the current document's objects and testing each attribute's
 * dynamic type, stopping at the first match. The result is the document's own attribute, not a
 * copy.
 */
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"

#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

namespace akDMA {

akDMD::SculptMesh* findSculptMesh()
{
    const akDMD::Document* document = akSupport::ci().get<akDMD::Document>();
    if (!document)
        return nullptr;
    for (const akDMD::Object* object : document->getObjects())
        for (akDMD::Attribute* attribute : object->getAttributes())
            if (auto* sculpt = dynamic_cast<akDMD::SculptMesh*>(attribute))
                return sculpt;
    return nullptr;
}

}  // namespace akDMA
