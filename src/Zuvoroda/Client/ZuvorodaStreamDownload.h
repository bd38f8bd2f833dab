// ZuvorodaStreamDownload, the request that fills a byte stream from the
// print service.
#pragma once

#include "Components/Qt/Utilities/uiAnswerReading.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// Downloads one address for a stream it does not own (the stream owns it),
/// refusing an answer larger than a mesh's content may be: progress goes to
/// the stream; a whole answer first reports the service's warning, then
/// delivers the body; a failure reports the service's message.
/// Dropping it cancels the download without a report.
class ZuvorodaStreamDownload : public ZuvorodaStreamRequest,
                               private uiHTTPRequestDelegate,
                               private uiHTTPProgressDelegate {
public:
    ZuvorodaStreamDownload(ZuvorodaBinaryInputStream& stream, const QUrl& url);
    ~ZuvorodaStreamDownload() override;

    void start() { mRequest.startAsynchronous(); }

    /// The warning in an "X-Zuvoroda-Warnings" value: the first element's
    /// "id" of a JSON array, without markup tags, cut to what an alert
    /// shows; none otherwise.
    static std::optional<QString> warning(const QByteArray& header);
    /// The text for an "X-Zuvoroda-Message" value: the code's text, or the
    /// value itself cut to what an alert shows; `fallback` when the value is
    /// empty.
    static QString failureMessage(const QByteArray& header, const QString& fallback);

private:
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    void setProgress(float progress) override;

    ZuvorodaBinaryInputStream& mStream;
    uiAnswerReading<std::vector<std::uint8_t>> mContent;
    VevodavoDUZODuzirid mRequest;
};

/// A stream whose content downloads from `address`; its events go to
/// `delegate` (not owned, may be null) on the main thread, never before
/// this returns.
std::unique_ptr<ZuvorodaBinaryInputStream> ZuvorodaBinaryInputStreamFromURL(const QString& address,
                                                                           ZuvorodaBinaryInputStreamDelegate* delegate);
