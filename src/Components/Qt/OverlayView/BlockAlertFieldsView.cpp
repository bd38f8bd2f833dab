/*
 * Builds a dialog with optional heading and message, a column of line edits and two buttons, and
 * opens it without blocking the caller. The answer comes later through a button's click, which
 * reads the fields, closes the dialog and hands the texts to that button's callback. Escape is
 * routed through the cancel button, so it takes the same path.
 */
#include "Components/Qt/OverlayView/BlockAlertFieldsView.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiPlainText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QStringList textsOf(const std::vector<QLineEdit*>& edits)
{
    QStringList texts;
    for (const QLineEdit* edit : edits)
        texts << edit->text();
    return texts;
}

}  // namespace

QWidget* showBlockAlertFieldsView(QWidget* parent, const QString& title, const QString& message,
                                  const std::vector<BlockAlertField>& fields, int focused, const QString& cancelButton,
                                  std::function<void(const QStringList&)> cancelled, const QString& otherButton,
                                  std::function<void(const QStringList&)> done)
{
    auto* alert = new QDialog(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(title);
    // Window modality needs a parent to block; without one the alert holds the whole application.
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    keepBlockAlertOverItsWindow(*alert);
    auto* layout = new QVBoxLayout(alert);
    if (!title.isEmpty()) {
        QLabel* heading = uiPlainLabel(title, alert);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    if (!message.isEmpty()) {
        QLabel* text = uiPlainLabel(uiAlertText(message), alert);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    std::vector<QLineEdit*> edits;
    for (const BlockAlertField& field : fields) {
        auto* edit = new QLineEdit(field.text, alert);
        edit->setPlaceholderText(field.placeholder);
        if (field.secure)
            edit->setEchoMode(QLineEdit::Password);
        layout->addWidget(edit);
        edits.push_back(edit);
    }
    auto* buttons = new QDialogButtonBox(alert);
    layout->addWidget(buttons);
    // Only the buttons answer, as for the other alerts: Escape presses the
    // cancel button, closing the window any other way answers nothing.
    const auto addButton = [&](const QString& text, QDialogButtonBox::ButtonRole role,
                               std::function<void(const QStringList&)> pressed) {
        QPushButton* button = buttons->addButton(text, role);
        // Keeps the cancel button from becoming the default when it gains focus. Only the other
        // button is made the default below, so Return in a field presses that one.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, alert, [alert, edits, pressed = std::move(pressed)] {
            // The texts are read before close(), which sets off the deletion of the alert and its
            // fields. The callback runs last and finds the alert already closed, so it can open
            // another.
            const QStringList texts = textsOf(edits);
            alert->close();
            if (pressed)
                pressed(texts);
        });
        return button;
    };
    QPushButton* cancel = addButton(cancelButton, QDialogButtonBox::RejectRole, std::move(cancelled));
    addButton(otherButton, QDialogButtonBox::AcceptRole, std::move(done))->setDefault(true);
    // Takes Escape before QDialog's own handling, which would close the alert without running a
    // callback.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), alert);
    QObject::connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
    alert->open();
    if (!edits.empty())
        edits[focused >= 0 && size_t(focused) < edits.size() ? size_t(focused) : 0]->setFocus();
    return alert;
}
