/*
 * Checks a TLS server's certificate chain against the authorities of one PEM bundle, leaving the
 * process's own trust settings out of it. Qt reads the bundle, then each certificate travels as
 * DER into an OpenSSL object. The bundle fills the store that grants trust, while the chain splits
 * into its first certificate, the one judged, and the rest, which only help to build a path. Every
 * failed step on the way answers false.
 */
#include "Components/Qt/MarketPlace/vxMarketplaceTrust.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

X509Pointer parsed(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves the pointer it is given past what it read, so it gets a local one. Data it
    // cannot decode gives an empty pointer.
    return X509Pointer(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

// Qt verifies a chain only against the authorities of the whole process;
// these authorities are the community's alone, so OpenSSL checks the chain
// against them directly, with the host and purpose a TLS client checks.
bool vxMarketplaceBundleVouchesFor(const QString& caBundle, const QList<QSslCertificate>& chain,
                                   const QString& host)
{
    if (caBundle.isEmpty() || chain.isEmpty() || host.isEmpty())
        return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caBundle, QSsl::Pem);
    if (authorities.isEmpty())
        return false;

    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
    // The stack owns what is pushed on it: its deleter frees the certificates too.
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> intermediates(
        sk_X509_new_null(), [](STACK_OF(X509)* stack) { sk_X509_pop_free(stack, X509_free); });
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                            X509_STORE_CTX_free);
    if (!store || !intermediates || !context)
        return false;
    for (const QSslCertificate& authority : authorities) {
        const X509Pointer certificate = parsed(authority);
        // The store takes its own reference, so this one may go at the end of each round.
        if (!certificate || X509_STORE_add_cert(store.get(), certificate.get()) != 1)
            return false;
    }
    const X509Pointer leaf = parsed(chain.first());
    if (!leaf)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Pointer certificate = parsed(chain.at(i));
        if (!certificate || !sk_X509_push(intermediates.get(), certificate.get()))
            return false;
        // A push takes no reference. Ownership passes over only once it has succeeded; after a
        // failed one the pointer still frees the certificate.
        certificate.release();
    }

    if (X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    const bool address = !QHostAddress(host).isNull();
    if ((address ? X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData())
                 : X509_VERIFY_PARAM_set1_host(parameters, name.constData(), name.size())) != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}
