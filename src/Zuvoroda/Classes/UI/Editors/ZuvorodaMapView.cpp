/*
 * Draws and moves a Mercator map whose view is held in two values: the centre, in fractions of the
 * world, and the world's side in points. setRegion derives both from degrees, while drags, wheel
 * turns and pinches change them through panBy and zoomBy, which end in a repaint. Painting lays
 * tiles, then grid, then pins, the last two placed by pointForCoordinate. A tile not in memory is
 * requested while painting; its finished request stores the picture and schedules the repaint that
 * draws it. A region given to setRegion is fitted again on resize until a pan or zoom drops it.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaMapView.h"

#include "Components/Qt/Utilities/uiAnswerReading.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Viewer/MViewTexture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 1 MiB, set on a tile's request as its greatest length before it starts.
constexpr qint64 maximumTileLength = 1 << 20;
/// Tiles are 256 points, twice that on dense screens: a picture beyond it is
/// refused from its header, before it is decoded.
constexpr int maximumTileSide = 512;
/// Tiles kept in memory before the oldest view's are dropped: 64 MiB at the
/// largest, twice a tall window's worth.
constexpr int maximumTiles = 64;

// The projection runs to infinity at the poles; at this limit the world is a square, its top edge
// at height fraction 0.
double clampedLatitude(double latitude)
{
    return std::clamp(latitude, -ZuvorodaMapView::maximumLatitude, ZuvorodaMapView::maximumLatitude);
}

/// Web Mercator: the world's height fraction of a latitude, 0 at the top.
double mercatorY(double latitude)
{
    // Latitude 0 gives tan 0 + 1 / cos 0 = 1, whose logarithm is 0, so the equator lies at 0.5.
    // Latitudes beyond the limit land on the map's edge.
    const double phi = clampedLatitude(latitude) * std::numbers::pi / 180;
    return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
}

// The inverse of mercatorY: 0.5 gives 0 degrees, and 0 gives about 85.0511. Fractions outside 0 to
// 1 still give a latitude, nearer the pole.
double latitudeOf(double y)
{
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180 / std::numbers::pi;
}

/// Degrees between grid lines for a span: about four lines across.
double gridStep(double span)
{
    // Takes the largest step that fits at least three times: a span of 40 passes over 30 (1.3
    // times) and takes 10 (4 times).
    for (double step : {30.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001})
        if (span / step >= 3)
            return step;
    return 0.0005;
}

/// Receives one tile's picture, decoded away from the main thread as its
/// answer is read.
class TileReceiver : public uiHTTPRequestDelegate {
public:
    TileReceiver(uiHTTPRequest& request, std::function<void(uiHTTPRequest&, const QImage&)> done)
        : mDone(std::move(done))
    {
        // The reading is tied to the request here, so tile() builds the receiver before it starts
        // the request.
        mPicture.start(request,
                       [](const QByteArray& body) { return MViewTexture::readPicture(body, maximumTileSide); });
    }
    void requestFinished(uiHTTPRequest& request) override
    {
        const std::optional<QImage> picture = mPicture.take();
        // Any status but 200, or a body that gives no picture, ends as a null image, the same as a
        // failed request.
        mDone(request, request.responseStatusCode() == 200 && picture ? *picture : QImage());
    }
    void requestFailed(uiHTTPRequest& request) override { mDone(request, QImage()); }

private:
    std::function<void(uiHTTPRequest&, const QImage&)> mDone;
    uiAnswerReading<QImage> mPicture;
};

}  // namespace

ZuvorodaMapView::ZuvorodaMapView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the widget before painting, so paintEvent must fill all of it itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ZuvorodaMapView::~ZuvorodaMapView()
{
    // Requests still running are cut off before the hashes their callbacks write to are destroyed.
    // The requests are children of the view, so QWidget's destructor deletes them, and their
    // destroyed signals delete the receivers.
    for (uiHTTPRequest* request : std::as_const(mTileRequests))
        request->clearDelegatesAndCancel();
}

void ZuvorodaMapView::setRegion(const ZuvorodaMapRegion& region)
{
    // Kept so that resizeEvent can fit it again, for instance when the region was set before the
    // view had its final size.
    mFittedRegion = region;
    const double top = mercatorY(region.latitude + region.latitudeDelta / 2);
    const double bottom = mercatorY(region.latitude - region.latitudeDelta / 2);
    // Starts at the closest zoom and shrinks until both spans fit. A view 360 wide showing 90
    // degrees of longitude gives a world of 360 * 360 / 90 = 1440 points. A span of 0 sets no
    // limit, so a bare point is shown at the closest zoom.
    double size = tileSize * std::pow(2.0, maximumZoom);
    if (region.longitudeDelta > 0)
        size = std::min(size, std::max(width(), 1) * 360 / region.longitudeDelta);
    if (bottom - top > 0)
        size = std::min(size, std::max(height(), 1) / (bottom - top));
    mWorldSize = std::max(size, double(tileSize));
    mCentre = QPointF((region.longitude + 180) / 360, mercatorY(region.latitude));
    update();
}

ZuvorodaMapRegion ZuvorodaMapView::region() const
{
    // Longitude is linear in x, but latitude is not linear in y, so the height in degrees is the
    // difference between the latitudes at both edges.
    const double halfHeight = height() / 2.0 / mWorldSize;
    return {latitudeOf(mCentre.y()), mCentre.x() * 360 - 180,
            latitudeOf(mCentre.y() - halfHeight) - latitudeOf(mCentre.y() + halfHeight),
            width() * 360 / mWorldSize};
}

void ZuvorodaMapView::addAnnotation(const Annotation& annotation)
{
    mAnnotations.append(annotation);
    update();
}

void ZuvorodaMapView::panBy(QPointF offset)
{
    mFittedRegion.reset();
    // Dragging the map right moves the centre west: 144 points in a world of 1440 take 0.1 from x.
    mCentre -= offset / mWorldSize;
    // East and west join, so -0.25 becomes 0.75; north and south do not, so y stops at the edges.
    mCentre.setX(mCentre.x() - std::floor(mCentre.x()));
    mCentre.setY(std::clamp(mCentre.y(), 0.0, 1.0));
    update();
}

void ZuvorodaMapView::zoomBy(double factor, QPointF about)
{
    const QPointF fromCentre = about - QPointF(width() / 2.0, height() / 2.0);
    // The world point under `about` is found at the old size and put back under it at the new one.
    // At 256 points right of the centre, a world growing from 1024 to 2048 moves the centre right
    // by 0.25 - 0.125 = 0.125.
    const QPointF world = mCentre + fromCentre / mWorldSize;
    mWorldSize = std::clamp(mWorldSize * factor, double(tileSize), tileSize * std::pow(2.0, maximumZoom));
    mCentre = world - fromCentre / mWorldSize;
    // An empty pan wraps and clamps the new centre, drops the fitted region and repaints.
    panBy(QPointF());
}

QPointF ZuvorodaMapView::pointForCoordinate(double latitude, double longitude) const
{
    const QPointF world((longitude + 180) / 360, mercatorY(latitude));
    return QPointF(width() / 2.0, height() / 2.0) + (world - mCentre) * mWorldSize;
}

QString ZuvorodaMapView::tileAddress(const QString& addressTemplate, int zoom, int x, int y)
{
    QString address = addressTemplate;
    // The numbers put in hold no braces, so a later replacement cannot alter an earlier one:
    // "{z}/{x}/{y}" with 3, 5 and 2 gives "3/5/2".
    address.replace(QLatin1String("{z}"), QString::number(zoom));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    return address;
}

void ZuvorodaMapView::resizeEvent(QResizeEvent*)
{
    if (mFittedRegion)
        setRegion(*mFittedRegion);
}

void ZuvorodaMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xe8, 0xe4, 0xd8));
    drawTiles(painter);
    drawGrid(painter);
    drawPins(painter);
}

void ZuvorodaMapView::drawTiles(QPainter& painter)
{
    const QString addressTemplate =
        Constants::userDefaults().value(QLatin1String(tileAddressKey)).toString();
    if (addressTemplate.isEmpty())
        return;
    // The nearest whole zoom is used and its tiles are stretched to fit: a world of 1440 has
    // log2(5.625) = 2.49, so zoom 2, with 4 tiles a side drawn 360 points wide.
    const int zoom = std::clamp(int(std::round(std::log2(mWorldSize / tileSize))), 0, maximumZoom);
    const int tiles = 1 << zoom;
    const double shown = mWorldSize / tiles;
    // Where the world's top left corner falls in the view; negative when it lies outside to the
    // left or above.
    const QPointF origin = QPointF(width() / 2.0, height() / 2.0) - mCentre * mWorldSize;
    const int firstX = int(std::floor(-origin.x() / shown));
    const int firstY = std::max(0, int(std::floor(-origin.y() / shown)));
    for (int y = firstY; y < tiles && origin.y() + y * shown < height(); ++y) {
        for (int x = firstX; origin.x() + x * shown < width(); ++x) {
            // The world repeats sideways, so columns wrap: with 4 tiles, column -1 is (-1 + 4) % 4
            // = 3. Rows do not wrap and stay between 0 and tiles - 1.
            const QPixmap picture = tile(zoom, ((x % tiles) + tiles) % tiles, y);
            if (!picture.isNull())
                painter.drawPixmap(QRectF(origin.x() + x * shown, origin.y() + y * shown, shown, shown), picture,
                                   picture.rect());
        }
    }
}

QPixmap ZuvorodaMapView::tile(int zoom, int x, int y)
{
    const QString address = tileAddress(
        Constants::userDefaults().value(QLatin1String(tileAddressKey)).toString(), zoom, x, y);
    // The full address is the key, so a changed template never finds the old template's pictures.
    const auto found = mTiles.constFind(address);
    if (found != mTiles.constEnd())
        return *found;
    if (mTileRequests.contains(address))
        return {};
    // The whole cache goes at once; pictures still on show are asked for again by later paints.
    if (mTiles.size() >= maximumTiles)
        mTiles.clear();
    auto* request = new uiHTTPRequest(QUrl(address), this);
    ZuvorodaRequestConventions::identify(*request);
    request->setMaximumLength(maximumTileLength);
    auto* receiver = new TileReceiver(*request, [this, address](uiHTTPRequest& done, const QImage& picture) {
        // A failure is stored too, as a null pixmap: drawTiles skips it, and the tile is not
        // requested again while the entry stays.
        mTiles.insert(address, QPixmap::fromImage(picture, Qt::NoOpaqueDetection));
        mTileRequests.remove(address);
        // The request is still running this callback, so it is deleted later, from the event loop.
        done.deleteLater();
        update();
    });
    // The receiver holds the callback and its captured address, so it has to live as long as the
    // request.
    connect(request, &QObject::destroyed, [receiver] { delete receiver; });
    request->setDelegate(receiver);
    // Recorded so that paints before the answer arrives do not ask for the same tile again.
    mTileRequests.insert(address, request);
    request->startAsynchronous();
    return {};
}

void ZuvorodaMapView::drawGrid(QPainter& painter)
{
    const ZuvorodaMapRegion shown = region();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x60, 0x70, 0x90, 160), 1));
    painter.setFont(QFont(painter.font().family(), 9));
    const double latitudeStep = gridStep(shown.latitudeDelta);
    const double top = shown.latitude + shown.latitudeDelta;
    // Starts on a multiple of the step, so lines keep their coordinates as the map moves. The loop
    // covers a full span on both sides of the centre, twice what shows: centre 10, span 40 and
    // step 10 run from -30 to 50.
    for (double latitude = std::ceil((shown.latitude - shown.latitudeDelta) / latitudeStep) * latitudeStep;
         latitude <= top; latitude += latitudeStep) {
        const double y = pointForCoordinate(latitude, 0).y();
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        painter.drawText(QPointF(4, y - 3), QString::number(latitude, 'f', latitudeStep < 1 ? 3 : 0) + "°");
    }
    const double longitudeStep = gridStep(shown.longitudeDelta);
    const double right = shown.longitude + shown.longitudeDelta;
    for (double longitude = std::ceil((shown.longitude - shown.longitudeDelta) / longitudeStep) * longitudeStep;
         longitude <= right; longitude += longitudeStep) {
        const double x = pointForCoordinate(0, longitude).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        painter.drawText(QPointF(x + 3, height() - 4),
                         QString::number(longitude, 'f', longitudeStep < 1 ? 3 : 0) + "°");
    }
}

void ZuvorodaMapView::drawPins(QPainter& painter)
{
    for (int i = 0; i < mAnnotations.size(); ++i) {
        const Annotation& pin = mAnnotations.at(i);
        const QPointF at = pointForCoordinate(pin.latitude, pin.longitude);
        painter.setPen(QPen(Qt::black, 2));
        // The stem's foot is the coordinate itself; the head is centred 22 points above it, the
        // same offset mouseReleaseEvent tests.
        painter.drawLine(at, at - QPointF(0, 18));
        painter.setPen(QPen(QColor(0x80, 0, 0), 1));
        painter.setBrush(QColor(0xe0, 0x10, 0x10));
        painter.drawEllipse(at - QPointF(0, 22), 7, 7);
        if (mSelected != i)
            continue;
        const QString text = pin.title + "\n" + pin.subtitle;
        QRectF box = painter.boundingRect(QRectF(0, 0, 300, 100), Qt::AlignLeft, text).adjusted(-8, -6, 8, 6);
        // The callout's lower edge lies 34 points above the coordinate, 5 clear of the head's top
        // at 22 + 7 = 29.
        box.moveCenter(at - QPointF(0, 34 + box.height() / 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(8, 6, -8, -6), Qt::AlignLeft, text);
    }
}

void ZuvorodaMapView::mousePressEvent(QMouseEvent* event)
{
    mDragFrom = event->position();
    mDragged = false;
}

void ZuvorodaMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF offset = event->position() - mDragFrom;
    // Up to this distance a press still counts as a tap: 2 across and 1 down is 3, no drag.
    // mDragFrom stays put meanwhile, so the first pan makes up the whole distance.
    if (!mDragged && offset.manhattanLength() < 4)
        return;
    mDragged = true;
    panBy(offset);
    mDragFrom = event->position();
}

void ZuvorodaMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (mDragged)
        return;
    // A tap on a pin's head shows its callout; anywhere else hides it.
    mSelected.reset();
    // Later pins are drawn over earlier ones, so the search runs backwards and the topmost wins.
    // The reach of 12 points is wider than the drawn radius of 7.
    for (int i = int(mAnnotations.size()) - 1; i >= 0; --i) {
        const QPointF head = pointForCoordinate(mAnnotations.at(i).latitude, mAnnotations.at(i).longitude) -
                             QPointF(0, 22);
        if (QLineF(head, event->position()).length() <= 12) {
            mSelected = i;
            break;
        }
    }
    update();
}

void ZuvorodaMapView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120, a factor of 2^0.25, about 1.19, so four notches double the size.
    zoomBy(std::pow(2.0, event->angleDelta().y() / 480.0), event->position());
}

bool ZuvorodaMapView::event(QEvent* event)
{
    // Qt sends the later touch updates to a widget only if it accepts the begin.
    if (event->type() == QEvent::TouchBegin) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::TouchUpdate)
        return QWidget::event(event);
    // One finger pans; two pinch about their middle and pan with it.
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->pointCount() == 1) {
        const QEventPoint& finger = touch->point(0);
        panBy(finger.position() - finger.lastPosition());
    } else if (touch->pointCount() == 2) {
        const QEventPoint& a = touch->point(0);
        const QEventPoint& b = touch->point(1);
        const double before = QLineF(a.lastPosition(), b.lastPosition()).length();
        const double after = QLineF(a.position(), b.position()).length();
        const QPointF middle = (a.position() + b.position()) / 2;
        // The pan comes first, so that the world point between the fingers is under the new middle
        // when the zoom holds it there. Fingers going from 100 to 150 points apart zoom by 1.5.
        panBy(middle - (a.lastPosition() + b.lastPosition()) / 2);
        if (before > 0 && after > 0)
            zoomBy(after / before, middle);
    }
    event->accept();
    return true;
}
