// uiFormDataRequest, a request that posts text fields and files as
// multipart form data.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"

#include <QList>
#include <QString>

/// Posts its fields in the order they were first set, then its files, each
/// under its field name. A file is read when the request is sent.
class uiFormDataRequest : public uiHTTPRequest {
public:
    explicit uiFormDataRequest(const QUrl& url, QObject* parent = nullptr);

    /// Setting a key again replaces its value in its place.
    void setPostValue(const QString& key, const QString& value);
    /// False, and nothing is added, when the file cannot be read.
    /// The part names the file by its base name, as does `addData`.
    bool addFile(const QString& path, const QString& key);
    void addData(const QByteArray& data, const QString& fileName, const QString& contentType, const QString& key);

protected:
    QHttpMultiPart* makeMultiPart() override;

private:
    struct FilePart {
        QString key, fileName, contentType, path;
        QByteArray data;
    };
    QList<QPair<QString, QString>> mFields;
    QList<FilePart> mFiles;
};
