#include "Components/Qt/OverlayView/BlockAlertView.h"

#include <QMessageBox>
#include <QPushButton>

void showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& button,
                        std::function<void()> done)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Only the button answers: an alert closed by the window system or by
    // the application quitting was never answered.
    QPushButton* answer = alert->addButton(button, QMessageBox::AcceptRole);
    QObject::connect(answer, &QPushButton::clicked, alert, [done = std::move(done)] {
        if (done)
            done();
    });
    alert->open();
}
