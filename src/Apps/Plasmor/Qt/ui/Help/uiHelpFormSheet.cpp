/*
 * Covers a window with a dimmed layer and centres a fixed-size panel on it, holding a bar over a
 * stack of screens. The last widget of the stack is the top screen; pushing and popping change the
 * stack and then call showTop, which derives the title and the back button from it. Screens and
 * sheet are deleted through the event loop, since the calls may come from their own buttons.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

uiHelpFormSheet::uiHelpFormSheet(QWidget* window)
    : QWidget(window), mPanel(new QWidget(this)), mBack(new QPushButton(mPanel)), mTitle(new QLabel(mPanel)),
      mDone(new QPushButton(QStringLiteral("Done"), mPanel)), mStack(new QStackedWidget(mPanel))
{
    mPanel->resize(sheetSize);
    mPanel->setAutoFillBackground(true);
    QPalette panelColours = mPanel->palette();
    panelColours.setColor(QPalette::Window, QColor(38, 41, 46));
    mPanel->setPalette(panelColours);

    // The bar: a grey of white 0.3.
    auto* bar = new QWidget(mPanel);
    bar->setGeometry(0, 0, sheetSize.width(), barHeight);
    bar->setAutoFillBackground(true);
    QPalette barColours = bar->palette();
    barColours.setColor(QPalette::Window, QColor::fromRgbF(0.3f, 0.3f, 0.3f));
    bar->setPalette(barColours);
    // The bar was created after the buttons and the title and would cover them; this puts it
    // beneath its siblings.
    bar->lower();
    const QString barButton = QStringLiteral("QPushButton { color: white; border: none; padding: 0 12px; }");
    mBack->setStyleSheet(barButton);
    mDone->setStyleSheet(barButton + QStringLiteral("QPushButton { font-weight: bold; }"));
    mBack->setGeometry(0, 0, 140, barHeight);
    mDone->setGeometry(sheetSize.width() - 90, 0, 90, barHeight);
    // Fills the gap between the buttons, from 140 to 450 of the 540.
    mTitle->setGeometry(140, 0, sheetSize.width() - 230, barHeight);
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    mStack->setGeometry(0, barHeight, screenSize.width(), screenSize.height());

    connect(mBack, &QPushButton::clicked, this, &uiHelpFormSheet::popScreen);
    connect(mDone, &QPushButton::clicked, this, &uiHelpFormSheet::dismiss);
    showTop();
    // The size change brings resizeEvent, which centres the panel.
    setGeometry(window->rect());
    show();
    raise();
}

void uiHelpFormSheet::pushScreen(QWidget* screen)
{
    // The stack becomes the screen's parent. Its window title is read now, so it should be set
    // before the push.
    mStack->setCurrentIndex(mStack->addWidget(screen));
    showTop();
}

void uiHelpFormSheet::popScreen()
{
    if (mStack->count() < 2)
        return;
    QWidget* top = topScreen();
    mStack->removeWidget(top);
    // removeWidget leaves the screen alive with the stack as its parent, so it has to be deleted
    // here.
    top->deleteLater();
    mStack->setCurrentIndex(mStack->count() - 1);
    showTop();
}

QWidget* uiHelpFormSheet::topScreen() const
{
    // An empty stack asks for index -1, which gives null.
    return mStack->widget(mStack->count() - 1);
}

int uiHelpFormSheet::screenCount() const
{
    return mStack->count();
}

void uiHelpFormSheet::dismiss()
{
    hide();
    deleteLater();
}

uiHelpFormSheet* uiHelpFormSheet::containing(const QWidget* widget)
{
    // The search starts at the parent, so a sheet is not inside itself. dynamic_cast works without
    // Q_OBJECT, which this class does not declare.
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* sheet = dynamic_cast<uiHelpFormSheet*>(parent))
            return sheet;
    return nullptr;
}

// The back button names the screen it returns to, as the title names the top.
void uiHelpFormSheet::showTop()
{
    const int count = mStack->count();
    mTitle->setText(count ? topScreen()->windowTitle() : QString());
    mBack->setVisible(count > 1);
    if (count > 1) {
        const QString previous = mStack->widget(count - 2)->windowTitle();
        mBack->setText(QStringLiteral("\u2039 ") + (previous.isEmpty() ? QStringLiteral("Back") : previous));
    }
}

void uiHelpFormSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 102));
}

void uiHelpFormSheet::resizeEvent(QResizeEvent*)
{
    // In a window of 1024 x 768 the panel lands at (242, 74).
    mPanel->move((width() - sheetSize.width()) / 2, (height() - sheetSize.height()) / 2);
}

void uiHelpFormSheet::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from travelling on to the window beneath.
    event->accept();
}
