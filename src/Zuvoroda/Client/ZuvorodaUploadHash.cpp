/*
 * Builds the text fields of a design upload and signs them when a provider is named.
 * ZuvorodaDesignUploadFields() picks the provider, secret and list out of the caller's entries,
 * has the hash computed over the file, and then copies the remaining entries.
 */
#include "Zuvoroda/Client/ZuvorodaUploadHash.h"

#include <QCryptographicHash>

namespace {

// With duplicate names the first entry wins. None means the name is absent, which differs from an
// entry with an empty value.
std::optional<QString> entry(const ZuvorodaFormFields& fields, const QString& key)
{
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return std::nullopt;
}

bool keysTheHash(const QString& key)
{
    return key == QLatin1String("secret") || key == QLatin1String("hsecret");
}

}  // namespace

QString ZuvorodaHashSecret(const QString& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString ZuvorodaComputeHash(const QString& /*provider*/, const QString& hsecret, const QByteArray& file,
                            const std::optional<QString>& list)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // An empty list still counts as a list and gives "version=1:list=:file=", so its hash differs
    // from the one made without a list.
    hash.addData(list ? QStringLiteral("version=1:list=%1:file=").arg(*list).toUtf8() : QByteArray("version=1:file="));
    hash.addData(file);
    hash.addData(QStringLiteral(":secret=%1").arg(hsecret).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

ZuvorodaFormFields ZuvorodaDesignUploadFields(const ZuvorodaFormFields& extra, const QByteArray& file)
{
    ZuvorodaFormFields fields;
    if (const auto provider = entry(extra, QStringLiteral("provider"))) {
        // A plain "secret" is hashed first and takes precedence; "hsecret" is taken as already
        // hashed and is used as it stands.
        const auto secret = entry(extra, QStringLiteral("secret"));
        const QString hsecret =
            secret ? ZuvorodaHashSecret(*secret) : entry(extra, QStringLiteral("hsecret")).value_or(QString());
        fields.append({QStringLiteral("hash"),
                       ZuvorodaComputeHash(*provider, hsecret, file, entry(extra, QStringLiteral("list")))});
    }
    // This filter runs with or without a provider, and it drops repeated secrets too.
    for (const auto& field : extra)
        if (!keysTheHash(field.first))
            fields.append(field);
    return fields;
}
