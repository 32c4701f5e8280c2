// The floor for lumo's start: a bare Qt Widgets program that shows one window of the main window's
// size with about twenty widgets and does nothing else, ending right after its first paint.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "bench/firstpaint.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(321, 231);
    window.setWindowTitle(QStringLiteral("   floor"));
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QStringLiteral("Rótulo %1").arg(i), &window);
        label->move(8 + 80 * i, 8);
    }
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(&window);
        button->setText(QStringLiteral("Botão %1").arg(i));
        button->setGeometry(8 + 78 * i, 60, 72, 22);
    }
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QStringLiteral("Opção %1").arg(i), &window);
        radio->move(8 + 100 * i, 34);
    }
    for (int i = 0; i < 3; ++i) {
        auto *box = new QComboBox(&window);
        box->setEditable(true);
        box->addItems({ QStringLiteral("Item 1"), QStringLiteral("Item 2") });
        box->setGeometry(9, 85, 145, 21);
        box->setVisible(i == 2);
    }
    auto *frame = new QFrame(&window);
    frame->setFrameShape(QFrame::Panel);
    frame->setGeometry(8, 112, 305, 110);
    for (int i = 0; i < 4; ++i)
        new QLabel(QStringLiteral("Texto %1").arg(i), frame);
    endAfterFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
