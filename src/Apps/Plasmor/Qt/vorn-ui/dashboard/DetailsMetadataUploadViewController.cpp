#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsMetadataUploadViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QColor hintColour(150, 150, 150);

void setTextColour(QTextEdit& view, const QColor& colour)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Text, colour);
    view.setPalette(palette);
}

}  // namespace

DetailsMetadataUploadViewController::DetailsMetadataUploadViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mName(makeTextView(nameHint, 44)), mDescription(makeTextView(descriptionHint, 150)),
      mTags(makeTextView(tagsHint, 70)), mUpload(new QPushButton(QStringLiteral("Upload"), this)),
      mCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(QStringLiteral("Share with the Community"), this);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    layout->addWidget(title);
    for (QTextEdit* view : {mName, mDescription, mTags})
        layout->addWidget(view);
    layout->addStretch();
    for (QPushButton* button : {mUpload, mCancel}) {
        button->setObjectName(button->text());
        layout->addWidget(button);
    }
    connect(mUpload, &QPushButton::clicked, this, [this] {
        if (VornDetailsViewController* card = detailsDelegate())
            card->upload(true);
    });
    connect(mCancel, &QPushButton::clicked, this, [this] {
        if (VornDetailsViewController* card = detailsDelegate())
            card->popSubVC();
    });
}

QColor DetailsMetadataUploadViewController::textColor(const QTextEdit& view)
{
    return view.palette().color(QPalette::Text);
}

QTextEdit* DetailsMetadataUploadViewController::makeTextView(const char* hint, int height)
{
    auto* view = new QTextEdit(this);
    view->setAcceptRichText(false);
    view->setFixedHeight(height);
    view->setPlainText(QString::fromLatin1(hint));
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    view->setPalette(palette);
    setTextColour(*view, hintColour);
    view->installEventFilter(this);
    return view;
}

// The hint goes the moment the member starts editing, whatever they then type.
bool DetailsMetadataUploadViewController::eventFilter(QObject* watched, QEvent* event)
{
    auto* view = qobject_cast<QTextEdit*>(watched);
    if (view && event->type() == QEvent::FocusIn && textColor(*view) == hintColour) {
        view->clear();
        setTextColour(*view, Qt::black);
    }
    return VornDetailsPanel::eventFilter(watched, event);
}
