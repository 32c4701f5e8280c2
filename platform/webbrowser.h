#pragma once

#include <chrono>
#include <map>
#include <memory>

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTimer;

namespace Platform {

class Download;
class PageView;
class HttpClient;
class HttpReply;

} // namespace Platform

// The light embedded browser of the main window's notice panel. Navigate checks the address and
// returns at once; the answer arrives in the background through one HTTP client (platform/http.h),
// whose module is loaded on the first Navigate. An HTML answer is shown as a page (no scripts;
// nothing local: its only resources are https images fetched through the same client, within
// limits of bytes and pixels, and kept in a small cache; a clicked link goes to the system's
// browser). A page load fails when the server sends nothing for the stall timeout, or has not
// sent the whole page within the deadline. Any other answer is a download (platform/download.h),
// shown in the panel in the page's place. Failures are shown as a short message in the panel,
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
    // How long a load or a download may go without receiving anything before it fails (30 s).
    void setStallTimeout(std::chrono::milliseconds timeout);
    // How long a page may take from Navigate to its last byte (60 s), and its images from then on.
    // Downloads have none.
    void setPageDeadline(std::chrono::milliseconds deadline);
    // Lets pages, redirects and images reach plain http on the loopback host: for tests only.
    void setLoopbackHttpAllowed(bool allowed) { m_loopbackHttp = allowed; }

    // Starts loading the address, abandoning whatever was loading. Throws std::runtime_error with
    // the user's text when the address is not one the browser loads (platform/address.h).
    void Navigate(const QString &address);
    QString LocationURL() const { return m_location; } // the last address navigated to

private:
    friend class Platform::PageView;
    enum class Mode { Idle, Waiting, Page };

    Platform::HttpClient &client();
    void request(const QUrl &url);
    bool headReceived();
    void replyReadyRead();
    void replyFinished();
    void followRedirect();
    void showPage();
    void startDownload();
    void linkClicked(const QUrl &link);
    QVariant pageResource(int type, const QUrl &name);
    void fetchImage(const QUrl &url);
    void imageProgress(Platform::HttpReply *asked, qint64 received);
    void imageFinished(Platform::HttpReply *asked, const QUrl &url);
    void stop();
    void stopImages();
    void fail(const QString &reason);
    void showMessage(const QString &text);
    QString downloadName() const;

    OpenExternally m_openExternally;
    ChooseSaveFile m_chooseSaveFile;
    bool m_loopbackHttp = false;
    QString m_location;
    QUrl m_pageUrl; // the page shown, against which its links and images resolve
    std::unique_ptr<Platform::HttpClient> m_client;
    std::unique_ptr<Platform::HttpReply> m_reply;
    Mode m_mode = Mode::Idle;
    int m_redirects = 0;
    QByteArray m_body;
    QPointer<Platform::Download> m_download;
    // The images of the page shown: each fetched once, with what they have cost so far.
    std::map<Platform::HttpReply *, std::unique_ptr<Platform::HttpReply>> m_imageReplies;
    std::map<Platform::HttpReply *, qint64> m_imageBytesInFlight;
    QSet<QUrl> m_imagesAsked;
    qint64 m_imageBytes = 0;
    qint64 m_imagePixels = 0;
    QCache<QUrl, QImage> m_images;
    QTimer *m_stallTimer;
    QTimer *m_deadline;
    QTimer *m_imagesDeadline; // images still coming when it ends are dropped
    QStackedWidget *m_stack;
    Platform::PageView *m_view;
    QLabel *m_message;
};
