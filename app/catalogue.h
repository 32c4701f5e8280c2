#pragma once

// The course documents the main window offers, in three categories, and the simulator. Each
// document is found by the text of its combo box item; it has the title the heading shows, the
// PDF kept under "aulas" and the path of its installer on the maker's web site. Paths are the
// program's relative texts with backslashes (see Platform::resolvePath).

#include <span>

#include <QString>
#include <QStringView>

namespace App {

enum class Category { Electronics, HardDisks, Wireless };

struct CatalogueEntry
{
    Category category;
    QStringView itemText;
    QStringView title;
    QStringView localFile;
    QStringView downloadPath;
};

std::span<const CatalogueEntry> catalogue();

struct SimulatorEntry
{
    QStringView testedFile;
    QStringView commandLine;
    QStringView downloadPath;
};

const SimulatorEntry &simulator();

// Three lines joined by a carriage return, as the program's messages are.
QString documentOfflineMessage();
QString simulatorOfflineMessage();

} // namespace App
