/*
 * Checks how materials compare with operator<, what their signals send, and how long layers and
 * image keys are held. The ordering tests build materials with chosen values and compare them both
 * ways, since an order must give opposite answers when the operands are swapped. The signal tests
 * attach a SignalLog before the change they measure, because a log only sees what is sent after it
 * connects.
 */
#include "Framework/Materials/akMATFlat.h"
#include "Framework/Materials/akMATLayered.h"
#include "Framework/Materials/akMATTexture.h"
#include "akMATTestSupport.h"

#include <gtest/gtest.h>

namespace {

using akMAT::Material;
using mattest::SignalLog;

// Two materials count as equal when neither sorts before the other, which is the equality an
// ordered container would use.
bool equal(const Material& a, const Material& b)
{
    return !(a < b) && !(b < a);
}

TEST(MaterialOrder, SameClassOrdersByIdentity)
{
    const akMAT::Flat a(true);
    const akMAT::Flat b(true);
    EXPECT_NE(a < b, b < a);
    EXPECT_TRUE(equal(a, a));
}

TEST(MaterialOrder, ClassesOrderTheSameWayWhateverTheirValues)
{
    const akMAT::Flat flat(false);
    const akMAT::Flat otherFlat(true);
    const akMAT::Texture texture(true);
    const akMAT::Texture otherTexture(false);
    // Which class comes first is not fixed here. The first comparison sets the answer, and the
    // others must agree with it although the constructor values differ.
    const bool flatFirst = flat < texture;
    EXPECT_NE(flatFirst, texture < flat);
    EXPECT_EQ(otherFlat < otherTexture, flatFirst);
    EXPECT_EQ(otherTexture < flat, !flatFirst);
}

TEST(MaterialOrder, LayeredOrdersByItsLayers)
{
    // Both layers are built from the same value, so only their addresses can tell a from swapped.
    const vx::Reference<const Material> base(new akMAT::Flat(false));
    const vx::Reference<const Material> stamps(new akMAT::Flat(false));
    akMAT::Layered a, same, swapped, shorter;
    for (akMAT::Layered* layered : {&a, &same})
        for (const auto& layer : {base, stamps})
            layered->addLayer(layer);
    swapped.addLayer(stamps);
    swapped.addLayer(base);
    // Holding stamps alone makes the length decide: if layers were compared first, the result
    // would depend on whether stamps or base has the lower address.
    shorter.addLayer(stamps);

    EXPECT_TRUE(equal(a, same));
    EXPECT_FALSE(equal(a, swapped));
    EXPECT_EQ(a < swapped, base.get() < stamps.get());
    EXPECT_TRUE(shorter < a);
    EXPECT_FALSE(a < shorter);
}

TEST(MaterialSignals, LayeredSettersSendModifiedOnce)
{
    akMAT::Layered layered;
    const vx::Reference<const Material> layer(new akMAT::Flat(false));
    SignalLog log(layered.modifiedSignal());

    layered.addLayer(layer);
    EXPECT_EQ(log.count(), 1);
    ASSERT_EQ(layered.getLayers().size(), 1);
    EXPECT_EQ(layered.getLayers().front(), layer);
    layered.clear();
    EXPECT_EQ(log.count(), 2);
    EXPECT_TRUE(layered.getLayers().empty());
    layered.setName(L"Stamps");
    EXPECT_EQ(log.count(), 3);
    EXPECT_EQ(log.sent, std::vector<const Material*>(3, &layered));
}

TEST(MaterialSignals, DestroyedIsSentOnceWhileConnected)
{
    vx::Reference<Material> material(new akMAT::Flat(false));
    // The address is copied now because reset() empties the reference. Afterwards it is only
    // compared, not dereferenced.
    const Material* address = material.get();
    SignalLog destroyed(material->destroyedSignal());
    SignalLog modified(material->modifiedSignal());
    material.reset();
    EXPECT_EQ(destroyed.sent, std::vector<const Material*>{address});
    EXPECT_EQ(modified.count(), 0);
}

TEST(MaterialSignals, LayersLiveAsLongAsALayeredMaterialListsThem)
{
    vx::Reference<Material> layer(new akMAT::Flat(false));
    SignalLog destroyed(layer->destroyedSignal());
    vx::Reference<akMAT::Layered> layered(new akMAT::Layered);
    layered->addLayer(layer);
    // From here the layered material holds the only reference, so the layer must survive this
    // reset and go with the next one.
    layer.reset();
    EXPECT_EQ(destroyed.count(), 0);
    layered.reset();
    EXPECT_EQ(destroyed.count(), 1);
}

TEST(TextureMaterial, HoldsItsImageKey)
{
    restest::TestCache installed;
    EXPECT_FALSE(akMAT::Texture(true).getTexture());
    EXPECT_TRUE(akMAT::Texture(true).hasTransparency());

    const akRES::ImageKey image = mattest::keyOf(mattest::picture(1, 1, {{1, 2, 3, 4}}));
    const akMAT::Texture texture(image, false);
    EXPECT_EQ(texture.getTexture().shim(), image.shim());
    EXPECT_FALSE(texture.hasTransparency());
}

}  // namespace
