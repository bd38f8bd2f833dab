/*
 * Tests the basics beneath documents: looking classes up by name, the ordering of sub-objects and
 * of whole objects, and the creation and undoable destruction of objects that belong to no
 * document. Such objects are passed to loose() while they are extant.
 */
#include "Framework/DataModel/defn/akDMDObject.h"

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/akDMDClass.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDSubObject.h"

namespace {

using namespace akDMDTest;
using akDMD::SubObject;

// The least a concrete class needs: creation of a plain object to which it adds no attributes.
class NamedClass : public akDMD::Class {
public:
    using Class::Class;

protected:
    akDMD::Object* onCreate(akDMD::Creator& creator) const override { return akDMD::Object::create(creator, this); }
};

using ObjectTest = DataModelTest;

TEST(ClassRegistryTest, FindsByNameAndALaterClassReplacesAnEarlierOne)
{
    akDMD::ClassRegistry registry;
    auto* first = new NamedClass("qolm.test.aClass");
    auto* second = new NamedClass("qolm.test.aClass");
    registry.add(first);
    EXPECT_EQ(registry.find("qolm.test.aClass"), first);
    EXPECT_EQ(registry.find("qolm.test.never"), nullptr);
    registry.add(second);
    EXPECT_EQ(registry.find("qolm.test.aClass"), second);
}

TEST(SubObjectTest, OrdersByObjectThenWords)
{
    // No object lives at address 64, so this works only as long as SubObject compares the pointer
    // without following it.
    akDMD::Object* object = reinterpret_cast<akDMD::Object*>(std::uintptr_t(64));
    const SubObject first(object, {{1, 5}});
    const SubObject second(object, {{2, 0}});
    // The first word decides, 1 against 2, even though the second words, 5 and 0, would order the
    // other way.
    EXPECT_TRUE(first < second);
    EXPECT_FALSE(second < first);
    EXPECT_TRUE(SubObject() < first);
    // The words compare as unsigned.
    EXPECT_TRUE(SubObject(object, {{0, 1}}) < SubObject(object, {{0, 0xffffffffu}}));
}

TEST_F(ObjectTest, ObjectsOfAttributesThatCannotCompareEqualOnlyThemselves)
{
    akDMD::Object* a = newMesh()->owner();
    akDMD::Object* b = newMesh()->owner();
    const akDMD::Class* meshes = a->getClass();
    EXPECT_EQ(meshes->compare(a, a), 0);
    // Two new meshes are told apart by address, so the result is 0 only for an object compared
    // with itself, and swapping the arguments flips the sign.
    EXPECT_EQ(meshes->compare(a, b), a < b ? -1 : 1);
    EXPECT_EQ(meshes->compare(b, a), -meshes->compare(a, b));
}

TEST_F(ObjectTest, CreateMakesAnObjectOfTheClassInNoDocument)
{
    akDMD::Camera* first = akDMD::createCamera();
    akDMD::Camera* second = akDMD::createCamera();
    loose(first->owner());
    loose(second->owner());
    EXPECT_NE(first->owner(), second->owner());
    for (akDMD::Camera* camera : {first, second}) {
        EXPECT_EQ(camera->owner()->getAttributes().size(), 1);
        EXPECT_EQ(camera->owner()->getPrimaryAttribute(), camera);
        EXPECT_EQ(camera->owner()->getClass()->name(), "qolm.ak.dmd.cameraClass");
        EXPECT_EQ(camera->owner()->getDocument(), nullptr);
    }
}

TEST_F(ObjectTest, DestroyingAnObjectInNoDocumentIsUndoable)
{
    akDMD::Mesh* mesh = services.createMesh();
    akDMD::Object* object = mesh->owner();
    // Taken while the mesh exists, so the rollback has something to bring back.
    const vx::Reference<akTXN::State> before = commit();
    object->destroy();
    EXPECT_FALSE(object->isTxnExtant());
    // The attributes go with their object, although only the object was destroyed.
    EXPECT_FALSE(mesh->isTxnExtant());
    commit();
    rollTo(before);
    EXPECT_TRUE(object->isTxnExtant());
    // All four attributes return, and the pointers held from before the destruction are valid
    // again because the same objects are revived, not copies.
    ASSERT_EQ(object->getAttributes().size(), 4);
    EXPECT_EQ(object->getPrimaryAttribute(), mesh);
    EXPECT_EQ(mesh->owner(), object);
    loose(object);
}

}  // namespace
