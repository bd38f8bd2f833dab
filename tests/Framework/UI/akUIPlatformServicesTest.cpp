/*
 * Checks the pieces through which the UI deals with its platform, and the list that draws feedback
 * objects. The property bar and file dialog come from a headless factory, which logs what it was
 * asked to present, so the tests compare logs instead of windows. The operation callbacks are
 * driven by sending their signals by hand. The feedback tests rely on the services, undo managers
 * and draw system of UIServicesTest, and need the list to be among the services before feedbacks
 * are made.
 */
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/UI/akUIFeedback.h"
#include "Framework/UI/akUIOperationCallbacks.h"
#include "akUIServicesTestSupport.h"

#include <memory>

namespace {

using uiservicestest::UIServicesTest;

TEST(PropertyBar, FirstShowShowsAndEveryLaterShowUpdatesEvenAfterRemove)
{
    uihost::HeadlessFactory factory;
    std::unique_ptr<akUI::PropertyBar> bar(factory.propertyBar());
    akUI::PropertyBar::Properties properties;
    properties.push_back(akSupport::Property::createUnTxd("ak.tools.PaintBrush.size"));
    properties.push_back(akSupport::Property::createUnTxd("ak.tools.PaintBrush.strength"));

    EXPECT_FALSE(bar->isShown());
    bar->show("SizeStrengthPropBar", properties);
    bar->show("SizeStrengthColorPropBar", {});
    // Removing does not make the bar new again: the next show is logged as an update, and
    // isShown() still answers true at the end.
    bar->remove();
    bar->show("ProjBrushToolBar", properties);

    EXPECT_TRUE(bar->isShown());
    EXPECT_EQ(factory.barLog, (std::vector<std::string>{
                                  "show SizeStrengthPropBar ak.tools.PaintBrush.size ak.tools.PaintBrush.strength",
                                  "update SizeStrengthColorPropBar", "remove",
                                  "update ProjBrushToolBar ak.tools.PaintBrush.size ak.tools.PaintBrush.strength"}));
}

TEST(FileDialog, SetFilterReplacesEveryEarlierFilterAndSelectAnswersThePlatformsPick)
{
    uihost::HeadlessFactory factory;
    vx::Reference<akUI::FileDialog> dialog = factory.fileDialog();
    akUI::FileDialog::Filter images{vxString::IString(L"Image files"), {}};
    images.extensions.push_back(vxString::IString(L"png"));
    images.extensions.push_back(vxString::IString(L"jpg"));
    dialog->setFilter(images);
    dialog->setFilter(akUI::FileDialog::Filter{vxString::IString(L"Project files"), {vxString::IString(L"kpf")}});
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(dialog->filters().size(), 1u);
    EXPECT_STREQ(dialog->filters()[0].description.asUTF8(), "Project files");

    vxOS::Filename picked;
    EXPECT_FALSE(dialog->select(picked));  // the user picked nothing
    factory.files.pick = "/tmp/figure.kpf";
    // The mode is switched between the two selections, so the log reads open, then save. The first
    // entry is there although that selection answered false.
    dialog->setSaveMode(true);
    ASSERT_TRUE(dialog->select(picked));
    EXPECT_STREQ(picked.fullname().asUTF8(), "/tmp/figure.kpf");
    EXPECT_EQ(factory.files.shown, (std::vector<std::string>{"open", "save"}));
}

struct OperationEndCounter {
    void onEnd() { ++ran; }
    int ran = 0;
};

TEST(OperationCallbacks, AConnectionRunsAtTheEndOfItsOwnOperationOnly)
{
    akUI::OperationCallbacks callbacks;
    OperationEndCounter counter;
    int& ran = counter.ran;
    vxRTB::SignalClient client;
    // Connected to the second signal alone, so sending the first one must leave the count at 0.
    callbacks.second().signal.addCallback(
        new vxRTB::FunctionVoidMember<OperationEndCounter>(&counter, &OperationEndCounter::onEnd), client);

    // The end of the operation: both callbacks are sent, then cleared.
    callbacks.first().signal.send();
    EXPECT_EQ(ran, 0);
    callbacks.second().signal.send();
    // Clearing is what drops the connection. If it stayed, the send for the next operation would
    // bring the count to 2.
    callbacks.clear();
    EXPECT_EQ(ran, 1);

    // The end of the next operation.
    callbacks.second().signal.send();
    EXPECT_EQ(ran, 1);
}

/// Counts its draws in a shared log.
class CountedFeedback : public akUI::Feedback {
public:
    // Keeps a reference to the log, which therefore has to outlive the feedback.
    explicit CountedFeedback(std::vector<const akUI::Feedback*>& drawn) : mDrawn(drawn) {}
    // Logs the object itself rather than a number, so a test can tell which feedback was drawn.
    void onDraw(akGR::Draw&) override { mDrawn.push_back(this); }

private:
    std::vector<const akUI::Feedback*>& mDrawn;
};

TEST_F(UIServicesTest, AFeedbackMadeWhileNothingIsRecordedIsDrawnUntilItIsDestroyed)
{
    auto* list = new akUI::FeedbackDraw;
    services.add(list);
    std::vector<const akUI::Feedback*> drawn;
    // The feedbacks are never handed to the list. Being made while it is among the services is
    // enough for both to be drawn.
    vx::Reference<CountedFeedback> shadow(new CountedFeedback(drawn));
    vx::Reference<CountedFeedback> halo(new CountedFeedback(drawn));

    list->draw();
    EXPECT_EQ(drawn.size(), 2u);

    // The test still holds a reference to shadow, so it is the destruction in the transaction, not
    // the end of the object's memory, that takes it off the list.
    shadow->txnDestroy();
    drawn.clear();
    list->draw();
    EXPECT_EQ(drawn, (std::vector<const akUI::Feedback*>{halo.get()}));
    EXPECT_EQ(list->feedbacks().size(), 1u);

    halo->txnDestroy();
    list->destroy();
}

TEST_F(UIServicesTest, DestroyingTheFeedbackListGivesItsDrawIdentifierBackOnce)
{
    recordInterfaceChanges();  // keeps the destroyed list readable
    auto* list = new akUI::FeedbackDraw;
    // Commits the creation on its own, so that the destruction below falls into a separate
    // transaction.
    undo.getUIManager()->commitTransaction();
    undo.getUIManager()->startTransaction();
    int id = list->drawID();
    EXPECT_GT(id, 0);
    // A second identifier, taken while the list still has its own and never freed, must not be
    // handed out again below.
    int other = drawSystem.allocateID();

    list->destroy();
    EXPECT_EQ(list->drawID(), -1);
    EXPECT_FALSE(list->isTxnExtant());
    EXPECT_EQ(drawSystem.allocateID(), id);  // free again
    EXPECT_NE(drawSystem.allocateID(), other);
    undo.getUIManager()->commitTransaction();
}

TEST_F(UIServicesTest, OverlaysCannotBeMadeOutsideADocument)
{
    // With no services in the call information there is nothing for a list to belong to, and its
    // constructor throws.
    akSupport::CallInfo empty;
    akSupport::setCallInfoFunc([&empty]() -> akSupport::CallInfo& { return empty; });
    EXPECT_THROW(akUI::FeedbackDraw(), vxUtil::Error);
}

}  // namespace
