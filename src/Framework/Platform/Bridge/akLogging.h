// The platform's logging categories. Their debug messages, the tracing, are
// off unless asked for (QT_LOGGING_RULES="plasmor.*.debug=true"); warnings
// always show.
#pragma once

#include <QLoggingCategory>

/// "plasmor.app": the delegate's life cycle and the document notifications.
Q_DECLARE_LOGGING_CATEGORY(akLogApp)
/// "plasmor.gl": the GL view's context, framebuffer and viewport.
Q_DECLARE_LOGGING_CATEGORY(akLogGL)
/// "plasmor.engine": the engine's own trace and timing lines, which it prints
/// on standard output.
Q_DECLARE_LOGGING_CATEGORY(akLogEngine)
/// "plasmor.screen": what stands over the screens for a while and goes by
/// itself: the launch picture, overlays and animations. Tests that drive the
/// program from outside wait on it for a screen at rest.
Q_DECLARE_LOGGING_CATEGORY(akLogScreen)

/// Lets the engine trace when the "plasmor.engine" category's debug messages
/// are asked for; its lines stay dropped otherwise.
void akFollowEngineLogging();
/// Once the "plasmor.screen" category's debug messages are asked for, tells
/// there when the thread's animations begin to run and when the last has
/// ended; they run as before. Once a process, on the main thread after the
/// application is made.
void akFollowScreenLogging();
