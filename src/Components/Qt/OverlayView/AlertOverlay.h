// AlertOverlay, the application's modal message box.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class AlertOverlayMessageView;
class uiActivityIndicator;

/// Darkens the window (or a rectangle of it, or a view) and shows, in a
/// centred box, a message, a spinner or a progress bar, and a "Cancel"
/// button that runs a callback at most once. Setters lay the box out again
/// at once while it is shown; while hidden they only store their values.
/// The first line of a message is set in a heavier, larger face.
///
/// While shown, the view it is shown in owns it, as a child: its maker
/// keeps it in a QPointer. Its showing and its going are told to the
/// "plasmor.screen" logging category. Main thread only.
class AlertOverlay : public QWidget {
public:
    /// Hidden, framed as the application's screen (768 x 1024 points).
    AlertOverlay();
    ~AlertOverlay() override;

    /// Shown as plain text, cut by uiAlertText.
    void setMessage(const QString& message);
    QString message() const { return mMessage; }
    void setMessageFont(const QFont& font);
    QFont messageFont() const { return mMessageFont; }
    void setMessageBoxWidth(int width);
    int messageBoxWidth() const { return mMessageBoxWidth; }
    /// The progress bar replaces the spinner while on.
    void setHasProgressBar(bool on);
    bool hasProgressBar() const { return mHasProgressBar; }
    /// 0 to 1.
    void setProgressValue(float value);
    float progressValue() const { return mProgressValue; }
    void setHasSpinner(bool on);
    bool hasSpinner() const { return mHasSpinner; }
    void setSpinnerActive(bool active);
    bool spinnerActive() const { return mSpinnerActive; }
    /// From now on this decides the button, not whether a cancel callback
    /// is set: available shows and enables it; unavailable disables a
    /// button in sight and keeps a hidden one hidden.
    void setCancelButtonAvailability(bool available);
    /// Shown and enabled.
    bool cancelButtonAvailability() const;
    /// The work has ended: `message` alone, without the spinner, the
    /// progress bar or the button, which have nothing left to do.
    void showOutcome(const QString& message);
    void setCancelBlock(std::function<void()> cancel) { mCancelBlock = std::move(cancel); }

    QSize messageBoxSize() const;
    /// Shown: it has a parent.
    bool isActive() const { return parentWidget() != nullptr; }

    /// Lays the box out in the middle of a rectangle of that size.
    void showInLayoutRect(const QRect& rect);
    /// Over a rectangle of the application's window; nothing when shown.
    void showInWindowForRect(const QRect& rect);
    void showInWindow() { showInWindowForRect(geometry()); }
    /// Over the whole of a view; nothing when shown.
    void showInView(QWidget* view);
    /// Over a rectangle of a view; nothing when shown.
    void showOver(QWidget* parent, const QRect& rect);
    /// How long a shown overlay takes to grow into view.
    static int appearingMilliseconds();
    /// Fades out and takes the overlay off the screen, then runs
    /// `dismissed` (with those of any dismissal asked meanwhile); nothing
    /// at all when hidden.
    void dismiss(std::function<void()> dismissed = {});
    /// Black at 60% by default; clear leaves what is under it unobscured.
    void setBackgroundColor(const QColor& color);

    /// The cancel button's action: runs the callback once, then disables the button.
    void cancelButtonTapped();

    /// The parts, for tests and the shell's styling.
    QLabel* label() const { return mLabel; }
    QProgressBar* progressBar() const { return mProgress; }
    QWidget* spinner() const;
    QPushButton* cancelButton() const { return mCancelButton; }
    QWidget* messageBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutIfShown();
    QSizeF measuredText() const;

    AlertOverlayMessageView* mMessageBox;
    QLabel* mLabel;
    uiActivityIndicator* mSpinner;
    QProgressBar* mProgress;
    QPushButton* mCancelButton;
    QString mMessage;
    QFont mMessageFont;
    bool mSpinnerActive = true;
    bool mHasSpinner = true;
    bool mCancelled = false;
    int mMessageBoxWidth = 270;
    bool mHiddenStatusSet = false;
    bool mHasProgressBar = false;
    bool mDismissing = false;
    std::vector<std::function<void()>> mDismissed;
    QColor mBackground;
    float mProgressValue = 0;
    std::function<void()> mCancelBlock;
    // The box's growth into view while it runs.
    QPointer<QPropertyAnimation> mAppearingBox;
};

/// Runs `block` once after `seconds` on the event loop of the calling
/// thread, unless `receiver` is gone by then.
void performBlockAfterDelay(QObject* receiver, std::function<void()> block, double seconds);
