// What the print service's screens cost showing the longest description an
// answer may bring: the longest stretch of the main thread's own work
// between two turns of its event loop, and the most memory held beyond what
// the program held before (the goals: under 16 ms and 256 MiB). The answers
// are read as the client reads them, away from the main thread, before the
// measure; what their reading costs is zuvorodaAnswerBudgets'.
//
// The featured list with one design whose description fills the design
// list's 4 MiB, drawn; beside it, Qt alone showing that description in a
// label elided from the whole text, with a tooltip of it. The design page's
// description row with a description filling the design information's
// 1 MiB: the information applied, the row drawn cut, tapped, drawn in full
// at its end; beside it, a row that measures the whole text on the main
// thread for its height, at each measure, and gives it to a word-wrapped
// label.

#include "vxBenchPeakMemory.h"
#include "vxBenchSteps.h"
#include "zuvorodaBenchFeatured.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignLookups.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

using vxBench::Step;
using vxBench::drawn;
using vxBench::inWindow;
using Designs = QList<vx::Reference<Design>>;

// A paragraph of words as long as `bytes` allows inside `before` and `after`.
QByteArray filled(qint64 bytes, const QByteArray& before, const QByteArray& after)
{
    const QByteArray words = "A long story of a design. ";
    return before + "<p>" + words.repeated((bytes - before.size() - after.size() - 7) / words.size()) + "</p>" + after;
}

QByteArray designList()
{
    return filled(DesignLookup::answerLimit, R"({"body":[{"name":"Design","uuid":"u1","description":")", R"("}]})");
}

QByteArray designInformation()
{
    return filled(DesignExtend::answerLimit, R"({"name":"Configurable","description":")", R"("})");
}

void measure(benchmark::State& state, const std::function<std::vector<Step>()>& setUp)
{
    vxBench::PeakMemory memory;
    vxBench::measureSteps(state, memory, setUp);
}

void featuredOurs(benchmark::State& state)
{
    const QByteArray list = designList();
    std::unique_ptr<vxBench::FeaturedDesigns> designs;
    std::unique_ptr<ZuvorodaFeaturedViewController> screen;
    measure(state, [&] {
        screen.reset();
        designs = std::make_unique<vxBench::FeaturedDesigns>(Design::fromJSONList(list).value_or(Designs()));
        screen.reset(ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController());
        inWindow(screen.get());
        ZuvorodaFeaturedViewController* shown = screen.get();
        vxBench::FeaturedDesigns* answer = designs.get();
        return std::vector<Step>{[shown, answer] {
            shown->delegate = answer;
            shown->show();
            shown->tableView()->reloadData();
            return drawn(*shown);
        }};
    });
}

void featuredBaseline(benchmark::State& state)
{
    const QByteArray list = designList();
    std::unique_ptr<QLabel> label;
    measure(state, [&] {
        label.reset();
        const QString description = Design::fromJSONList(list).value_or(Designs()).value(0)->descr.value_or(QString());
        auto* shown = new QLabel(&vxBench::window());
        label.reset(shown);
        shown->resize(736, 40);
        return std::vector<Step>{[shown, description] {
            shown->setText(shown->fontMetrics().elidedText(description, Qt::ElideRight, shown->width()));
            shown->setToolTip(uiPlainToolTip(description));
            shown->show();
            return drawn(*shown);
        }};
    });
}

// The design page's first section, its description row alone.
class DescriptionPage : public uiTableViewController {
public:
    explicit DescriptionPage(SectionItem* row) : mRow(row) { inWindow(this); }
    int numberOfRowsInSection(uiTableView&, int) override { return 1; }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath&) override
    {
        return mRow->fillCell(table);
    }
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath&) override
    {
        return mRow->rowHeight(table);
    }
    bool didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path) override
    {
        mRow->didSelect(path, *this);
        return true;
    }

private:
    std::unique_ptr<SectionItem> mRow;
};

// A description row that measures the whole description for the row's
// height, again at each fill, and gives it to a word-wrapped label in the
// cell's grid.
class WholeDescriptionRow : public SectionItem {
public:
    explicit WholeDescriptionRow(Design& design) : mDesign(&design) {}
    qreal rowHeight(uiTableView&) override { return height(); }
    uiTableViewCell* fillCell(uiTableView& table) override
    {
        uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("descriptionCell"), [] {
            auto* made = new uiTableViewCell(QStringLiteral("descriptionCell"));
            auto* layout = new QGridLayout(made->contentView());
            QLabel* text = uiPlainLabel();
            uiSetTag(text, 102);
            text->setFont(font());
            text->setWordWrap(true);
            text->setFixedWidth(SectionItemDescription::textWidth);
            layout->addWidget(text, 0, 0);
            return made;
        });
        uiViewWithTag<QLabel>(cell, 102)->setText(mDesign->descr.value_or(QString()));
        height();
        return cell;
    }
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override
    {
        mMore = !mMore;
        controller.tableView()->reloadRowsAtIndexPaths({path}, false);
    }

private:
    static QFont font()
    {
        QFont font;
        font.setPixelSize(SectionItemDescription::fontPixelSize);
        return font;
    }
    qreal height() const
    {
        const qreal text = QFontMetrics(font())
                               .boundingRect(QRect(0, 0, SectionItemDescription::textWidth, INT_MAX),
                                             Qt::TextWordWrap, mDesign->descr.value_or(QString()))
                               .height();
        return SectionItemDescription::heightForText(text, mMore, nullptr);
    }

    vx::Reference<Design> mDesign;
    bool mMore = false;
};

void designPage(benchmark::State& state, const std::function<SectionItem*(Design&)>& makeRow)
{
    const QByteArray answer = designInformation();
    std::unique_ptr<DescriptionPage> page;
    measure(state, [&] {
        page.reset();
        vx::Reference<Design> design = new Design;
        const std::optional<DesignInformation> information = Design::information(answer);
        page = std::make_unique<DescriptionPage>(makeRow(*design));
        DescriptionPage* shown = page.get();
        return std::vector<Step>{
            [design, information] {
                design->setExtendedInformation(information, std::nullopt);
                return true;
            },
            [shown] {
                shown->show();
                return true;
            },
            [shown] {
                shown->tableView()->reloadData();
                return true;
            },
            [shown] { return drawn(*shown); },
            [shown] { return shown->didSelectRowAtIndexPath(*shown->tableView(), {0, 0}); },
            [shown] {
                uiTableView& table = *shown->tableView();
                const qreal cutRow = SectionItemDescription::cutHeight + SectionItemDescription::rowMargin;
                if (table.cellForRowAtIndexPath({0, 0})->height() <= cutRow)
                    return false;
                table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
                return drawn(*shown);
            },
        };
    });
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vxBench::Window window;
    vxBench::registerSteps("featured/ours", featuredOurs);
    vxBench::registerSteps("featured/baseline", featuredBaseline);
    vxBench::registerSteps("page/ours", [](benchmark::State& s) {
        designPage(s, [](Design& design) { return new SectionItemDescription(design, nullptr); });
    });
    vxBench::registerSteps("page/baseline", [](benchmark::State& s) {
        designPage(s, [](Design& design) { return new WholeDescriptionRow(design); });
    });
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    vxBench::printStepCases(reporter, "the longest description shown (medians)",
                            {{"featured list, 4 MiB description", "featured"},
                             {"design page, 1 MiB description", "page"}});
    benchmark::Shutdown();
    return 0;
}
