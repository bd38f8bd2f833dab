// VornTextView, the multi-line text field of the card's panels.
#pragma once

#include <QTextEdit>

#include <functional>

/// A plain-text view that asks before every edit: typed, deleted, pasted,
/// dropped or composed by an input method. Its text colour tells what it
/// holds, as the card's panels agree: black is the member's text, any other
/// colour a placeholder. Main thread only.
class VornTextView : public QTextEdit {
public:
    /// Given the view, the length of the text an edit replaces and the text
    /// it puts in (empty for a deletion); false refuses the edit whole.
    using ShouldChange = std::function<bool(VornTextView& view, int replacedLength, const QString& replacement)>;

    VornTextView(QWidget* parent, ShouldChange shouldChange);

    static QColor textColour(const QTextEdit& view);
    static void setTextColour(QTextEdit& view, const QColor& colour);
    static bool showsPlaceholder(const QTextEdit& view) { return textColour(view) != QColor(Qt::black); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int selectedLength() const;

    ShouldChange mShouldChange;
};
