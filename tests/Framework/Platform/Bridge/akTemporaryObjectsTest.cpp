#include "Framework/Platform/Bridge/akTemporaryObjects.h"

#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "akBridgeTestSupport.h"

#include <QColor>
#include <QImage>
#include <QStringList>

namespace {

class NothingJob : public akUI::AsyncOperation {
protected:
    void onThreadFunc() override {}
    akPLST::ItemRef onFinalize() override { return nullptr; }
};

// Counts the jobs alive, for a test to see what is still held.
class CountedJob : public NothingJob {
public:
    CountedJob() { ++alive; }
    ~CountedJob() override { --alive; }
    static inline int alive = 0;
};

// Files a job and answers its name, as the bake and the export do.
vxString::CString fileCountedJob()
{
    return akSupport::ci().get<akUI::Application>()->getTemporaryKeys()->addOperation(new CountedJob);
}

unsigned long cacheMemoryUsed()
{
    akContext call(akContext::Const);
    return akSupport::ci().get<vxKRCache::Manager>()->getMemoryUsed();
}

TEST(akTemporaryObjects, ImagesAndOperationsAreHeldUnderNames)
{
    bridgetest::BridgeHost host;
    // Inside one call, as a screen's steps may be: nothing clears the keys.
    akSupport::Context outermost(host.app.get(), akSupport::Context::Const);
    QImage picture(6, 3, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30));
    const QString first = akTemporaryObjects::createImage(picture);
    const QString second = akTemporaryObjects::createImage(picture);
    EXPECT_NE(first, second);
    const QImage back = akTemporaryObjects::getImage(first);
    EXPECT_EQ(back.size(), QSize(6, 3));
    EXPECT_EQ(back.pixelColor(5, 2), QColor(10, 20, 30));

    QString operationName;
    {
        akContext call(akContext::Momentary);
        vx::Reference<akUI::AsyncOperation> job(new NothingJob);
        operationName =
            QString::fromUtf8(akTemporaryObjects::getKeys()
                                  .addKey(vxKRCache::Key<akRES::UniqueKeyData<akUI::AsyncOperation>>::create(job, 0))
                                  .asChar());
    }
    EXPECT_TRUE(akTemporaryObjects::getAsyncOperation(operationName));
    EXPECT_FALSE(akTemporaryObjects::getAsyncOperation(first)) << "an image is no operation";
    EXPECT_TRUE(akTemporaryObjects::getImage(operationName).isNull()) << "nor an operation an image";

    akTemporaryObjects::releaseObject(first);
    EXPECT_TRUE(akTemporaryObjects::getImage(first).isNull());
    EXPECT_FALSE(akTemporaryObjects::getImage(second).isNull());
    EXPECT_TRUE(akTemporaryObjects::getImage("no such name").isNull());
    akTemporaryObjects::releaseObject("no such name");
}

// A long session holds no more than its last operation: the screens keep
// an operation by its object, not its name; a picture handed to the engine
// goes when its screen releases it, or at the latest when a call of the
// application alone ends.
TEST(akTemporaryObjects, ALongSessionHoldsNoMoreThanItsLastOperation)
{
    bridgetest::BridgeHost host;
    host.app->functionTable()->add(
        akUI::Function(akDYD::makeFunction("fileCountedJob", &fileCountedJob), akSupport::Context::Const));
    QImage picture(64, 64, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30));
    const unsigned long before = cacheMemoryUsed();
    std::shared_ptr<akAsyncOperation> last;
    QStringList pictures;
    for (int i = 0; i < 20; ++i) {
        last = akTemporaryObjects::callForAsyncOperation(akContext::Const, "fileCountedJob", {});
        ASSERT_TRUE(last);
        pictures << akTemporaryObjects::createImage(picture);
    }
    EXPECT_EQ(CountedJob::alive, 1);

    akTemporaryObjects::releaseObject(pictures.first());
    EXPECT_TRUE(akTemporaryObjects::getImage(pictures.first()).isNull());
    EXPECT_FALSE(akTemporaryObjects::getImage(pictures.last()).isNull()) << "held past the call that made it";
    {
        akContext applicationCall(akContext::AppOnly);
    }
    for (const QString& name : pictures)
        EXPECT_TRUE(akTemporaryObjects::getImage(name).isNull()) << name.toStdString();
    EXPECT_LE(cacheMemoryUsed(), before);
    last.reset();
    EXPECT_EQ(CountedJob::alive, 0);
}

}  // namespace
