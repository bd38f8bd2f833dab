// uiWrappedText, a plain text wrapped at word boundaries (a word wider than
// its place where the line ends) and laid out only as far as its place shows
// it; and the label that draws it, laying out again
// only the lines a paint meets. A text from outside may run to millions of
// characters: Qt lays out, and a label measures, the whole text at once.
#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>

#include <limits>
#include <utility>

/// How a text is wrapped: in a font, within a width, tabs at a distance.
struct uiTextWrap {
    QFont font;
    qreal width = 0;
    /// The distance between tab stops; 0 shows tabs as spaces.
    qreal tabStop = 0;
};

/// Where the lines of a text fall, as far as they were laid out: each
/// line's first character and top, the lines placed as
/// QFontMetrics::boundingRect places them with Qt::TextWordWrap (on whole
/// pixels, a line feed breaking a line, a carriage return a space), but for
/// a word wider than the place, which breaks where its lines end.
struct uiWrappedText {
    QString text;
    uiTextWrap wrap;
    /// Each line's first character, then the character after the last line.
    QList<qsizetype> starts;
    QList<qreal> tops;
    /// Of the lines laid out, in whole pixels, as boundingRect gives it.
    qreal height = 0;
    /// The lines reach the end of the text.
    bool whole = true;

    int lineCount() const { return int(tops.size()); }
    /// The lines that meet the band from `top` to `bottom`: the first, and
    /// the one after the last; equal when none does.
    std::pair<int, int> linesBetween(qreal top, qreal bottom) const;
};

/// The most characters laid out at once on the main thread: a few
/// milliseconds of work.
constexpr qsizetype uiWrapOnMainThread = 16384;

/// `text` wrapped by `wrap`, laid out until a line passes `upTo` high (that
/// line included), or until `mostCharacters` have been looked at: the lines
/// that a place cutting the text there shows. Only as much of the text is
/// laid out as those lines need (Qt lays out and shapes the whole text it is
/// given, however few lines are asked of it). Any thread.
uiWrappedText uiWrapText(const QString& text, const uiTextWrap& wrap,
                         qreal upTo = std::numeric_limits<qreal>::infinity(),
                         qsizetype mostCharacters = std::numeric_limits<qsizetype>::max());

/// A label of a plain text wrapped as uiWrapText laid it out, which lays
/// out again only the lines a paint meets, and draws only the lines that fit
/// whole within its height: what its place cuts off costs nothing. It never
/// measures its text: its size hint is the lines' height. Main thread only.
class uiWrappedTextLabel : public QLabel {
public:
    explicit uiWrappedTextLabel(QWidget* parent = nullptr);

    /// Shows `wrapped`; the label's text becomes its text.
    void setWrappedText(uiWrappedText wrapped);
    const uiWrappedText& wrappedText() const { return mWrapped; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uiWrappedText mWrapped;
};
