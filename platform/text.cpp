/*
 * Shapes the texts the program shows: line breaks, the error's final stop, the message boxes'
 * title and quoting of outside text.
 */
#include "platform/text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "numtext/quote.h"

namespace Platform {

QString displayText(const QString &text)
{
    QString shown = text;
    // CR LF is replaced first, or its CR would become a second line feed: "a\r\nb\rc" gives
    // "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString errorDisplayText(const QString &message)
{
    // "Falhou" gets a stop; "Falhou." and "Falhou!" stay as they are, since "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString applicationTitleFor(const QString &programFilePath)
{
    QString name = QFileInfo(programFilePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // "/opt/x/EDISON.EXE" gives "Edison".
    return name.front() + name.mid(1).toLower();
}

QString applicationTitle()
{
    static const QString title = applicationTitleFor(QCoreApplication::applicationFilePath());
    return title;
}

QString quoted(const QString &text)
{
    return fromStd(NumText::quoted(toStd(text)));
}

QString outsideText(const QString &text)
{
    return QString::fromStdString(NumText::outsideText(text.toStdString()));
}

} // namespace Platform
