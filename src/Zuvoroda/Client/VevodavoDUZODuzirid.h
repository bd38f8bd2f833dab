// VevodavoDUZODuzirid, the print service's plain request.
#pragma once

#include "Zuvoroda/Client/ZuvorodaRequest.h"

class VevodavoDUZODuzirid : public ZuvorodaRequest<uiHTTPRequest> {
public:
    using ZuvorodaRequest::ZuvorodaRequest;
};
