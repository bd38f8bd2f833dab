/*
 * Shows a stack of screens one at a time, between a bar on top and an optional toolbar below. Each
 * entry of d->items pairs a screen with its navigation item; pushing and popping change that list
 * and the stacked widget together, then call updateBars(), which redraws both bars from the last
 * entry. The root is pushed by the constructor and never popped, so updateBars() can count on an
 * entry. present() lays the whole controller over a window and follows its size, and dismiss()
 * hides and deletes it.
 */
#include "Components/Qt/Utilities/uiNavigationController.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr char styleProperty[] = "uiBarButtonStyle";
constexpr int slideMilliseconds = 250;
constexpr int fadeMilliseconds = 200;

QToolButton* barButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Starts hidden; showItem() or updateBars() shows it once there is something to show.
    button->hide();
    return button;
}

/// Shows the item on the button, or hides the button without one.
void showItem(QToolButton* button, QAction* item)
{
    if (!item) {
        button->hide();
        return;
    }
    // setDefaultAction() adds the new action but leaves earlier ones on the button, so they are
    // removed first.
    if (button->defaultAction() != item) {
        for (QAction* old : button->actions())
            button->removeAction(old);
        button->setDefaultAction(item);
    }
    // Set on each call, even for an unchanged item, because its style may have changed since.
    QFont font = button->font();
    font.setBold(uiBarButtonItemStyle(*item) == uiBarButtonStyle::Done);
    button->setFont(font);
    button->show();
}

/// An item with a view of its own (a QWidgetAction's default widget) shows
/// that view in the button's place; `shown` is the view the bar shows there.
void showBarItem(QToolButton* button, QPointer<QWidget>& shown, QAction* item)
{
    // A null or plain action gives no view and falls through to showItem().
    auto* custom = qobject_cast<QWidgetAction*>(item);
    QWidget* view = custom ? custom->defaultWidget() : nullptr;
    auto* layout = static_cast<QBoxLayout*>(button->parentWidget()->layout());
    // The old view is hidden as well as taken out of the layout, since it remains a child of the
    // bar. If it was deleted meanwhile, the pointer reads null and there is nothing to remove.
    if (shown && shown != view) {
        layout->removeWidget(shown);
        shown->hide();
    }
    shown = view;
    if (!view) {
        showItem(button, item);
        return;
    }
    button->hide();
    // Inserted just after its hidden button, which marks the place. The test keeps a refresh with
    // the same item from inserting the view twice.
    if (layout->indexOf(view) < 0)
        layout->insertWidget(layout->indexOf(button) + 1, view);
    view->show();
}

}  // namespace

QAction* uiBarButtonItem(const QString& title, uiBarButtonStyle style, QObject* parent,
                         std::function<void()> triggered)
{
    auto* item = new QAction(title, parent);
    item->setProperty(styleProperty, int(style));
    // An empty function is not connected, as calling it would throw. The connection ends with the
    // item.
    if (triggered)
        QObject::connect(item, &QAction::triggered, item, [triggered] { triggered(); });
    return item;
}

uiBarButtonStyle uiBarButtonItemStyle(const QAction& item)
{
    // An action made without uiBarButtonItem() has no such property and reads as the style whose
    // value is 0.
    return uiBarButtonStyle(item.property(styleProperty).toInt());
}

void uiSetBarButtonItemStyle(QAction& item, uiBarButtonStyle style)
{
    // Changes only the property: a button already on show gets its new weight at the next
    // updateBars().
    item.setProperty(styleProperty, int(style));
}

struct uiNavigationController::Private {
    QWidget* bar = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* leftButton = nullptr;
    QLabel* titleLabel = nullptr;
    QToolButton* rightButton = nullptr;
    // The views belong to their items and may be deleted with them; the pointers then read null.
    QPointer<QWidget> leftView, rightView;
    QStackedWidget* stack = nullptr;
    QWidget* toolbar = nullptr;
    QHBoxLayout* toolbarLayout = nullptr;
    bool toolbarHidden = true;
    // Bottom screen first. A screen deleted from elsewhere leaves its entry with a null pointer
    // until that entry is popped.
    QList<QPair<QPointer<QWidget>, uiNavigationItem>> items;
    QPointer<QWidget> presenterWindow;
};

uiNavigationController::uiNavigationController(QWidget* root, QWidget* parent) : QWidget(parent), d(new Private)
{
    setObjectName("uiNavigationController");
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    d->bar = new QWidget(this);
    d->bar->setObjectName("navigationBar");
    auto* barLayout = new QHBoxLayout(d->bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    d->backButton = barButton(d->bar, "backButton");
    d->backButton->setArrowType(Qt::LeftArrow);
    d->backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(d->backButton, &QToolButton::clicked, this, [this] { popViewControllerAnimated(true); });
    d->leftButton = barButton(d->bar, "leftButton");
    // Titles name the services' designs.
    d->titleLabel = uiPlainLabel(d->bar);
    d->titleLabel->setObjectName("titleLabel");
    d->titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = d->titleLabel->font();
    titleFont.setBold(true);
    d->titleLabel->setFont(titleFont);
    d->rightButton = barButton(d->bar, "rightButton");
    barLayout->addWidget(d->backButton);
    barLayout->addWidget(d->leftButton);
    // The stretch gives the title all the width the buttons leave.
    barLayout->addWidget(d->titleLabel, 1);
    barLayout->addWidget(d->rightButton);
    layout->addWidget(d->bar);

    d->stack = new QStackedWidget(this);
    layout->addWidget(d->stack, 1);

    d->toolbar = new QWidget(this);
    d->toolbar->setObjectName("toolbar");
    d->toolbarLayout = new QHBoxLayout(d->toolbar);
    d->toolbarLayout->setContentsMargins(6, 4, 6, 4);
    d->toolbar->hide();
    layout->addWidget(d->toolbar);

    // Comes last, because a push needs the stack, both bars and their labels and buttons.
    pushViewController(root, false);
}

// The screens go top first, so none outlives one below it that it may
// report to.
uiNavigationController::~uiNavigationController()
{
    if (d->presenterWindow)
        d->presenterWindow->removeEventFilter(this);
    // Each entry leaves the list before its screen is deleted, so a screen's destructor no longer
    // finds itself there. Deleting a null pointer does nothing.
    while (!d->items.isEmpty())
        delete d->items.takeLast().first;
}

void uiNavigationController::pushViewController(QWidget* screen, bool animated)
{
    uiNavigationItem item;
    // The window title is read once, at the push; later changes go through navigationItem().
    item.title = screen->windowTitle();
    d->items.append({screen, item});
    d->stack->addWidget(screen);
    d->stack->setCurrentWidget(screen);
    updateBars();
    if (animated && isVisible()) {
        // Owned by the screen, so that deleting the screen mid-slide ends the animation too. In a
        // stack 400 pixels wide it moves from x = 400 to 0.
        auto* slide = new QPropertyAnimation(screen, "pos", screen);
        slide->setDuration(slideMilliseconds);
        slide->setStartValue(QPoint(d->stack->width(), 0));
        slide->setEndValue(QPoint(0, 0));
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void uiNavigationController::popViewControllerAnimated(bool animated)
{
    // The root stays, so a pop on it does nothing.
    if (d->items.size() < 2)
        return;
    QWidget* screen = d->items.takeLast().first;
    // Takes the screen out of the stack without deleting it; what follows decides when it goes.
    d->stack->removeWidget(screen);
    d->stack->setCurrentWidget(d->items.last().first);
    updateBars();
    if (!screen)
        return;
    if (animated && isVisible()) {
        // The leaving screen slides out above the one below, then goes.
        screen->setParent(d->stack);
        // Outside the stack's layout it has to be given its place by hand, and setParent() hides a
        // widget, so it must be shown again.
        screen->setGeometry(d->stack->rect());
        screen->show();
        screen->raise();
        auto* slide = new QPropertyAnimation(screen, "pos", screen);
        slide->setDuration(slideMilliseconds);
        slide->setStartValue(QPoint(0, 0));
        slide->setEndValue(QPoint(d->stack->width(), 0));
        connect(slide, &QAbstractAnimation::finished, screen, &QObject::deleteLater);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        screen->hide();
        // Deferred, since a screen may pop itself from one of its own handlers and must exist
        // until that returns.
        screen->deleteLater();
    }
}

QWidget* uiNavigationController::topViewController() const
{
    return d->items.isEmpty() ? nullptr : d->items.last().first.data();
}

QList<QWidget*> uiNavigationController::viewControllers() const
{
    // Bottom first, with a null for a screen deleted from elsewhere.
    QList<QWidget*> screens;
    for (const auto& entry : d->items)
        screens.append(entry.first);
    return screens;
}

uiNavigationItem& uiNavigationController::navigationItem(QWidget* screen)
{
    // The reference points into the list and holds only until the next push or pop. Changes made
    // through it appear after updateBars().
    for (auto& entry : d->items)
        if (entry.first == screen)
            return entry.second;
    Q_ASSERT_X(false, "uiNavigationController::navigationItem", "the screen is not on the stack");
    return d->items.last().second;
}

void uiNavigationController::updateBars()
{
    const uiNavigationItem& item = d->items.last().second;
    d->titleLabel->setText(item.title);
    const bool canGoBack = d->items.size() > 1;
    // The button names the screen one below: with 3 entries, the title at index 1, or "Back" if
    // that is empty.
    if (canGoBack)
        d->backButton->setText(d->items[d->items.size() - 2].second.title.isEmpty()
                                   ? tr("Back")
                                   : d->items[d->items.size() - 2].second.title);
    // An item on the left takes the back button's place unless it asks to stand beside it.
    const bool showBack = canGoBack && (!item.leftBarButtonItem || item.leftItemsSupplementBackButton);
    d->backButton->setVisible(showBack);
    showBarItem(d->leftButton, d->leftView, item.leftBarButtonItem);
    showBarItem(d->rightButton, d->rightView, item.rightBarButtonItem);

    // The toolbar's buttons are made anew each time. A stretch has no widget to delete, and the
    // actions are not the buttons' own, so they remain.
    while (QLayoutItem* old = d->toolbarLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const QPointer<QAction>& toolbarItem : item.toolbarItems) {
        // A null entry is a flexible space; an action deleted since it was listed turns into one
        // too.
        if (!toolbarItem) {
            d->toolbarLayout->addStretch(1);
            continue;
        }
        auto* button = barButton(d->toolbar, "toolbarButton");
        showItem(button, toolbarItem);
        d->toolbarLayout->addWidget(button);
    }
    d->toolbar->setVisible(!d->toolbarHidden);
}

bool uiNavigationController::isToolbarHidden() const
{
    return d->toolbarHidden;
}

void uiNavigationController::setToolbarHidden(bool hidden, bool animated)
{
    d->toolbarHidden = hidden;
    // Only showing fades: hiding takes effect at once even when animated.
    if (!animated || !isVisible() || hidden) {
        d->toolbar->setVisible(!hidden);
        return;
    }
    d->toolbar->show();
    uiFadeView(d->toolbar, 0, 1, fadeMilliseconds);
}

void uiNavigationController::present(QWidget* presenter, bool animated, std::function<void()> completion)
{
    QWidget* window = presenter->window();
    d->presenterWindow = window;
    // A widget given a new parent is hidden, so show() must follow, and raise() puts it above the
    // window's other children.
    setParent(window);
    setGeometry(window->rect());
    // The controller is in no layout of the window, so it learns of size changes only through
    // eventFilter().
    window->installEventFilter(this);
    show();
    raise();
    if (animated)
        uiFadeView(this, 0, 1, fadeMilliseconds, [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
    else if (completion)
        completion();
}

void uiNavigationController::dismiss(bool animated, std::function<void()> completion)
{
    // A stack brought back, or dismissed again, before the fade ends stays
    // for the fade that took over; the caller still hears.
    auto done = [this, completion = std::move(completion)](bool finished) {
        // Hidden before the caller hears but deleted only afterwards, so the completion runs with
        // the controller out of sight and still in existence.
        if (finished)
            hide();
        if (completion)
            completion();
        if (finished)
            deleteLater();
    };
    if (animated && isVisible()) {
        uiFadeView(this, 1, 0, fadeMilliseconds, std::move(done));
        return;
    }
    // A presentation still fading in ends first, so its caller hears before
    // this one.
    uiShowFadedView(*this);
    done(true);
}

bool uiNavigationController::eventFilter(QObject* watched, QEvent* event)
{
    // The window's rectangle is in its own coordinates, those of a child, so moving the window
    // needs no answer. The event is passed on, not consumed.
    if (watched == d->presenterWindow && event->type() == QEvent::Resize)
        setGeometry(d->presenterWindow->rect());
    return QWidget::eventFilter(watched, event);
}

uiNavigationController* uiNavigationController::of(const QWidget* screen)
{
    // The search starts at the parent, so a controller is never reported as its own; with nested
    // ones the nearest wins. A null screen, or one inside no controller, gives null.
    for (QWidget* parent = screen ? screen->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* navigation = dynamic_cast<uiNavigationController*>(parent))
            return navigation;
    return nullptr;
}
