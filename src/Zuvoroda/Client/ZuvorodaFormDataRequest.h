// ZuvorodaFormDataRequest, the print service's multipart form request.
#pragma once

#include "Components/Qt/Utilities/uiFormDataRequest.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"

#include <memory>

class ZuvorodaFormDataRequest : public ZuvorodaRequest<uiFormDataRequest> {
public:
    using ZuvorodaRequest::ZuvorodaRequest;

    // Hands the caller sole ownership of a request that has not been started, so its form fields
    // can still be set.
    static std::unique_ptr<ZuvorodaFormDataRequest> requestWithString(const QString& path, bool secure = false)
    {
        return std::make_unique<ZuvorodaFormDataRequest>(path, secure);
    }
};
