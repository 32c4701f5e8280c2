/*
 * Maps the two face names the windows ask for onto installed faces, in order of preference, and
 * makes the first of them, at 8 points, the application's default font.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace Platform {

void setUpFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans") });
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
        { QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif") });
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

} // namespace Platform
