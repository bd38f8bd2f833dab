/*
 * Puts a callback between the user's input and the text of an editor. Key presses, input method
 * commits and inserted mime data each work out how many characters would go and what would come
 * in, ask the callback, and reach QTextEdit only if it agrees. The static colour helpers work on
 * any QTextEdit through its palette.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

VornTextView::VornTextView(QWidget* parent, ShouldChange shouldChange)
    : QTextEdit(parent), mShouldChange(std::move(shouldChange))
{
    setAcceptRichText(false);
}

QColor VornTextView::textColour(const QTextEdit& view)
{
    return view.palette().color(QPalette::Text);
}

void VornTextView::setTextColour(QTextEdit& view, const QColor& colour)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Text, colour);
    view.setPalette(palette);
}

int VornTextView::selectedLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void VornTextView::keyPressEvent(QKeyEvent* event)
{
    // A selection is what the key replaces: typing "a" over five selected characters asks with 5
    // and "a".
    int length = selectedLength();
    QString replacement;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        replacement = QStringLiteral("\n");
        break;
    case Qt::Key_Backspace:
        // Without a selection Backspace takes one character, but none at the start of the text,
        // where the callback is asked with length 0.
        if (length == 0 && textCursor().position() > 0)
            length = 1;
        break;
    case Qt::Key_Delete:
        if (length == 0 && textCursor().position() < toPlainText().length())
            length = 1;
        break;
    default:
        replacement = event->text();
        // Moves and shortcuts change no text here; a paste comes through
        // insertFromMimeData.
        const bool typed = !replacement.isEmpty() && (replacement.at(0).isPrint() || replacement.at(0) == u'\t');
        if (!typed || event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            QTextEdit::keyPressEvent(event);
            return;
        }
    }
    if (mShouldChange(*this, length, replacement))
        QTextEdit::keyPressEvent(event);
}

void VornTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // A refused commit is emptied rather than the event dropped, so QTextEdit still updates its
    // composition state. Events that only change the preedit text ask nothing.
    if (!event->commitString().isEmpty() && !mShouldChange(*this, selectedLength(), event->commitString()))
        event->setCommitString(QString());
    QTextEdit::inputMethodEvent(event);
}

void VornTextView::insertFromMimeData(const QMimeData* source)
{
    if (mShouldChange(*this, selectedLength(), source->text()))
        QTextEdit::insertFromMimeData(source);
}
