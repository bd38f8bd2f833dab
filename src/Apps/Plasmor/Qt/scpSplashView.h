// scpSplashView, the launch picture over the window while the application starts.
#pragma once

#include <QPixmap>
#include <QWidget>

/// Told once the splash has gone.
class SplashViewDelegate {
public:
    virtual void onSplashViewFadeout() = 0;

protected:
    ~SplashViewDelegate() = default;
};

/// The launch picture "Default-Portrait.png", filling the whole of its
/// window over black; a missing picture leaves it black. Touches pass
/// through to what lies beneath. Once asked, it fades out over 3 s and
/// then removes itself. Main thread only.
class scpSplashView : public QWidget {
public:
    static constexpr int fadeMilliseconds = 3000;

    /// Covers `window`, on top of its other children.
    explicit scpSplashView(QWidget* window);

    /// Not owned.
    void setDelegate(SplashViewDelegate* delegate) { mDelegate = delegate; }
    /// From creation until the fade has finished.
    bool isActive() const { return mActive; }
    /// The fade has begun.
    bool isFading() const { return mFading; }

    /// Starts the fade at once; once it ends the splash leaves the window,
    /// tells its delegate and is deleted. Again: nothing.
    void animateSplashView();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SplashViewDelegate* mDelegate = nullptr;
    QPixmap mPicture;
    bool mActive = true;
    bool mFading = false;
};
