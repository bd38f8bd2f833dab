/*
 * Tests the image attribute and the cache entry through which its pixels are reached. Forged files
 * of one image object give the attribute, with or without embedded pixels, and the tests check its
 * identity, name and pixels, its comparison, and the life of the entry through undo and
 * destruction. The cached resource must hold the attribute's own pixels, and it has to go when the
 * attribute is really destroyed, which happens after the transaction manager has let go of it.
 */
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"

#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Classes/akDMDImageClass.h"
#include "Framework/History/akHSTManager.h"

#include <vector>

namespace {

using namespace akDMDTest;

class ImageTest : public FileTest {
protected:
    ~ImageTest() override { manager->txnDestroy(); }

    /// A document of one image object over `pixels` (none: not embedded).
    akDMD::Document* readImageDocument(const vxImage::Image* pixels, const vxOS::Uuid& id)
    {
        return readBack(forge([&](Forge& f) {
            Forge::Names n{};
            // Their addresses name the object and its attribute in the file; the values are not
            // used.
            char object = 0, image = 0;
            f.image(&image, &object, pixels, id, "Bild ü");
            f.object(&object, "qolm.ak.dmd.imageClass", {&image}, &n.document);
            f.soundDocument(n, manager, {}, {&object});
        }));
    }

    std::vector<vxImage::Byte4> pixelsOf(const vxImage::Image* image)
    {
        // The cast gives null for a null image as well as for another pixel format, and both yield
        // an empty list. Two empty lists compare equal, so a caller should know that one side has
        // pixels.
        const auto* rgba = dynamic_cast<const vxImage::ImageRGBA*>(image);
        if (!rgba)
            return {};
        return {rgba->pixels(), rgba->pixels() + rgba->width() * rgba->height()};
    }

    akHST::Manager* manager = akHST::Manager::create();
};

TEST_F(ImageTest, AnEmbeddedImageReadsBackWithItsPixelsIdentityNameAndKey)
{
    // Width and height differ, so swapping them would show in the size checks.
    const vx::Reference<vxImage::ImageRGBA> written = picture(5, 3);
    akDMD::Document* document = readImageDocument(written.get(), uuid(1, 2, 3, 4));
    ASSERT_NE(document, nullptr);
    // Through a second file, as the system writes it.
    for (akDMD::Document* read : {document, readBack(write(*document))}) {
        ASSERT_NE(read, nullptr);
        const akDMD::Image* image = findIn<akDMD::Image>(*read);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(dynamic_cast<const akDMD::ImageClass*>(image->owner()->getClass()), nullptr);
        EXPECT_TRUE(image->isEmbedded());
        EXPECT_EQ(image->getUuid().compare(uuid(1, 2, 3, 4)), 0);
        EXPECT_EQ(image->getName().compare(vxString::IString("Bild ü", vxString::UTF8)), 0);
        EXPECT_EQ(pixelsOf(image->pixels()), pixelsOf(written.get()));
        const akRES::ImageKey key = image->getImage();
        ASSERT_TRUE(key);
        // The cache hands out the attribute's pixels themselves, not a copy.
        EXPECT_EQ(key.access()->getImage().get(), image->pixels());
        EXPECT_EQ(key->xSize(), 5);
        EXPECT_EQ(key->ySize(), 3);
    }
}

TEST_F(ImageTest, AnImageNotEmbeddedHasNoPixelsAndKeepsItsIdentity)
{
    akDMD::Document* document = readImageDocument(nullptr, uuid(9));
    ASSERT_NE(document, nullptr);
    // Goes through a second file, so the writer too must cope with an image without pixels.
    akDMD::Document* again = readBack(write(*document));
    ASSERT_NE(again, nullptr);
    const akDMD::Image* image = findIn<akDMD::Image>(*again);
    EXPECT_FALSE(image->isEmbedded());
    EXPECT_EQ(image->pixels(), nullptr);
    EXPECT_EQ(image->getUuid().compare(uuid(9)), 0);
    // The key still gives a resource, but one with no image in it.
    EXPECT_EQ(image->getImage().access()->getImage().get(), nullptr);
}

// a and b share an identity but differ in size, 1 by 1 against 4 by 4, and still compare equal; c
// has a's pixels and another identity, and does not.
TEST_F(ImageTest, ImagesCompareByIdentityAlone)
{
    const vx::Reference<vxImage::ImageRGBA> small = picture(1, 1), large = picture(4, 4);
    const akDMD::Image* a = findIn<akDMD::Image>(*readImageDocument(small.get(), uuid(5)));
    const akDMD::Image* b = findIn<akDMD::Image>(*readImageDocument(large.get(), uuid(5)));
    const akDMD::Image* c = findIn<akDMD::Image>(*readImageDocument(small.get(), uuid(6)));
    EXPECT_TRUE(a->canCompare());
    EXPECT_EQ(a->compare(b), 0);
    // Brings the identity order down to -1 or 1, the values that the attribute's compare() is
    // expected to return.
    const int order = uuid(5).compare(uuid(6)) < 0 ? -1 : 1;
    EXPECT_EQ(a->compare(c), order);
    EXPECT_EQ(c->compare(a), -order);
    // Distinct attributes never share a cache entry.
    EXPECT_NE(a->getImage().shim(), b->getImage().shim());
}

TEST_F(ImageTest, UndoRestoringTheImageMakesItsResourceAgain)
{
    const vx::Reference<vxImage::ImageRGBA> pixels = picture(2, 2);
    akDMD::Image* image = findIn<akDMD::Image>(*readImageDocument(pixels.get(), uuid(1)));
    const akRES::ImageKey key = image->getImage();
    // Holding the old resource keeps its memory in use, so a new one cannot get the same address
    // and pass for it.
    const vx::Reference<akRES::ImageResource> before = key.access();
    const vx::Reference<akTXN::State> state = commit();
    // Registers the image with the transaction without changing it. The commit leaves the resource
    // alone; restoring the image in the rollback is what replaces it.
    image->transact();
    commit();
    EXPECT_EQ(key.access().get(), before.get());
    rollTo(state);
    const vx::Reference<akRES::ImageResource> after = key.access();
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(after->getImage().get(), image->pixels());
}

TEST_F(ImageTest, DestroyingTheAttributeRemovesItsCacheEntry)
{
    const vx::Reference<vxImage::ImageRGBA> pixels = picture(2, 2);
    akDMD::Document* document = readImageDocument(pixels.get(), uuid(1));
    akDMD::Image* image = findIn<akDMD::Image>(*document);
    // The reference keeps the entry alive past the attribute, so it can still be asked for its
    // manager, which is null once it is out of the cache.
    const vx::Reference<vxKRCache::Shim> shim = image->getImage().shim();
    ASSERT_NE(shim->manager(), nullptr);
    document->deleteObject(image->owner());
    // Destroyed objects wait in the manager while undo may want them.
    services.txn.commitTransaction();
    // Clearing drops the undo states and with them the deleted object. A new transaction is then
    // opened in place of the one committed above.
    services.txn.clear();
    services.txn.startTransaction();
    EXPECT_EQ(shim->manager(), nullptr);
}

}  // namespace
