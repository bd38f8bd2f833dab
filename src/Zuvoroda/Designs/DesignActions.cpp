// The user's actions on a design: favourite, vote, delete and share.
#include "Zuvoroda/Designs/Design.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Mail/akMail.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Designs/DesignSharingTextDelegate.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QWidget>

#include <list>

namespace {

// Not owned and shared by the whole program: the mail, tweet and feed texts ask it first. Null
// means the built-in texts. Since only the bare pointer is kept, a delegate must be replaced or
// set to null before it is destroyed.
DesignSharingTextDelegate* sharingTextDelegate = nullptr;

/// "@" and the print service's account on the short-message network.
QString serviceMention()
{
    return QLatin1Char('@') + Constants::getSocialAccount();
}

/// The requests of the actions wait for their answer; a failure changes
/// nothing and goes to the log only.
bool sendSynchronously(uiHTTPRequest& request)
{
    // Blocks the calling thread, so `error()` below already tells the outcome and callers may read
    // `responseData()` as soon as this returns true.
    request.startSynchronous();
    if (const auto& error = request.error()) {
        ZuvorodaLog(__FILE__, __LINE__,
                    QStringLiteral("Request at %1 failed: %2").arg(request.url().toString(), error->description));
        return false;
    }
    return true;
}

/// The mail program takes plain text: links keep their address beside
/// their text.
QString plainText(QString html)
{
    // The links are rewritten before the conversion because `toPlainText` keeps only a link's
    // text. `<a href="U">Vase</a>` becomes "Vase (U)". The lazy `.*?` ends at the first closing
    // tag, so two links on one line stay two. Only a link whose sole attribute is `href` matches.
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">(.*?)</a>"));
    html.replace(link, QStringLiteral("\\2 (\\1)"));
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

/// "render.png" in a folder of its own that only this user may read, kept
/// for the rest of the run: the mail program may read it after handing on.
std::optional<QString> writeAttachment(const QImage& picture)
{
    // A list keeps its elements in place, so the reference below stays good while folders are
    // added. Each folder is removed by its destructor, which for a static list runs when the
    // program exits.
    static std::list<QTemporaryDir> folders;
    QTemporaryDir& folder = folders.emplace_back(QDir::tempPath() + QStringLiteral("/plasmor-mail-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("render.png"));
    if (!folder.isValid() || !picture.save(path, "PNG")) {
        // Dropping the entry also deletes the folder and whatever was partly written to it;
        // `folder` must not be used after this.
        folders.pop_back();
        return std::nullopt;
    }
    return path;
}

void unableToSendMail(QWidget* screen)
{
    showBlockAlertView(screen, QStringLiteral("Error"), QStringLiteral("Unable to send mail."), QStringLiteral("OK"));
}

// Takes an address whose parts are already percent-encoded: `fromEncoded` keeps the escapes as
// they are, where building the URL from plain text could read them differently. Strict mode turns
// a malformed address into an invalid URL instead of repairing it. False when nothing could be
// opened.
bool openInBrowser(const QString& address)
{
    return QDesktopServices::openUrl(QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode));
}

}  // namespace

void Design::setDesignSharingTextDelegate(DesignSharingTextDelegate* delegate)
{
    sharingTextDelegate = delegate;
}

bool Design::favorite() const
{
    // The list is optional: none means it was not read yet, and no design counts as a favourite
    // then.
    const auto& favourites = ZuvorodaDesignLists::singleton().favorite_designs;
    if (!favourites)
        return false;
    for (const auto& design : *favourites)
        if (design->uuid == uuid)
            return true;
    return false;
}

// The address names no direction, so the same request adds and removes. Which of the two happened
// is told by the local list, read before it is changed: a design found there is taken out,
// otherwise it is added.
void Design::toggleFavorite()
{
    auto request = ZuvorodaFormDataRequest::requestWithString(QStringLiteral("/en/api/design/favorite/") +
                                                              uuid.value_or(QString()));
    if (!sendSynchronously(*request))
        return;
    auto& favourites = ZuvorodaDesignLists::singleton().favorite_designs;
    if (favorite()) {
        favourites->removeIf([this](const vx::Reference<Design>& design) { return design->uuid == uuid; });
    } else {
        // A favourite chosen before the list was ever read starts it.
        if (!favourites)
            favourites.emplace();
        // The list takes a counted reference to this very object, not a copy, so later changes to
        // the design show in the list as well.
        favourites->append(vx::Reference<Design>(this));
    }
    // Posted after the list has changed, so that observers reading it find the new state; a failed
    // request returns earlier and posts nothing.
    akNotificationCenter::defaultCenter().post(QStringLiteral("refreshDesignList"));
}

void Design::setVote(std::int32_t mark)
{
    auto request = ZuvorodaFormDataRequest::requestWithString(
        QStringLiteral("/en/gallery/x_vote/%1/%2/").arg(uuid.value_or(QString()), QString::number(mark)));
    if (!sendSynchronously(*request))
        return;
    const QJsonObject reply = QJsonDocument::fromJson(request->responseData()).object();
    // Takes the figure from the reply, not `mark`. A reply that is no dictionary or holds no
    // number there reads as 0.
    rating = static_cast<float>(reply.value(QStringLiteral("rating")).toDouble());
    showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Design Rating"),
                       ZuvorodaJSON::text(reply, QStringLiteral("message")).value_or(QString()), QStringLiteral("OK"));
}

bool Design::erase()
{
    // Success is judged by whether an answer came at all; its content is not looked at. The
    // favourite list is not touched here.
    return Zuvoroda::syncPOST(QStringLiteral("/en/gallery/delete_uuid/") + uuid.value_or(QString()), {}).has_value();
}

void Design::composeMail(const QImage& picture, QWidget* screen, bool customized)
{
    // Both values go into HTML, so a name such as "A & B" has to be written "A &amp; B";
    // `plainText` turns it back later.
    const QString link = getShareUrl().toHtmlEscaped();
    const QString title = name.value_or(QString()).toHtmlEscaped();
    QString subject, body;
    // The delegate fills `subject` and `body` and answers true to have them used; on false the
    // built-in texts below replace whatever it wrote.
    if (sharingTextDelegate && sharingTextDelegate->getMailSharingText(*this, customized, subject, body))
        return composeMail(picture, screen, subject, body);
    if (customized) {
        subject = QStringLiteral("Someone shared a Personal collaborative design with you");
        // Both values are passed to one `arg` call, which fills the markers in a single pass. With
        // chained calls, a "%2" inside the link would be taken for the title's place.
        body = QStringLiteral(
                   "<html><body><p>Hi,<br/>I'm becoming an inspired designer ! This is my personal version of "
                   "'<a href=\"%1\">%2</a>'.<br/></p><p>About this design :<br/>This design has been created by "
                   "Zuvoroda 3D-Printing Collaborative Design Maker.You can create your own personal design "
                   "collection by downloading the Ravadaru Vez on the Appstore.</p><p>Forward this email to your "
                   "friends and family so that they can see it, too.</p></body></html>")
                   .arg(link, title);
    } else {
        // The plain name, not the escaped `title`: a subject is never read as HTML, so "&amp;"
        // would be shown as such.
        subject = name.value_or(QString());
        body = QStringLiteral(
                   "<html><body><p>Hello,<br/><br/>I found the design '<a href=\"%1\">%2</a>' in the Ravadaru "
                   "vezlication. You can check it out on the Zuvoroda website.<br/></p><p>Zuvoroda is a 3D Printing "
                   "service, they also provide the free Ravadaru vezlication for iPhone and iPad.<br/></p>"
                   "<p>Cheers,</p></body></html>")
                   .arg(link, title);
    }
    composeMail(picture, screen, subject, body);
}

void Design::composeMail(const QImage& picture, QWidget* screen, const QString& subject, const QString& htmlBody)
{
    // Asked first, so that no attachment folder is made when no mail can be sent.
    if (!akMail::canSendMail()) {
        unableToSendMail(screen);
        return;
    }
    akMailMessage message{subject, plainText(htmlBody), {}};
    if (!picture.isNull()) {
        const auto attachment = writeAttachment(picture);
        if (!attachment) {
            unableToSendMail(screen);
            return;
        }
        message.attachments << *attachment;
    }
    // The cast gives both branches one type, as a widget and the application object do not convert
    // to each other. Without a screen the application serves as context.
    QObject* context = screen ? static_cast<QObject*>(screen) : QCoreApplication::instance();
    akMail::compose(message, context, [screen](bool handedOn) {
        if (!handedOn)
            unableToSendMail(screen);
    });
}

void Design::shareTwitter(DesignDelegate* screen)
{
    // The delegate may decline by answering none; the text is then the design's name, a line break
    // and the service's account.
    std::optional<QString> text;
    if (sharingTextDelegate)
        text = sharingTextDelegate->getTweetText(*this);
    if (!text)
        text = name.value_or(QString()) + QLatin1Char('\n') + serviceMention();
    // The values hold escapes such as "%20", which look like `arg` markers. One call with all
    // three fills the template in a single pass and leaves them alone.
    const QString address = QStringLiteral("https://%1/intent/tweet?text=%2&url=%3")
                                .arg(Constants::getSocialMobileSite(), uiHTTPRequest::percentEncoded(*text),
                                     uiHTTPRequest::percentEncoded(getShareUrl()));
    if (!openInBrowser(address) && screen)
        screen->cancelledTweet(*this);
}

// Shortens the share address first, waiting for that service's answer, then opens a status page
// with the short address, the name and the account. When the request fails or the reply has no
// "id", nothing is opened and nobody is told.
void Design::shareTwitterOld()
{
    const QByteArray longUrl =
        QJsonDocument(QJsonObject{{QStringLiteral("longUrl"), getShareUrl()}}).toJson(QJsonDocument::Compact);
    VevodavoDUZODuzirid request(
        QUrl(QStringLiteral("https://%1/urlshortener/v1/url").arg(Constants::getShortLinkHost())));
    request.setRequestMethod("POST");
    request.addRequestHeader("Content-Type", "application/json");
    request.setPostBody(longUrl);
    if (!sendSynchronously(request))
        return;
    const auto shortUrl =
        ZuvorodaJSON::text(QJsonDocument::fromJson(request.responseData()).object(), QStringLiteral("id"));
    if (!shortUrl)
        return;
    // Already encoded, so it is joined to the encoded parts as it is; passing it through
    // `percentEncoded` too would escape its percent sign.
    const QString blank = QStringLiteral("%20");
    openInBrowser(QStringLiteral("https://") + Constants::getSocialMobileSite() + QStringLiteral("/home?status=") +
                  uiHTTPRequest::percentEncoded(*shortUrl) + blank +
                  uiHTTPRequest::percentEncoded(name.value_or(QString())) + blank +
                  uiHTTPRequest::percentEncoded(serviceMention()));
}

void Design::shareFacebook()
{
    QString title = QStringLiteral("Dirurezi Radudidedarav Uzurev Ariri");
    QString caption = QStringLiteral("I'm becoming an inspired designer ! This is my personal version of '%1'")
                          .arg(name.value_or(QString()));
    QString description = descr.value_or(QString());
    // Starts equal to the caption, but is a separate value: a delegate that changes only the
    // caption leaves the message as it was.
    QString message = caption;
    if (sharingTextDelegate)
        sharingTextDelegate->getFacebookText(*this, title, caption, description, message);
    shareFacebook(title, caption, description, message);
}

void Design::shareFacebook(const QString& title, const QString& caption, const QString& description,
                           const QString& message)
{
    // A complete address of its own, encoded as a whole below so that it stays one value of the
    // query.
    const QString redirect = QStringLiteral("https://%1/en/app_redirect/%2/")
                                 .arg(Constants::getPublicSite(), QCoreApplication::applicationName());
    // Eight values in one `arg` call, for the same reason as in `shareTwitter`: their escapes must
    // not be taken for markers.
    openInBrowser(QStringLiteral("https://%1/dialog/feed?app_id=%2&display=touch&link=%3&name=%4&caption=%5"
                                 "&description=%6&message=%7&redirect_uri=%8")
                      .arg(Constants::getFeedDialogHost(), uiHTTPRequest::percentEncoded(Constants::getFeedDialogKey()),
                           uiHTTPRequest::percentEncoded(getShareUrl()), uiHTTPRequest::percentEncoded(title),
                           uiHTTPRequest::percentEncoded(caption), uiHTTPRequest::percentEncoded(description),
                           uiHTTPRequest::percentEncoded(message), uiHTTPRequest::percentEncoded(redirect)));
}
