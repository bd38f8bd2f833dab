// A scripted web server for the tests of the online clients: it runs in its
// own threads on 127.0.0.1 (a port the system picks), answers each method and
// path as a test scripted it or through a handler, and records every request.
// No Qt here, so a client blocking the test's thread cannot deadlock it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace webtest {

struct Request {
    std::string method, path, query;
    std::multimap<std::string, std::string> headers;
    /// Query and form values, decoded; multipart text fields too.
    std::map<std::string, std::string> params;
    std::string body;
    /// Multipart file parts: field name, file name.
    std::vector<std::pair<std::string, std::string>> files;
    /// Their contents, by field name.
    std::map<std::string, std::string> fileContents;
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Before the answer starts.
    int delayMs = 0;
    /// Content-Type is application/json (compressed when the client takes
    /// it) unless `headers` name one; application/octet-stream for Endless.
    /// Whole: the body with its length. Cut: announces the body's length and
    /// closes after half of it. Endless: streams bytes until the client goes.
    /// Chunked: the body in chunks, its length never announced.
    enum class Body { Whole, Cut, Endless, Chunked } mode = Body::Whole;
    /// Closes the connection without any answer.
    bool reset = false;
};

class TestWebServer {
public:
    /// With `tls`, https with the fixture's certificate for 127.0.0.1 and
    /// localhost; `untrusted` serves a certificate from a second authority
    /// that `caBundlePath()` does not hold.
    explicit TestWebServer(bool tls = true, bool untrusted = false);
    ~TestWebServer();
    TestWebServer(const TestWebServer&) = delete;
    TestWebServer& operator=(const TestWebServer&) = delete;

    /// "127.0.0.1:PORT".
    std::string host() const;
    int port() const;
    /// The fixture authority's PEM file, for the clients to trust.
    static std::string caBundlePath();

    /// Every later `method` request of `path` (no query) gets `reply`;
    /// unscripted paths get 404.
    void script(std::string method, std::string path, Reply reply);
    /// Every later `method` request of `path` is answered by `handler`, on
    /// the server's threads; it takes precedence over a script.
    void handle(std::string method, std::string path, std::function<Reply(const Request&)> handler);

    std::vector<Request> requests() const;
    /// The requests so far whose path starts with `prefix`.
    std::vector<Request> requestsUnder(const std::string& prefix) const;
    /// True once at least `n` requests arrived, false after `timeout`.
    [[nodiscard]] bool waitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    void clearRequests();

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace webtest
