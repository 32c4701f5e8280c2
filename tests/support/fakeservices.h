#pragma once

#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/services.h"

// Platform services for a window under test: records what the window asked of the desktop, in
// order, and never blocks. `events` holds every request as "open <path>", "start <command>",
// "message <text>" or "error <text>".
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

    Platform::Services services();
};
