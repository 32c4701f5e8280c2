#pragma once

#include <functional>
#include <memory>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/print.h"
#include "platform/services.h"

// Platform services for a window under test: records what the window asked of the desktop, in
// order, and never blocks. `events` holds every request as "open <path>", "start <command>",
// "message <text>", "error <text>", "question <text>", "file dialog <title>" or "print <title>".
struct FakeServices
{
    QSet<QString> existingFiles;
    char separator = ',';
    QStringList events;
    QStringList opened;
    QStringList started;
    QStringList messages;
    QStringList errors;
    QStringList testedFiles;
    std::function<void()> whileMessageShown; // runs while the modal message box would be open
    QString chosenFile; // what every file dialog gives; empty: the user cancels
    QList<Platform::FileChoice> fileDialogs;
    // An accepted print dialog draws here and tells how it went; none: the dialog is cancelled.
    std::function<Platform::PrintReport(const Platform::DrawPages &draw)> printer;
    // The answer each question gets, in turn; -1 (the box closed) once they run out.
    QList<int> answers;
    QList<Platform::Question> questions;
    QMap<QString, QString> settings; // what the machine keeps
    // The elevation model of a folder; none set: the machine's reader, over the folder's tiles,
    // keeping its grids in a folder of the test's own rather than the user's cache.
    std::function<std::unique_ptr<Platform::ElevationModel>(const QString &folder)> elevationModel;
    std::shared_ptr<QTemporaryDir> elevationCache = std::make_shared<QTemporaryDir>();

    Platform::Services services();
};
