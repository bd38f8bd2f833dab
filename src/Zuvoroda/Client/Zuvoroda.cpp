/*
 * Runs the print client's blocking requests, shows its pictures and finds its resource files,
 * around one shared client object. A request's path becomes an address in syncAddress, the request
 * runs to its end, and syncAnswer turns the outcome into a body or an alert. Pictures come from
 * the resource folder through a cache in the client, or from the network through the app delegate.
 */
#include "Zuvoroda/Client/Zuvoroda.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiFormDataRequest.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUuid>

namespace {

// A path goes to the server; only what starts with "http" is an address.
QUrl syncAddress(const QString& path)
{
    // A null path is kept from the server's address and gives an empty QUrl.
    if (!path.isNull() && !path.startsWith(QLatin1String("http")))
        return Zuvoroda::URLWithFormat(path);
    return QUrl(path);
}

std::optional<QString> syncAnswer(const uiHTTPRequest& request, const QString& path)
{
    // Tested before the status, since a request that failed on the way may have no status to
    // judge.
    if (const auto& error = request.error()) {
        showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Network Error"), error->description,
                           QStringLiteral("OK"));
        return std::nullopt;
    }
    // Any status below 400 counts as an answer, so an empty body is still a success: callers must
    // test the optional, not the text.
    if (request.responseStatusCode() >= 400) {
        ZuvorodaLog(__FILE__, __LINE__,
                    QStringLiteral("Request at %1 finished with error %2:\n %3")
                        .arg(path)
                        .arg(request.responseStatusCode())
                        .arg(request.responseString()));
        showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Server Error"), QString(), QStringLiteral("OK"));
        return std::nullopt;
    }
    return request.responseString();
}

}  // namespace

// The setting is read here alone: storing another server through Constants later leaves mServer as
// it is until setServer is called.
Zuvoroda::Zuvoroda()
    : mServer(Constants::getServer().value_or(QLatin1String(defaultServer))),
      mPlaceholderImage(resourcePath(QStringLiteral("72x72.png")))
{
}

Zuvoroda& Zuvoroda::singleton()
{
    // The constructor loads a QPixmap and asks for the application's folder, so the Qt application
    // object must exist before the first call.
    static Zuvoroda client;
    return client;
}

QWidget* Zuvoroda::alertParent()
{
    akAppDelegate* app = akAppDelegate::appDelegate();
    return app ? app->window() : nullptr;
}

QUrl Zuvoroda::URLWithFormat(const QString& text)
{
    return ZuvorodaRequestConventions::address(text);
}

std::optional<QString> Zuvoroda::syncGET(const QString& path)
{
    VevodavoDUZODuzirid request(syncAddress(path));
    request.startSynchronous();
    return syncAnswer(request, path);
}

std::optional<QString> Zuvoroda::syncPOST(const QString& path, const QList<QPair<QString, QString>>& fields)
{
    uiFormDataRequest request(syncAddress(path));
    // This is the plain form request, not ZuvorodaFormDataRequest, so it is identified by hand,
    // before it starts.
    ZuvorodaRequestConventions::identify(request);
    for (const auto& [key, value] : fields)
        request.setPostValue(key, value);
    request.startSynchronous();
    return syncAnswer(request, path);
}

QString Zuvoroda::executeJavaScript(const QString& script)
{
    return ZuvorodaScriptEngine::shared().evaluate(script);
}

bool Zuvoroda::isAnonymous()
{
    // 0 is also the initial id, so the user is anonymous until setUser_id gives another.
    return singleton().user_id() == 0;
}

void Zuvoroda::setImageViewURL(QLabel* view, const QString& url, const QPixmap& placeholder)
{
    const QPixmap& shown = placeholder.isNull() ? singleton().placeholderImage() : placeholder;
    if (url.isNull()) {
        view->setPixmap(shown);
        return;
    }
    if (url.contains(QLatin1String("file://"))) {
        const QString name = url.mid(7);
        const QPixmap picture = isResourceName(name) ? resourcePicture(name) : QPixmap();
        view->setPixmap(picture.isNull() ? shown : picture);
        return;
    }
    // Set before the download starts, so a reused view does not keep its former picture meanwhile.
    // It also stays when there is no app delegate or the address is invalid.
    view->setPixmap(shown);
    const QUrl address = ZuvorodaRequestConventions::namedAddress(url);
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (app && address.isValid())
        app->getImageAsynchronouslyFromURL(address.toString(QUrl::FullyEncoded), view, {}, {},
                                           ZuvorodaRequestConventions::caBundle());
}

QString Zuvoroda::resourcePath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data/Resources/Zuvoroda/") + name;
}

// Qt's own cache of pictures read from files is one for all, of a few
// megabytes, and is looked up by the file's date and size at every read.
QPixmap Zuvoroda::resourcePicture(const QString& name)
{
    QHash<QString, QPixmap>& pictures = singleton().mResourcePictures;
    auto found = pictures.find(name);
    // A file that cannot be read is kept as a null picture too, so it is tried once only and a
    // file added later goes unseen.
    if (found == pictures.end())
        found = pictures.insert(name, QPixmap(resourcePath(name)));
    return *found;
}

bool Zuvoroda::isResourceName(const QString& name)
{
    // "cup.png" passes; "../cup.png" and an empty name do not. Two dots in a row are refused
    // anywhere, even in "a..b".
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

QString ZuvorodaUUID()
{
    // QUuid writes its hexadecimal letters in lower case, hence toUpper.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
