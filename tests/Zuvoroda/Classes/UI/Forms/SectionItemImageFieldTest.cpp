#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "FormTestSupport.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemLocation.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "vxAllocationWatch.h"

#include <QBuffer>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using formitemstest::jsonObject;

namespace {

// The three requests one photo leads to, in the order they are sent. The tests pick recorded
// requests by these paths, and script failing replies on the first two.
const char uploadPath[] = "/en/gallery/uploadfile/";
const char registerPath[] = "/en/api/texture/new/";
const char modifyPath[] = "/en/design/customizable/x_modify_operation/";

// "controls" names the entry that carries the row's value, so here the value travels under "logo".
// The "slot" member plays no part in that, but it has to come back unchanged in the row's record.
const char logoParameter[] = R"({"class":"DesignOperationLogoParameter","description_en":"Your logo",
    "controls":{"value":"logo","slot":2},"urls":{"value":"/media/old.png"},"price":"$2"})";

QImage picture(QColor colour)
{
    // The sides differ, so a check of the size also catches a swapped width and height.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

/// The colour in the middle of what the label shows.
QColor shownColour(const QLabel* view)
{
    // The position is taken from the converted image, so it is the middle at any size or scale of
    // the pixmap. An empty pixmap gives an invalid colour, which equals none of the expected ones.
    const QImage shown = view->pixmap().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

/// A small picture's PNG file whose header claims `width` × `height`
/// pixels: a picture too large to read, in a few bytes.
QByteArray claimedPNG(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(Qt::red).save(&buffer, "PNG");
    // The IHDR chunk: length, type, width, height, ... then its CRC over
    // type and data.
    const int type = png.indexOf("IHDR");
    // Both numbers follow the four bytes of the chunk's type and are stored with the high byte
    // first, as PNG requires. The pixel data after them stays that of the 40 × 30 picture.
    qToBigEndian(width, png.data() + type + 4);
    qToBigEndian(height, png.data() + type + 8);
    quint32 crc = 0xffffffffu;
    // The checksum covers the 4 bytes of type and the 13 of data, 17 in all, but not the length in
    // front of them.
    for (int i = type; i < type + 4 + 13; ++i) {
        crc ^= quint8(png[i]);
        // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is mixed in only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The inverted checksum goes right behind the 17 bytes it covers. With the old one left in
    // place, a reader could refuse the file for a damaged header and its size would never be the
    // reason.
    qToBigEndian(crc ^ 0xffffffffu, png.data() + type + 17);
    return png;
}

webtest::Reply reply(int status, const std::string& body)
{
    webtest::Reply answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

}  // namespace

// A row with "choices" is pushed to a list and one without is edited in place. An absent or empty
// description falls back to the default label, and an explicit "imageUrl" wins over the address in
// "urls".
TEST(SectionItemImageFieldTest, ParameterRowsReadTheirKeys)
{
    const struct {
        const char* parameter;
        const char* label;
        int type;
        const char* imageUrl;
        bool hasChoices;
    } cases[] = {
        {R"({"controls":{"value":"tex"},"choices":"wood"})", "Choose a picture", SectionItem::Pushed, nullptr, true},
        {R"({"description_en":"","controls":{"value":"tex"},"urls":{"value":"/m/a.png"}})", "Choose a picture",
         SectionItem::InPlace, "http://HOST/m/a.png", false},
        {R"({"description_en":"Logo","urls":{"value":"/m/a.png"},"imageUrl":"http://x/b.png"})", "Logo",
         SectionItem::InPlace, "http://x/b.png", false},
    };
    Zuvoroda::singleton().setServer("HOST");
    for (const auto& c : cases) {
        const SectionItemImageField item(jsonObject(c.parameter), 5, nullptr);
        EXPECT_EQ(item.label, c.label) << c.parameter;
        EXPECT_EQ(item.type(), c.type) << c.parameter;
        // A null entry in the table means no address at all, which is not the same as an address
        // that is empty.
        EXPECT_EQ(item.imageUrl, c.imageUrl ? std::optional<QString>(c.imageUrl) : std::nullopt) << c.parameter;
        EXPECT_EQ(item.choices.has_value(), c.hasChoices) << c.parameter;
        EXPECT_TRUE(item.use_uuid);
        EXPECT_EQ(item.opIndex, 5);
    }
}

TEST(SectionItemImageFieldTest, OpFieldBeforeAnyChoiceAndWithAPicture)
{
    SectionItemImageField item(jsonObject(logoParameter), 5, nullptr);
    QJsonObject dict = *item.toOpField();
    // An empty JSON string differs from the undefined value that a missing key gives, so this also
    // proves that the entry is present.
    EXPECT_EQ(dict.value("logo"), QJsonValue(QString())) << "no value yet: the empty string";
    EXPECT_FALSE(dict.contains("__image__"));
    const QJsonObject record = dict.value("__params__").toArray().first().toObject();
    EXPECT_EQ(record.value("controls").toObject(), jsonObject(R"({"value":"logo","slot":2})"));
    EXPECT_EQ(record.value("urls").toObject(), jsonObject(R"({"value":"/media/old.png"})"));
    EXPECT_EQ(record.value("modified"), QJsonValue(false));
    // Only the end is compared, because the host in front depends on the server that was set last.
    EXPECT_TRUE(record.value("imageUrl").toString().endsWith("/media/old.png"));

    // The picture goes into "__image__" and comes back from it.
    item.image = picture(Qt::red);
    dict = *item.toOpField();
    // Decoding what the row wrote must give the same size and the same pure red, so the text form
    // loses nothing that is checked here.
    const QImage kept = formtest::pictureOf(SectionItemPicture::fromText(dict.value("__image__")));
    EXPECT_EQ(kept.size(), QSize(40, 30));
    EXPECT_EQ(kept.pixelColor(3, 3), QColor(Qt::red));
    QJsonObject parameter = jsonObject(logoParameter);
    // The row's own output is put into a parameter the way the service would return it, and a
    // second row has to read the picture from it.
    parameter.insert("__image__", dict.value("__image__"));
    EXPECT_EQ(formtest::pictureOf(SectionItemImageField(parameter, 5, nullptr).image).size(), QSize(40, 30));
    // What the service keeps is given back as it came, a picture or not.
    parameter.insert("__image__", "not a picture");
    EXPECT_EQ(SectionItemImageField(parameter, 5, nullptr).toOpField()->value("__image__"),
              QJsonValue("not a picture"));
    // A JSON value that is not a text gives a null picture instead of failing.
    EXPECT_TRUE(SectionItemPicture::fromText(QJsonValue(7)).isNull());
}

TEST(SectionItemImageFieldTest, OperationRowsTakeNoTexturePick)
{
    // This constructor is given the name of its entry directly, "o_logo", rather than through
    // "controls". Such a row has use_uuid false, and that goes with ignoring picked textures.
    SectionItemImageField item("Logo", 2, QString("o_logo"), std::nullopt, QJsonValue(), nullptr);
    EXPECT_EQ(item.type(), SectionItem::InPlace);
    EXPECT_FALSE(item.use_uuid);
    item.didPickTexture(QString("T1"), QString("http://x/t.png"));
    // The value is still undefined after the pick, yet toOpField() below writes the entry as an
    // empty string.
    EXPECT_TRUE(item.value.isUndefined());
    EXPECT_FALSE(item.modified());
    const QJsonObject dict = *item.toOpField();
    EXPECT_EQ(dict.value("o_logo"), QJsonValue(QString()));
}

// Puts a row on a page whose design the service also knows, so that an edit can travel all the way
// to a modification request.
class SectionItemImageFieldPageTest : public formitemstest::FormItemsTest {
protected:
    /// A design of the service whose one script operation has a logo
    /// parameter, shown in its row.
    SectionItemImageField& showLogoRow()
    {
        webtest::TestZuvorodaServer::Design served;
        // The same text serves twice, for the service's design and for the page's copy. Its
        // "temp_id" of 6 has to match the index given to the row below, or the edit would name
        // another operation.
        served.oplist =
            std::string(R"([{"class":"ScriptOperation","temp_id":6,"__params__":[)") + logoParameter + "]}]";
        const std::string uuid = service.addDesign(served);
        formitemstest::RowsPage& rows = showPage();
        rows.design = new Design;
        // The uuid comes from the service, so the modification is sent for a design that it can
        // find.
        rows.design->fromJSONDict(jsonObject((R"({"uuid":")" + uuid + R"(","oplist":)" + served.oplist + "}").c_str()));
        auto* item = rows.add(new SectionItemImageField(jsonObject(logoParameter), 6, &rows));
        return *item;
    }
    void TearDown() override
    {
        // The page is cleared before the base class's teardown, so that code runs without one.
        page = nullptr;
        FormItemsTest::TearDown();
    }
};

TEST_F(SectionItemImageFieldPageTest, APhotoIsUploadedRegisteredAndSentAsOneModification)
{
    SectionItemImageField& item = showLogoRow();
    ASSERT_NE(item.imageView(), nullptr);
    item.imagePickerDidPickImage(picture(Qt::blue));
    // The call returns before the requests have finished, so the label and the progress bar can be
    // checked here in their state during the upload.
    EXPECT_EQ(shownColour(item.imageView()), QColor(Qt::blue)) << "shown while it goes up";
    EXPECT_TRUE(item.progressView()->isVisible());

    // The edit is recorded only after the registration has been answered, so once it is there both
    // requests are complete. The minute is an upper limit, not a fixed delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->edits.empty(); }, 60000));
    EXPECT_FALSE(item.progressView()->isVisible());
    const std::vector<webtest::Request> uploads = requestsOf("POST", uploadPath);
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].second, "image.png");
    // A PNG file starts with a byte that is not a letter, so the three letters are looked for from
    // position 1.
    EXPECT_EQ(uploads[0].fileContents.at("file").substr(1, 3), "PNG");
    const std::vector<webtest::Request> registrations = requestsOf("GET", registerPath);
    ASSERT_EQ(registrations.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the key begins with "File".
    EXPECT_EQ(registrations[0].params.at("key").rfind("File", 0), 0u);

    ASSERT_TRUE(item.value.isString());
    // A uuid in text form has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(item.value.toString().size(), 36) << "the reply's uuid";
    EXPECT_TRUE(item.modified());
    ASSERT_EQ(page->edits.size(), 1u);
    EXPECT_EQ(page->edits[0].opIndex, 6);
    // The edit handed to the page still holds the picture. The design leaves it out of the
    // request, as the counts of 0 further down show.
    EXPECT_TRUE(page->edits[0].dict.contains("__image__"));

    // The design sends one modification: the value, without the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsOf("POST", modifyPath).empty(); }, 60000));
    // The modification goes out on its own after the edit, hence the second wait. The first
    // recorded request is the one examined.
    const webtest::Request modification = requestsOf("POST", modifyPath).at(0);
    EXPECT_EQ(modification.params.at("logo"), item.value.toString().toStdString());
    EXPECT_EQ(modification.params.count("__image__"), 0u);
    EXPECT_EQ(modification.params.count("__params__"), 0u);
    // The operation is named by its "temp_id", sent as a text.
    EXPECT_EQ(modification.params.at("seq"), "6");
    // The record under "__params__" is not sent, but it is merged into the page's own copy of the
    // operation.
    const QJsonObject parameter =
        page->design->operations->at(0).toObject().value("__params__").toArray().at(0).toObject();
    EXPECT_EQ(parameter.value("modified"), QJsonValue(true)) << "the parameter took the record";
    savePicture("imageFieldRow");
}

// An operation's picture (here 8000 x 8000 pixels in 8 KB of PNG) is never
// decoded on the main thread: its row is made and filled with little
// allocated there, the picture comes from the remote pictures' workers at
// the size the row draws it, and the operation gives the service its text
// back as it came.
TEST_F(SectionItemImageFieldPageTest, AnOperationsPictureIsDecodedAwayFromTheMainThread)
{
    scpAppDelegate delegate([] {}, false);
    const std::vector<unsigned char> png = akImageIOTest::hostilePicture("large-flat.png");
    ASSERT_FALSE(png.empty());
    QJsonObject parameter = jsonObject(logoParameter);
    // The length is passed along because the file's bytes include zeros, at which a plain C string
    // would end.
    parameter.insert(
        "__image__",
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())).toBase64()));
    formitemstest::RowsPage& rows = showPage();
    // The watch starts before the row is made, so it covers both the constructor and the filling
    // of the cell. Where it cannot run, start() gives false and only the memory check is left out.
    const bool watching = vxTest::AllocationWatch::start();
    auto* item = rows.add(new SectionItemImageField(parameter, 6, &rows));
    ASSERT_NE(item->imageView(), nullptr);
    if (watching) {
        // The limit is 1 MiB. Decoded, 8000 x 8000 pixels take 64,000,000 bytes even at one byte
        // each, so a decode on this thread could not stay below it.
        EXPECT_LT(vxTest::AllocationWatch::largestHere(), std::size_t(1) << 20);
    }
    // The label has no pixmap until a worker delivers one, so a non-null pixmap marks the end of
    // the decoding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item->imageView()->pixmap().isNull(); }, 60000));
    // The bound is 64 units of the layout in device pixels: at a ratio of 2 the pixmap may be up
    // to 128 wide.
    EXPECT_LE(item->imageView()->pixmap().width(), 64 * item->imageView()->devicePixelRatio());
    EXPECT_EQ(item->toOpField()->value("__image__"), parameter.value("__image__"));
    // The skip comes last so that the other checks have run by then, and the result still shows
    // that the memory limit was not tested.
    if (!watching)
        GTEST_SKIP() << "the main thread's allocations need the allocation watch";
}

TEST_F(SectionItemImageFieldPageTest, FailedUploadsAndRegistrationsSaySoAndKeepTheValue)
{
    // The first case fails the upload itself. The others let it pass and fail the registration:
    // once by its status, then by replies with status 200 that hold no usable uuid, because it is
    // missing, null, inside an array, or because the body is not JSON.
    const struct {
        const char* path;
        const char* method;
        int status;
        const char* body;
    } cases[] = {
        {uploadPath, "POST", 500, "{}"},
        {registerPath, "GET", 404, R"({"error":"No such upload"})"},
        {registerPath, "GET", 200, R"({"id":5})"},  // no "uuid"
        {registerPath, "GET", 200, R"({"uuid":null})"},
        {registerPath, "GET", 200, R"(["uuid"])"},
        {registerPath, "GET", 200, "not json"},
    };
    SectionItemImageField& item = showLogoRow();
    // Value and picture are set directly, without an edit, so modified() is still false. The
    // reload then brings the green picture into the label.
    item.value = QJsonValue("previous");
    item.image = picture(Qt::green);
    page->tableView()->reloadData();
    for (const auto& c : cases) {
        // Each scripted reply is used up by its own photo, which is why the last photo after the
        // loop gets through.
        service.script(c.method, c.path, reply(c.status, c.body), 1);
        item.imagePickerDidPickImage(picture(Qt::blue));
        // The alert ends the asynchronous part of a failure, so the state below is read only after
        // it has appeared.
        ASSERT_TRUE(alertShown("Upload Failed")) << c.path << " " << c.body;
        EXPECT_FALSE(item.isUploading());
        EXPECT_EQ(item.value, QJsonValue("previous")) << c.body;
        EXPECT_FALSE(item.modified()) << c.body;
        EXPECT_FALSE(item.progressView()->isVisible());
        EXPECT_EQ(shownColour(item.imageView()), QColor(Qt::green)) << "the value's picture again: " << c.body;
        // The stored picture is checked as well as the label, since a row could show green and
        // still send blue with its next edit.
        EXPECT_EQ(formtest::pictureOf(item.image).pixelColor(0, 0), QColor(Qt::green));
    }
    EXPECT_TRUE(page->edits.empty());

    // The row is still usable: the next photo goes through.
    item.imagePickerDidPickImage(picture(Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->edits.empty(); }, 60000));
    // A successful registration replaces the old value, which the failures before it had left
    // alone.
    EXPECT_NE(item.value, QJsonValue("previous"));
}

TEST_F(SectionItemImageFieldPageTest, AFileFromTheDialogIsReadAsAPictureOrRefused)
{
    SectionItemImageField& item = showLogoRow();
    QTemporaryDir folder;
    const QString photo = folder.filePath("photo.jpg");
    ASSERT_TRUE(picture(Qt::yellow).save(photo, "JPEG"));
    // The name ends in ".png" but the contents are plain text, so a row that trusted the extension
    // would accept the file.
    const QString text = folder.filePath("notes.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    const QString gif = folder.filePath("anim.gif");
    picture(Qt::red).save(gif, "GIF");
    // The patching is first tried with the picture's true size. As that file can be read, a
    // refusal of the huge one comes from the size it claims and not from a damaged header.
    ASSERT_EQ(QImage::fromData(claimedPNG(40, 30), "PNG").size(), QSize(40, 30)) << "the patched header is sound";
    const QString huge = folder.filePath("huge.png");
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    // At four bytes a pixel, 60000 × 60000 would need 14.4 billion bytes once decoded, although
    // the file itself is tiny.
    hugeFile.write(claimedPNG(60000, 60000));
    hugeFile.close();

    // A refused file leads to an alert and starts no upload, whether its contents are wrong or it
    // does not exist.
    for (const QString& refused : {text, gif, huge, folder.filePath("missing.png")}) {
        item.imagePickerDidPickFile(refused);
        EXPECT_TRUE(alertShown("Picture")) << refused.toStdString();
        EXPECT_FALSE(item.isUploading());
    }
    item.imagePickerDidPickFile(photo);
    // An accepted file takes the same way as a photo: the upload is already under way and the row
    // holds the picture before any reply has come.
    EXPECT_TRUE(item.isUploading());
    EXPECT_EQ(formtest::pictureOf(item.image).size(), QSize(40, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->edits.empty(); }, 60000));
}

TEST_F(SectionItemImageFieldPageTest, RowsOpenTheTexturePickerOrTheFileDialog)
{
    formitemstest::RowsPage& rows = showPage();
    // The first row has "choices" and goes to the texture list, while the second has none and
    // opens the file dialog. Only this difference decides between them.
    auto* listed =
        rows.add(new SectionItemImageField(jsonObject(R"({"controls":{"value":"tex"},"choices":"wood"})"), 1, &rows));
    rows.add(new SectionItemImageField(jsonObject(R"({"controls":{"value":"tex"}})"), 1, &rows));
    rows.tap(0);
    ASSERT_EQ(rows.segues.size(), 1u);
    EXPECT_EQ(rows.segues[0].identifier, "configurableToTextureList");
    EXPECT_EQ(rows.segues[0].sender, listed);
    EXPECT_EQ(rows.tableView()->indexPathForSelectedRow(), std::nullopt) << "the row is deselected";

    rows.tap(1);
    // The count is still 1, so the second tap caused no segue.
    EXPECT_EQ(rows.segues.size(), 1u);
    auto* dialog = rows.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The tap has returned while the dialog is visible, so the dialog does not block its caller.
    // Rejecting it below closes it without choosing a file.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->nameFilters().join(" ").contains("*.png"));
    dialog->reject();
}

TEST_F(SectionItemImageFieldPageTest, APickedTextureComesBackToItsRow)
{
    formitemstest::RowsPage& rows = showPage();
    // The returned text identifies the texture. It is expected both as the row's value and as the
    // file name in the picture's address.
    const std::string texture = service.addTexture("wood", "Oak");
    auto* item =
        rows.add(new SectionItemImageField(jsonObject(R"({"controls":{"value":"tex"},"choices":"wood"})"), 3, &rows));
    // Kept before any pick, to compare with what the row shows after the empty choice.
    const QPixmap defaultPicture = item->imageView()->pixmap();
    std::unique_ptr<ZuvorodaTexturePickerViewController> picker(
        ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController());
    // The picker is set up by hand in place of the segue: the list to load, the extra empty
    // choice, and the row as the receiver of the pick. The list has to be named before
    // loadTextures() is called.
    picker->textureList = *item->choices;
    picker->nullable = true;
    picker->delegate = item;
    picker->loadTextures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isLoaded(); }, 60000));
    picker->didSelectRowAtIndexPath(*picker->tableView(), {0, 0});
    ASSERT_EQ(rows.edits.size(), 1u);
    EXPECT_EQ(rows.edits[0].dict.value("tex").toString().toStdString(), texture);
    // The row also takes the address of the texture's picture and passes it on in its record.
    EXPECT_TRUE(rows.edits[0]
                    .dict.value("__params__")
                    .toArray()
                    .first()
                    .toObject()
                    .value("imageUrl")
                    .toString()
                    .endsWith(QString::fromStdString("/media/texture/" + texture + ".png")));
    EXPECT_TRUE(item->modified());

    // The picker's empty choice.
    picker->didSelectRowAtIndexPath(*picker->tableView(), {0, 1});
    ASSERT_EQ(rows.edits.size(), 2u);
    EXPECT_EQ(rows.edits[1].dict.value("tex"), QJsonValue(QString()));
    // Choosing nothing clears the address too. Otherwise the record would still point at the
    // picture of the texture picked before.
    EXPECT_FALSE(rows.edits[1].dict.value("__params__").toArray().first().toObject().contains("imageUrl"));
    // Pixmaps have no comparison of their own, so both are turned into images first.
    EXPECT_EQ(item->imageView()->pixmap().toImage(), defaultPicture.toImage()) << "the default picture";
}

TEST(SectionItemImageFieldTest, PictureOperationsGiveRowsWithTheirServerPictures)
{
    Zuvoroda::singleton().setServer("HOST");
    // A logo operation keeps its picture's address apart from its value entry, in "o_logo_url",
    // whereas a texture operation uses "texture" for both. A null description gives the default
    // label, just as a missing one does.
    const struct {
        const char* operation;
        const char* label;
        const char* opField;
        const char* imageUrl;
    } cases[] = {
        {R"({"class":"LogoDesignOperation","temp_id":4,"o_logo_url":"/media/l.png"})", "Logo", "o_logo",
         "http://HOST/media/l.png"},
        {R"({"class":"LogoDesignOperation","temp_id":4,"description_en":"Badge"})", "Badge", "o_logo", nullptr},
        {R"({"class":"TextureOperation","temp_id":4,"texture":"/media/t.png","description_en":null})", "Texture",
         "texture", "http://HOST/media/t.png"},
    };
    for (const auto& c : cases) {
        Section section(std::nullopt, 0);
        section.addOpDict(jsonObject(c.operation), nullptr);
        ASSERT_EQ(section.nbItems(), 1) << c.operation;
        // The cast gives null for a row of another type, and the check that follows stops the test
        // before the pointer is used.
        auto* item = dynamic_cast<SectionItemImageField*>(&section.item(0));
        ASSERT_NE(item, nullptr) << c.operation;
        EXPECT_EQ(item->label, c.label);
        EXPECT_EQ(item->opField, c.opField);
        EXPECT_EQ(item->imageUrl, c.imageUrl ? std::optional<QString>(c.imageUrl) : std::nullopt) << c.operation;
        EXPECT_EQ(item->opIndex, 4);
        EXPECT_FALSE(item->use_uuid);
    }

    // The parameters of a scripted operation, one row each, in order.
    Section section(std::nullopt, 0);
    // The "class" of each parameter decides the type of its row: texture and logo share the image
    // row, while design and location have their own. The rows all take their index from the
    // operation's "temp_id" of 8.
    section.addOpDict(jsonObject(R"({"class":"ScriptOperation","temp_id":8,"__params__":[
        {"class":"DesignOperationTextureParameter","controls":{"value":"t"}},
        {"class":"DesignOperationLogoParameter","controls":{"value":"l"}},
        {"class":"DesignOperationDesignParameter","controls":{"value":"d"}},
        {"class":"DesignOperationLocationParameter","controls":{"latitude":"lat"}}]})"),
                      nullptr);
    ASSERT_EQ(section.nbItems(), 4);
    EXPECT_NE(dynamic_cast<SectionItemImageField*>(&section.item(0)), nullptr);
    EXPECT_NE(dynamic_cast<SectionItemImageField*>(&section.item(1)), nullptr);
    EXPECT_NE(dynamic_cast<SectionItemDesign*>(&section.item(2)), nullptr);
    EXPECT_NE(dynamic_cast<SectionItemLocation*>(&section.item(3)), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(section.item(i).opIndex, 8);
}
