#include "app/program.h"

#include <QFileInfo>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "link/Unit5.h"
#include "platform/window.h"

namespace App {

Program::Program(
    const Platform::Services &services, const Platform::Site &site, std::function<QString()> lookup)
    : m_form1(std::make_unique<TForm1>(services, site, std::move(lookup)))
    , m_form5(new TForm5(services, m_form1.get()))
    , m_form7(new TForm7(services, m_form1.get()))
{
    m_form1->attachCalculators(m_form5, m_form7);
}

Program::~Program() = default;

void Program::show()
{
    Platform::centreOnScreen(m_form1.get());
    m_form1->show();
}

std::optional<QString> Program::linkFileArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return QFileInfo(arguments[i]).absoluteFilePath();
    }
    return std::nullopt;
}

void Program::openLinkCalculatorWith(const QString &path)
{
    m_form5->openLinkFile(path);
    m_form5->exec();
}

} // namespace App
