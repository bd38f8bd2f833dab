/*
 * Draws a layered material by handing the passes to one child algorithm at a time. A reset puts
 * the cursor on the first layer, and nextPass uses up the child's passes before the cursor moves
 * on. getPass and nextPass use the child unchecked, so morePasses must have returned true first.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRLayeredMaterialAlg.h"

#include "Framework/Graphics/Materials/ShadingAlgs/akGRBlinnMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRPlanarProjectionAlg.h"

namespace akGR {

// The cursor is read from mLayered and so relies on being declared after it; starting at the end,
// it offers no pass before reset.
LayeredMaterialAlg::LayeredMaterialAlg(vx::Reference<const akMAT::Layered> material)
    : ShadingAlg(material), mLayered(std::move(material)), mCursor(mLayered->getLayers().end())
{
    mName = "LayeredMaterialAlg";
}

LayeredMaterialAlg::~LayeredMaterialAlg() = default;

vxRen::ShadingAlg* LayeredMaterialAlg::mapCurrentAlg(const akMAT::Material* layer)
{
    if (auto* projection = dynamic_cast<const akMAT::PlanarProjection*>(layer))
        return new PlanarProjectionAlg(projection);
    if (auto* blinn = dynamic_cast<const akMAT::Blinn*>(layer))
        return new BlinnMaterialAlg(blinn);
    if (auto* layered = dynamic_cast<const akMAT::Layered*>(layer))
        return new LayeredMaterialAlg(layered);
    return nullptr;
}

void LayeredMaterialAlg::settle()
{
    for (; mCursor != mLayered->getLayers().end(); ++mCursor) {
        mChild.reset(mapCurrentAlg(mCursor->get()));
        if (!mChild)
            continue;
        // The reset must precede the question: a nested layered algorithm has no child, hence no
        // pass, until it is reset.
        mChild->reset(mContext);
        if (mChild->morePasses())
            return;
    }
    mChild.reset();
}

void LayeredMaterialAlg::reset(vxRen::ShadedDrawContext* context)
{
    mContext = context;
    mCursor = mLayered->getLayers().begin();
    settle();
}

bool LayeredMaterialAlg::morePasses()
{
    return mChild && mCursor != mLayered->getLayers().end();
}

vxRen::ShadingPass* LayeredMaterialAlg::getPass()
{
    return mChild->getPass();
}

void LayeredMaterialAlg::nextPass()
{
    mChild->nextPass();
    if (mChild->morePasses())
        return;
    ++mCursor;
    settle();
}

}  // namespace akGR
