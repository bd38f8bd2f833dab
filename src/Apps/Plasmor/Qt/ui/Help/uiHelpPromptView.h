// uiHelpPromptView, the tool prompt's bubble.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVariantAnimation;
class uiViewOpacity;

/// A back plate with the topic's icon, its prompt text (two lines at most)
/// and an info mark, sized to the back plate. Only the plate and what it
/// holds fade; the bubble itself stays where it is while hidden, so that a
/// tap on a faded prompt can bring it back. The help keeps one for the whole
/// run (uiHelpViewController::sharedPromptView). Main thread only.
class uiHelpPromptView : public QWidget {
public:
    uiHelpPromptView();

    QLabel* label() const { return mLabel; }
    QLabel* icon() const { return mIcon; }
    QPushButton* infoButton() const { return mInfoButton; }
    void setTapBlock(std::function<void()> tap) { mTapBlock = std::move(tap); }
    const std::function<void()>& tapBlock() const { return mTapBlock; }

    /// The plate's opacity, 0 hidden to 1 shown.
    double alpha() const;
    /// Animates to shown when not shown, or when fading out; 0 seconds: at once.
    void fadeInWithDuration(double seconds);
    /// Animates to hidden when not hidden, or when fading in; 0 seconds: at once.
    void fadeOutWithDuration(double seconds);

    /// A tap: nothing without a callback; a faded prompt with text fades back
    /// in; otherwise the callback runs, the info mark lit meanwhile.
    void handleTapGesture();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fadeTo(double alpha, double seconds);
    /// The opacity a running fade ends at; else the opacity now.
    double fadeTarget() const;

    QLabel* mFadingView;
    uiViewOpacity& mFade;
    QVariantAnimation* mFadeAnimation;
    QPushButton* mInfoButton;
    QLabel* mIcon;
    QLabel* mLabel;
    std::function<void()> mTapBlock;
};
