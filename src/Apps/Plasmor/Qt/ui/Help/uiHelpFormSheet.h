// uiHelpFormSheet, the help's modal sheet with its navigation stack.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

/// A panel centred over the dimmed window: a navigation bar (a back button
/// from the second screen on, the top screen's window title, "Done") over a
/// stack of screens. Touches outside the panel go nowhere. "Done" takes the
/// whole sheet away; back drops the top screen. The sheet owns its screens.
/// Main thread only.
class uiHelpFormSheet : public QWidget {
public:
    static constexpr QSize sheetSize{540, 620};
    static constexpr int barHeight = 44;
    /// What a screen of the stack gets.
    static constexpr QSize screenSize{sheetSize.width(), sheetSize.height() - barHeight};

    /// Shown at once as a child covering `window`.
    explicit uiHelpFormSheet(QWidget* window);

    /// Takes the screen, which becomes the top.
    void pushScreen(QWidget* screen);
    /// Nothing on the first screen.
    void popScreen();
    QWidget* topScreen() const;
    int screenCount() const;
    /// Hides the sheet at once and deletes it from the event loop.
    void dismiss();

    /// The sheet `widget` is in, or null.
    static uiHelpFormSheet* containing(const QWidget* widget);

    QPushButton* backButton() const { return mBack; }
    QPushButton* doneButton() const { return mDone; }
    QLabel* titleLabel() const { return mTitle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showTop();

    QWidget* mPanel;
    QPushButton* mBack;
    QLabel* mTitle;
    QPushButton* mDone;
    QStackedWidget* mStack;
};
