/*
 * Runs an HTTP or HTTPS server on a loopback port in its own thread and answers from what the test
 * has set up. A request is recorded first, then matched by method and path to a handler or a
 * scripted reply, then delayed, dropped or sent in the way the reply's mode asks. The test's
 * thread and the server's threads share one state object, whose mutex guards the record and both
 * tables. One condition variable announces new requests and also wakes delayed replies when the
 * server stops.
 */
#include "WebServer/akTestWebServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace webtest {

namespace {

std::string fixturePath(const char* name)
{
    return std::string(PLASMOR_TEST_DATA) + "/WebServer/" + name;
}

Request recorded(const httplib::Request& in)
{
    Request out;
    out.method = in.method;
    out.path = in.path;
    // The query is kept as it was sent, next to the parsed parameters: "/a?x=1" gives "x=1".
    const size_t question = in.target.find('?');
    if (question != std::string::npos)
        out.query = in.target.substr(question + 1);
    out.headers.insert(in.headers.begin(), in.headers.end());
    for (const auto& [key, value] : in.params)
        out.params.emplace(key, value);
    out.body = in.body;
    for (const auto& [name, part] : in.files) {
        // A multipart part without a file name is a plain form field, so it joins the query and
        // form values.
        if (part.filename.empty())
            out.params.emplace(name, part.content);
        else {
            out.files.emplace_back(name, part.filename);
            out.fileContents.emplace(name, part.content);
        }
    }
    return out;
}

// The port of one end of a socket: `name` is getsockname for the near end or getpeername for the
// far one. Descriptors that are closed, no sockets, unconnected or not IPv4 give -1, which matches
// no request's port.
int port(int fd, int (*name)(int, sockaddr*, socklen_t*))
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (name(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// httplib hides the connection's socket from handlers; the one between the
// request's two ports is it. Shutting it down ends the exchange unanswered.
void shutDownConnection(const httplib::Request& request)
{
    for (int fd = 0; fd < 4096; ++fd) {
        // The order of the two ports matters: a client in the same process owns a socket with the
        // same pair swapped, and that one must not match.
        if (port(fd, getsockname) == request.local_port && port(fd, getpeername) == request.remote_port) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

struct TestWebServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Atomic because the endless body reads it without taking the mutex.
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<Request> requests;
    std::map<std::pair<std::string, std::string>, Reply> scripts;
    std::map<std::pair<std::string, std::string>, std::function<Reply(const Request&)>> handlers;

    // Runs on the server's threads, possibly several at once. The answer is picked and copied
    // under the lock, but a handler is called after its release, so it may use this server's own
    // methods and a slow one does not hold up other requests.
    void serve(const httplib::Request& in, httplib::Response& out)
    {
        Request request = recorded(in);
        Reply reply;
        std::function<Reply(const Request&)> handler;
        {
            std::lock_guard lock(mutex);
            // Recorded before any answer is chosen, so requests that end in 404 or a dropped
            // connection count too, and a client that has its reply finds its request on record.
            requests.push_back(request);
            const auto key = std::make_pair(in.method, in.path);
            // A handler wins over a scripted reply for the same method and path. The path excludes
            // the query.
            if (auto found = handlers.find(key); found != handlers.end())
                handler = found->second;
            else if (auto scripted = scripts.find(key); scripted != scripts.end())
                reply = scripted->second;
            else
                reply.status = 404;
        }
        arrived.notify_all();
        if (handler)
            reply = handler(request);
        if (reply.delayMs > 0) {
            // A stop cuts the wait short, so a reply held for longer than any
            // client waits costs the test nothing at its end.
            std::unique_lock lock(mutex);
            // New requests notify this same condition; the predicate sends such wake-ups back to
            // waiting for the rest of the delay.
            arrived.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping.load(); });
        }
        if (reply.reset) {
            shutDownConnection(in);
            return;
        }
        out.status = reply.status;
        // httplib compresses JSON for clients that take it, and holds a
        // compressed stream back in large blocks: an endless one goes plain.
        std::string contentType = reply.mode == Reply::Body::Endless ? "application/octet-stream" : "application/json";
        for (const auto& [name, value] : reply.headers) {
            // The content type goes to the body setters below, which write that header themselves;
            // the comparison ignores case, as header names do.
            if (strcasecmp(name.c_str(), "Content-Type") == 0)
                contentType = value;
            else
                out.set_header(name, value);
        }
        switch (reply.mode) {
        case Reply::Body::Whole:
            out.set_content(reply.body, contentType.c_str());
            break;
        case Reply::Body::Cut: {
            const std::string half = reply.body.substr(0, reply.body.size() / 2);
            // Declares the full length but sends half: of 10 bytes, the first call writes 5, and
            // the next, at offset 5, returns false, which makes httplib break off the connection.
            // The half is captured by value because the reply is gone by the time the provider
            // runs.
            out.set_content_provider(reply.body.size(), contentType.c_str(),
                                     [half](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < half.size())
                                             sink.write(half.data() + offset, half.size() - offset);
                                         return offset < half.size();
                                     });
            break;
        }
        case Reply::Body::Chunked:
            out.set_chunked_content_provider(contentType.c_str(),
                                             [body = reply.body](size_t offset, httplib::DataSink& sink) {
                                                 // Pieces of at most 4096 bytes: a body of 10000 goes
                                                 // out as 4096, 4096 and 1808, and the last call also
                                                 // marks the end. An empty body writes nothing and
                                                 // ends at once.
                                                 const size_t size = std::min<size_t>(4096, body.size() - offset);
                                                 if (size > 0)
                                                     sink.write(body.data() + offset, size);
                                                 if (offset + size >= body.size())
                                                     sink.done();
                                                 return true;
                                             });
            break;
        case Reply::Body::Endless:
            out.set_chunked_content_provider(contentType.c_str(), [this](size_t, httplib::DataSink& sink) {
                static const std::string chunk(16 * 1024, 'x');
                // Paced, so that a limit on time is what ends it.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // Ends when the server stops or the client has gone. With the pause above, the
                // rate stays below about 8 MB a second.
                return !stopping && sink.is_writable() && sink.write(chunk.data(), chunk.size());
            });
            break;
        }
    }
};

TestWebServer::TestWebServer(bool tls, bool untrusted) : mState(std::make_unique<State>())
{
    if (tls) {
        const std::string certificate = fixturePath(untrusted ? "untrusted-server.pem" : "server.pem");
        const std::string key = fixturePath(untrusted ? "untrusted-server.key" : "server.key");
        mState->server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    } else
        mState->server = std::make_unique<httplib::Server>();
    // Checked before the thread starts, so a throw here leaves no running thread behind.
    if (!mState->server->is_valid())
        throw std::runtime_error("test web server: the TLS fixture did not load");
    // The callbacks hold the state itself, which stays at one address until the destructor has
    // joined the thread.
    State* state = mState.get();
    auto serve = [state](const httplib::Request& in, httplib::Response& out) { state->serve(in, out); };
    // The pattern takes any path; serve() does the real matching.
    mState->server->Get(".*", serve);
    mState->server->Post(".*", serve);
    mState->server->Put(".*", serve);
    mState->server->Delete(".*", serve);
    mState->server->Patch(".*", serve);
    // One answer per connection: a connection kept alive would hold the
    // server's stop until its keep-alive time ran out, a second per test.
    mState->server->set_keep_alive_max_count(1);
    mState->server->set_keep_alive_timeout(1);
    // Answers go out at once, not after the client's delayed acknowledgement.
    mState->server->set_socket_options([](socket_t socket) {
        // Setting a callback replaces httplib's own, so its defaults are applied here first.
        httplib::default_socket_options(socket);
        int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    });
    // The system picks a free port, so several servers can run side by side.
    mState->port = mState->server->bind_to_any_port("127.0.0.1");
    if (mState->port <= 0)
        throw std::runtime_error("test web server: no port on 127.0.0.1");
    // Listening from the bind on: a client may connect before the loop runs.
    mState->thread = std::thread([state] { state->server->listen_after_bind(); });
    // A stop before the loop runs is lost, and the destructor would then wait
    // for good.
    while (!mState->server->is_running())
        std::this_thread::yield();
}

TestWebServer::~TestWebServer()
{
    {
        // Set under the mutex so that a delayed reply cannot test the flag, miss the notification
        // and then sleep out its whole delay. The wake-up comes before the join, which waits for
        // replies still in progress.
        std::lock_guard lock(mState->mutex);
        mState->stopping = true;
    }
    mState->arrived.notify_all();
    mState->server->stop();
    mState->thread.join();
}

std::string TestWebServer::host() const
{
    return "127.0.0.1:" + std::to_string(mState->port);
}

int TestWebServer::port() const
{
    return mState->port;
}

std::string TestWebServer::caBundlePath()
{
    return fixturePath("ca.pem");
}

void TestWebServer::script(std::string method, std::string path, Reply reply)
{
    std::lock_guard lock(mState->mutex);
    // Replaces an earlier reply for the same method and path, and stays in place for repeated
    // requests.
    mState->scripts[{std::move(method), std::move(path)}] = std::move(reply);
}

void TestWebServer::handle(std::string method, std::string path, std::function<Reply(const Request&)> handler)
{
    std::lock_guard lock(mState->mutex);
    // Takes effect from the next lookup; a request already being answered keeps the handler it
    // copied.
    mState->handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

std::vector<Request> TestWebServer::requests() const
{
    std::lock_guard lock(mState->mutex);
    return mState->requests;
}

std::vector<Request> TestWebServer::requestsUnder(const std::string& prefix) const
{
    std::vector<Request> found;
    std::lock_guard lock(mState->mutex);
    // Compares plain text from the start of the path, not whole segments: "/api" also finds
    // "/apis", and an empty prefix finds everything.
    for (const Request& request : mState->requests)
        if (request.path.rfind(prefix, 0) == 0)
            found.push_back(request);
    return found;
}

bool TestWebServer::waitForRequests(size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mState->mutex);
    // Counts what has arrived since the last clearing, answered or not, and returns at once if `n`
    // are already there. False means the time ran out first.
    return mState->arrived.wait_for(lock, timeout, [&] { return mState->requests.size() >= n; });
}

void TestWebServer::clearRequests()
{
    std::lock_guard lock(mState->mutex);
    // Scripts and handlers stay; counts for waitForRequests() start again from zero.
    mState->requests.clear();
}

}  // namespace webtest
