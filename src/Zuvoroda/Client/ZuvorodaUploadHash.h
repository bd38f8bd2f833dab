// ZuvorodaUploadHash, the signature of a design upload made for a provider.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

/// Form fields as posted, in order.
using ZuvorodaFormFields = QList<QPair<QString, QString>>;

/// SHA-1 of the secret's UTF-8 bytes: 40 lower-case hexadecimal digits.
QString ZuvorodaHashSecret(const QString& secret);

/// SHA-1 of "version=1:list=<list>:file=" (or "version=1:file=" without a
/// list), the file's bytes and ":secret=<hsecret>", as 40 lower-case
/// hexadecimal digits. The provider takes no part in it.
QString ZuvorodaComputeHash(const QString& provider, const QString& hsecret, const QByteArray& file,
                            const std::optional<QString>& list);

/// The text fields of a design upload for the caller's `extra` entries:
/// "hash" first when a "provider" is named, then every entry in its order,
/// but the "secret" and "hsecret" that key the hash. They stay here: whoever
/// read them off the wire could sign any file.
ZuvorodaFormFields ZuvorodaDesignUploadFields(const ZuvorodaFormFields& extra, const QByteArray& file);
