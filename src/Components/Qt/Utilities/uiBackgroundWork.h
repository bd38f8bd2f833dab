// uiRunOffMainThread, work too large for the main thread handed to the
// application's pool, with its result taken back on the main thread;
// uiLetGoOffMainThread, for large blocks freed there; and uiJoined, for
// answers read in pieces to be joined there.
#pragma once

#include <QByteArrayList>

#include <functional>

class QThreadPool;

/// Runs `work` on a thread of the application's pool, then `done` on the
/// main thread, unless the application object has gone by then.
void uiRunOffMainThread(std::function<void()> work, std::function<void()> done);
/// The same on a thread of `pool`.
void uiRunOffMainThreadIn(QThreadPool& pool, std::function<void()> work, std::function<void()> done);

/// Lets `bytes` go on a thread of the application's pool: handing a large
/// block back to the system takes the main thread milliseconds.
void uiLetGoOffMainThread(QByteArray bytes);

/// The pieces of an answer as one array; a single piece as it is, uncopied.
QByteArray uiJoined(const QByteArrayList& pieces);
