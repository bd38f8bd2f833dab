#include "Components/Qt/Utilities/uiFormDataRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

#include <algorithm>

namespace {

// Quotes and line breaks would end the header value early.
QString formHeaderValue(QString text)
{
    return text.replace(QLatin1Char('"'), QLatin1String("%22"))
        .replace(QLatin1Char('\r'), QLatin1String("%0D"))
        .replace(QLatin1Char('\n'), QLatin1String("%0A"));
}

// A file part names the file, not where it lies on this machine.
QString baseName(const QString& fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(slash + 1);
}

QHttpPart formPart(const QString& key, const QString& fileName, const QString& contentType)
{
    QHttpPart part;
    QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(formHeaderValue(key));
    if (!fileName.isNull())
        disposition += QStringLiteral("; filename=\"%1\"").arg(formHeaderValue(baseName(fileName)));
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    if (!contentType.isEmpty())
        part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return part;
}

}  // namespace

uiFormDataRequest::uiFormDataRequest(const QUrl& url, QObject* parent) : uiHTTPRequest(url, parent)
{
    setRequestMethod("POST");
}

void uiFormDataRequest::setPostValue(const QString& key, const QString& value)
{
    for (auto& field : mFields)
        if (field.first == key) {
            field.second = value;
            return;
        }
    mFields.append({key, value});
}

bool uiFormDataRequest::addFile(const QString& path, const QString& key)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    mFiles.append({key, file.fileName(), QStringLiteral("application/octet-stream"), path, {}});
    return true;
}

void uiFormDataRequest::addData(const QByteArray& data, const QString& fileName, const QString& contentType,
                                const QString& key)
{
    mFiles.append({key, fileName, contentType, {}, data});
}

QHttpMultiPart* uiFormDataRequest::makeMultiPart()
{
    // A multipart body needs one part at least: without any, the form is
    // posted empty.
    if (mFields.isEmpty() && mFiles.isEmpty())
        return nullptr;
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [key, value] : mFields) {
        QHttpPart part = formPart(key, QString(), QString());
        part.setBody(value.toUtf8());
        parts->append(part);
    }
    for (const FilePart& file : mFiles) {
        QHttpPart part = formPart(file.key, file.fileName, file.contentType);
        if (file.path.isEmpty()) {
            part.setBody(file.data);
        } else {
            auto* device = new QFile(file.path, parts);
            // Gone since it was added: sent empty rather than not at all, so
            // the server sees the field and can refuse it.
            if (device->open(QIODevice::ReadOnly))
                part.setBodyDevice(device);
        }
        parts->append(part);
    }
    return parts;
}
