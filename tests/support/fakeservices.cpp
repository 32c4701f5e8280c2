#include "tests/support/fakeservices.h"

#include "platform/elevation.h"

Platform::Services FakeServices::services()
{
    Platform::Services s;
    s.fileExists = [this](const QString &path) {
        testedFiles << path;
        return existingFiles.contains(path);
    };
    s.openDocument = [this](const QString &path) {
        opened << path;
        events << QStringLiteral("open ") + path;
    };
    s.startProgram = [this](const QString &commandLine) {
        started << commandLine;
        events << QStringLiteral("start ") + commandLine;
    };
    s.showMessage = [this](const QString &text) {
        messages << text;
        events << QStringLiteral("message ") + text;
        if (whileMessageShown)
            whileMessageShown();
    };
    s.showError = [this](const QString &text) {
        errors << text;
        events << QStringLiteral("error ") + text;
    };
    s.decimalSeparator = [this] { return separator; };
    s.chooseFile = [this](const Platform::FileChoice &choice) {
        fileDialogs << choice;
        events << QStringLiteral("file dialog ") + choice.title;
        return chosenFile;
    };
    s.ask = [this](const Platform::Question &question) {
        questions << question;
        events << QStringLiteral("question ") + question.text;
        return answers.isEmpty() ? -1 : answers.takeFirst();
    };
    s.print = [this](const QString &title, const Platform::DrawPages &draw) {
        events << QStringLiteral("print ") + title;
        return Platform::finishPrint(
            printer ? printer(draw) : Platform::PrintReport {}, title, draw);
    };
    s.setting = [this](const QString &key) { return settings.value(key); };
    s.keepSetting = [this](const QString &key, const QString &value) -> std::optional<QString> {
        settings.insert(key, value);
        events << QStringLiteral("setting %1 %2").arg(key, value);
        return std::nullopt;
    };
    s.keepSettingJson = [this](const QString &key, const QString &json) -> std::optional<QString> {
        settings.insert(key, json);
        events << QStringLiteral("setting %1 %2").arg(key, json);
        return std::nullopt;
    };
    s.openElevationModel = [this, cache = elevationCache](const QString &folder) {
        if (elevationModel)
            return elevationModel(folder);
        Platform::ElevationReaderSetup setup;
        setup.cacheFolder = cache->path();
        return Platform::openElevationModel(folder, setup);
    };
    return s;
}
