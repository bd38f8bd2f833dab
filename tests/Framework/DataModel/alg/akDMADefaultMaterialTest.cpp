/*
 * Tests what creating the default material adds to a published document: an empty stamps material,
 * then a grey Blinn material that becomes the active one. The document is published first because
 * the call takes no argument and finds it through the service table. Without one it throws.
 */
#include "Framework/DataModel/alg/akDMADefaultMaterial.h"

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"

#include <stdexcept>
#include <vector>

namespace {

using namespace akDMDTest;

TEST_F(DataModelTest, ANewProjectGetsEmptyStampsAndAGreyDefaultMaterial)
{
    akDMD::Document* document = newDocument();
    services.publish(document);
    std::vector<akDMD::Material*> activated;
    // Connected before the call, since a listener added afterwards would miss the activation.
    Listen<akDMD::Material*> listen(document->sigActiveMaterialChanged(),
                                    [&](akDMD::Material* material) { activated.push_back(material); });
    akDMA::createDefaultMaterial();

    std::vector<akDMD::Object*> objects(document->getObjects().begin(), document->getObjects().end());
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0], document->getCameraObject());
    EXPECT_EQ(objects[1], document->getHistoryObject());
    akDMD::LayeredMaterial* stamps = document->getStamps();
    ASSERT_NE(stamps, nullptr);
    EXPECT_EQ(objects[2], stamps->owner());
    EXPECT_TRUE(stamps->getLayers().empty());
    EXPECT_TRUE(stamps->layered().getLayers().empty());

    auto* material = dynamic_cast<akDMD::BlinnMaterial*>(document->getActiveMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(objects[3], material->owner());
    // Comparing the whole list also proves that the signal was sent once, with no null or interim
    // material before it.
    EXPECT_EQ(activated, std::vector<akDMD::Material*>{material});
    const vxString::IString name("Default", vxString::UTF8);
    EXPECT_EQ(material->getName().compare(name), 0);
    EXPECT_EQ(material->blinn().getName().compare(name), 0);
    const vxUtil::Color& color = material->blinn().getColor();
    // The f suffix matters: the colour is held in floats, and 0.585227 as a double would not equal
    // its float rounding.
    EXPECT_EQ(color.red, 0.585227f);
    EXPECT_EQ(color.green, 0.585227f);
    EXPECT_EQ(color.blue, 0.585227f);
    EXPECT_EQ(color.alpha, 1.0f);
    EXPECT_EQ(material->blinn().getColorUV(), vxLinear::Point2(0.190184, 0.20122));
    EXPECT_EQ(material->getTexture(), nullptr);
}

TEST_F(DataModelTest, DefaultMaterialsNeedADocument)
{
    EXPECT_THROW(akDMA::createDefaultMaterial(), std::runtime_error);
}

}  // namespace
