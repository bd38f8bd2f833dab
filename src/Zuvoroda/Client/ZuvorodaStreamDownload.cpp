/*
 * Fetches a byte stream's content over HTTP and turns the service's reply headers into text a user
 * can read. ZuvorodaBinaryInputStreamFromURL() ties the parts together: the stream owns the
 * download, and the download holds a plain reference back to the stream. The request reports to
 * the download, which passes on progress and then either an optional warning with the body or a
 * failure text. Delivering the body can destroy the download, so that call has to come last.
 */
#include "Zuvoroda/Client/ZuvorodaStreamDownload.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

// The text with every tag ("<", something, then the first ">") taken out, in
// one pass. Taking a tag out joins no pieces into another: a "<" before it
// would have started a tag reaching to the same ">".
QString withoutTags(const QString& text)
{
    // `at` marks the start of the text not yet handled. For "a <b>c</b> <> d" the passes append "a
    // ", "c" and " <>", and the tail adds " d", giving "a c <> d". A "<" with no ">" after it ends
    // the loop and stays in the text.
    QString plain;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        // "<>" holds nothing, so it is no tag.
        const qsizetype kept = close == open + 1 ? close + 1 : open;
        plain += QStringView(text).sliced(at, kept - at);
        at = close + 1;
    }
    plain += QStringView(text).sliced(at);
    return plain;
}

}  // namespace

// mRequest is declared after mContent, so it is destroyed first and the reading outlives the
// request it was started with.
ZuvorodaStreamDownload::ZuvorodaStreamDownload(ZuvorodaBinaryInputStream& stream, const QUrl& url)
    : mStream(stream), mRequest(url)
{
    mRequest.setDelegate(this);
    mRequest.setDownloadProgressDelegate(this);
    // Streams carry meshes, whose content is copied for the stream away from
    // the main thread.
    mRequest.setMaximumLength(qint64(ZuvorodaMesh::MaxContentBytes));
    mContent.start(mRequest,
                   [](const QByteArray& body) { return std::vector<std::uint8_t>(body.begin(), body.end()); });
}

ZuvorodaStreamDownload::~ZuvorodaStreamDownload()
{
    mRequest.clearDelegatesAndCancel();
}

// A value that is not a JSON array reads as an empty one and gives no warning. For
// [{"id":"<b>Thin</b> wall"}] the result is "Thin wall".
std::optional<QString> ZuvorodaStreamDownload::warning(const QByteArray& header)
{
    const QJsonArray warnings = QJsonDocument::fromJson(header).array();
    if (warnings.isEmpty())
        return std::nullopt;
    const QJsonValue id = warnings.first().toObject().value(QLatin1String("id"));
    if (id.isUndefined() || id.isNull())
        return std::nullopt;
    // Going through a variant turns a numeric id into text as well: 12 becomes "12". Tags are
    // removed before the cut, so they use up none of the alert's length.
    return uiAlertText(withoutTags(id.toVariant().toString()));
}

QString ZuvorodaStreamDownload::failureMessage(const QByteArray& header, const QString& fallback)
{
    static const QList<QPair<QByteArray, QString>> codes = {
        {"error_model_unkown", QStringLiteral("Unknwown error.")},
        {"error_model_not_found", QStringLiteral("Model not found, or edit-session expired.")},
        {"error_operation_invalid_parameters",
         QStringLiteral("The operation could not succeed because of invalid parameters.")},
        {"warning_add_text_missing_glyphs", QStringLiteral("All the characters couldn't be placed on the design.")},
        {"error_operation_failed_model_too_complex",
         QStringLiteral("The operation could not succeed because of the complexity of the model.")},
        {"error_operation_failed_too_much_faces",
         QStringLiteral("The subdivision operation could not succeed because of the excessive number of faces "
                        "generated")},
    };
    if (header.isEmpty())
        return fallback;
    // The comparison is exact, so a listed code with one extra character counts as free text and
    // is shown as sent.
    for (const auto& [code, message] : codes)
        if (code == header)
            return message;
    return uiAlertText(QString::fromUtf8(header));
}

// A status of 400 or more never gets here: the request fails it first.
void ZuvorodaStreamDownload::requestFinished(uiHTTPRequest& request)
{
    // The warning must go out first, because this object may be gone once the body is delivered.
    if (const auto message = warning(request.responseHeader("X-Zuvoroda-Warnings")))
        mStream.tellMessage(message->toStdString());
    // Drops this download: nothing here is touched after.
    mStream.receive(mContent.take().value_or(std::vector<std::uint8_t>()));
}

void ZuvorodaStreamDownload::requestFailed(uiHTTPRequest& request)
{
    const QString fallback = request.error() ? request.error()->description : QString();
    mStream.fail(failureMessage(request.responseHeader("X-Zuvoroda-Message"), fallback).toStdString());
}

void ZuvorodaStreamDownload::setProgress(float progress)
{
    mStream.setProgress(progress);
}

std::unique_ptr<ZuvorodaBinaryInputStream> ZuvorodaBinaryInputStreamFromURL(const QString& address,
                                                                           ZuvorodaBinaryInputStreamDelegate* delegate)
{
    auto stream = std::make_unique<ZuvorodaBinaryInputStream>(delegate);
    auto download = std::make_unique<ZuvorodaStreamDownload>(*stream, QUrl(address));
    // The move below leaves `download` null, so the reference is taken beforehand to reach the
    // object afterwards.
    ZuvorodaStreamDownload& started = *download;
    stream->setRequest(std::move(download));
    // Starting comes after the stream has taken ownership, so a report finds the two already
    // joined.
    started.start();
    return stream;
}
