#include "Framework/Platform/Bridge/akTemporaryObjects.h"

#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "akBridgeTestSupport.h"

#include <QColor>
#include <QImage>

namespace {

class NothingJob : public akUI::AsyncOperation {
protected:
    void onThreadFunc() override {}
    akPLST::ItemRef onFinalize() override { return nullptr; }
};

TEST(akTemporaryObjects, ImagesAndOperationsAreHeldUnderNames)
{
    bridgetest::BridgeHost host;
    // The application drops its temporary keys when its outermost call ends.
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

}  // namespace
