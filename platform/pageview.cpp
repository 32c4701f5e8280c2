#include "platform/pageview.h"

#include <QPointer>
#include <QTextDocument>

namespace Platform {

PageView::PageView(Resource resource, QWidget *parent)
    : QTextBrowser(parent)
    , m_resource(std::move(resource))
{
    setOpenLinks(false);
}

// The document's parent is the view, so that what it asks for comes to loadResource.
void PageView::showPage(std::unique_ptr<QTextDocument> page)
{
    const QPointer<QTextDocument> former = document();
    page->setParent(this);
    setDocument(page.release());
    if (former && former->parent() == this)
        delete former.data();
}

QVariant PageView::loadResource(int type, const QUrl &name)
{
    return m_resource(type, name);
}

} // namespace Platform
