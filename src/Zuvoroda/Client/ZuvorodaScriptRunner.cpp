// The runner of the print service's scripts, a process of its own for each
// run, so that whatever a script calls (built-ins, conversions of its
// results) ends at the time limit and stays within its memory.
//   zuvorodaScriptRunner <time limit in ms> <memory in bytes>
// reads a JSON array of scripts on its input, evaluates them in turn in one
// bare engine and writes "text\n" or "error\n" and then the outcome's text
// (the first error, else the last script's result) in UTF-8, and exits
// with 0. Any other end (a crash at the memory limit) is the script's
// failure to the client, and leaves no core.
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// How often the deadline looks at the memory held.
constexpr std::chrono::milliseconds kLook{20};

// Set by whichever writes the answer first: the run or the deadline.
std::atomic<bool> answered = false;

void writeAll(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= std::size_t(written);
    }
}

QByteArray answer(const ZuvorodaScriptOutcome& outcome)
{
    return outcome.error.isEmpty() ? "text\n" + outcome.text.toUtf8() : "error\n" + outcome.error.toUtf8();
}

// The process's pages: what it maps and what of it is resident.
struct Pages {
    long long mapped = 0;
    long long resident = 0;
};

// Read without allocating: the deadline reads them when memory runs out.
Pages pages()
{
    Pages counted;
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return counted;
    char text[128];
    const ssize_t size = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (size <= 0)
        return counted;
    text[size] = '\0';
    char* rest = nullptr;
    counted.mapped = std::strtoll(text, &rest, 10);
    counted.resident = std::strtoll(rest, nullptr, 10);
    return counted;
}

// Caps what the process may map from now on at `budget` bytes more than it
// maps already (the libraries, and under the address sanitizer its shadow
// and allocator space, which it reserves at start).
bool limitAddressSpace(long long budget)
{
    const long long mapped = pages().mapped;
    if (mapped <= 0)
        return false;
    const rlim_t limit = rlim_t(mapped) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(budget);
    const rlimit cap{limit, limit};
    return setrlimit(RLIMIT_AS, &cap) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A script ended at its memory cap dies by a signal: no core of it is
    // left, whatever the system collects.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (argc != 3)
        return 2;
    const long long limitMs = std::strtoll(argv[1], nullptr, 10);
    const long long budget = std::strtoll(argv[2], nullptr, 10);
    if (limitMs <= 0 || budget <= 0)
        return 2;
    const std::chrono::milliseconds limit(limitMs);

    // The engine's interrupt does not reach its built-ins, so the process
    // ends at the limit whatever the engine is doing. It ends too when it
    // holds more memory than the budget allows: the address space limit
    // misses what an allocator had reserved before it (the address
    // sanitizer's does). The answers are made now: nothing may be allocated
    // then.
    static const QByteArray stopped = answer({QString(), zuvorodaStoppedError(limit)});
    static const QByteArray exhausted = answer({QString(), QStringLiteral("Error: the script ran out of memory")});
    const long long pageSize = sysconf(_SC_PAGESIZE);
    std::thread([limit, budget, pageSize, resident = pages().resident] {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const QByteArray* ending = &stopped;
        for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kLook));
            if ((pages().resident - resident) * pageSize > budget) {
                ending = &exhausted;
                break;
            }
        }
        // A run that has begun its answer finishes it.
        if (answered.exchange(true))
            return;
        writeAll(ending->constData(), std::size_t(ending->size()));
        std::_Exit(0);
    }).detach();

    // The engine wants an application object.
    QCoreApplication application(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QJsonArray scripts = QJsonDocument::fromJson(input.readAll()).array();

    ZuvorodaScriptOutcome outcome;
    if (!limitAddressSpace(budget)) {
        outcome.error = QStringLiteral("Error: the script's memory cannot be limited");
    } else {
        QJSEngine engine;
        for (const QJsonValue script : scripts) {
            QStringList thrown;
            outcome = zuvorodaScriptOutcome(engine.evaluate(script.toString(), QString(), 1, &thrown), thrown);
            if (!outcome.error.isEmpty())
                break;
        }
    }
    const QByteArray bytes = answer(outcome);
    if (answered.exchange(true)) {
        // The deadline answers and ends the process.
        for (;;)
            pause();
    }
    writeAll(bytes.constData(), std::size_t(bytes.size()));
    // Without the engine's teardown and the leak check of a sanitizer build.
    std::_Exit(0);
}
