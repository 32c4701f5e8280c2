#include "platform/image.h"

#include <QPainter>

namespace Platform {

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
    return QIcon(QStringLiteral(":/artwork/%1.svg").arg(QLatin1String(name)));
}

} // namespace Platform
