// The design page's rows that act on the whole design: customize, share,
// rate, and the button row.
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemButton.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesignRows.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using formtest::HostWindow;

namespace {

// What the rows tell the page; the vote answers with `ratingAfterVote`,
// seeing how many stars were lit meanwhile.
struct Page : SectionItemCustomizeDelegate, SectionItemShareDelegate, SectionItemRateDelegate {
    std::vector<int> shared, marks;
    int customizing = 0;
    int toggles = 0;
    float ratingAfterVote = 0;
    // Starts at -1, which no count of stars can equal, so a vote that never arrives cannot pass
    // for one seen with no star lit.
    int litDuringVote = -1;
    HostWindow* shown = nullptr;

    void didStartCustomizing(Design&) override { ++customizing; }
    void didShareDesign(Design&, int method) override { shared.push_back(method); }
    void didToggleFavoriteDesign(Design&) override { ++toggles; }
    void didRateDesign(Design& design, int mark) override;
};

// Star n carries tag n + 1, so marks 1 to 5 are tags 2 to 6; tag 1 of the same row is the favorite
// button. The row must already be in the cell, because the views are used without a null check.
int litStars(uiTableViewCell* cell)
{
    int lit = 0;
    for (int tag = 2; tag <= 6; ++tag)
        lit += uiViewWithTag<QPushButton>(cell, tag)->isChecked() ? 1 : 0;
    return lit;
}

void Page::didRateDesign(Design& design, int mark)
{
    marks.push_back(mark);
    // Runs inside the click, so it sees the row between the vote and the answer; `shown` must be
    // set before a star is clicked.
    litDuringVote = litStars(shown->host->cell(0, 0));
    design.rating = ratingAfterVote;
}

// The action is called by its name, so the class needs the meta-object that Q_OBJECT gives; for a
// class in a .cpp file that takes the .moc include at the end.
class Target : public QObject {
    Q_OBJECT
public:
    int bought = 0;
    Q_INVOKABLE void buyButtonClicked() { ++bought; }
};

void show(HostWindow& shown, SectionItem* item)
{
    shown.host->sections.push_back(std::make_unique<Section>(std::nullopt, 0, std::initializer_list{item}));
    shown.host->tableView()->reloadData();
}

}  // namespace

TEST(SectionItemRate, StarsLightUpToTheRatingAndAVoteShowsTheMarkThenTheAnswer)
{
    struct Case {
        float rating;
        int lit;
    };
    // A rating lights the nearest whole number of stars, halves going up: 2.5 lights 3, 2.4 lights
    // 2 and 0.5 lights 1.
    for (const Case& c : {Case{2.5f, 3}, Case{2.4f, 2}, Case{0, 0}, Case{0.5f, 1}, Case{5, 5}}) {
        HostWindow shown;
        vx::Reference<Design> design = new Design;
        design->rating = c.rating;
        show(shown, new SectionItemRate(design, nullptr));
        EXPECT_EQ(litStars(shown.host->cell(0, 0)), c.lit) << c.rating;
    }

    HostWindow shown;
    Page page;
    page.shown = &shown;
    page.ratingAfterVote = 3.5f;
    vx::Reference<Design> design = new Design;
    design->rating = 1;
    show(shown, new SectionItemRate(design, &page));
    // Tag 5 is the fourth star, so the page gets mark 4. While it answers, four stars are lit
    // instead of the one for rating 1; the answer 3.5 then rounds to 4.
    QTest::mouseClick(uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 5), Qt::LeftButton);
    EXPECT_EQ(page.marks, std::vector<int>{4});
    EXPECT_EQ(page.litDuringVote, 4);
    EXPECT_EQ(litStars(shown.host->cell(0, 0)), 4) << "3.5 returned";

    QTest::mouseClick(uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 1), Qt::LeftButton);
    EXPECT_EQ(page.toggles, 1);
    // The page counts the toggle but leaves the design alone, so the button has to follow the
    // design's state and not the flip a click gives a checkable button.
    EXPECT_EQ(uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 1)->isChecked(), design->favorite());
}

TEST(SectionItemShare, EachButtonSharesByItsMethod)
{
    HostWindow shown;
    Page page;
    vx::Reference<Design> design = new Design;
    auto* share = new SectionItemShare(design, &page);
    show(shown, share);
    EXPECT_EQ(shown.host->cell(0, 0)->height(), 104);
    for (int tag : {1, 2, 3})
        QTest::mouseClick(uiViewWithTag<QPushButton>(shown.host->cell(0, 0), tag), Qt::LeftButton);
    // The third button's method is 0, not its tag.
    EXPECT_EQ(page.shared, (std::vector<int>{1, 2, 0}));
    // Filled again, a reused cell still shares once per click.
    shown.host->tableView()->reloadData();
    QTest::mouseClick(uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 3), Qt::LeftButton);
    EXPECT_EQ(page.shared, (std::vector<int>{1, 2, 0, 0}));
}

TEST(SectionItemCustomize, TheWholeRowStartsTheCustomization)
{
    HostWindow shown;
    Page page;
    vx::Reference<Design> design = new Design;
    show(shown, new SectionItemCustomize(design, &page));
    uiTableViewCell* cell = shown.host->cell(0, 0);
    EXPECT_EQ(cell->height(), 166);
    auto* button = uiViewWithTag<QPushButton>(cell, 1);
    EXPECT_EQ(button->text(), "Start Customization Now!");
    // The click goes to the cell itself, not to the button, and must leave no row selected.
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(page.customizing, 1);
    EXPECT_EQ(shown.host->tableView()->indexPathForSelectedRow(), std::nullopt);
}

TEST(SectionItemButton, ADisabledButtonSendsNothingAndEnablingAttachesTheActionOnce)
{
    HostWindow shown;
    Target target;
    auto* buy = new SectionItemButton("Buy", &target, "buyButtonClicked");
    buy->enabled = false;
    show(shown, buy);
    EXPECT_EQ(shown.host->cell(0, 0)->height(), 96);
    auto* button = uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Buy");
    QTest::mouseClick(button, Qt::LeftButton);
    // Calls the row's tap handler directly, so both ways to the action are tried while the button
    // is disabled.
    buy->didSelect({0, 0}, *shown.host);
    EXPECT_EQ(target.bought, 0);

    buy->enabled = true;
    // Two reloads fill the row twice with the button enabled; an action attached at each fill
    // would count 2 for the one click below.
    shown.host->tableView()->reloadRowsAtIndexPaths({{0, 0}}, false);
    shown.host->tableView()->reloadRowsAtIndexPaths({{0, 0}}, false);
    button = uiViewWithTag<QPushButton>(shown.host->cell(0, 0), 1);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(target.bought, 1);
}

#include "SectionItemDesignRowsTest.moc"
