// uiFadeView, a view faded in or out, and the opacity it is drawn at.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>

class QVariantAnimation;
class QWidget;

/// A view drawn at an opacity without a graphics effect: inside a scaled
/// letterbox Qt draws a widget with an effect from a picture of its
/// unscaled size, misplaced and cut. Below full opacity the view is masked
/// off the screen and a cover in its place, just above it, draws it at the
/// opacity, scaled as the screen is; while the opacity rises the cover holds
/// the clicks under it, and while it falls clicks pass to what lies under
/// the view. At full opacity the view draws as before. A window takes the opacity itself. Made on first use as a child
/// of the view and gone with it. Main thread only.
class uiViewOpacity : public QObject {
public:
    static uiViewOpacity& of(QWidget& view);
    /// Its cover goes with it.
    ~uiViewOpacity() override;
    /// 1 for a view never faded.
    static double opacityOf(const QWidget& view);

    double opacity() const { return mOpacity; }
    void setOpacity(double opacity);
    /// See uiFadeView.
    void fade(double from, double to, int milliseconds, std::function<void(bool finished)> done);
    /// See uiShowFadedView.
    void showWhole();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Cover;

    explicit uiViewOpacity(QWidget& view);
    static uiViewOpacity* madeFor(const QWidget& view);
    void showView();
    void placeCover();
    /// Stops the fade running, if any, and answers its `done`.
    std::function<void(bool finished)> takeFade();

    QWidget& mView;
    QPointer<QWidget> mCover;
    QPointer<QVariantAnimation> mFade;
    std::function<void(bool finished)> mFadeDone;
    double mOpacity = 1;
    bool mFadingIn = false;
    // The view's own mask, kept while the fade's mask stands in for it.
    std::optional<QRegion> mOwnMask;
};

/// Fades the view's opacity from `from` to `to` over `milliseconds`, then
/// runs `done` (may be empty) once with `finished` true. A new fade of the
/// view takes over from the one running, whose `done` then runs at once with
/// `finished` false: its continuation still runs, but the view's looks are
/// the new fade's. When the view goes mid-fade, `done` runs with `finished`
/// false from the event loop once the view has gone, so it must reach the
/// view only through a guard (QPointer); when the view's parent goes with
/// it, `done` goes too. A view faded fully in draws as before; one faded out
/// stays unseen until it goes, fades in again or is shown by
/// uiShowFadedView. Main thread only.
void uiFadeView(QWidget* view, double from, double to, int milliseconds, std::function<void(bool finished)> done = {});

/// The view at full opacity again, at once: a fade running ends there, its
/// `done` run with `finished` false.
void uiShowFadedView(QWidget& view);
