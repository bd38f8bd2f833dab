// A plain HTTP server on 127.0.0.1 for the benchmarks of the client's
// requests: on a thread of its own, so that serving costs the main thread
// nothing, it answers every request with the body set for its path (404
// without one), written from where it is kept so that serving holds no copy
// of it, and closes the connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vxBench {

// Answers HTTP requests one connection at a time on its own thread. The constructor has the
// listening socket ready before that thread starts, so address() is usable at once. set() and the
// serving loop share the map of bodies under a mutex, so a body may be added or replaced while
// requests are being served.
class HttpServer {
public:
    HttpServer()
    {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // The port stays zero here, so the kernel picks a free one at bind, and getsockname()
        // reads it back.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(mListener, 16);
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { serve(); });
    }
    ~HttpServer()
    {
        // Set before the shutdown, which wakes a blocked accept(): the loop then sees the flag and
        // ends, so the join returns.
        mEnding = true;
        ::shutdown(mListener, SHUT_RDWR);
        ::close(mListener);
        mThread.join();
    }

    void set(const std::string& path, std::string body)
    {
        std::lock_guard lock(mMutex);
        mBodies[path] = std::make_shared<const std::string>(std::move(body));
    }
    std::string address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    static bool writeAll(int connection, const std::string& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            // MSG_NOSIGNAL turns a client that has hung up into a failed send instead of a
            // SIGPIPE, which would end the program. A send may also take only part of the bytes,
            // hence the loop.
            const ssize_t wrote = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                return false;
            sent += std::size_t(wrote);
        }
        return true;
    }

    void serve()
    {
        while (!mEnding) {
            const int connection = ::accept(mListener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, std::size_t(got));
            }
            // For "GET /a HTTP/1.1", from is 4 and the next space is at 6, so the path is "/a".
            const std::size_t from = request.find(' ') + 1;
            const std::string path = request.substr(from, request.find(' ', from) - from);
            // Sharing ownership lets the lock go before the sending: a set() meanwhile replaces
            // the map's entry, and this body lives until it is sent.
            std::shared_ptr<const std::string> body;
            {
                std::lock_guard lock(mMutex);
                const auto found = mBodies.find(path);
                if (found != mBodies.end())
                    body = found->second;
            }
            const std::string header = std::string(body ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                       "\r\nContent-Length: " + std::to_string(body ? body->size() : 0) +
                                       "\r\nConnection: close\r\n\r\n";
            if (writeAll(connection, header) && body)
                writeAll(connection, *body);
            ::close(connection);
        }
    }

    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mEnding = false;
    std::mutex mMutex;
    std::map<std::string, std::shared_ptr<const std::string>> mBodies;
    std::thread mThread;
};

}  // namespace vxBench
