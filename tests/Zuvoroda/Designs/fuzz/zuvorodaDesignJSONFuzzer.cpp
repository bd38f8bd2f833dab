// The design records' readers of the print service's replies: design lists,
// extended information, designer lists, descriptions and orientations.
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignText.h"
#include "Zuvoroda/Designs/Designer.h"

#include <QGuiApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// Feeds the same input to each reader and ignores the results: a run fails by crashing or by
// tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The client's placeholder picture needs an application.
    static int argc = 1;
    // QGuiApplication keeps using argc and argv for as long as it lives, hence statics.
    static char name[] = "zuvorodaDesignJSONFuzzer";
    static char* argv[] = {name, nullptr};
    // Built once, on the first input. The platform is set first because the constructor reads it.
    [[maybe_unused]] static QGuiApplication* const app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const vx::Reference<Design>& design : Design::fromJSONResponse(text))
        design->setExtendedInformationFromJSON(text, Design::Box{1, 2, 3});
    // A fresh design gets the input even when the list reader above finds none.
    vx::Reference<Design> design(new Design);
    design->fromJSONDict(QJsonDocument::fromJson(text.toUtf8()).object());
    design->setExtendedInformationFromJSON(text, std::nullopt);
    (void)design->orderURL();
    (void)Designer::fromJSONResponse(text);
    (void)flattenHTML(text);
    std::array<float, 4> rotation{1, 0, 0, 0};
    readTransform(text, rotation);
    return 0;
}
