/*
 * Tests how a transform attribute composes matrices, carries an object's box into world space and
 * is cloned. A small class builds objects that hold a box of fixed extent, with or without a
 * transform, so the expected numbers follow directly from the matrices applied. Matrices are
 * applied inside a typed modification that is sent before the box is read.
 */
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"

namespace {

using namespace akDMDTest;

/// A box attribute of a fixed extent.
class FixedBox : public akDMD::BoundingBox {
public:
    FixedBox(akDMD::Creator& creator, akDMD::Object* owner) : BoundingBox(creator, owner) {}
    vxLinear::Range3d onGetObjectSpace() const override
    {
        return vxLinear::Range3d(vxLinear::Point(-1, -2, -3), vxLinear::Point(1, 2, 3));
    }
};

/// Objects of one fixed box, with a transform before it when asked.
class BoxClass : public akDMD::Class {
public:
    explicit BoxClass(bool withTransform) : Class("qolm.test.boxClass"), mWithTransform(withTransform) {}

protected:
    // The transform is added before the box is constructed, so the owner already holds it at that
    // point.
    akDMD::Object* onCreate(akDMD::Creator& creator) const override
    {
        akDMD::Object* object = akDMD::Object::create(creator, this);
        if (mWithTransform)
            object->addAttribute(creator, akDMD::MeshTransform::create(creator, object));
        object->addAttribute(creator, new FixedBox(creator, object));
        return object;
    }

private:
    bool mWithTransform;
};

using TransformTest = DataModelTest;

vxLinear::AffineMatrix translation(double x, double y, double z)
{
    vxLinear::AffineMatrix m;
    m.translate(x, y, z);
    return m;
}

TEST_F(TransformTest, ABoxWithoutTransformIsTheSameInWorldSpace)
{
    BoxClass boxes(false);
    const akDMD::Object* object = loose(boxes.create());
    const auto* box = object->findAttribute<akDMD::BoundingBox>();
    EXPECT_EQ(box->getWorldSpace(), box->onGetObjectSpace());
    // The default part box is unbounded, and the oriented boxes ignore the tolerances.
    EXPECT_TRUE(box->getWorldSpace(akDMD::SubObject()).isUnbounded());
    akDMD::Tolerances tight;
    tight.setG0Tol(1e-9);
    // The tolerance of 1e-9 leaves no trace in the result: the origin is the box's minimum corner
    // and the size is maximum minus minimum, for example 3 - (-3) = 6 in z.
    const vxGeom::OrientedBox oriented = box->onGetOrientedObjectSpace(tight);
    EXPECT_EQ(oriented.mOrigin, vxLinear::Point(-1, -2, -3));
    EXPECT_EQ(oriented.mSize, vxLinear::Vector(2, 4, 6));
}

TEST_F(TransformTest, ATransformComposesAfterWhatItHoldsAndCarriesTheBox)
{
    BoxClass boxes(true);
    const akDMD::Object* object = loose(boxes.create());
    auto* transform = object->findAttribute<akDMD::MeshTransform>();
    EXPECT_EQ(transform->getObjToWorld(), vxLinear::AffineMatrix(1.0));
    // The transform belongs to the whole object, so it refuses a sub-object.
    EXPECT_FALSE(transform->onCanApply(akDMD::SubObject()));
    {
        akDMD::TypedMod<akDMD::Transform> mod(transform);
        vxLinear::AffineMatrix scale;
        scale.scale(2.0, 2.0, 2.0);
        // Each call composes after the matrix already held. The point (1, 1, 1) becomes (2, 2, 2)
        // and then (12, 2, 2); the other order would give (22, 2, 2).
        transform->onApply(scale);
        transform->onApply(translation(10, 0, 0));
        // Applying to a list of sub-objects changes nothing; otherwise y would be 101 below and
        // not 2.
        transform->onApply({akDMD::SubObject()}, translation(0, 99, 0));
        mod.send();
    }
    // Scaled first, then moved.
    EXPECT_EQ(vxLinear::Point(1, 1, 1) * transform->getObjToWorld(), vxLinear::Point(12, 2, 2));
    const auto* box = object->findAttribute<akDMD::BoundingBox>();
    // The minimum (-1, -2, -3) doubles to (-2, -4, -6) and moves to (8, -4, -6); the maximum (1,
    // 2, 3) ends at (12, 4, 6).
    EXPECT_EQ(box->getWorldSpace(), vxLinear::Range3d(vxLinear::Point(8, -4, -6), vxLinear::Point(12, 4, 6)));
}

TEST_F(TransformTest, AMeshTransformClonesItsMatrix)
{
    BoxClass boxes(true);
    auto* transform = loose(boxes.create())->findAttribute<akDMD::MeshTransform>();
    {
        akDMD::TypedMod<akDMD::Transform> mod(transform);
        transform->onApply(translation(1, 2, 3));
        mod.send();
    }
    CloneClass clones(transform);
    const akDMD::Object* clone = loose(clones.create());
    const auto* copy = dynamic_cast<const akDMD::MeshTransform*>(clone->getPrimaryAttribute());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, transform);
    EXPECT_EQ(copy->getObjToWorld(), transform->getObjToWorld());
    // The copy must belong to the new object, not to the one it was cloned from.
    EXPECT_EQ(copy->owner(), clone);
}

}  // namespace
