#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

// Ends the process as soon as the window's first paint has been delivered, so a run measures the
// start and nothing after it: no event loop afterwards, no teardown.
inline void endAfterFirstPaint(QWidget *window)
{
    class Watcher final : public QObject
    {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                QTimer::singleShot(0, [] { _exit(0); });
            return false;
        }
    };
    window->installEventFilter(new Watcher(window));
}
