#include "platform/image.h"

#include <memory>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace Platform {

namespace {

    // Draws one piece of the program's scalable artwork at whatever size and pixel density it is
    // asked for. The file is read at the first drawing, once, and each size drawn is kept; the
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
            const QSize natural = renderer().defaultSize();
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
                renderer().render(&painter, QRectF(QPointF(0, 0), drawn));
            }
            m_drawn.insert(cacheKey, picture);
            return picture;
        }

        void paint(
            QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
        {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QPixmap picture = pixmap(rect.size() * ratio, mode, state);
            picture.setDevicePixelRatio(ratio);
            const QSize shown = picture.deviceIndependentSize().toSize();
            const QRect target = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect);
            painter->drawPixmap(target, picture);
        }

    private:
        QSvgRenderer &renderer()
        {
            if (!m_renderer)
                m_renderer = std::make_unique<QSvgRenderer>(m_path);
            return *m_renderer;
        }

        QString m_path;
        std::unique_ptr<QSvgRenderer> m_renderer;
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
    return QIcon(new ArtworkEngine(QStringLiteral(":/artwork/%1.svg").arg(QLatin1String(name))));
}

} // namespace Platform
