// Saves a picture of what a bare X display shows: grab_screen <file.png>. It waits until a window
// appears on the display's empty (black) background, then crops the picture to the windows.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "platform/start.h"

namespace {

QRect paintedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xffffffU) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

int main(int argc, char **argv)
{
    const Platform::RuntimeFolder runtimeFolder; // ./run starts it as root, often with none
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QElapsedTimer waited;
    waited.start();
    QImage screen;
    QRect area;
    while (waited.elapsed() < 15000) {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
        area = paintedArea(screen);
        if (area.isValid())
            break;
        QThread::msleep(100);
    }
    if (!area.isValid())
        return 1;
    QThread::msleep(500); // let the window finish painting
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.copy(area).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
