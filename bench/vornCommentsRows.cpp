// What the project card's comments panel costs showing the most a page of
// comments may bring, its rows without pictures: the longest stretch of the
// main thread's own work between two turns of its event loop, and the most
// heap held beyond what the program held before (the goals: under 16 ms and
// 256 MiB). Two pages: the most comments a page's budget lets through, each
// of one line, opened, drawn, scrolled to its end and pulled for a second
// page; and one comment as long as the page's bytes allow, of short words or
// of one unbroken word, opened, scrolled to its end and drawn there.
//
// Ours is the panel as the card shows it, from a service played on this
// machine over https. Beside it, the baseline shows the same pages from the
// same comment cache all at once: every row made at once, each text
// measured and drawn whole on the main thread, and every row made again for
// the second page.

#include "vornBenchCommentsPanel.h"
#include "vxBenchCommunityService.h"
#include "vxBenchSteps.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/MarketPlace/vxMarketplaceAnswerBudget.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

vxBench::CommunityService* service = nullptr;

vxMarketplaceAnswerBudget pageBudget()
{
    return vxMarketplaceAnswerBudget::forKind(vxMarketplaceRequestKind::GetAssetComments,
                                              vxMarketplace::sharedInstance().answerLimit());
}

// The page's map, its two keys, the page count and the list: five values.
QByteArray page(const QByteArray& comments)
{
    return R"({"TOTAL_PAGE_COUNT":2,"COMMENTINFO":[)" + comments + "]}";
}

// Each comment a map of three keys and their values: seven values.
QByteArray mostComments()
{
    QByteArray comments;
    const qint64 count = (pageBudget().values - 5) / 7;
    for (qint64 id = 0; id < count; ++id)
        comments += (id ? "," : "") + QByteArray(R"({"COMMENTID":)") + QByteArray::number(id) + R"(,"BODY":"comment )" +
                    QByteArray::number(id) + R"(","AUTHORNAME":"member"})";
    return page(comments);
}

// Words of a few letters, as many as the page's bytes hold.
QByteArray longestComment()
{
    const QByteArray head = R"({"COMMENTID":1,"BODY":")", tail = R"("})";
    const qint64 room = pageBudget().bytes - page(head + tail).size();
    return page(head + QByteArray("a long comment ").repeated(room / 15) + tail);
}

// One word as long as the page's bytes allow.
QByteArray longestWord()
{
    const QByteArray head = R"({"COMMENTID":1,"BODY":")", tail = R"("})";
    const qint64 room = pageBudget().bytes - page(head + tail).size();
    return page(head + QByteArray(room, 'w') + tail);
}

int commentsIn(const QByteArray& body)
{
    return int(body.count("COMMENTID"));
}

using vxBench::Step;

// The heap held beyond what was held at the start, in MiB.
struct HeapPeak {
    void start() { vxBench::Heap::start(); }
    double peak() const { return vxBench::Heap::peak() / 1048576.0; }
};

void measure(benchmark::State& state, const QByteArray& body, const std::function<std::vector<Step>()>& setUp)
{
    service->serve(body);
    HeapPeak heap;
    vxBench::measureSteps(state, heap, setUp);
}

bool drawn(QScrollArea& list)
{
    return vxBench::drawn(*list.viewport());
}

bool scrolledToTheEnd(QScrollArea& list)
{
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    return drawn(list);
}

using vxBench::PanelOnCard;

void ours(benchmark::State& state, const QByteArray& body, bool secondPage)
{
    const int comments = commentsIn(body);
    std::unique_ptr<PanelOnCard> shown;
    measure(state, body, [&] {
        shown = std::make_unique<PanelOnCard>();
        VornCommentsManager::instance().setTotalComments(2 * comments);
        PanelOnCard* on = shown.get();
        const auto laidOut = [on](int rows) { return on->panel->numberOfRowsLaidOut() == rows && drawn(on->list()); };
        std::vector<Step> steps = {
            [on] {
                on->showPanel();
                return true;
            },
            [laidOut, comments] { return laidOut(comments); },
            [on] { return scrolledToTheEnd(on->list()); },
        };
        if (secondPage) {
            steps.push_back([on] {
                on->panel->refreshTableBottom();
                return true;
            });
            steps.push_back([laidOut, comments] { return laidOut(2 * comments); });
            steps.push_back([on] { return scrolledToTheEnd(on->list()); });
        }
        return steps;
    });
    shown.reset();
}

// A row's text drawn whole at every paint.
class WholeTextLabel : public QLabel {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTabStopDistance(CommentsViewCell::tabStop);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

// Every row of the cache made at once, with the panel's measures.
void makeEveryRow(QScrollArea& list)
{
    QWidget* content = list.widget();
    qDeleteAll(content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    const VornCommentsManager& cache = VornCommentsManager::instance();
    const QFont font = VornFontManager::sharedInstance().returnFontForElement(5);
    const QFontMetrics metrics(font);
    const int width = list.viewport()->width();
    int top = 0;
    for (qsizetype row = 0; row < cache.flattenedComments().size(); ++row) {
        const scpCommentNode& node = *cache.flattenedComments().at(row);
        const int height = metrics.boundingRect(QRect(0, 0, CommentsViewCell::textWidth, INT_MAX), Qt::TextWordWrap,
                                                node.body)
                               .height() +
                           CommentsViewCell::chromeHeight;
        auto* cell = new QWidget(content);
        cell->setGeometry(0, top, width, height);
        (new QLabel(cell))->setGeometry(4, 4, 36, 36);
        (new QLabel(node.authorName + QStringLiteral(" says:"), cell))->setGeometry(46, 4, width - 50, 18);
        (new QLabel(node.timeStamp.toString(), cell))->setGeometry(46, 22, width - 50, 16);
        auto* text = new WholeTextLabel;
        text->setParent(cell);
        text->setFont(font);
        text->setText(QStringLiteral("\t\t\t").repeated(cache.flattenedCommentLevels().at(row)) + node.body);
        text->setGeometry(4, 44, CommentsViewCell::textWidth, height - CommentsViewCell::chromeHeight);
        cell->show();
        top += height;
    }
    content->resize(width, top);
}

void baseline(benchmark::State& state, const QByteArray& body, bool secondPage)
{
    std::unique_ptr<QScrollArea> list;
    measure(state, body, [&] {
        list.reset();
        // As large as the panel's list on the card.
        const QSize side = PanelOnCard().card.rightSideContainerView()->size();
        list = std::make_unique<QScrollArea>(&vxBench::window());
        list->resize(side.width() - 16, side.height() - 160);
        list->setWidget(new QWidget);
        list->show();
        VornCommentsManager::instance().clearFlattenedComments();
        auto arrived = std::make_shared<bool>(false);
        QScrollArea* shownList = list.get();
        const auto fetch = [shownList, arrived](int page) {
            *arrived = false;
            VornCommentsManager::instance().getAssetComments(6, page, [shownList, arrived] {
                makeEveryRow(*shownList);
                *arrived = true;
            });
            return true;
        };
        std::vector<Step> steps = {
            [fetch] { return fetch(1); },
            [arrived, shownList] { return *arrived && drawn(*shownList); },
            [shownList] { return scrolledToTheEnd(*shownList); },
        };
        if (secondPage) {
            steps.push_back([fetch] { return fetch(2); });
            steps.push_back([arrived, shownList] { return *arrived && scrolledToTheEnd(*shownList); });
        }
        return steps;
    });
    list.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    // The panel's fonts and the card's pictures lie beside the program; its
    // settings in a place of its own.
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    QApplication application(argc, argv);
    vxBench::Window window;
    vxBench::CommunityService played;
    service = &played;
    vxMarketplace& client = vxMarketplace::sharedInstance();
    played.connectClient(client);

    const QByteArray most = mostComments(), longest = longestComment(), word = longestWord();
    vxBench::registerSteps("page/ours", [most](benchmark::State& s) { ours(s, most, true); });
    vxBench::registerSteps("page/baseline", [most](benchmark::State& s) { baseline(s, most, true); });
    vxBench::registerSteps("long/ours", [longest](benchmark::State& s) { ours(s, longest, false); });
    vxBench::registerSteps("long/baseline", [longest](benchmark::State& s) { baseline(s, longest, false); });
    vxBench::registerSteps("word/ours", [word](benchmark::State& s) { ours(s, word, false); });
    vxBench::registerSteps("word/baseline", [word](benchmark::State& s) { baseline(s, word, false); });
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\ncomments panel at a page's budget (medians)          shown   heap peak   main thread held"
                "   of its own work\n");
    const struct {
        const char* label;
        const char* name;
    } cases[] = {
        {"2 pages, each the most comments", "page"},
        {"one comment of the page's bytes", "long"},
        {"one word of the page's bytes", "word"},
    };
    for (const auto& shownCase : cases)
        for (const char* side : {"ours", "baseline"}) {
            const std::string name = std::string(shownCase.name) + '/' + side;
            std::printf("%-32s %-9s %8.1f ms %7.1f MiB %14.1f ms %14.1f ms\n", shownCase.label, side,
                        reporter.time(name) * 1e3, reporter.counter(name, "peak_MiB"), reporter.held(name),
                        reporter.counter(name, "work_ms"));
        }
    std::printf("goals: heap under 256 MiB, main thread's own work under 16 ms\n");
    benchmark::Shutdown();
    return 0;
}
