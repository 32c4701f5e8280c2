// Turns one piece of the program's artwork, an SVG file, into the picture the program draws
// (platform/image.cpp):   artwork_picture <piece.svg> <piece.pic>
// The SVG is drawn here, once, and every stroke is recorded as the fill of its outline, so that
// drawing the picture takes only fills of paths at any scale: the program needs neither the SVG
// library nor the stroker when it runs. The file holds the drawing's size (its view box) and the
// picture, in a QDataStream of Qt 6.4. Artwork with anything but shapes in flat colours (a
// gradient, an image, a clip, a text) is refused: outlines alone could not draw it, and a text
// would be drawn in whatever fonts the building machine has. The tool needs no display.
#include <cstdio>

#include <QDataStream>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPicture>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

// Takes what a painter draws and draws it again on `out`, strokes as filled outlines.
class OutlineEngine final : public QPaintEngine
{
public:
    explicit OutlineEngine(QPainter &out)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_out(out)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }
    // What the artwork has that outlines could not draw; empty when nothing.
    QStringList refusals() const { return m_refusals; }

    void drawPath(const QPainterPath &path) override { draw(path, true); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode == PolylineMode) {
            draw(path, false);
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        draw(path, true);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override
    {
        refuse(QStringLiteral("an image"));
    }

private:
    void refuse(const QString &what)
    {
        if (!m_refusals.contains(what))
            m_refusals << what;
    }

    void draw(const QPainterPath &path, bool filled)
    {
        if (state->isClipEnabled() && state->clipOperation() != Qt::NoClip)
            refuse(QStringLiteral("a clip"));
        const QTransform transform = state->transform();
        m_out.setOpacity(state->opacity());
        const QBrush brush = state->brush();
        if (filled && brush.style() != Qt::NoBrush)
            fill(transform.map(path), brush);
        const QPen pen = state->pen();
        if (pen.style() == Qt::NoPen)
            return;
        if (pen.isCosmetic()) {
            refuse(QStringLiteral("a stroke of no width"));
            return;
        }
        const QPainterPathStroker stroker(pen);
        fill(transform.map(stroker.createStroke(path)), pen.brush());
    }

    void fill(const QPainterPath &outline, const QBrush &brush)
    {
        if (brush.style() != Qt::SolidPattern)
            refuse(QStringLiteral("a fill that is no flat colour"));
        m_out.fillPath(outline, brush.color());
    }

    QPainter &m_out;
    QStringList m_refusals;
};

// A device of the drawing's size at 96 dpi whose engine records outlines.
class OutlineDevice final : public QPaintDevice
{
public:
    OutlineDevice(QSize size, QPainter &out)
        : m_size(size)
        , m_engine(out)
    { }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const OutlineEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable OutlineEngine m_engine;
};

bool hasText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader svg(&file);
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement
            && (svg.name() == u"text" || svg.name() == u"textArea"))
            return true;
    }
    return false;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "artwork_picture: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: artwork_picture <piece.svg> <piece.pic>"));
    const QString source = QString::fromLocal8Bit(argv[1]);
    if (hasText(source))
        return fail(source + QStringLiteral(": the artwork has a text"));
    QSvgRenderer svg(source);
    if (!svg.isValid() || svg.defaultSize().isEmpty())
        return fail(source + QStringLiteral(": no drawing"));

    QPicture picture;
    QPainter out(&picture);
    out.setRenderHint(QPainter::Antialiasing);
    OutlineDevice device(svg.defaultSize(), out);
    QPainter painter(&device);
    svg.render(&painter);
    painter.end();
    out.end();
    if (const QStringList refusals = device.engine().refusals(); !refusals.isEmpty())
        return fail(source + QStringLiteral(": the artwork has ") + refusals.join(u", "));

    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.fileName() + QStringLiteral(": ") + file.errorString());
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << svg.defaultSize() << picture;
    if (stream.status() != QDataStream::Ok || !file.flush() || !file.commit())
        return fail(file.fileName() + QStringLiteral(": ") + file.errorString());
    return 0;
}
