// ZuvorodaEditorScreen, what every parameter editor's screen shares: the
// design it edits, its completion button, the one-time hint and the
// moments its view loads and appears.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"

#include <QWidget>

class ZuvorodaCompletionButton;

/// The design page sets the design, the completion button type and the
/// editor's delegate before showing it. An editor never dismisses itself.
/// Main thread only.
class ZuvorodaEditorScreen : public QWidget {
public:
    const vx::Reference<Design>& design() const { return mDesign; }
    void setDesign(const vx::Reference<Design>& design) { mDesign = design; }
    /// 1 "Done", 2 "Next", 3 "3D View", any other no button; read when the
    /// view loads.
    int completionButtonType() const { return mCompletionButtonType; }
    void setCompletionButtonType(int type) { mCompletionButtonType = type; }
    /// The completion button's action: hands the result to the delegate.
    virtual void navigationButtonClicked() = 0;

    /// The hint is due at the next appearance.
    bool pushed() const { return mPushed; }

protected:
    explicit ZuvorodaEditorScreen(QWidget* parent = nullptr);
    /// Once, before the screen is first shown, laid out: installs the
    /// completion button.
    virtual void viewDidLoad();
    /// Every time the screen is shown, laid out.
    virtual void viewDidAppear() {}

    /// Stores the design and arms the hint: the entry of a client that
    /// hands the design over directly.
    void selectDesignWithHint(const vx::Reference<Design>& design);
    /// The alert "How to proceed" with the design's description, once per
    /// arming.
    void showHintWhenPushed();
    /// The right button of the screen's navigation item; none without one.
    QAction* completionButton() const;
    /// A fresh completion button of the type, enabled.
    void installCompletionButton();
    /// No completion button until the next `installCompletionButton`.
    void removeCompletionButton();

    void showEvent(QShowEvent* event) override;

private:
    vx::Reference<Design> mDesign;
    int mCompletionButtonType = 0;
    bool mPushed = false;
    bool mViewLoaded = false;
    ZuvorodaCompletionButton* mCompletionButton = nullptr;
};
