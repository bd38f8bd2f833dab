/*
 * Shows a dimming cover with a text and a bar as soon as it is constructed, and leaves the rest to
 * two callbacks registered with the progress. One turns each reported value into a bar position,
 * the other removes the cover.
 */
#include "Apps/Plasmor/Qt/ui/uiModalProgress.h"

#include "Framework/Platform/Bridge/akProgress.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariant>

#include <cmath>
#include <cstdlib>

uiModalProgress::uiModalProgress(akProgress& progress, const QString& text, QWidget* parent, bool async)
    : QWidget(parent), mLabel(new QLabel(text, this)), mProgress(new QProgressBar(this))
{
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setStyleSheet(QStringLiteral("color: white"));
    mProgress->setRange(0, 1000);
    mProgress->setTextVisible(false);
    mProgress->setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(mLabel);
    column->addWidget(mProgress, 0, Qt::AlignHCenter);
    column->addStretch();

    // The widget may go with its parent before the work ends.
    QPointer<uiModalProgress> self(this);
    progress.addClient(
        [self](const QVariant& value) {
            if (self)
                self->onUpdate(value);
        },
        [self](bool) {
            // The flag is ignored, so the cover goes however the work ended; deleteLater leaves
            // the deletion to the event loop instead of destroying the widget inside the callback.
            if (self)
                self->deleteLater();
        },
        async);
    if (parent)
        setGeometry(parent->rect());
    show();
}

void uiModalProgress::onUpdate(const QVariant& value)
{
    // strtod stops at the first character that cannot belong to a number and gives 0 for text
    // without a leading one.
    const double fraction = value.typeId() == QMetaType::QString
                                ? std::strtod(value.toString().toUtf8().constData(), nullptr)
                                : value.toDouble();
    // 0.256 becomes 256 on the bar's scale of 0 to 1000.
    mProgress->setValue(int(std::lround(fraction * 1000)));
}

void uiModalProgress::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 170));
}
