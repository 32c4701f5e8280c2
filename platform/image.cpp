#include "platform/image.h"

#include <optional>

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace Platform {

namespace {

    // One piece of the artwork as the build made it from its SVG file (tools/artwork_picture.cpp):
    // the drawing's size and a picture of filled outlines in that size. Empty when it cannot be
    // read.
    struct Artwork
    {
        QSize size;
        QPicture picture;
    };

    Artwork readArtwork(const QString &path)
    {
        Artwork artwork;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return artwork;
        QDataStream stream(&file);
        stream.setVersion(QDataStream::Qt_6_4);
        stream >> artwork.size >> artwork.picture;
        if (stream.status() != QDataStream::Ok)
            artwork.size = QSize();
        return artwork;
    }

    // Draws one piece of the program's scalable artwork at whatever size and pixel density it is
    // asked for. The piece is read at its first drawing, once. A button's icon is drawn into a
    // pixmap, kept for each size; a picture painted straight (TImage's) is drawn afresh at each
    // painting, since it takes only fills of paths, and so no copy of it stays in memory. The
    // disabled look is the style's greying of the normal drawing.
    class ArtworkEngine final : public QIconEngine
    {
    public:
        explicit ArtworkEngine(QString path)
            : m_path(std::move(path))
        { }

        QIconEngine *clone() const override { return new ArtworkEngine(m_path); }
        QString key() const override { return QStringLiteral("lumo.artwork"); }

        QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
        {
            const QSize natural = artwork().size;
            return natural.isEmpty() ? size : natural.scaled(size, Qt::KeepAspectRatio);
        }

        QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
        {
            const QSize drawn = actualSize(size, mode, state);
            if (drawn.isEmpty())
                return {};
            const QString cacheKey = QStringLiteral("%1x%2/%3")
                                         .arg(drawn.width())
                                         .arg(drawn.height())
                                         .arg(static_cast<int>(mode));
            if (const auto found = m_drawn.constFind(cacheKey); found != m_drawn.constEnd())
                return *found;
            QPixmap picture;
            if (mode == QIcon::Disabled) {
                const QPixmap normal = pixmap(size, QIcon::Normal, state);
                QStyleOption option;
                option.palette = QApplication::palette();
                picture =
                    QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
            } else {
                picture = QPixmap(drawn);
                picture.fill(Qt::transparent);
                QPainter painter(&picture);
                draw(painter, QRectF(QPointF(0, 0), drawn));
            }
            m_drawn.insert(cacheKey, picture);
            return picture;
        }

        void paint(
            QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
        {
            const QSize shown = actualSize(rect.size(), mode, state);
            const QRect target = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect);
            if (mode != QIcon::Disabled) {
                draw(*painter, target);
                return;
            }
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QPixmap picture = pixmap(rect.size() * ratio, mode, state);
            picture.setDevicePixelRatio(ratio);
            painter->drawPixmap(target, picture);
        }

    private:
        const Artwork &artwork()
        {
            if (!m_artwork)
                m_artwork = readArtwork(m_path);
            return *m_artwork;
        }

        // The picture stretched over the target, drawn in the painter's own pixel density.
        void draw(QPainter &painter, const QRectF &target)
        {
            const Artwork &piece = artwork();
            if (piece.size.isEmpty())
                return;
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(target.topLeft());
            painter.scale(
                target.width() / piece.size.width(), target.height() / piece.size.height());
            painter.drawPicture(QPointF(0, 0), piece.picture);
            painter.restore();
        }

        QString m_path;
        std::optional<Artwork> m_artwork;
        QHash<QString, QPixmap> m_drawn;
    };

} // namespace

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{ }

void TImage::setPicture(const QIcon &picture)
{
    m_picture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_picture.paint(&painter, rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

QIcon artwork(const char *name)
{
    return QIcon(new ArtworkEngine(QStringLiteral(":/artwork/%1.pic").arg(QLatin1String(name))));
}

} // namespace Platform
