/*
 * Turns termination signals into an ordinary quit of the event loop. The handler writes a byte to
 * one end of a socket pair, and a notifier on the other end wakes the loop, which may then call Qt
 * freely. The pair and notifier are made before the handlers are installed, so no signal finds the
 * descriptors unset.
 */
#include "Framework/Platform/Window/akTerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_terminationPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte.
void terminationSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_terminationPipe[0], &byte, 1);
}

}  // namespace

void akQuitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_terminationPipe) != 0) {
        qWarning("akQuitOnTerminationSignals: no socket pair; signals end the application at once");
        return;
    }
    auto* notifier = new QSocketNotifier(s_terminationPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        // One signal is enough to quit; later bytes no longer wake the loop.
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(s_terminationPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = terminationSignalHandler;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts resume where they can, instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
