/*
 * Files engine objects under names in the application's temporary keys and finds them again by
 * name. Pictures go in and come out as converted copies, while a background operation is wrapped
 * in a new platform object. A call for an operation runs the named function, turns the name it
 * answers into that object and then releases the name.
 */
#include "Framework/Platform/Bridge/akTemporaryObjects.h"

#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akImageConvert.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUITemporaryKeys.h"

#include <QDebug>
#include <QImage>
#include <QString>
#include <QVariant>

akUI::TemporaryKeys& akTemporaryObjects::getKeys()
{
    return *akRequirePlatformApplication("akTemporaryObjects").getTemporaryKeys();
}

QString akTemporaryObjects::createImage(const QImage& picture)
{
    akContext call(akContext::Const);
    const auto key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(copyAsVXImage(picture));
    // The lock comes before the access, so the resource is already held when it is first made.
    key.lockResource();
    key.access();
    return asQString(getKeys().addKey(key));
}

QImage akTemporaryObjects::getImage(const QString& name)
{
    akContext call(akContext::Const);
    // The cast gives an empty key for an entry of another type, so a wrong kind and an unknown
    // name share the null answer below.
    const auto key = getKeys().findKey(asCString(name)).dynamicCast<akRES::ImageKey>();
    if (!key)
        return QImage();
    return copyAsQImage(key.access()->getImage().get());
}

std::shared_ptr<akAsyncOperation> akTemporaryObjects::getAsyncOperation(const QString& name)
{
    using OperationKey = vxKRCache::Key<akRES::UniqueKeyData<akUI::AsyncOperation>>;
    akContext call(akContext::Const);
    const auto key = getKeys().findKey(asCString(name)).dynamicCast<OperationKey>();
    if (!key)
        return nullptr;
    return akAsyncOperation::create(key.access()->object());
}

std::shared_ptr<akAsyncOperation> akTemporaryObjects::callForAsyncOperation(int mode, const QString& function,
                                                                            const QVariantList& arguments)
{
    // Declared outside the try block because the name is needed after the call's context has
    // closed; the lookup further down opens a Const context of its own.
    QString name;
    try {
        const akContext call(mode);
        name = akDynamicDispatch::tryCallFunction(function, arguments).toString();
    } catch (const std::exception& error) {
        // The context itself may be refused, as without a document.
        qWarning() << function << "failed:" << error.what();
    }
    // Covers a caught exception, which leaves the name as it began, and an answer that does not
    // convert to text.
    if (name.isEmpty())
        return nullptr;
    // The operation object holds the engine's operation itself: the name
    // has done its work.
    std::shared_ptr<akAsyncOperation> operation = getAsyncOperation(name);
    // Must follow the lookup, since a cleared name finds nothing.
    releaseObject(name);
    return operation;
}

void akTemporaryObjects::releaseObject(const QString& name)
{
    getKeys().clearKey(asCString(name));
}
