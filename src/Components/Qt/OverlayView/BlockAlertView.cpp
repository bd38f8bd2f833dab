#include "Components/Qt/OverlayView/BlockAlertView.h"

#include <QMessageBox>
#include <QPushButton>

void showBlockAlertView(QWidget* parent, const QString& title, const QString& message, const QString& button,
                        std::function<void()> done)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(button, QMessageBox::AcceptRole);
    QObject::connect(alert, &QMessageBox::finished, alert, [done = std::move(done)](int) {
        if (done)
            done();
    });
    alert->open();
}
