#include "platform/elevation.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

namespace Platform {

namespace {

    // The reader's package (packaging/CMakeLists.txt): the module and its decoder.
    const QString readerPackage = QStringLiteral("lumo-elevation");

    QString notInstalled()
    {
        return QStringLiteral("O leitor de modelos de elevação não está instalado: instale o "
                              "pacote %1 (sudo apt install %1).")
            .arg(readerPackage);
    }

} // namespace

// The module and the decoder lie in lib/lumo beside the program's folder, as the HTTP module does.
// A load that failed is tried again at the next call, so a reader installed meanwhile is found.
std::unique_ptr<ElevationModel> openElevationModel(
    const QString &folder, const ElevationReaderSetup &setup)
{
    static const QString readerFolder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lumo/");
    static QLibrary module(readerFolder + QStringLiteral("lumo_elevation"));
    ElevationReaderSetup placed = setup;
    if (placed.decoder.isEmpty())
        placed.decoder = QDir::cleanPath(readerFolder + QStringLiteral("lumo_tiles"));
    if (placed.cacheFolder.isEmpty()) {
        placed.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/lumo/alturas");
    }
    const auto make = reinterpret_cast<MakeElevationModel>(module.resolve("lumo_elevation_model"));
    if (!make) {
        if (!QFileInfo::exists(readerFolder + QStringLiteral("lumo_elevation.so")))
            throw std::runtime_error(notInstalled().toStdString());
        throw std::runtime_error(
            QStringLiteral("O leitor de modelos de elevação não pôde ser carregado: %1")
                .arg(module.errorString())
                .toStdString());
    }
    if (!QFileInfo(placed.decoder).isExecutable())
        throw std::runtime_error(notInstalled().toStdString());
    if (ElevationModel *model = make(elevationInterfaceVersion, folder, placed))
        return std::unique_ptr<ElevationModel>(model);
    throw std::runtime_error(QStringLiteral("O leitor de modelos de elevação instalado é de outra "
                                            "versão: reinstale o pacote %1 (sudo apt install "
                                            "--reinstall %1).")
                                 .arg(readerPackage)
                                 .toStdString());
}

} // namespace Platform
