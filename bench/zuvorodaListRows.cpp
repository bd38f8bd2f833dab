// What the print service's list screens cost at their limits: the longest
// stretch of the main thread's own work between two turns of its event
// loop, and the most memory held beyond what the program held before (the
// goals: under 16 ms and 256 MiB). Each list is shown, drawn, and scrolled
// to its end a screen at a turn, each screen drawn: the featured list of
// 1000 designs, the material list of 256 materials, and the native cart of
// 256 lines, read from a service played on this machine over https. The
// designs' and lines' pictures are not served: the rows show their
// placeholders, and what pictures cost is scpRemotePictureScreens'.
//
// Beside each, the way the table made its rows before: every row's cell
// asked of the same screen at once and laid out in a column.

#include "vxBenchCommunityService.h"
#include "vxBenchPeakMemory.h"
#include "vxBenchSteps.h"
#include "zuvorodaBenchFeatured.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/OrderMaterial.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using vxBench::Step;
using Designs = QList<vx::Reference<Design>>;

// The most designs a list brings, each named, described and pictured.
Designs featuredDesigns()
{
    Designs designs;
    for (int n = 0; n < 1000; ++n) {
        vx::Reference<Design> design = new Design;
        design->uuid = QStringLiteral("u%1").arg(n);
        design->name = QStringLiteral("Design %1").arg(n);
        design->descr = QStringLiteral("A design to be printed, customised as its maker allows. ").repeated(4);
        design->imageUrls = QStringList{QStringLiteral("https://127.0.0.1:1/pictures/%1.png").arg(n)};
        designs.append(design);
    }
    return designs;
}

QList<vx::Reference<OrderMaterial>> mostMaterials()
{
    QList<vx::Reference<OrderMaterial>> materials;
    for (int identifier = 1; identifier <= 256; ++identifier) {
        vx::Reference<OrderMaterial> material = new OrderMaterial;
        material->identifier = identifier;
        material->name = QStringLiteral("Material %1").arg(identifier);
        materials.append(material);
    }
    return materials;
}

// The cart's answer at its most lines.
std::string fullCart()
{
    std::string lines;
    for (qsizetype line = 0; line < ZuvorodaCartViewController::maxCartLines; ++line)
        lines += (line ? "," : "") + std::string(R"({"thumbnail":"/media/)") + std::to_string(line) +
                 R"(.png","name":"Line )" + std::to_string(line) +
                 R"(","description":"Plastic","dimensions":"1 x 2 x 3 cm","cartitem":)" + std::to_string(line) +
                 R"(,"quantity":2,"price":"$10.00"})";
    return R"({"cart":[)" + lines + R"(],"shipping_delay":"Ships in 5 days","total":"$2560.00"})";
}

// Scrolls `list` down a screen and draws `shown`: false until the end had
// been drawn before.
bool scrolledToItsEnd(QScrollArea& list, QWidget& shown)
{
    QScrollBar* bar = list.verticalScrollBar();
    const bool atTheEnd = bar->value() == bar->maximum();
    bar->setValue(bar->value() + list.viewport()->height());
    vxBench::drawn(shown);
    return atTheEnd;
}

// The column of every row's cell, asked of `table`'s data source at once
// and laid out as the table did it, in the table's place.
QScrollArea* everyRowAtOnce(uiTableView& table)
{
    auto* column = new QScrollArea(table.parentWidget());
    column->setGeometry(table.geometry());
    column->setWidgetResizable(true);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(1);
    // Only lends its dequeue: the cells go into the column.
    auto* lender = new uiTableView(uiTableViewStyle::Plain, content);
    lender->hide();
    uiTableViewDataSource& source = *table.dataSource();
    for (int section = 0; section < source.numberOfSectionsInTableView(table); ++section)
        for (int row = 0; row < source.numberOfRowsInSection(table, section); ++row) {
            uiTableViewCell* cell = source.cellForRowAtIndexPath(*lender, {section, row});
            const std::optional<qreal> height =
                table.delegate() ? table.delegate()->heightForRowAtIndexPath(table, {section, row}) : std::nullopt;
            cell->setFixedHeight(qRound(height.value_or(table.rowHeight())));
            layout->addWidget(cell);
        }
    layout->addStretch(1);
    column->setWidget(content);
    table.hide();
    column->show();
    return column;
}

void measure(benchmark::State& state, const std::function<std::vector<Step>()>& setUp)
{
    vxBench::PeakMemory memory;
    vxBench::measureSteps(state, memory, setUp);
}

// A list screen on its own in the window: shown and loaded, then scrolled
// through, its own table's rows or every row at once.
template <class Screen>
void listScreen(benchmark::State& state, const std::function<Screen*()>& make, bool ours)
{
    std::unique_ptr<Screen> screen;
    measure(state, [&] {
        screen.reset(make());
        vxBench::inWindow(screen.get());
        Screen* shown = screen.get();
        auto column = std::make_shared<QPointer<QScrollArea>>();
        return std::vector<Step>{
            [shown, column, ours] {
                shown->show();
                *column = ours ? shown->tableView() : everyRowAtOnce(*shown->tableView());
                return vxBench::drawn(*shown);
            },
            [shown, column] { return scrolledToItsEnd(**column, *shown); },
        };
    });
}

void featured(benchmark::State& state, bool ours)
{
    const Designs designs = featuredDesigns();
    vxBench::FeaturedDesigns answer(designs);
    listScreen<ZuvorodaFeaturedViewController>(
        state,
        [&answer] {
            auto* screen = ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController();
            screen->delegate = &answer;
            return screen;
        },
        ours);
}

void materials(benchmark::State& state, bool ours)
{
    const auto available = mostMaterials();
    listScreen<DesignMaterialViewController>(
        state,
        [&available] {
            auto* screen = designMaterialViewController();
            screen->materials = available;
            screen->selectedMaterial = available.first();
            return screen;
        },
        ours);
}

// The native cart in its navigation stack, reading the full cart from the
// service, then scrolled through.
void cart(benchmark::State& state, bool ours)
{
    std::unique_ptr<uiNavigationController> stack;
    measure(state, [&] {
        stack.reset();
        ZuvorodaCartViewController* shown = ZuvorodaCartViewController::zuvorodaCartViewController();
        stack = std::make_unique<uiNavigationController>(shown);
        uiNavigationController* presented = stack.get();
        auto column = std::make_shared<QPointer<QScrollArea>>();
        return std::vector<Step>{
            [presented] {
                presented->present(&vxBench::window(), false);
                return true;
            },
            [shown, column, ours] {
                if (shown->loading())
                    return false;
                *column = ours ? shown->tableView() : everyRowAtOnce(*shown->tableView());
                return vxBench::drawn(*shown);
            },
            [shown, column] { return scrolledToItsEnd(**column, *shown); },
        };
    });
    stack.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    // The cart's settings in a place of their own, its screens offscreen.
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    QApplication application(argc, argv);
    vxBench::Window window;
    const std::string cartAnswer = fullCart();
    vxBench::PlayedService service(true, [&cartAnswer](const httplib::Request&, httplib::Response& response) {
        response.set_content(cartAnswer, "application/json");
    });
    Zuvoroda::singleton().setServer(service.host());
    Zuvoroda::singleton().setNativeCart(true);
    Constants::userDefaults().setValue(QLatin1String(ZuvorodaRequestConventions::caBundleKey),
                                       QString::fromStdString(vxBench::communityFixture("ca.pem")));

    vxBench::registerSteps("featured/ours", [](benchmark::State& s) { featured(s, true); });
    vxBench::registerSteps("featured/baseline", [](benchmark::State& s) { featured(s, false); });
    vxBench::registerSteps("materials/ours", [](benchmark::State& s) { materials(s, true); });
    vxBench::registerSteps("materials/baseline", [](benchmark::State& s) { materials(s, false); });
    vxBench::registerSteps("cart/ours", [](benchmark::State& s) { cart(s, true); });
    vxBench::registerSteps("cart/baseline", [](benchmark::State& s) { cart(s, false); });
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    vxBench::printStepCases(reporter, "lists at their limits, scrolled to the end (medians)",
                            {{"featured list, 1000 designs", "featured"},
                             {"material list, 256 materials", "materials"},
                             {"cart, 256 lines", "cart"}});
    benchmark::Shutdown();
    return 0;
}
