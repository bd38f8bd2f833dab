// NameSizeViewController, the questionnaire editor: the user picks a lane,
// answers its questions, and eleven numbers between 0 and 1 with a bar
// chart of them go back to the row that opened the editor.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Designs/Design.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <vector>

class NameSizeViewController;
class Section;
class ZuvorodaCompletionButton;

class NameSizeViewControllerDelegate {
public:
    virtual ~NameSizeViewControllerDelegate() = default;
    /// `values`: the eleven parameters, 0 to 1; `image`: their bar chart.
    virtual void nameSizeViewControllerDidFinishWithValues(NameSizeViewController& controller,
                                                           const std::vector<float>& values, const QImage& image) = 0;
};

class NameSizeViewController : public uiTableViewController {
public:
    /// The table's tag of each lane.
    enum Lane { NoLane = 0, FastLane = 1, DiscoveryLane = 2 };

    /// The scene "NameSizeViewController".
    static NameSizeViewController* nameSizeViewController();
    ~NameSizeViewController() override;

    const vx::Reference<Design>& design() const { return mDesign; }
    void setDesign(const vx::Reference<Design>& design) { mDesign = design; }
    void didSelectDesign(const vx::Reference<Design>& design) { mDesign = design; }
    /// Not owned: the delegate outlives the screen or clears itself.
    NameSizeViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(NameSizeViewControllerDelegate* delegate) { mDelegate = delegate; }
    /// 1 "Done", 2 "Next", 3 "3D View", any other no button; read when the
    /// view loads.
    int completionButtonType() const { return mCompletionButtonType; }
    void setCompletionButtonType(int type) { mCompletionButtonType = type; }

    /// The result of the last completion: eleven entries.
    const std::vector<float>& parameters() const { return mParameters; }
    void setParameters(const std::vector<float>& parameters) { mParameters = parameters; }
    void setParameterValue(int index, float value);
    /// The lane's sections on show; none until a lane is chosen.
    const std::vector<std::unique_ptr<Section>>& sections() const { return mSections; }
    /// Kept as the table's tag.
    Lane lane() const;
    /// The lane alert's answer: button 0 the fast lane, any other the
    /// discovery lane. Choosing the lane on show again keeps the answers.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    /// The lane alert while it is on show.
    QWidget* laneAlert() const { return mLaneAlert; }
    /// The alert of the last failed completion.
    QWidget* validationAlert() const { return mValidationAlert; }

    /// The first invalid item's alert (the table scrolled to it), or none.
    QWidget* validate();
    /// Validates, then hands the parameters and their chart to the delegate.
    void navigationButtonClicked();
    /// 165 by 100, transparent, one black bar per parameter standing on the
    /// bottom edge, full height for 1.
    QImage drawHistogram() const;

    int numberOfSectionsInTableView(uiTableView& table) override;
    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<QString> titleForHeaderInSection(uiTableView& table, int section) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    NameSizeViewController();
    void viewDidLoad();
    void viewDidAppear();
    /// The chosen lane's questions, fresh, on show: earlier answers go.
    void loadQuestions();

    vx::Reference<Design> mDesign;
    NameSizeViewControllerDelegate* mDelegate = nullptr;
    int mCompletionButtonType = 0;
    ZuvorodaCompletionButton* mCompletionButton = nullptr;
    std::vector<float> mParameters;
    std::vector<std::unique_ptr<Section>> mSections;
    QPointer<QWidget> mLaneAlert;
    QPointer<QWidget> mValidationAlert;
    bool mPushed = false;
    bool mViewLoaded = false;
};
