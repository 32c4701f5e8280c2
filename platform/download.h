#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QSaveFile;
class QTimer;

namespace Platform {

class HttpReply;

// One answer being saved to a file, shown as a row in the browser's panel: "Baixando <name>…", a
// progress bar and "Cancelar". It asks the user where to save (from the event loop, since the
// dialog runs its own), streams the body to a temporary file beside the chosen name, which takes
// the name only when complete and flushed to the disk, and fails when the server sends nothing for
// the stall timeout. However it ends, it shows the end's text in place of its progress and emits
// `ended` once with it, and nothing of it is left in the folder unless complete. Destroying it
// abandons it the same way, silently.
class Download final : public QWidget
{
    Q_OBJECT

public:
    // Returns the chosen path, or an empty text when the user cancels; must not throw.
    using ChooseSaveFile = std::function<QString(const QString &suggestedPath)>;

    // The reply's head has come with a success; its body has not been read.
    Download(std::unique_ptr<HttpReply> reply, const QString &suggestedPath,
        ChooseSaveFile chooseSaveFile, std::chrono::milliseconds stallTimeout,
        QWidget *parent = nullptr);
    ~Download() override;
    Q_DISABLE_COPY_MOVE(Download)

    bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    // The user has chosen where to save: from here on the download shows its progress.
    void receiving();
    // The download is over and shows `message`, which its owner may show elsewhere instead.
    void ended(const QString &message);

private:
    void askWhereToSave(const QString &suggestedPath);
    void readyRead();
    void finished();
    bool writeAvailable();
    void showProgress();
    void end(const QString &message);
    void fail(const QString &reason);

    std::unique_ptr<HttpReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    ChooseSaveFile m_chooseSaveFile;
    QString m_name; // the chosen file's name, without its folder
    qint64 m_written = 0;
    bool m_ended = false;
    QTimer *m_stallTimer;
    QLabel *m_caption;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
};

} // namespace Platform
