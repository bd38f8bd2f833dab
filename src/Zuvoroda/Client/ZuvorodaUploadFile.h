// ZuvorodaUploadFile, the upload of one media file with its progress polled
// from the print service.
#pragma once

#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class ZuvorodaUploadFile;

/// Receiver of a file upload's progress and outcome.
class ZuvorodaUploadFileDelegate {
public:
    virtual ~ZuvorodaUploadFileDelegate() = default;
    /// The server keeps the file under `key`: "File" followed by the uuid.
    virtual void zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile& upload, const QString& key) = 0;
    virtual void zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile& upload, const uiHTTPError& error) = 0;
    /// The fraction of the file the server has received.
    virtual void zuvorodaUploadFileDidProgress(ZuvorodaUploadFile& upload, float progress) = 0;
};

/// Posts one file to "/en/gallery/uploadfile/" under the field "file" and,
/// while it goes, polls "/upload_progress/" once a second with the upload's
/// uuid. Exactly one outcome reaches the delegate, and nothing after it: the
/// poll ends with the upload. A poll that fails or cannot be read costs one
/// progress report and no more. Replies are bounded in length, so a server
/// that never stops talking fails the request rather than holding it.
///
/// The caller owns the upload and the delegate (not owned) and may drop the
/// upload from any of its reports; dropping it cancels what runs, without a
/// report. Main thread only.
class ZuvorodaUploadFile : private uiHTTPRequestDelegate {
public:
    /// Longest reply the upload and a poll take.
    static constexpr qint64 maximumReplyLength = 64 * 1024;
    static constexpr int pollIntervalMs = 1000;

    /// Only the base name of `filename` is sent, never the folders above it.
    ZuvorodaUploadFile(const QByteArray& data, const QString& filename, const QString& mime,
                       ZuvorodaUploadFileDelegate* delegate);
    ~ZuvorodaUploadFile() override;

    /// Starts the upload, and the polls a second later; a running upload is
    /// abandoned and sent again.
    void start();

    /// Made with the upload: 36 upper-case hexadecimal digits and hyphens.
    const QString& uuid() const { return mUuid; }
    const QString& filename() const { return mFilename; }
    /// True while the upload or a poll runs.
    bool isRunning() const { return mUploadRequest || mProgressRequest; }

    /// The fraction in a poll's reply, {"received": r, "size": s}: r / s.
    /// None when the reply is not such an object or has no positive size.
    static std::optional<float> progressOf(const QByteArray& reply);

private:
    void poll();
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    /// Stops the polls and lets both requests go.
    void stop();

    QString mUuid;
    QByteArray mData;
    QString mFilename;
    QString mMime;
    std::unique_ptr<ZuvorodaFormDataRequest> mUploadRequest;
    std::unique_ptr<VevodavoDUZODuzirid> mProgressRequest;
    ZuvorodaUploadFileDelegate* mDelegate;
    QTimer mProgressTimer;
};
