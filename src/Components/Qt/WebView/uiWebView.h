// uiWebView, the web view of the screens' web pages.
#pragma once

class QWebEnginePage;
class QWebEngineView;
class QWidget;

/// A web view on `page` (taken; the view's own when null) that shows none of
/// the web engine's own error pages, so that the screen's own way of telling
/// a failed load stands alone, and whose context menu offers only what the
/// screens carry out: no saving or downloading, no page source, no new
/// window. Only inside the web engine's sandbox (uiWebEngineSandboxRuns).
QWebEngineView* uiWebView(QWidget* parent, QWebEnginePage* page = nullptr);
