// uiNavigationController, a stack of screens under a bar with a title, a back
// button and items left and right, over an optional toolbar; presented over
// a window, filling it, the way a modal screen is.
#pragma once

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

enum class uiBarButtonStyle { Plain, Bordered, Done };

/// A bar or toolbar item: an action whose text is the title. Its style is
/// kept on the action.
QAction* uiBarButtonItem(const QString& title, uiBarButtonStyle style, QObject* parent,
                         std::function<void()> triggered);
uiBarButtonStyle uiBarButtonItemStyle(const QAction& item);
/// A bar shows the new style once it updates its bars.
void uiSetBarButtonItemStyle(QAction& item, uiBarButtonStyle style);

/// What one screen shows in the bar while it is on top. A null toolbar item
/// is a flexible space; a bar item that is a QWidgetAction shows its default
/// widget in place of a button.
struct uiNavigationItem {
    QString title;
    QPointer<QAction> leftBarButtonItem;
    QPointer<QAction> rightBarButtonItem;
    /// The back button stays beside the left item.
    bool leftItemsSupplementBackButton = false;
    QList<QPointer<QAction>> toolbarItems;
};

class uiNavigationController : public QWidget {
public:
    /// The root screen is owned from now on.
    explicit uiNavigationController(QWidget* root, QWidget* parent = nullptr);
    ~uiNavigationController() override;

    /// The stack the screen is on; none when it is on none.
    static uiNavigationController* of(const QWidget* screen);

    /// The screen is owned from now on; a back button leads to the one below.
    void pushViewController(QWidget* screen, bool animated);
    /// The screen on top is removed and deleted; the root stays.
    void popViewControllerAnimated(bool animated);
    QWidget* topViewController() const;
    QList<QWidget*> viewControllers() const;
    /// The items of a screen on the stack; changing them updates the bar.
    uiNavigationItem& navigationItem(QWidget* screen);
    void updateBars();

    bool isToolbarHidden() const;
    void setToolbarHidden(bool hidden, bool animated);

    /// Lays itself over the presenter's window, filling it, and shows.
    void present(QWidget* presenter, bool animated, std::function<void()> completion = {});
    /// Hides, then deletes itself later; the completion runs once it is hidden.
    void dismiss(bool animated, std::function<void()> completion = {});

protected:
    /// Follows the presenter's window's size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
