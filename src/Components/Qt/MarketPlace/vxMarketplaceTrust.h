// vxMarketplaceTrust, the community's own certificate authorities for what
// the client does not fetch itself (the sign-in page's web engine).
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

/// True when the authorities of the PEM file `caBundle` vouch for `chain`
/// (the server's certificate first, then any intermediates) as a server
/// certificate of `host` (a name or an IP address) that is valid now. False
/// for an empty or unreadable bundle, an empty chain, or any fault of the
/// chain: a wrong signature, an unknown authority, a wrong host or date.
bool vxMarketplaceBundleVouchesFor(const QString& caBundle, const QList<QSslCertificate>& chain,
                                   const QString& host);
