#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QSaveFile;
class QStackedWidget;
class QTextBrowser;
class QTimer;

namespace Platform {

// The addresses the browser loads: https, or plain http on a loopback host (a test's server).
bool isAllowedAddress(const QUrl &url);

class PageView;
class HttpClient;
class HttpReply;

} // namespace Platform

// The light embedded browser of the main window's notice panel. Navigate checks the address and
// returns at once; the answer arrives in the background through one HTTP client (platform/http.h),
// whose module is loaded on the first Navigate. An HTML answer is shown as a page (no scripts; its
// images are fetched through the same client and kept in a small cache; a clicked link goes to the
// system's browser). Any other answer is a download: the user picks where to save it, the body
// streams to a temporary file beside that name and takes the name only when complete, with a
// progress bar and "Cancelar" in the panel. Failures are shown as a short message in the panel,
// never as a box.
class TWebBrowser final : public QWidget
{
    Q_OBJECT

public:
    using OpenExternally = std::function<void(const QUrl &url)>;
    // Returns the chosen path, or an empty text when the user cancels.
    using ChooseSaveFile = std::function<QString(const QString &suggestedPath)>;

    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;
    Q_DISABLE_COPY_MOVE(TWebBrowser)

    // Defaults: QDesktopServices::openUrl, and a save dialog. Neither may throw.
    void setOpenExternally(OpenExternally open);
    void setChooseSaveFile(ChooseSaveFile choose);
    // How long a load may go without receiving anything before it fails (30 s by default).
    void setStallTimeout(std::chrono::milliseconds timeout);

    // Starts loading the address, abandoning whatever was loading. Throws std::runtime_error with
    // the user's text when the address is not one the browser loads (see isAllowedAddress).
    void Navigate(const QString &address);
    QString LocationURL() const { return m_location; } // the last address navigated to

private:
    friend class Platform::PageView;
    enum class Mode { Idle, Waiting, Ignoring, Page, Choosing, Downloading };

    Platform::HttpClient &client();
    void request(const QUrl &url);
    void classify();
    void replyReadyRead();
    void replyFinished();
    void showProgress();
    void stalled();
    void followRedirect();
    void showPage();
    void askWhereToSave(std::uint64_t generation);
    bool writeAvailable();
    void finishDownload();
    void cancelDownload();
    void linkClicked(const QUrl &link);
    QVariant pageResource(int type, const QUrl &name);
    void fetchImage(const QUrl &url);
    void imageFinished(Platform::HttpReply *asked, const QUrl &url);
    void stop();
    void stopImages();
    void fail(const QString &reason);
    void failDownload(const QString &reason);
    void showMessage(const QString &text);
    QString downloadName() const;

    OpenExternally m_openExternally;
    ChooseSaveFile m_chooseSaveFile;
    QString m_location;
    QUrl m_pageUrl; // the page shown, against which its links and images resolve
    std::unique_ptr<Platform::HttpClient> m_client;
    std::unique_ptr<Platform::HttpReply> m_reply;
    Mode m_mode = Mode::Idle;
    std::uint64_t m_generation = 0; // counts the loads; a late step of an abandoned one is dropped
    int m_redirects = 0;
    qint64 m_written = 0;
    QByteArray m_body;
    std::unique_ptr<QSaveFile> m_file;
    QString m_fileName;
    std::map<Platform::HttpReply *, std::unique_ptr<Platform::HttpReply>> m_imageReplies;
    QSet<QUrl> m_imagesAsked; // on the page shown, each image is fetched once
    QCache<QUrl, QImage> m_images;
    QTimer *m_stallTimer;
    QStackedWidget *m_stack;
    Platform::PageView *m_view;
    QLabel *m_message;
    QWidget *m_download;
    QLabel *m_downloadCaption;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
};
