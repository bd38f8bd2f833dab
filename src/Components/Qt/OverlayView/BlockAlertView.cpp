#include "Components/Qt/OverlayView/BlockAlertView.h"

#include "Components/Qt/Utilities/uiPlainText.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox* makeAlert(QWidget* parent, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, QString(), QMessageBox::NoButton, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Messages carry the services' errors and the scripts' texts.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(uiAlertText(message));
    return alert;
}

// Only the buttons answer: an alert closed by the window system or by the
// application quitting was never answered.
void addButton(QMessageBox& alert, const QString& text, QMessageBox::ButtonRole role, std::function<void()> pressed)
{
    QPushButton* button = alert.addButton(text, role);
    QObject::connect(button, &QPushButton::clicked, &alert, [pressed = std::move(pressed)] {
        if (pressed)
            pressed();
    });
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
    addButton(*alert, cancelButton, QMessageBox::RejectRole, std::move(cancelled));
    addButton(*alert, otherButton, QMessageBox::AcceptRole, std::move(done));
    alert->open();
    return alert;
}
