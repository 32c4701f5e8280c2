/*
 * Owns the program's windows and builds the calculators on demand through the main window's
 * callbacks.
 */
#include "app/program.h"

#include <QFileInfo>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "link/Unit5.h"
#include "platform/window.h"

namespace App {

Program::Program(
    const Platform::Services &services, const Platform::Site &site, std::function<QString()> lookup)
    : m_services(services)
    , m_form1(std::make_unique<TForm1>(services, site, std::move(lookup)))
{
    // The callbacks capture this, so each calculator is built only when the main window first asks
    // to show it.
    m_form1->attachCalculators([this] { return &form5(); }, [this] { return &form7(); });
}

Program::~Program() = default;

TForm5 &Program::form5()
{
    // Parented to the main window, which deletes it, so Program keeps a plain pointer.
    if (!m_form5)
        m_form5 = new TForm5(m_services, m_form1.get());
    return *m_form5;
}

TForm7 &Program::form7()
{
    if (!m_form7)
        m_form7 = new TForm7(m_services, m_form1.get());
    return *m_form7;
}

void Program::show()
{
    Platform::centreOnScreen(m_form1.get());
    m_form1->show();
}

std::optional<QString> Program::linkFileArgument(const QStringList &arguments)
{
    // Starts at 1, skipping the program's own path. The first argument without a leading "-" wins:
    // ["lumo", "-x", "a.enlace"] gives a.enlace's absolute path.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return QFileInfo(arguments[i]).absoluteFilePath();
    }
    return std::nullopt;
}

void Program::openLinkCalculatorWith(const QString &path)
{
    form5().openLinkFile(path);
    form5().exec();
}

} // namespace App
