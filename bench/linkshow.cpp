// The link calculator's first showing: lumo starts as main does, and once the main window has
// painted, the calculator is shown; the run prints the milliseconds from the showing to the end of
// the calculator's first paint and ends there.
#include <cstdio>
#include <functional>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "platform/fonts.h"
#include "platform/start.h"

#include <unistd.h>

namespace {

// Runs `then` on the next turn of the event loop after the window's first paint.
void afterFirstPaint(QWidget *window, std::function<void()> then)
{
    class Watcher final : public QObject
    {
    public:
        Watcher(QWidget *window, std::function<void()> then)
            : QObject(window)
            , m_then(std::move(then))
        { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && m_then)
                QTimer::singleShot(0, this, std::exchange(m_then, nullptr));
            return false;
        }

    private:
        std::function<void()> m_then;
    };
    window->installEventFilter(new Watcher(window, std::move(then)));
}

} // namespace

int main(int argc, char **argv)
{
    const Platform::RuntimeFolder runtimeFolder;
    QApplication application(argc, argv);
    Platform::loadToolkitTranslation(application);
    Platform::setUpFonts();
    App::Program program(
        Platform::systemServices(), Platform::makerSite(), Online::LookupLocalAddress);
    QElapsedTimer showing;
    afterFirstPaint(&program.form1(), [&] {
        showing.start();
        TForm5 &calculator = program.form5();
        afterFirstPaint(&calculator, [&] {
            std::printf("%.2f\n", static_cast<double>(showing.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            _exit(0);
        });
        calculator.show();
    });
    program.show();
    return QApplication::exec();
}
