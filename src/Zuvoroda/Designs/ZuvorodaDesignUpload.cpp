/*
 * Sends a model file as a form and then loads the design the service made of it. The upload's
 * reply only supplies the uuid, and success is reported after the second step, when the design's
 * extended information has arrived. Failure in either step reaches the same delegate call. The
 * object is the delegate of both the request and the pending design, so its destructor detaches it
 * from each.
 */
#include "Zuvoroda/Designs/ZuvorodaDesignUpload.h"

#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"


ZuvorodaDesignUpload::ZuvorodaDesignUpload(const QByteArray& data, const QString& filename, const QString& mimetype,
                                           const ZuvorodaFormFields& extra, ZuvorodaDesignUploadDelegate* delegate,
                                           ZuvorodaDesignUploadProgressDelegate* progressDelegate)
    : delegate(delegate), progressDelegate(progressDelegate), data(data), filename(filename), mimetype(mimetype),
      extra(extra)
{
}

ZuvorodaDesignUpload::~ZuvorodaDesignUpload()
{
    ZuvorodaRequestConventions::letGo(uploadRequest);
    // The design may have been given another delegate meanwhile, and that one must stay.
    if (pendingDesign && pendingDesign->delegate == this)
        pendingDesign->delegate = nullptr;
}

void ZuvorodaDesignUpload::start()
{
    // Starting again gives up the former request, so one upload runs at a time.
    ZuvorodaRequestConventions::letGo(uploadRequest);
    if (progressDelegate) {
        progressDelegate->setProgress(0);
        progressDelegate->setHidden(false);
    }
    uploadRequest = std::make_unique<ZuvorodaFormDataRequest>(QStringLiteral("/en/upload_design/a/3D/"), true);
    // Only the file's own name goes out, never the folders it came from.
    uploadRequest->addData(data, filename, mimetype, QStringLiteral("file"));
    for (const auto& [key, value] : ZuvorodaDesignUploadFields(extra, data))
        uploadRequest->setPostValue(key, value);
    uploadRequest->setDelegate(this);
    uploadRequest->setUploadProgressDelegate(progressDelegate);
    uploadRequest->startAsynchronous();
}

void ZuvorodaDesignUpload::hideProgress()
{
    if (progressDelegate)
        progressDelegate->setHidden(true);
}

void ZuvorodaDesignUpload::fail(const uiHTTPError& error)
{
    if (delegate)
        delegate->zuvorodaDesignUploadDidFail(*this, error);
}

void ZuvorodaDesignUpload::requestFinished(uiHTTPRequest& request)
{
    // The body is read before letGo, since request is the very object that uploadRequest owns.
    const QString body = request.responseString();
    ZuvorodaRequestConventions::letGo(uploadRequest);
    hideProgress();
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("response: %1").arg(body));
    const auto reply = ZuvorodaJSON::object(body);
    const auto uuid = reply ? ZuvorodaJSON::text(*reply, QStringLiteral("uuid")) : std::nullopt;
    // A reply that is no JSON dictionary and one without a textual uuid end the same way, as
    // without a uuid there is no design to load.
    if (!uuid) {
        fail({QStringLiteral("Zuvoroda"), 100, QStringLiteral("Could not load design")});
        return;
    }
    pendingDesign = vx::Reference<Design>(new Design(*uuid));
    pendingDesign->name = ZuvorodaJSON::text(*reply, QStringLiteral("name"));
    // The delegate is set before the fetch begins, so its outcome comes back to this object.
    pendingDesign->delegate = this;
    pendingDesign->fetchExtendedInformationWithBbox(std::nullopt);
}

void ZuvorodaDesignUpload::requestFailed(uiHTTPRequest& request)
{
    hideProgress();
    // The error is copied while the request is still held; a request that gives none yields a
    // default error.
    const uiHTTPError error = request.error().value_or(uiHTTPError{});
    ZuvorodaRequestConventions::letGo(uploadRequest);
    fail(error);
}

// The design keeps the upload as its delegate until the receiver takes it
// over.
void ZuvorodaDesignUpload::didFetchExtendedDesignInformation(Design& design)
{
    hideProgress();
    // This reference keeps the design alive through the delegate's call, although pendingDesign is
    // emptied first so that the upload no longer counts it as pending.
    const vx::Reference<Design> keep = pendingDesign;
    pendingDesign = {};
    if (delegate)
        delegate->zuvorodaDesignUploadDidSucceed(*this, design);
}

void ZuvorodaDesignUpload::failFetchExtendedDesignInformation(Design&)
{
    hideProgress();
    pendingDesign = {};
    fail({QStringLiteral("Zuvoroda"), 100, QStringLiteral("Could not load design")});
}
