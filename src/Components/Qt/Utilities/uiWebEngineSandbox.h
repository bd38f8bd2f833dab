// uiWebEngineSandboxRuns, whether remote web pages may be shown.
#pragma once

/// Whether the web engine's sandbox runs for this process: it does not start
/// for the superuser, and the environment can switch it off. Screens show
/// remote pages only inside it.
bool uiWebEngineSandboxRuns();
