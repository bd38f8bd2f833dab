/*
 * Builds the community sharing form, three plain text views on framed backgrounds with two
 * buttons, and checks text before it goes in. Keys, input method commits and pastes or drops reach
 * textViewShouldChangeTextInRange through UploadTextView, which drops whatever the form refuses. A
 * view's palette text colour is the only record of whether it still shows its hint: makeTextView
 * sets it grey, and eventFilter clears the text and turns it black on the first focus. The buttons
 * only pass the request on to the card, and do nothing when there is none.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsMetadataUploadViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCardTextCell.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QColor hintColour(Qt::gray);

// Changes a copy of the view's own palette, so its other colours stay. textColor reads the same
// role back.
void setTextColour(QTextEdit& view, const QColor& colour)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Text, colour);
    view.setPalette(palette);
}

/// Asks the form before any text goes in: typed, pasted, dropped or
/// composed by an input method.
class UploadTextView : public QTextEdit {
public:
    explicit UploadTextView(DetailsMetadataUploadViewController& form) : QTextEdit(&form), mForm(form) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return's own text is a control character, which the printable test below rejects, so it
        // is recognised by key and passed on as a newline, the form the limit check looks for.
        const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString text = event->text();
        // Keys that delete or move put no text in.
        const bool printable =
            !text.isEmpty() && (text.at(0) >= QChar(0x20) || text.at(0) == u'\t') && text.at(0) != QChar(0x7f);
        // A paste shortcut yields a control character or no text at all, so it gets past this test
        // and is checked in insertFromMimeData instead.
        if ((lineBreak || printable) && !shouldChange(lineBreak ? QStringLiteral("\n") : text))
            return;
        QTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // The event still goes to the base class after its commit text is emptied, so that the
        // text being composed is brought up to date.
        if (!event->commitString().isEmpty() && !shouldChange(event->commitString()))
            event->setCommitString(QString());
        QTextEdit::inputMethodEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (shouldChange(source->text()))
            QTextEdit::insertFromMimeData(source);
    }

private:
    bool shouldChange(const QString& replacement)
    {
        // The new text replaces the selection, so the selection's length is given back to the
        // limit; without a selection it is 0.
        const QTextCursor cursor = textCursor();
        return mForm.textViewShouldChangeTextInRange(*this, cursor.selectionStart(),
                                                     cursor.selectionEnd() - cursor.selectionStart(), replacement);
    }

    DetailsMetadataUploadViewController& mForm;
};

}  // namespace

DetailsMetadataUploadViewController::DetailsMetadataUploadViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mHeader(new QLabel(QStringLiteral("Share with the Community"), this)),
      mName(makeTextView(nameHint)), mDescription(makeTextView(descriptionHint)), mTags(makeTextView(tagsHint)),
      mNameBackground(vornMakeCardTextCellBackground(this)),
      mDescriptionBackground(vornMakeCardTextCellBackground(this)),
      mTagsBackground(vornMakeCardTextCellBackground(this)), mUpload(new QPushButton(QStringLiteral("Upload"), this)),
      mCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    const int w = width();
    mHeader->setGeometry(16, 16, w - 32, 32);
    VornFontManager::sharedInstance().decorateLabelText(*mHeader, 3);
    const struct {
        VornResizableImageView* background;
        QTextEdit* view;
        int top, height;
    } fields[] = {
        {mNameBackground, mName, 60, 56},
        {mDescriptionBackground, mDescription, 128, 170},
        {mTagsBackground, mTags, 310, 90},
    };
    for (const auto& field : fields) {
        field.background->setGeometry(16, field.top, w - 32, field.height);
        // The backgrounds are created after the text views and would cover them, so they go to the
        // bottom of the stack.
        field.background->lower();
        field.view->setGeometry(26, field.top + 6, w - 52, field.height - 10);
    }
    // Centres two buttons of 130 with a gap of 16: at a width of 400, x is (400 - 276) / 2 = 62
    // and the second button starts at 208.
    int x = (w - 2 * 130 - 16) / 2;
    for (QPushButton* button : {mCancel, mUpload}) {
        button->setObjectName(button->text());
        button->setGeometry(x, 424, 130, 44);
        // A click on a button leaves the focus in the text view being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: "
                                             "8px; background: #3a3b40; } QPushButton:pressed { background: "
                                             "#2c6ad8; }"));
        uiComponentStyle::decorateButtonText(*button, 1);
        x += 130 + 16;
    }
    connect(mUpload, &QPushButton::clicked, this, [this] { metadataUploadButtonTapped(); });
    connect(mCancel, &QPushButton::clicked, this, [this] { metadataCancelButtonTapped(); });
}

QColor DetailsMetadataUploadViewController::textColor(const QTextEdit& view)
{
    return view.palette().color(QPalette::Text);
}

QTextEdit* DetailsMetadataUploadViewController::makeTextView(const char* hint)
{
    auto* view = new UploadTextView(*this);
    view->setAcceptRichText(false);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    // Set from code, the hint does not pass through the limit check.
    view->setPlainText(QString::fromLatin1(hint));
    setTextColour(*view, hintColour);
    view->installEventFilter(this);
    return view;
}

bool DetailsMetadataUploadViewController::textViewShouldChangeTextInRange(QTextEdit& view, int /*start*/, int length,
                                                                           const QString& replacement)
{
    if (replacement == QLatin1String("\n"))
        view.clearFocus();
    const int limit = &view == mName ? nameLimit : &view == mDescription ? descriptionLimit : tagsLimit;
    // With 24 units in the name and 3 of them selected, a replacement of 4 gives 25 and is taken;
    // one of 5 gives 26 and is refused.
    return view.toPlainText().size() - length + replacement.size() <= limit;
}

void DetailsMetadataUploadViewController::metadataCancelButtonTapped()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->popSubVC();
}

void DetailsMetadataUploadViewController::metadataUploadButtonTapped()
{
    // True asks for the community upload; the menu's "Export to Cloud" passes false.
    if (VornDetailsViewController* card = detailsDelegate())
        card->upload(true);
}

// The hint goes the moment the member starts editing, whatever they then type.
bool DetailsMetadataUploadViewController::eventFilter(QObject* watched, QEvent* event)
{
    auto* view = qobject_cast<QTextEdit*>(watched);
    // Black marks a view already edited, so coming back to it keeps its text. A view left empty
    // stays black and does not get its hint back.
    if (view && event->type() == QEvent::FocusIn && textColor(*view) != QColor(Qt::black)) {
        view->clear();
        setTextColour(*view, Qt::black);
    }
    return VornDetailsPanel::eventFilter(watched, event);
}
