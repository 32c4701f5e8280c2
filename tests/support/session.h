#pragma once

// Random user sessions over the program's three windows, as App::Program builds them. An Action
// is one thing a user does (a click, a text typed over a box, a key, a pick from a list, the
// clipboard filled by another program, the machine going on or off line), named by window and
// control, so that a list of actions reads as steps and replays the same on fresh windows.
// The Driver performs an action through native input only: a click lands on whatever lies at the
// point (a cover panel takes it), keys go to the focused control, and a window that is not shown
// or is blocked by a modal one takes nothing. The Generator draws the next action from what the
// windows show, with a seeded QRandomGenerator. The Checker is told of every native event, keeps
// its own model of what the user did, and checks after each event what must always hold; the
// first violation is kept. The session runner and the shrinking of a failing list are in
// tests/session_test.cpp.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "tests/support/fakeservices.h"

class QWidget;
class TForm1;
class TForm5;
class TForm7;

namespace App {
class Program;
}

namespace Session {

enum class Window { Main, Link, Antenna };

enum class Verb {
    Click, // a left click at the control's place (on a page control, at the tab named by `text`)
    Pick, // opens the list of a combo box and clicks one of its items
    TypeOver, // clicks into the box, selects all and types (an empty text deletes it)
    TypeAtEnd, // clicks into the box and types after its last character
    Erase, // clicks into the box and presses Backspace `count` times at its end
    Paste, // clicks into the box, selects all and pastes the clipboard
    Copy, // another program puts `text` on the clipboard
    Key, // one key with modifiers, to whatever has the focus
    OnLine, // the machine gets an address
    OffLine, // the machine loses it
};

struct Action
{
    Window window = Window::Main;
    Verb verb = Verb::Click;
    QString control; // the control's object name
    QString text; // typed, picked or copied
    int key = 0; // Qt::Key of Verb::Key
    int modifiers = 0; // Qt::KeyboardModifiers of Verb::Key
    int count = 0; // Backspaces of Verb::Erase
};

QString describe(const Action &action);

// A fresh set of the program's windows with a recording fake desktop. The maker's site is one
// the browser refuses (plain http outside the loopback host), so every navigation fails at once
// with the browser's own text and no request ever leaves the process. The connectivity monitor
// does not tick by itself: the machine's address changes only by a session's action. Which
// documents and whether the simulator are present follows from the seed.
class Bench
{
public:
    Bench(char separator, quint32 seed);
    ~Bench();
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    TForm1 &form1() const;
    TForm5 &form5() const;
    TForm7 &form7() const;
    QWidget *window(Window window) const;
    void setAddress(const QString &address);
    QString address() const;

    FakeServices fake;

private:
    mutable std::mutex m_addressMutex;
    QString m_address; // read by the monitor's lookup on its worker thread
    std::unique_ptr<App::Program> m_program;
};

// What one native event was aimed at, for the Checker: the widget under the click or the one
// with the keyboard focus.
struct NativeEvent
{
    int action = -1; // index in the session's list
    QWidget *aim = nullptr;
    bool addressCheck = false; // the connectivity monitor looked the address up
};

class Driver
{
public:
    // `around` wraps every native event: it is given the event and the function that sends it.
    using Around = std::function<void(const NativeEvent &, const std::function<void()> &)>;

    Driver(Bench &bench, Around around);

    // Performs the action; gives a note of what it met when that is not plain from its
    // description (the widget a click hit, where the keys went, what the clipboard held).
    QString perform(int index, const Action &action);

    QWidget *topWindow() const; // the modal window shown, else the main window
    bool canAct(Window window) const; // shown and not blocked by a modal window
    bool reachable(Window window, const QString &name) const; // enabled, shown, not covered
    QWidget *control(Window window, const QString &name) const;

private:
    QString click(int index, QWidget *window, QWidget *target, QPoint local);
    QStringList keys(int index, QWidget *window, const QList<QPair<int, QString>> &strokes,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString pick(int index, QWidget *window, QWidget *target, const QString &item);
    // A page's tab by its caption, or a control of the analysis page scrolled into view first.
    QString clickOnPage(int index, QWidget *window, QWidget *target, const QString &tab);
    void changeAddress(int index, const QString &address);
    QWidget *keyReceiver(QWidget *window) const;

    Bench &m_bench;
    Around m_around;
};

class Generator
{
public:
    Generator(quint32 seed, char separator);
    Action next(const Driver &driver);
    // Plans a whole entry of the calculator's inputs that computes, then "Calcular": the next
    // actions are its steps.
    void planEntry(const Driver &driver) { planCompleteEntry(driver); }
    bool planning() const { return !m_plan.empty(); }

private:
    Action inMainWindow(const Driver &driver);
    Action inLinkCalculator(const Driver &driver);
    Action inPartsWindow(const Driver &driver);
    Action keyAction(Window window);
    Action pageAction(const Driver &driver);
    Action environment(Window window);
    void planCompleteEntry(const Driver &driver);
    QString text(const QStringList &plausible);
    template <typename T> const T &oneOf(const std::vector<T> &items);
    bool chance(int percent);

    QRandomGenerator m_random;
    char m_separator;
    bool m_onLine = false;
    std::deque<Action> m_plan; // a whole entry the user makes in one go, action by action
};

struct Violation
{
    // "pair", "choices", "inputs", "report", "frequency", "message", "main", "parts", "window",
    // "exception", "warning"
    QString rule;
    QString detail;
    int action = -1;
};

// What a session went through, to judge how far it reached.
struct Coverage
{
    int events = 0;
    int computations = 0; // "Calcular" runs that reached their end
    int failedComputations = 0;
    int pathFailures = 0; // new station columns beside the old link rows
    int unrateableLevels = 0; // link levels written that no margin can be rounded for
    int ratings = 0;
    int messages = 0;
    int errors = 0;
};

class Checker
{
public:
    Checker(Bench &bench, char separator);
    ~Checker();
    Checker(const Checker &) = delete;
    Checker &operator=(const Checker &) = delete;

    // Around one native event. An end() with no event begun does nothing.
    void begin(const NativeEvent &event);
    void end();
    bool eventOpen() const { return m_open; }
    NativeEvent currentEvent() const { return m_event; }

    // An exception that came out of the windows to the session, and Qt's warnings.
    void exceptionEscaped(const QString &what);
    void qtWarning(const QString &text);

    const std::optional<Violation> &violation() const { return m_violation; }
    const Coverage &coverage() const { return m_coverage; }

private:
    struct Snapshot;
    struct Signals
    {
        int calcular = 0; // Form5 Button1 clicked
        int partsCalcular = 0; // Form7 BitBtn1 clicked
        int choices = 0; // a rating choice became checked
        int abrir = 0;
        int simulator = 0; // SpeedButton13
        int omni = 0;
    };

    Snapshot snapshot() const;
    void fail(const QString &rule, const QString &detail);
    void checkPairs();
    void checkChoices(const Snapshot &before, const Snapshot &after, bool computed);
    void checkReport(const Snapshot &before, const Snapshot &after);
    void checkFrequency(const Snapshot &after);
    void checkTexts(int messagesBefore, int errorsBefore);
    void checkMainWindow();
    void checkInputs(const Snapshot &before, const Snapshot &after);
    void checkPartsWindow(const Snapshot &before, const Snapshot &after);
    void checkAnalysis();
    bool aimedAt(const QStringList &names) const;
    bool aimedInside(const QWidget *window) const;
    void checkUntouchedWindows();

    Bench &m_bench;
    char m_separator;
    QObject m_context;
    Signals m_signals;
    Signals m_signalsBefore;
    NativeEvent m_event;
    bool m_open = false;
    std::unique_ptr<Snapshot> m_before;
    QStringList m_linkWindowBefore; // every control of a calculator an event was not aimed at
    QStringList m_partsWindowBefore;
    int m_messagesBefore = 0;
    int m_errorsBefore = 0;
    bool m_inputsChanged = false; // since the last complete computation
    bool m_frequencyChanged = false; // ever
    bool m_rowsMatchColumns = true; // the link rows come from the computation of the columns
    std::optional<Violation> m_violation;
    Coverage m_coverage;
};

} // namespace Session
