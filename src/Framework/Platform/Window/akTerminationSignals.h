// akQuitOnTerminationSignals: the session ending or the user interrupting
// the application quits it the ordinary way.
#pragma once

/// SIGTERM, SIGINT and SIGHUP make the application's event loop quit, so
/// that quitting parks the open project as closing the window does. Call
/// once, after the QCoreApplication exists.
void akQuitOnTerminationSignals();
