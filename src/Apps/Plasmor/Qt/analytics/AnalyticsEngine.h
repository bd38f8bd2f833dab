// AnalyticsEngine, the gate of the usage events and their client.
#pragma once

#include <QVariantMap>
#include <QtGlobal>

class QString;
class QUrl;

/// Sends a usage event only while the analytics-enabled bit of the
/// application delegate's user defaults is set; otherwise, or without a
/// delegate, the event is dropped, not kept for later.
///
/// The client posts each event as one JSON object
///   {"key": <"analyticsKey">, "event": <name>, "parameters": {...}}
/// to the URL under "analyticsEndpoint" in the user defaults, read at each
/// event. With no endpoint, or one that is not HTTPS (plain HTTP only to
/// this machine, so the key never travels in the clear), nothing is sent;
/// a redirect is followed only to an endpoint accepted likewise. The answer
/// is discarded as it comes, and the transfer aborted past answerLimit
/// bytes: the client reports nothing back.
///
/// Callable from any thread; the event is posted from the main thread.
class AnalyticsEngine {
public:
    static constexpr qint64 answerLimit = 64 * 1024;

    /// Starts the client, once per process, with the first event allowed out.
    static void startEngine();
    static void postEventWithName(const QString& name, const QVariantMap& params = {});
    static bool acceptsEndpoint(const QUrl& endpoint);
};
