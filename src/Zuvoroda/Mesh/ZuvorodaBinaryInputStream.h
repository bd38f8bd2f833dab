// ZuvorodaBinaryInputStream, the print service's content as a stream of bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZuvorodaBinaryInputStream;

/// Receiver of a stream's events; only ready is required.
class ZuvorodaBinaryInputStreamDelegate {
public:
    virtual ~ZuvorodaBinaryInputStreamDelegate() = default;
    virtual void zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream& stream) = 0;
    virtual void zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string& /*message*/) {}
    virtual void zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream&, float /*progress*/) {}
    virtual void zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream&, const std::string& /*message*/) {}
};

/// What fills a stream from outside (a download, in the client's library).
/// Dropping it stops it: it reports nothing afterwards.
class ZuvorodaStreamRequest {
public:
    virtual ~ZuvorodaStreamRequest() = default;
};

/// Holds the whole content in memory and hands it out most significant bit
/// first. A read past the end yields zero bits and sets `failed`, which stays
/// set: decoders test it rather than trusting counts read from the content.
class ZuvorodaBinaryInputStream {
public:
    /// A stream whose content a request will deliver through `receive` or
    /// `fail`; the delegate is not owned and may be null.
    explicit ZuvorodaBinaryInputStream(ZuvorodaBinaryInputStreamDelegate* delegate);
    /// Reads the whole file (empty when it cannot be read), then tells
    /// `delegate` ready before returning, and keeps no delegate.
    static std::unique_ptr<ZuvorodaBinaryInputStream> fromFile(const std::string& path,
                                                               ZuvorodaBinaryInputStreamDelegate* delegate);
    /// The content as given, with no delegate: for decoders and fuzzers.
    explicit ZuvorodaBinaryInputStream(std::vector<std::uint8_t> content);
    /// Drops the request, which stops it.
    ~ZuvorodaBinaryInputStream();
    ZuvorodaBinaryInputStream(const ZuvorodaBinaryInputStream&) = delete;
    ZuvorodaBinaryInputStream& operator=(const ZuvorodaBinaryInputStream&) = delete;

    ZuvorodaBinaryInputStreamDelegate* delegate() const { return mDelegate; }
    void setDelegate(ZuvorodaBinaryInputStreamDelegate* delegate) { mDelegate = delegate; }

    /// The running request, kept until it ends; null for a file stream.
    void setRequest(std::unique_ptr<ZuvorodaStreamRequest> request);
    ZuvorodaStreamRequest* request() const { return mRequest.get(); }
    /// The request's ends and reports; each is forwarded to the delegate.
    /// `receive` keeps the content, drops the request and tells ready;
    /// `fail` drops the request and tells the error.
    void receive(std::vector<std::uint8_t> content);
    void fail(const std::string& message);
    void setProgress(float progress);
    void tellMessage(const std::string& message);

    const std::vector<std::uint8_t>& receivedData() const { return mReceivedData; }
    /// Hands the content over, leaving the stream empty.
    std::vector<std::uint8_t> takeReceivedData() { return std::exchange(mReceivedData, {}); }
    /// In bits from the start.
    std::uint64_t position() const { return mPos; }
    std::uint64_t bitsLeft() const;
    bool failed() const { return mFailed; }

    /// 0 to 32 bits; a count above 32 fails the stream and answers 0.
    std::uint32_t readBits(std::uint32_t count);
    std::uint32_t readInt() { return readBits(32); }
    std::uint32_t readUnsignedShort() { return readBits(16); }
    float readFloat();
    /// A negative count, or one past the end, fails the stream.
    void skipBytes(std::int64_t count);
    void alignToByte();

private:
    ZuvorodaBinaryInputStreamDelegate* mDelegate = nullptr;
    std::unique_ptr<ZuvorodaStreamRequest> mRequest;
    std::vector<std::uint8_t> mReceivedData;
    std::uint64_t mPos = 0;
    bool mFailed = false;
};
