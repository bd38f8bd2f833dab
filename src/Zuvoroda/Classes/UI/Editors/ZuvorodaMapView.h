// ZuvorodaMapView, a map of our own: a latitude and longitude grid over
// optional picture tiles in the web Mercator projection, panned by a drag,
// zoomed by the wheel or a pinch, with pins whose callout a tap shows.
#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class uiHTTPRequest;

/// A map region in degrees: centre and span.
struct ZuvorodaMapRegion {
    double latitude = 0;
    double longitude = 0;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    friend bool operator==(const ZuvorodaMapRegion&, const ZuvorodaMapRegion&) = default;
};

/// A pin on the map.
struct Annotation {
    double latitude = 0;
    double longitude = 0;
    QString title;
    QString subtitle;
};

class ZuvorodaMapView : public QWidget {
public:
    /// The settings' key of the tile address: a text with "{z}", "{x}" and
    /// "{y}", as "https://tiles.example/{z}/{x}/{y}.png". Absent: no tiles.
    static constexpr char tileAddressKey[] = "MAP_TILE_ADDRESS";
    static constexpr int tileSize = 256;
    static constexpr int maximumZoom = 19;
    static constexpr double maximumLatitude = 85.0511;

    explicit ZuvorodaMapView(QWidget* parent = nullptr);
    ~ZuvorodaMapView() override;

    /// Shows at least the region, centred, at the view's proportions; fitted
    /// again as the view resizes, until the user pans or zooms.
    void setRegion(const ZuvorodaMapRegion& region);
    /// What the view shows now.
    ZuvorodaMapRegion region() const;

    void addAnnotation(const Annotation& annotation);
    const QList<Annotation>& annotations() const { return mAnnotations; }
    /// The pin whose callout shows; none without.
    std::optional<int> selectedAnnotation() const { return mSelected; }

    bool showsUserLocation() const { return mShowsUserLocation; }
    void setShowsUserLocation(bool shows) { mShowsUserLocation = shows; }

    /// Moves the map by that many points; a pan.
    void panBy(QPointF offset);
    /// Zooms by the factor about the point (larger shows less).
    void zoomBy(double factor, QPointF about);
    /// The view's point of a coordinate.
    QPointF pointForCoordinate(double latitude, double longitude) const;

    /// The tile's address made from the template.
    static QString tileAddress(const QString& addressTemplate, int zoom, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void drawTiles(QPainter& painter);
    void drawGrid(QPainter& painter);
    void drawPins(QPainter& painter);
    QPixmap tile(int zoom, int x, int y);
    /// The world's side in points at the current zoom.
    double worldSize() const { return mWorldSize; }

    /// The centre in world fractions (0 to 1 each way, y down).
    QPointF mCentre{0.5, 0.5};
    double mWorldSize = tileSize;
    QList<Annotation> mAnnotations;
    std::optional<int> mSelected;
    bool mShowsUserLocation = false;
    std::optional<ZuvorodaMapRegion> mFittedRegion;
    QPointF mDragFrom;
    bool mDragged = false;
    QHash<QString, QPixmap> mTiles;
    QHash<QString, uiHTTPRequest*> mTileRequests;
};
