/*
 * Plays the design page for the form tests: it turns operations into table rows, takes the edits
 * those rows report and opens the screens they ask for. Edits and segues are recorded first, so
 * they can be checked even without a design or a navigation stack. With a design set, an edit is
 * passed on to it, and a row that opened an editor is then told to dismiss it. HostWindow puts
 * such a host on a stack in a real window, which can be saved as a picture.
 */
#include "FormTestHost.h"

#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorSegues.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPicture.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace formtest {

QJsonValue json(const char* text)
{
    // QJsonDocument takes an object or array at the top, so the text is wrapped and the first
    // element returned: "5" is parsed as "[5]" and gives 5. Text that does not parse fails the
    // test and yields an undefined value.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(document.isArray()) << text;
    return document.array().first();
}

QImage pictureOf(const SectionItemPicture& picture)
{
    const std::optional<QString> text = picture.text();
    // Text that does not decode as a PNG also gives a null image.
    return text ? QImage::fromData(QByteArray::fromBase64(text->toLatin1()), "PNG") : QImage();
}

FormTestHost::FormTestHost()
{
    setWindowTitle(QStringLiteral("Design"));
}

FormTestHost::~FormTestHost()
{
    // The rows' cells go with the table, before the rows.
    delete tableView();
}

void FormTestHost::showOperations(const QJsonArray& operations)
{
    auto section = std::make_unique<Section>(QStringLiteral("Customize"), 1);
    for (const QJsonValue& operation : operations)
        section->addOpDict(operation, this);
    // Appends, so a second call adds a section below the first and does not replace its rows.
    sections.push_back(std::move(section));
    tableView()->reloadData();
}

uiTableViewCell* FormTestHost::cell(int section, int row) const
{
    return tableView()->cellForRowAtIndexPath({section, row});
}

void FormTestHost::didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender)
{
    edits.push_back({opIndex, dict});
    if (design) {
        if (design->printingOptions)
            design->printingOptions->price.reset();
        design->updateOperation(opIndex, dict);
    }
    if (sender.type() != SectionItem::InPlace)
        sender.dismiss(*this);
}

void FormTestHost::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    segues << identifier;
    uiNavigationController* stack = navigationController();
    if (!stack)
        return;
    // The choice list, the pickers and the material list, handed what the
    // page hands them.
    if (auto* row = dynamic_cast<SectionItemSelect*>(sender);
        row && identifier == QLatin1String("configurableToSelectDetail")) {
        // The list is filled before it is pushed, and the row becomes its delegate so that the
        // choice comes back to the row.
        SectionItemSelectDetailViewController* list = sectionItemSelectDetailViewController();
        list->choices = row->choices;
        list->selectedValue = row->value;
        list->setWindowTitle(row->label);
        list->delegate = row;
        stack->pushViewController(list, true);
    } else if (auto* field = dynamic_cast<SectionItemImageField*>(sender);
               field && identifier == QLatin1String("configurableToTextureList")) {
        auto* picker = ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController();
        picker->textureList = field->choices.value_or(QString());
        picker->nullable = field->optional;
        picker->delegate = field;
        stack->pushViewController(picker, false);
        // The title sits on the stack's item for the picker and is set after the push, so
        // updateBars is needed to show it.
        stack->navigationItem(picker).title = field->label;
        stack->updateBars();
    } else if (auto* row = dynamic_cast<SectionItemDesign*>(sender);
               row && identifier == QLatin1String("configurableToDesignList")) {
        auto* picker = DesignPickerViewController::designPickerViewController();
        picker->nullable = row->optional;
        picker->delegate = row;
        // A row that names a list offers that list alone, without search; a row without one gets
        // the search.
        picker->setSearch(!row->list);
        if (row->list)
            picker->setDesignLists({*row->list});
        stack->pushViewController(picker, false);
        stack->navigationItem(picker).title = row->label;
        stack->updateBars();
    } else if (auto* material = dynamic_cast<SectionItemPrintingMaterial*>(sender);
               material && identifier == QLatin1String("chooseMaterial")) {
        DesignMaterialViewController* list = designMaterialViewController();
        list->delegate = material;
        // Reads the design of the row, not of the host; its printingOptions must be set before
        // this segue is asked for.
        list->materials = material->design->printingOptions->availableMaterials;
        list->selectedMaterial = material->design->printingOptions->orderMaterial;
        stack->pushViewController(list, false);
        list->tableView()->reloadData();
    }
    // Also reached after one of the branches above has pushed its screen, so it must leave those
    // identifiers alone.
    performEditorSegue(identifier, sender, design, 1, *stack, false);
}

HostWindow::HostWindow()
{
    window.resize(768, 1024);
    window.show();
    navigation->present(&window, false);
}

HostWindow::~HostWindow()
{
    // Done in the destructor body, while window still exists. The QPointer is null if the
    // navigation has already been destroyed, and the delete then does nothing. The host was handed
    // to the navigation and is not deleted here.
    delete navigation;
}

QString HostWindow::savePicture(const QString& name)
{
    // A folder per platform: the same pictures are taken offscreen and on a
    // display by two runs that may go at once.
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/") + QGuiApplication::platformName();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}

}  // namespace formtest
