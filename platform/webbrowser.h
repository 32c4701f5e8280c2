#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTextDocument;
class QVBoxLayout;

namespace Platform {

class Download;
class HttpReply;
class PageImages;
class PageLoad;
class PageView;

} // namespace Platform

// The light embedded browser of the main window's notice panel, tying together rooms of their own:
// Navigate checks the address (platform/address.h) and returns at once; the page loader
// (platform/pageload.h, no widgets) fetches the answer in the background through the HTTP module,
// loaded on the first Navigate, and reads a page off the event loop's thread through the page
// sanitizer (platform/pagehtml.h) into a document. The page view (platform/pageview.h) shows it,
// its images coming through platform/pageimages.h; a clicked link goes to the system's browser.
// Any other answer is a download (platform/download.h): the user picks the file and a row under
// the page shows its progress. A download goes on through later navigations and ends with its own
// message: in the panel when the panel shows nothing else, else in its row until the next
// Navigate. Failures are shown as a short message in the panel, never as a box.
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
    // How long reading a page that has come may take before it counts as too complex (5 s).
    void setParseTimeLimit(std::chrono::milliseconds limit);
    // Lets pages, redirects and images reach plain http on the loopback host: for tests only.
    void setLoopbackHttpAllowed(bool allowed);

    // Starts loading the address, abandoning the page that was loading; downloads go on. Throws
    // std::runtime_error with the user's text when the address is not one the browser loads (see
    // isAllowedAddress) or the HTTP module cannot be loaded.
    void Navigate(const QString &address);
    QString LocationURL() const { return m_location; } // the last address navigated to

private:
    void showPage(std::unique_ptr<QTextDocument> page, const QUrl &url);
    void fail(const QString &reason);
    void startDownload(std::unique_ptr<Platform::HttpReply> reply, const QString &fileName);
    void downloadEnded(Platform::Download *download, const QString &message);
    void removeEndedDownloads();
    void linkClicked(const QUrl &link);
    void showMessage(const QString &text);

    OpenExternally m_openExternally;
    ChooseSaveFile m_chooseSaveFile;
    bool m_loopbackHttp = false;
    std::chrono::milliseconds m_stallTimeout;
    QString m_location;
    QUrl m_pageUrl; // the page shown, against which its links resolve
    Platform::PageLoad *m_load;
    Platform::PageImages *m_images;
    QStackedWidget *m_stack;
    Platform::PageView *m_view;
    QLabel *m_message;
    QVBoxLayout *m_downloads; // a row for each download, under the page
    QPointer<Platform::Download> m_answer; // the download the last Navigate's answer became
};
