/*
 * Tests the Blinn, layered and planar projection materials as they are read from forged files,
 * written again, compared, undone and merged. Much of it checks that two levels agree: the
 * attribute in the document, with its links to images and layers, and the akMAT value it carries,
 * which must point at the same pixels and layers. Read tests run over a forged document and over
 * that document written and read a second time, so reader and writer are both covered. Changes go
 * through a TypedMod that is sent before its scope ends, and undo tests commit before they roll
 * back.
 */
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterial.h"

#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDPlanarProjMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"
#include "Framework/History/akHSTManager.h"

#include <vector>

namespace {

using namespace akDMDTest;

// Holds what the forged files refer to: a relation manager, a 4 by 2 picture, a triangle mesh and
// the names of the material packets. A test can read several documents over the same manager.
class MaterialTest : public FileTest {
protected:
    // The manager comes from create() and is ended through txnDestroy(), not by delete or a smart
    // pointer, so the fixture has to do it.
    ~MaterialTest() override { manager->txnDestroy(); }

    /// Forge::materialDocument, read back.
    akDMD::Document* readMaterialDocument()
    {
        return readBack(forge([&](Forge& f) { f.materialDocument(names, manager, pixels.get(), mesh.get()); }));
    }

    // The owner object is in no document, so it is handed to loose(), as the other tests do with
    // objects they make on their own.
    akDMD::BlinnMaterial* newBlinn()
    {
        akDMD::BlinnMaterial* material = akDMD::createBlinnMaterial();
        loose(material->owner());
        return material;
    }

    akHST::Manager* manager = akHST::Manager::create();
    vx::Reference<vxImage::ImageRGBA> pixels = picture(4, 2);
    vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeTriangle();
    Forge::MaterialNames names{};
};

void expectSameColor(const vxUtil::Color& a, const vxUtil::Color& b)
{
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.green, b.green);
    EXPECT_EQ(a.blue, b.blue);
    EXPECT_EQ(a.alpha, b.alpha);
}

// Setting the same colour and UV point on a free akMAT::Blinn gives the expected derived colours
// and gloss, so no derived number is written out here.
TEST_F(MaterialTest, ABlinnMaterialReadsBackWithItsValuesAndImages)
{
    akDMD::Document* document = readMaterialDocument();
    ASSERT_NE(document, nullptr);
    akMAT::Blinn expected(false);
    expected.setColor({0.25f, 0.5f, 0.75f, 1.0f});
    expected.setColorUV(vxLinear::Point2(0.75, 0.5));
    // Both documents are read before the first pass, the second from a file written out of the
    // first.
    for (akDMD::Document* read : {document, readBack(write(*document))}) {
        ASSERT_NE(read, nullptr);
        const auto* material = findIn<akDMD::BlinnMaterial>(*read);
        const auto* image = findIn<akDMD::Image>(*read);
        ASSERT_NE(material, nullptr);
        const akMAT::Blinn& blinn = material->blinn();
        // The general and the Blinn accessor must give one object, not two equal ones.
        EXPECT_EQ(material->constMaterial().get(), &blinn);
        EXPECT_EQ(blinn.getName().compare(vxString::IString("blinn", vxString::UTF8)), 0);
        expectSameColor(blinn.getColor(), expected.getColor());
        EXPECT_EQ(blinn.getColorUV(), expected.getColorUV());
        EXPECT_EQ(blinn.getTextureUV(), vxLinear::Point2(0.125, 0.25));
        EXPECT_FALSE(blinn.getTextureFlag());
        // Derived on reading, not stored.
        expectSameColor(blinn.getSecondaryColor(), expected.getSecondaryColor());
        expectSameColor(blinn.getDiffuseColor(), expected.getDiffuseColor());
        EXPECT_EQ(blinn.getGloss(), expected.getGloss());

        // Texture and reflection name one image in the file, so both links must lead to the same
        // attribute, and below that to the same cache entry.
        EXPECT_EQ(material->getTexture(), image);
        EXPECT_EQ(material->getReflection(), image);
        EXPECT_EQ(blinn.getTexture().shim(), image->getImage().shim());
        EXPECT_EQ(blinn.getTextureId().compare(uuid(7)), 0);
        EXPECT_TRUE(blinn.getBumpMap());
        EXPECT_EQ(blinn.getReflection().shim(), image->getImage().shim());
    }
}

// The zero cases show the difference: 0 and -0 are equal as floating point numbers but differ in
// the sign bit. Colours that differ just in this compare equal, and UV points do not.
TEST_F(MaterialTest, BlinnMaterialsCompareColoursAsNumbersAndUVPointsByTheirBytes)
{
    struct Case {
        const char* what;
        vxUtil::Color colorA, colorB;
        vxLinear::Point2 uvA, uvB;
        bool equal;
    };
    const vxUtil::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const Case cases[] = {
        {"the same values", grey, grey, {0.2, 0.3}, {0.2, 0.3}, true},
        {"colours of 0 and -0", {0.0f, 0.5f, 0.5f, 1.0f}, {-0.0f, 0.5f, 0.5f, 1.0f}, {0.2, 0.3}, {0.2, 0.3}, true},
        {"UV points of 0 and -0", grey, grey, {0.0, 0.3}, {-0.0, 0.3}, false},
        {"other colours", grey, {0.5f, 0.5f, 0.25f, 1.0f}, {0.2, 0.3}, {0.2, 0.3}, false},
        {"other UV points", grey, grey, {0.2, 0.3}, {0.2, 0.4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        akDMD::BlinnMaterial* a = newBlinn();
        akDMD::BlinnMaterial* b = newBlinn();
        // Runs once for a and once for b, each in its own modification, so the pair differs in
        // nothing but the values of the case.
        for (auto [material, color, uv] : {std::tuple(a, c.colorA, c.uvA), std::tuple(b, c.colorB, c.uvB)}) {
            akDMD::TypedMod<akDMD::Material> mod(material);
            material->setColor(color);
            material->setColorUV(uv);
            mod.send();
        }
        EXPECT_EQ(a->compare(b) == 0, c.equal);
        // Swapping the operands must flip the sign, which keeps the order usable for sorting; for
        // equal materials both sides are 0.
        EXPECT_EQ(a->compare(b), -b->compare(a));
    }
}

// The secondary colour is computed from the colour, so undo must bring back both. Were the
// setter's value alone restored, the secondary colour would still belong to the red.
TEST_F(MaterialTest, UndoingASetterRestoresTheValueAndWhatItDerives)
{
    akDMD::BlinnMaterial* material = newBlinn();
    const vxUtil::Color before = material->blinn().getColor();
    const vxUtil::Color secondary = material->blinn().getSecondaryColor();
    // Ends the transaction that created the material; rolling back to this state keeps the
    // material and undoes just the later edit.
    const vx::Reference<akTXN::State> state = commit();
    {
        akDMD::TypedMod<akDMD::Material> mod(material);
        material->setColor({1.0f, 0.0f, 0.0f, 1.0f});
        material->setName(vxString::IString("red", vxString::UTF8));
        mod.send();
    }
    EXPECT_EQ(material->blinn().getName().compare(vxString::IString("red", vxString::UTF8)), 0);
    commit();
    rollTo(state);
    expectSameColor(material->blinn().getColor(), before);
    expectSameColor(material->blinn().getSecondaryColor(), secondary);
    // The name exists on the attribute and on its Blinn value. Both were empty before the edit and
    // must be empty again.
    EXPECT_EQ(material->getName().length(), 0);
    EXPECT_EQ(material->blinn().getName().length(), 0);
}

TEST_F(MaterialTest, MergingALayeredMaterialPutsTheOthersLayersFirst)
{
    akDMD::Document* document = readMaterialDocument();
    ASSERT_NE(document, nullptr);
    // Stamps over a Blinn material, in a second document.
    Forge::MaterialNames second{};
    // The second file uses its own set of names but the same relation manager as the first.
    akDMD::Document* source = readBack(forge([&](Forge& f) {
        f.blinn(&second.blinn, &second.blinnObject);
        f.object(&second.blinnObject, "qolm.ak.dmd.blinnMaterialClass", {&second.blinn}, &second.n.document);
        f.layered(&second.stamps, &second.stampsObject, {&second.blinn});
        f.object(&second.stampsObject, "qolm.ak.dmd.layeredMaterialClass", {&second.stamps}, &second.n.document);
        f.soundDocument(second.n, manager, {}, {&second.blinnObject, &second.stampsObject}, &second.stamps);
    }));
    ASSERT_NE(source, nullptr);
    akDMD::LayeredMaterial* stamps = document->getStamps();
    akDMD::LayeredMaterial* others = source->getStamps();
    // Taken before the merge, since afterwards the other material's list is empty and its layer
    // could not be looked up there.
    akDMD::Material* planar = stamps->getLayers().front();
    akDMD::Material* blinn = others->getLayers().front();

    // The target starts with {planar} and the source with {blinn}; the target ends with {blinn,
    // planar} and the source with nothing.
    stamps->merge(*others);
    EXPECT_EQ(std::vector<akDMD::Material*>(stamps->getLayers().begin(), stamps->getLayers().end()),
              (std::vector<akDMD::Material*>{blinn, planar}));
    EXPECT_TRUE(others->getLayers().empty());
    // The value's list has to follow the attribute's in length and order, on the side that gains
    // layers and on the side that loses them.
    const auto& values = stamps->layered().getLayers();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.front().get(), blinn->constMaterial().get());
    EXPECT_EQ(values.back().get(), planar->constMaterial().get());
    EXPECT_TRUE(others->layered().getLayers().empty());
}

TEST_F(MaterialTest, LayeredMaterialsNestButNeverHoldEachOther)
{
    // The first lists the second before it is read, and the second lists the
    // first: the layer that would close the circle reads as none.
    Forge::Names n{};
    // Just the addresses count, as names for the two attributes and their owners in the file; the
    // chars are given no value.
    char key[2], owner[2];
    akDMD::Document* document = readBack(forge([&](Forge& f) {
        f.layered(&key[0], &owner[0], {&key[1]});
        f.object(&owner[0], "qolm.ak.dmd.layeredMaterialClass", {&key[0]}, &n.document);
        f.layered(&key[1], &owner[1], {&key[0]});
        f.object(&owner[1], "qolm.ak.dmd.layeredMaterialClass", {&key[1]}, &n.document);
        f.soundDocument(n, manager, {}, {&owner[0], &owner[1]}, &key[1]);
    }));
    ASSERT_NE(document, nullptr);
    // The stamps are key[1], the material read second. It keeps its layer key[0], while key[0] has
    // lost its link back to key[1].
    akDMD::LayeredMaterial* outer = document->getStamps();
    ASSERT_EQ(outer->getLayers().size(), 1);
    const auto* inner = dynamic_cast<akDMD::LayeredMaterial*>(outer->getLayers().front());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->getLayers().empty());
    ASSERT_EQ(outer->layered().getLayers().size(), 1);
    // The nested value is shared by address, so a change to the inner material shows in the outer
    // one.
    EXPECT_EQ(outer->layered().getLayers().front().get(), &inner->layered());
}

// Covers both the link to the image attribute and the numbers of the placement, in the forged file
// and in the one written from it.
TEST_F(MaterialTest, APlanarProjectionReadsBackWithItsImageAndPlacement)
{
    akDMD::Document* document = readMaterialDocument();
    ASSERT_NE(document, nullptr);
    vxLinear::AffineMatrix view;
    view.translate(1, 2, 3);
    for (akDMD::Document* read : {document, readBack(write(*document))}) {
        ASSERT_NE(read, nullptr);
        const auto* material = findIn<akDMD::PlanarProjMaterial>(*read);
        ASSERT_NE(material, nullptr);
        const akMAT::PlanarProjection& projection = material->projection();
        EXPECT_EQ(material->getImage(), findIn<akDMD::Image>(*read));
        EXPECT_EQ(projection.getImage().shim(), material->getImage()->getImage().shim());
        EXPECT_EQ(projection.getScale(), vxLinear::Vector(2, 3, 1));
        EXPECT_EQ(projection.getRotate(), 0.5);
        EXPECT_EQ(projection.getTranslateZ(), 0.25);
        vxLinear::AffineMatrix readView;
        // Compared element by element without a tolerance: writing and reading must give back the
        // same doubles.
        projection.getViewTransform(readView);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(readView.m[row][column], view.m[row][column]);
        EXPECT_EQ(projection.getName().compare(vxString::IString("projection", vxString::UTF8)), 0);
    }
}

}  // namespace
