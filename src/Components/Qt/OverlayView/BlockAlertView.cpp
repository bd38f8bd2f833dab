#include "Components/Qt/OverlayView/BlockAlertView.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiShownWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {

class AlertOverWindow : public QObject {
public:
    AlertOverWindow(QWidget& alert, QWidget& window) : QObject(&alert), mAlert(alert), mWindow(&window)
    {
        alert.installEventFilter(this);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the alert's window shows: a modal window holds only the
        // window it is the transient of, which Qt takes from the parent's
        // own window, none on screen for a screen in a graphics view.
        if (watched == &mAlert && event->type() == QEvent::Show && mWindow && mAlert.windowHandle())
            mAlert.windowHandle()->setTransientParent(mWindow->windowHandle());
        // A click on the window it holds makes that window active (without a
        // window manager, Qt's own doing): the keyboard would reach neither.
        if (watched != &mAlert && event->type() == QEvent::WindowActivate && mAlert.isVisible() &&
            mAlert.isModal())
            mAlert.activateWindow();
        // The alert has gone with the keyboard, which without a window
        // manager nothing gives back.
        if (watched == &mAlert && event->type() == QEvent::Hide && mWindow && !QApplication::activeWindow())
            mWindow->activateWindow();
        // The alert's own size may settle after it shows.
        const bool placed = event->type() == QEvent::Resize ||
                            event->type() == (watched == &mAlert ? QEvent::Show : QEvent::Move);
        if (placed && mWindow && mAlert.isVisible()) {
            QRect frame = mAlert.frameGeometry();
            frame.moveCenter(mWindow->frameGeometry().center());
            mAlert.move(frame.topLeft());
        }
        return false;
    }

private:
    QWidget& mAlert;
    QPointer<QWidget> mWindow;
};

QMessageBox* makeAlert(QWidget* parent, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, QString(), QMessageBox::NoButton, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Messages carry the services' errors and the scripts' texts.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(uiAlertText(message));
    keepBlockAlertOverItsWindow(*alert);
    return alert;
}

// Only the buttons answer: an alert closed by the window system or by the
// application quitting was never answered.
QPushButton* addButton(QMessageBox& alert, const QString& text, QMessageBox::ButtonRole role,
                       std::function<void()> pressed)
{
    QPushButton* button = alert.addButton(text, role);
    QObject::connect(button, &QPushButton::clicked, &alert, [pressed = std::move(pressed)] {
        if (pressed)
            pressed();
    });
    return button;
}

}  // namespace

QWidget* showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& button,
                            std::function<void()> done)
{
    QMessageBox* alert = makeAlert(parent, title, message);
    addButton(*alert, button, QMessageBox::AcceptRole, std::move(done));
    alert->open();
    return alert;
}

QWidget* showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& cancelButton,
                            std::function<void()> cancelled, const QString& otherButton, std::function<void()> done)
{
    QMessageBox* alert = makeAlert(parent, title, message);
    // Return would otherwise press the other button: "Delete", "Overwrite".
    alert->setDefaultButton(addButton(*alert, cancelButton, QMessageBox::RejectRole, std::move(cancelled)));
    addButton(*alert, otherButton, QMessageBox::AcceptRole, std::move(done));
    alert->open();
    return alert;
}

void keepBlockAlertOverItsWindow(QWidget& alert)
{
    if (QWidget* parent = alert.parentWidget())
        new AlertOverWindow(alert, uiShownWindow(*parent));
}
