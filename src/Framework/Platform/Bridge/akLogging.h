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

/// Lets the engine trace when the "plasmor.engine" category's debug messages
/// are asked for; its lines stay dropped otherwise.
void akFollowEngineLogging();
