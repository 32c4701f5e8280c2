/*
 * Holds the fixed course catalogue and the simulator entry as constant tables, handed out by
 * reference, with the two messages shown when a missing download cannot start off line.
 */
#include "app/catalogue.h"

#include <array>

namespace App {

namespace {

    // Fifteen entries: six electronics, five hard-disk and four wireless. The main window scans
    // all of them and acts on every entry whose category and item text match, so an item text
    // repeated within one category would open two documents.
    constexpr std::array<CatalogueEntry, 15> entries { {
        { Category::Electronics, u"Aula 1", u"Introdução", u"aulas\\aula1.pdf",
            u"/lumo/aula1.exe" },
        { Category::Electronics, u"Aula 2", u"Simulador Edison", u"aulas\\aula2.pdf",
            u"/lumo/aula2.exe" },
        { Category::Electronics, u"Aula 3", u"Resistores Ohms", u"aulas\\aula3.pdf",
            u"/lumo/aula3.exe" },
        { Category::Electronics, u"Aula 4", u"Circuitos", u"aulas\\aula4.pdf", u"/lumo/aula4.exe" },
        { Category::Electronics, u"Aula 5", u"Montagens", u"aulas\\aula5.pdf", u"/lumo/aula5.exe" },
        { Category::Electronics, u"Aula 6", u"Magnetismo", u"aulas\\aula6.pdf",
            u"/lumo/aula6.exe" },
        { Category::HardDisks, u"Hdd 1", u"Manut. HD", u"aulas\\hdd1.pdf", u"/lumo/hdd1.exe" },
        { Category::HardDisks, u"Hdd 2", u"Matérias HD", u"aulas\\hdd2.pdf", u"/lumo/hdd2.exe" },
        { Category::HardDisks, u"Hdd 3", u"Tut.HD Zarpedo", u"aulas\\hdd3.pdf", u"/lumo/hdd3.exe" },
        { Category::HardDisks, u"Hdd 4", u"Monografia", u"aulas\\hdd4.pdf", u"/lumo/hdd4.exe" },
        { Category::HardDisks, u"Hdd 5", u"Tut.HD Veluzin", u"aulas\\hdd5.pdf", u"/lumo/hdd5.exe" },
        { Category::Wireless, u"Wireless 1", u"Instalação Antena", u"aulas\\wir1.pdf",
            u"/lumo/wir1.exe" },
        { Category::Wireless, u"Wireless 2", u"Poluição RF", u"aulas\\wir2.pdf",
            u"/lumo/wir2.exe" },
        { Category::Wireless, u"Wireless 3", u"Unidades de medidas", u"aulas\\wir3.pdf",
            u"/lumo/wir3.exe" },
        { Category::Wireless, u"Wireless 4", u"Divulgação Curso antenas", u"aulas\\wir4.pdf",
            u"/lumo/wir4.exe" },
    } };

    // testedFile is the file the main window checks for before offering a download; commandLine is
    // what it starts. Here they differ only in the letter case of the file name.
    constexpr SimulatorEntry edison { u"edison\\edison.exe", u"edison\\EDISON.EXE",
        u"/lumo/edison.exe" };

} // namespace

// The span views a static array of literals, so it stays valid for the whole run.
std::span<const CatalogueEntry> catalogue()
{
    return entries;
}

const SimulatorEntry &simulator()
{
    return edison;
}

// Shown when an "Abrir" command finds the chosen document missing and the machine off line.
QString documentOfflineMessage()
{
    return QStringLiteral("Voce precisa estar conectado com a internet para baixar esta aula\r"
                          "após se conectar selecione novamente a aula desejada\r"
                          "O download iniciara automaticamente.");
}

// Shown when the simulator command finds the simulator missing and the machine off line.
QString simulatorOfflineMessage()
{
    return QStringLiteral("Voce precisa estar conectado com a internet para baixar este simulador\r"
                          "após se conectar selecione novamente o simulador\r"
                          "O download iniciara automaticamente.");
}

} // namespace App
