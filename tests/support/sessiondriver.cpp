/*
 * Turns scripted session actions into real mouse and key input on the program's windows, and
 * reports what each one met. describe renders an Action as a readable sentence. Bench builds the
 * program with a fake file list chosen by the seed's bits and an address source guarded by a
 * mutex. Driver::perform checks that the target window is shown and on top, then clicks or sends
 * strokes. Every event is sent inside the m_around callback, together with the step index and the
 * widget it should reach. perform returns an empty string when all went as intended, else notes
 * joined by "; ".
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "app/program.h"
#include "link/Unit5.h"
#include "platform/site.h"
#include "tests/support/session.h"
#include "tests/support/windowdriver.h"

namespace Session {

namespace {

    // Maps each Window to the object name of its form. A value outside the enum gives an empty
    // string.
    QString windowName(Window window)
    {
        switch (window) {
        case Window::Main:
            return QStringLiteral("Form1");
        case Window::Link:
            return QStringLiteral("Form5");
        case Window::Antenna:
            return QStringLiteral("Form7");
        }
        return {};
    }

    QString quoted(const QString &text)
    {
        // Quoting makes leading or trailing blanks and empty texts visible in a description.
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }

    QString keyName(int key, int modifiers)
    {
        // QKeySequence renders the key with its modifiers in portable text, e.g. Qt::Key_C with
        // Ctrl gives "Ctrl+C".
        return QKeySequence(
            QKeyCombination(Qt::KeyboardModifiers(modifiers), static_cast<Qt::Key>(key)))
            .toString();
    }

    QString nameOf(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("nothing");
        // Walks up the parents to the first object with a name that is not one of Qt's own "qt_"
        // names. A click on an unnamed inner part, such as a viewport, therefore reports its named
        // owner. When no ancestor has a name, the class name is used.
        for (const QObject *o = widget; o; o = o->parent()) {
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                return o->objectName();
        }
        return QString::fromLatin1(widget->metaObject()->className());
    }

    QWidget *visiblePopup()
    {
        // An active popup, such as an open combo list, takes the mouse and keys while it is shown,
        // so it overrides the window's own widgets.
        return QApplication::activePopupWidget();
    }

} // namespace

QString describe(const Action &action)
{
    const QString where = windowName(action.window) + QStringLiteral(": ");
    switch (action.verb) {
    case Verb::Click:
        // A Click that carries text names a tab page by its caption.
        if (!action.text.isEmpty())
            return where + QStringLiteral("click the tab ") + quoted(action.text)
                + QStringLiteral(" of ") + action.control;
        return where + QStringLiteral("click ") + action.control;
    case Verb::Pick:
        return where + QStringLiteral("pick ") + quoted(action.text) + QStringLiteral(" from ")
            + action.control + QStringLiteral("'s list");
    case Verb::TypeOver:
        if (action.text.isEmpty())
            return where + QStringLiteral("delete the whole text of ") + action.control;
        return where + QStringLiteral("type ") + quoted(action.text) + QStringLiteral(" into ")
            + action.control + QStringLiteral(" over its text");
    case Verb::TypeAtEnd:
        return where + QStringLiteral("type ") + quoted(action.text)
            + QStringLiteral(" at the end of ") + action.control;
    case Verb::Erase:
        return where + QStringLiteral("press Backspace %1 times at the end of ").arg(action.count)
            + action.control;
    case Verb::Paste:
        return where + QStringLiteral("paste the clipboard into ") + action.control
            + QStringLiteral(" over its text");
    case Verb::Copy:
        // Copy and the line changes happen outside any window, so they carry no window prefix.
        return QStringLiteral("another program copies ") + quoted(action.text);
    case Verb::Key:
        return where + QStringLiteral("press ") + keyName(action.key, action.modifiers);
    case Verb::OnLine:
        return QStringLiteral("the machine goes on line");
    case Verb::OffLine:
        return QStringLiteral("the machine goes off line");
    }
    return {};
}

Bench::Bench(char separator, quint32 seed)
{
    fake.separator = separator;
    const QStringList files { QStringLiteral("aulas\\aula1.pdf"),
        QStringLiteral("aulas\\aula4.pdf"), QStringLiteral("aulas\\hdd2.pdf"),
        QStringLiteral("aulas\\hdd5.pdf"), QStringLiteral("aulas\\wir1.pdf"),
        QStringLiteral("aulas\\wir3.pdf"), QStringLiteral("edison\\edison.exe") };
    // Each low bit of seed marks the matching file as existing. Seed 5 (binary 101) gives the
    // first and third entries, and only the first seven bits count.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (seed >> i & 1U)
            fake.existingFiles << files[i];
    }
    const Platform::Site refusedSite { QStringLiteral("www.lumo.example"),
        QUrl(QStringLiteral("http://www.lumo.example")) };
    // The program reads the current address through this lambda, possibly while changeAddress is
    // writing it, so both sides take m_addressMutex.
    m_program = std::make_unique<App::Program>(fake.services(), refusedSite, [this] {
        const std::lock_guard lock(m_addressMutex);
        return m_address;
    });
    m_program->form1().OnlineIP1->setEnabled(false);
    // The calculators build their controls at their first showing; the checker watches them from
    // the start, so they are built before the session begins (showing and closing runs no handler).
    for (QDialog *calculator : { static_cast<QDialog *>(&m_program->form5()),
             static_cast<QDialog *>(&m_program->form7()) }) {
        // Showing and hiding at once builds each dialog's controls without leaving it open.
        calculator->show();
        calculator->hide();
    }
    m_program->show();
}

Bench::~Bench() = default;

TForm1 &Bench::form1() const
{
    return m_program->form1();
}
TForm5 &Bench::form5() const
{
    return m_program->form5();
}
TForm7 &Bench::form7() const
{
    return m_program->form7();
}

QWidget *Bench::window(Window window) const
{
    switch (window) {
    case Window::Main:
        return &form1();
    case Window::Link:
        return &form5();
    case Window::Antenna:
        return &form7();
    }
    // Reached only for a value outside the enum; callers dereference the result unchecked.
    return nullptr;
}

void Bench::setAddress(const QString &address)
{
    const std::lock_guard lock(m_addressMutex);
    m_address = address;
}

QString Bench::address() const
{
    const std::lock_guard lock(m_addressMutex);
    return m_address;
}

Driver::Driver(Bench &bench, Around around)
    : m_bench(bench)
    , m_around(std::move(around))
{ }

QWidget *Driver::topWindow() const
{
    // An active modal dialog is the only window that takes input; with none, the main form is on
    // top.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return &m_bench.form1();
}

bool Driver::canAct(Window window) const
{
    QWidget *w = m_bench.window(window);
    // The window must be shown and also be the top window. For Main this means that no modal
    // dialog is open.
    return w->isVisible() && topWindow() == w;
}

QWidget *Driver::control(Window window, const QString &name) const
{
    return m_bench.window(window)->findChild<QWidget *>(name);
}

bool Driver::reachable(Window window, const QString &name) const
{
    const QWidget *target = control(window, name);
    // The control must exist, its window must take input, and it must pass the window-level
    // reachable test.
    return target && canAct(window) && ::reachable(m_bench.window(window), target);
}

QWidget *Driver::keyReceiver(QWidget *window) const
{
    // An open popup grabs the keys, so its focused widget, or the popup itself, comes before the
    // window's focus.
    if (QWidget *popup = visiblePopup())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    // With no control focused, the window itself takes the keys (Return presses its default
    // button).
    return window->focusWidget() ? window->focusWidget() : window;
}

QString Driver::click(int index, QWidget *window, QWidget *target, QPoint local)
{
    // The click goes to the window's handle at the mapped point, so Qt routes it to whatever lies
    // on top there, as a real click would.
    const QPoint point = target->mapTo(window, local);
    // The widget expected to get the click is worked out before sending: an open popup takes any
    // click, else the widget at that point.
    QWidget *hit = visiblePopup() ? visiblePopup() : widgetAt(window, target, local);
    m_around({ index, hit, false },
        [window, point] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point); });
    // Hitting a child of the target, such as the edit inside an editable combo, counts as a hit.
    if (hit == target || (hit && target->isAncestorOf(hit)))
        return {};
    return QStringLiteral("the click met ") + nameOf(hit);
}

// Each stroke is a key and its text; the keys go to whatever has the focus when each is pressed.
// Gives the controls they went to.
QStringList Driver::keys(int index, QWidget *window, const QList<QPair<int, QString>> &strokes,
    Qt::KeyboardModifiers modifiers)
{
    // Keeps the receivers in the order first reached, without duplicates.
    QStringList receivers;
    for (const auto &[key, text] : strokes) {
        if (!window->isVisible())
            break; // the window closed under the keys (Escape)
        // The receiver is found again for each stroke because Tab, Return or F4 can move the focus
        // or open a popup.
        QWidget *receiver = keyReceiver(window);
        const QString name = nameOf(receiver);
        if (!receivers.contains(name))
            receivers << name;
        m_around({ index, receiver, false }, [window, key = key, text = text, modifiers] {
            QTest::sendKeyEvent(
                QTest::Click, window->windowHandle(), static_cast<Qt::Key>(key), text, modifiers);
        });
    }
    return receivers;
}

QString Driver::pick(int index, QWidget *window, QWidget *target, const QString &item)
{
    // Expects a combo box as the target.
    auto *box = qobject_cast<QComboBox *>(target);
    QString note = click(index, window, target, clickPoint(target));
    if (!note.isEmpty())
        return note;
    // The list opens from the keyboard, then the item is clicked.
    keys(index, window, { { Qt::Key_F4, QString() } });
    QAbstractItemView *view = box->view();
    if (!view->isVisible())
        return QStringLiteral("the list did not open");
    const int row = box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QModelIndex modelIndex = view->model()->index(row, box->modelColumn(), view->rootIndex());
    // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on that
    // item.
    view->scrollTo(modelIndex);
    const QPoint point = view->visualRect(modelIndex).center();
    m_around({ index, view->viewport(), false },
        [view, point] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point); });
    return {};
}

void Driver::changeAddress(int index, const QString &address)
{
    // The address is stored before check runs, so the lookup reads the new value. An empty address
    // means off line.
    m_bench.setAddress(address);
    TOnlineIP *monitor = m_bench.form1().OnlineIP1;
    // Marked as an environment event with no widget, because no window receives it.
    m_around({ index, nullptr, true }, [monitor, address] {
        monitor->check();
        // The lookup runs on a worker thread; its answer comes back through the event loop.
        const bool answered = QTest::qWaitFor(
            [monitor, address] { return !monitor->lookupUnderWay() && monitor->IP() == address; },
            30000);
        // Ends the whole run if the lookup has not settled on the new address within 30 seconds.
        if (!answered)
            qFatal("the address lookup did not answer");
    });
}

QString Driver::perform(int index, const Action &action)
{
    // Copy and the line changes skip the window check, since they stand for events outside the
    // program.
    if (action.verb == Verb::Copy) {
        QApplication::clipboard()->setText(action.text);
        return {};
    }
    if (action.verb == Verb::OnLine || action.verb == Verb::OffLine) {
        changeAddress(index, action.verb == Verb::OnLine ? QStringLiteral("10.0.0.7") : QString());
        return {};
    }
    if (!canAct(action.window))
        return QStringLiteral("not done: the window cannot take input");
    QWidget *window = m_bench.window(action.window);
    if (action.verb == Verb::Key) {
        const auto key = static_cast<Qt::Key>(action.key);
        const auto modifiers = Qt::KeyboardModifiers(action.modifiers);
        // With Ctrl held no text is sent, so Ctrl+C acts as a shortcut rather than typing 'c'.
        // Keys with no ASCII code give 0 and so no text.
        const char ascii = modifiers & Qt::ControlModifier ? 0 : QTest::keyToAscii(key);
        const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
        return QStringLiteral("to ")
            + keys(index, window, { { action.key, text } }, modifiers).join(QStringLiteral(", "));
    }
    QWidget *target = control(action.window, action.control);
    if (!target)
        return QStringLiteral("not done: no such control");
    // A click with a tab caption, and any click on Chart, goes through clickOnPage.
    if (action.verb == Verb::Click
        && (!action.text.isEmpty() || action.control == QLatin1String("Chart")))
        return clickOnPage(index, window, target, action.text);
    if (action.verb == Verb::Click)
        return click(index, window, target, clickPoint(target));
    if (action.verb == Verb::Pick)
        return pick(index, window, target, action.text);

    QStringList notes;
    // Typing verbs first click the control to focus it. A missed click is noted, but the strokes
    // are still sent to whatever has the focus.
    const QString missed = click(index, window, target, clickPoint(target));
    if (!missed.isEmpty())
        notes << missed;
    QList<QPair<int, QString>> strokes;
    const auto withControl = [&](int key) {
        return keys(index, window, { { key, QString() } }, Qt::ControlModifier);
    };
    const auto addText = [&strokes](const QString &text) {
        for (const QChar c : text) {
            // Characters beyond ASCII are sent as Key_unknown with their text, so the widget still
            // receives the character.
            const int key = c.unicode() < 128 ? QTest::asciiToKey(c.toLatin1()) : Qt::Key_unknown;
            strokes.append({ key, QString(c) });
        }
    };
    QStringList receivers;
    switch (action.verb) {
    case Verb::TypeOver:
        // Ctrl+A selects everything. An empty text then gets Backspace to delete the selection;
        // otherwise the typed characters replace it.
        receivers = withControl(Qt::Key_A);
        if (action.text.isEmpty())
            strokes.append({ Qt::Key_Backspace, QString() });
        addText(action.text);
        break;
    case Verb::TypeAtEnd:
        // End moves the cursor past the existing text before typing or erasing.
        strokes.append({ Qt::Key_End, QString() });
        addText(action.text);
        break;
    case Verb::Erase:
        strokes.append({ Qt::Key_End, QString() });
        for (int i = 0; i < action.count; ++i)
            strokes.append({ Qt::Key_Backspace, QString() });
        break;
    case Verb::Paste:
        receivers = withControl(Qt::Key_A);
        // The clipboard may hold what an earlier Copy action set, so its content is recorded for
        // the report.
        notes << QStringLiteral("the clipboard held ") + quoted(QApplication::clipboard()->text());
        receivers += withControl(Qt::Key_V);
        break;
    default:
        break;
    }
    receivers += keys(index, window, strokes);
    receivers.removeDuplicates();
    // A note appears whenever any stroke reached something other than the named control, e.g.
    // "keys to Edit2, Form5".
    if (receivers != QStringList { action.control })
        notes << QStringLiteral("keys to ") + receivers.join(QStringLiteral(", "));
    return notes.join(QStringLiteral("; "));
}

} // namespace Session
