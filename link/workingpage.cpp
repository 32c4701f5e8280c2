/*
 * Shows the working page and keeps it current: the generated UI is made on the first show, and
 * each show, each refresh() from the window and each copy takes the sections anew through the
 * Window callbacks. refresh() gathers the sections under a guard that turns a thrown error into
 * the hint, and picks hint or text. It rewrites the text only when its workingText differs from
 * m_shown, then calls refreshNotice(), which reads the text's visibility that refresh() has just
 * set.
 */
#include "link/workingpage.h"

#include <utility>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "link/ground/profileworking.h"
#include "platform/guard.h"
#include "platform/text.h"

#include "ui_workingpage.h"

TWorkingPage::TWorkingPage(QWidget *parent)
    : QWidget(parent)
{ }

TWorkingPage::~TWorkingPage() = default;

void TWorkingPage::setWindow(Window window)
{
    m_window = std::move(window);
}

void TWorkingPage::setVisible(bool visible)
{
    // Built before the base class shows the page, so the children exist when it appears.
    if (visible && !ui)
        build();
    QWidget::setVisible(visible);
    // Each show refreshes, which covers the refresh() calls ignored before the UI existed.
    if (visible)
        refresh();
}

void TWorkingPage::build()
{
    ui = std::make_unique<Ui::TWorkingPage>();
    ui->setupUi(this);
    // copy() runs under runGuarded with the window's showError as its handler.
    connect(ui->CopyButton, &QPushButton::clicked, this,
        [this] { Platform::runGuarded(m_window.services.showError, [this] { copy(); }); });
    // After the page's tab come the text, to read and select, and "Copiar".
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // Only the nearest enclosing QTabWidget counts; with none, the default tab order stays.
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            QWidget::setTabOrder(pages, ui->Text);
            QWidget::setTabOrder(ui->Text, ui->CopyButton);
            break;
        }
    }
}

// The profile's and the availability's sections are written with the computation's separator
// too, so that every figure of the page reads alike.
std::vector<Link::WorkingSection> TWorkingPage::sections() const
{
    // No callback or no computation yet gives no sections, which refresh() shows as the hint.
    if (!m_window.lastComputation)
        return {};
    const std::optional<Link::Computation> &computation = m_window.lastComputation();
    if (!computation)
        return {};
    return sectionsFor(*computation, m_window.profile ? m_window.profile() : nullptr);
}

std::vector<Link::WorkingSection> TWorkingPage::sectionsFor(
    const Link::Computation &computation, const Link::TracedProfile *profile) const
{
    Link::WorkingExtras extras;
    if (profile)
        extras.profile = Link::profileWorking(*profile, computation.separator);
    if (m_window.availabilityWorking)
        extras.availability = m_window.availabilityWorking();
    return Link::workingOf(computation, computation.separator, extras);
}

// Runs from the window's events (showing the page, a trace, a choice of receiver): a working that
// cannot be written is said on the page, never thrown.
void TWorkingPage::refresh()
{
    if (!ui)
        return;
    std::vector<Link::WorkingSection> shown;
    QString failure;
    // The handler only records the message, so a failure in sections() becomes the hint instead of
    // reaching the error display.
    Platform::runGuarded(
        [&failure](const QString &message) { failure = message; }, [&] { shown = sections(); });
    const std::optional<QString> stopped = m_window.stopped ? m_window.stopped() : std::nullopt;
    // A failure outranks a stopped run, which outranks the plain request. The hint shows only when
    // there are no sections, so a stop that left an earlier computation shows that text and the
    // notice instead.
    if (!failure.isEmpty()) {
        shown.clear();
        ui->Hint->setText(
            QStringLiteral("A memória de cálculo deste cálculo não pôde ser escrita: %1")
                .arg(Platform::errorDisplayText(failure)));
    } else if (stopped) {
        ui->Hint->setText(QStringLiteral("O último \"Calcular\" parou (%1): a memória de cálculo "
                                         "aparece aqui depois de um \"Calcular\" completo.")
                              .arg(*stopped));
    } else {
        ui->Hint->setText(QStringLiteral(
            "Calcule o enlace: a memória de cálculo aparece aqui depois de \"Calcular\"."));
    }
    ui->Hint->setVisible(shown.empty());
    ui->Text->setVisible(!shown.empty());
    ui->CopyButton->setEnabled(!shown.empty());
    // Unchanged text is not rewritten, so the scroll position and the selection stay.
    if (Link::workingText(shown) != m_shown)
        write(shown);
    // Last, since the notice reads the text's hidden state set above.
    refreshNotice();
}

void TWorkingPage::refreshNotice()
{
    if (!ui)
        return;
    const bool computed = m_window.lastComputation && m_window.lastComputation().has_value();
    const std::optional<QString> stopped = m_window.stopped ? m_window.stopped() : std::nullopt;
    ui->Notice->setText(stopped
            ? QStringLiteral("O último \"Calcular\" parou (%1): esta é a memória do último "
                             "cálculo completo, não a dos dados como estão agora.")
                  .arg(*stopped)
            : QStringLiteral("Os dados mudaram: esta é a memória do último cálculo, não a dos "
                             "dados como estão agora."));
    // isHidden reads the text's own flag, so this holds even while the page itself is hidden.
    ui->Notice->setVisible(computed && !ui->Text->isHidden()
        && (stopped || (m_window.changedSinceComputation && m_window.changedSinceComputation())));
}

// Plain text through a cursor, a title in bold: nothing the user typed is read as markup. The
// view's text is workingText's, line for line; a line that wraps goes on indented, as on paper.
void TWorkingPage::write(const std::vector<Link::WorkingSection> &sections)
{
    ui->Text->clear();
    QTextCursor cursor(ui->Text->document());
    QTextCharFormat plain;
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    QTextBlockFormat titleBlock;
    QTextBlockFormat lineBlock;
    // Hanging indent: the block moves in by three average character widths and its first line
    // moves back, so with a 7-pixel average a line starts at 0 and its wrapped rest at 21.
    const qreal indent = QFontMetricsF(ui->Text->font()).averageCharWidth() * 3;
    lineBlock.setLeftMargin(indent);
    lineBlock.setTextIndent(-indent);
    bool first = true;
    const auto writeLine = [&](const std::string &text, const QTextBlockFormat &block,
                               const QTextCharFormat &format) {
        // After clear() the document holds one empty block; the first line takes it over rather
        // than leaving a blank line on top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, format);
        first = false;
        cursor.setCharFormat(format);
        cursor.insertText(Platform::fromStd(text), format);
    };
    for (const Link::WorkingSection &section : sections) {
        if (!first)
            writeLine({}, lineBlock, plain);
        writeLine(section.title, titleBlock, heading);
        for (const Link::WorkingLine &line : section.lines)
            writeLine(line.text, lineBlock, plain);
    }
    ui->Text->moveCursor(QTextCursor::Start);
    m_shown = Link::workingText(sections);
}

void TWorkingPage::copy()
{
    // Takes the sections anew, not the view's text, through the same workingText that write()
    // records.
    QGuiApplication::clipboard()->setText(Platform::fromStd(Link::workingText(sections())));
}
