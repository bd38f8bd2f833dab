/*
 * Fills a new document with its first two materials. Each is created, added to the document
 * through its owner object and then made the document's stamps or active material; the Blinn
 * material gets its colour and name before it is added.
 */
#include "Framework/DataModel/alg/akDMADefaultMaterial.h"

#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDLayeredMaterialClass.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <stdexcept>

namespace akDMA {

void createDefaultMaterial()
{
    akDMD::Document* document = akSupport::ci().get<akDMD::Document>();
    if (!document)
        throw std::runtime_error("document model: no document in the service table for its default materials");

    akDMD::LayeredMaterial* stamps = akDMD::createLayeredMaterial();
    document->addObject(stamps->owner());
    document->setStamps(stamps);

    akDMD::BlinnMaterial* material = akDMD::createBlinnMaterial();
    {
        // The colour setters assert an open modification, so this scope must open before them;
        // send() closes the group of changes once all three are made.
        akDMD::TypedMod<akDMD::Material> mod(material);
        const float grey = 0.585227f;
        // The three channels share one value, which makes a neutral grey, and alpha 1 makes it
        // opaque.
        material->setColor(vxUtil::Color{grey, grey, grey, 1.0f});
        material->setColorUV(vxLinear::Point2(0.190184, 0.20122));
        material->setName(vxString::IString("Default", vxString::UTF8));
        mod.send();
    }
    document->addObject(material->owner());
    document->setActiveMaterial(material);
}

}  // namespace akDMA
