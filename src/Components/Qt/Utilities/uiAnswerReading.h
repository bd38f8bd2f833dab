// uiAnswerReading, what a request's answer reader makes of the answer away
// from the main thread, kept for the request's delegate.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"

#include <memory>
#include <optional>
#include <utility>

/// Reads a request's whole answer with a function of the body (see
/// uiHTTPRequest::setAnswerReader) and keeps what it returns, a T or an
/// optional T, for the delegate to take once the request has finished. A
/// reading started again forgets the earlier one, whose reader may still run.
template <class T>
class uiAnswerReading {
public:
    template <class Read>
    void start(uiHTTPRequest& request, Read read)
    {
        auto result = mResult = std::make_shared<std::optional<T>>();
        request.setAnswerReader([result, read = std::move(read)](const QByteArray& body) { *result = read(body); });
    }
    /// What the reader made, moved out; none when it made none, before it
    /// ran, and once taken.
    std::optional<T> take()
    {
        if (!mResult)
            return std::nullopt;
        return std::move(*std::exchange(mResult, nullptr));
    }

private:
    std::shared_ptr<std::optional<T>> mResult;
};
