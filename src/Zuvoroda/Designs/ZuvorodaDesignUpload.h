// ZuvorodaDesignUpload, a model file sent to the print service as a new
// design, handed back once the design's information is loaded.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Zuvoroda/Client/ZuvorodaUploadHash.h"
#include "Zuvoroda/Designs/DesignDelegate.h"

#include <QByteArray>
#include <QString>

#include <memory>

class Design;
class ZuvorodaDesignUpload;
class ZuvorodaFormDataRequest;

class ZuvorodaDesignUploadDelegate {
public:
    virtual ~ZuvorodaDesignUploadDelegate() = default;
    virtual void zuvorodaDesignUploadDidSucceed(ZuvorodaDesignUpload&, Design&) {}
    virtual void zuvorodaDesignUploadDidFail(ZuvorodaDesignUpload&, const uiHTTPError&) {}
};

/// Told the fraction of the file sent.
class ZuvorodaDesignUploadProgressDelegate : public uiHTTPProgressDelegate {
public:
    void setProgress(float) override {}
    virtual void setHidden(bool) {}
};

class ZuvorodaDesignUpload : public uiHTTPRequestDelegate, public DesignDelegate {
public:
    /// Nothing is sent yet. The delegates are not owned and must outlive the
    /// upload or clear themselves.
    ZuvorodaDesignUpload(const QByteArray& data, const QString& filename, const QString& mimetype,
                         const ZuvorodaFormFields& extra, ZuvorodaDesignUploadDelegate* delegate,
                         ZuvorodaDesignUploadProgressDelegate* progressDelegate);
    /// Cancels the running upload; a design still loading forgets the upload.
    ~ZuvorodaDesignUpload() override;

    ZuvorodaDesignUploadDelegate* delegate;
    ZuvorodaDesignUploadProgressDelegate* progressDelegate;

    void start();
    bool running() const { return uploadRequest || pendingDesign; }

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    void didFetchExtendedDesignInformation(Design& design) override;
    void failFetchExtendedDesignInformation(Design& design) override;

private:
    void hideProgress();
    void fail(const uiHTTPError& error);

    QByteArray data;
    QString filename;
    QString mimetype;
    ZuvorodaFormFields extra;
    std::unique_ptr<ZuvorodaFormDataRequest> uploadRequest;
    vx::Reference<Design> pendingDesign;
};
