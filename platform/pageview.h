#pragma once

// The browser's page view: a text browser showing one page document at a time, each read by the
// page loader (platform/pageload.h) off the event loop's thread and laid out here in steps. Every
// resource a page asks for is answered through `resource` (platform/pageimages.h), so that the
// view never reads a name as a local file itself. Links are not followed here: a click comes out
// of anchorClicked.

#include <functional>
#include <memory>

#include <QTextBrowser>
#include <QVariant>

class QTextDocument;

namespace Platform {

class PageView final : public QTextBrowser
{
public:
    using Resource = std::function<QVariant(int type, const QUrl &name)>;

    PageView(Resource resource, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PageView)

    // Shows a page whose document lives on the view's thread, dropping the one shown.
    void showPage(std::unique_ptr<QTextDocument> page);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    Resource m_resource;
};

} // namespace Platform
