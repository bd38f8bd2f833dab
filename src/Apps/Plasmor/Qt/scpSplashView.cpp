/*
 * Lays the launch picture over a window, then fades it out once and takes the widget apart when
 * the fade reports its end.
 */
#include "Apps/Plasmor/Qt/scpSplashView.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Framework/Platform/Bridge/akLogging.h"

#include <QPainter>
#include <QPointer>

scpSplashView::scpSplashView(QWidget* window)
    : QWidget(window), mPicture(uiHelpResources::image(QStringLiteral("Default-Portrait.png")))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window->rect());
    show();
    raise();
}

void scpSplashView::animateSplashView()
{
    if (mFading)
        return;
    mFading = true;
    // Gone for good, however the fade ends; a picture deleted meanwhile has
    // nothing left to do.
    uiFadeView(this, 1, 0, fadeMilliseconds, [this, self = QPointer(this)](bool) {
        if (!self)
            return;
        mActive = false;
        mPicture = QPixmap();
        qCDebug(akLogScreen, "launch picture gone");
        hide();
        // deleteLater() acts only once control is back in the event loop, so the splash leaves its
        // window here, before the delegate hears of it, and `mDelegate` can still be read below.
        setParent(nullptr);
        deleteLater();
        if (mDelegate)
            mDelegate->onSplashViewFadeout();
    });
}

// Aspect fill: the picture covers the view, centred, its overflow cut.
void scpSplashView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (mPicture.isNull())
        return;
    const QSizeF picture = mPicture.deviceIndependentSize();
    // The larger of the two scales wins: a 300 x 400 picture in a 600 x 600 view becomes 600 x
    // 800, placed at (0, -100), losing 100 at top and bottom.
    const QSizeF filled = picture.scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, mPicture, QRectF(mPicture.rect()));
}
