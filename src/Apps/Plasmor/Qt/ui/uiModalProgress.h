// uiModalProgress, a text and a progress bar over a view while engine work runs.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class akProgress;

/// Covers its parent with a backdrop, the text and a progress bar that
/// follows the progress, and goes when the work ends. A caption sent as
/// progress counts by its leading number. Main thread only.
class uiModalProgress : public QWidget {
public:
    /// Listens to `progress`, which must outlive the work; `async` delivers
    /// on the main thread (false only for work that reports on it).
    uiModalProgress(akProgress& progress, const QString& text, QWidget* parent, bool async);

    QLabel* label() const { return mLabel; }
    QProgressBar* progress() const { return mProgress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onUpdate(const QVariant& value);

    QLabel* mLabel;
    QProgressBar* mProgress;
};
