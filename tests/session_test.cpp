// Random user sessions: a seeded generator drives the program's real windows as a user would,
// a few thousand actions per seed, and after every native event the Checker of
// tests/support/session.h checks what must always hold. A failing session is shrunk by replaying
// shorter action lists on fresh windows, and the shortest one still failing is printed.
//
// One seed again, or longer sessions (the options are read from the command line only):
//   session_test --gtest_filter=RandomSession.FromTheCommandLine --seed=N [--separator=point]
//                [--actions=M] [--seed-count=K] [--shrink-budget=R] [--print-actions]
// --actions (3000 by default) also lengthens the fixed seeds; --print-actions lists every action
// with what it met; --shrink-budget bounds the replays spent on shrinking (300 by default).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "antenna/Unit7.h"
#include "link/Unit5.h"
#include "tests/support/session.h"

namespace {

using Session::Action;

struct Settings
{
    quint32 seed = 0;
    char separator = ',';
    int actions = 3000;
    int shrinkBudget = 300; // replays
};

void PrintTo(const Settings &s, std::ostream *out)
{
    *out << "seed " << s.seed << (s.separator == ',' ? " comma" : " point");
}

// An option given as --name=value on the test's command line.
std::optional<QString> option(const char *name)
{
    const QString prefix = QStringLiteral("--") + QLatin1String(name) + QLatin1Char('=');
    const QStringList arguments = QCoreApplication::arguments();
    for (const QString &argument : arguments) {
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return std::nullopt;
}

int intOption(const char *name, int fallback)
{
    const std::optional<QString> value = option(name);
    return value ? value->toInt() : fallback;
}

Settings withCommandLineLengths(Settings s)
{
    s.actions = intOption("actions", s.actions);
    s.shrinkBudget = intOption("shrink-budget", s.shrinkBudget);
    return s;
}

QString separatorName(char separator)
{
    return separator == ',' ? QStringLiteral("comma") : QStringLiteral("point");
}

QString rerunCommand(const Settings &s)
{
    return QStringLiteral("session_test --gtest_filter=RandomSession.FromTheCommandLine "
                          "--seed=%1 --separator=%2 --actions=%3")
        .arg(s.seed)
        .arg(separatorName(s.separator))
        .arg(s.actions);
}

struct Outcome
{
    std::vector<Action> actions;
    std::optional<Session::Violation> violation;
    QStringList notes; // one per action performed
    Session::Coverage coverage;
    int linkVisits = 0;
    int partsVisits = 0;
};

// What the process prints if std::terminate ends it in the middle of a session.
struct CrashReport
{
    const Settings *settings = nullptr;
    const std::vector<Action> *actions = nullptr;
    std::size_t next = 0;
};
CrashReport crashReport;

[[noreturn]] void reportCrash()
{
    std::fprintf(stderr, "\nThe session process is ending abnormally");
    if (crashReport.settings && crashReport.actions) {
        std::fprintf(stderr, " (%s) during action %zu of:\n",
            qPrintable(rerunCommand(*crashReport.settings)), crashReport.next);
        for (std::size_t i = 0; i < crashReport.next && i < crashReport.actions->size(); ++i)
            std::fprintf(
                stderr, "%5zu. %s\n", i + 1, qPrintable(describe((*crashReport.actions)[i])));
    }
    std::fputc('\n', stderr);
    std::abort();
}

// Qt's warnings during a session are violations, but for what the headless platform cannot do.
Session::Checker *warningsTo = nullptr;
QtMessageHandler previousHandler = nullptr;

void sessionMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const QStringList headless { QStringLiteral("This plugin does not support raise()"),
        QStringLiteral("This plugin does not support grabbing the keyboard"),
        QStringLiteral("This plugin does not support propagateSizeHints()") };
    if (headless.contains(text))
        return;
    if (warningsTo && type != QtDebugMsg && type != QtInfoMsg)
        warningsTo->qtWarning(text);
    previousHandler(type, context, text);
}

// One session on a fresh set of windows: the given actions, then, with a generator, new ones
// until the list holds settings.actions. A modal window (the two calculators are shown with exec())
// runs its own event loop: the session goes on inside it, started by a zero timer when the window
// is shown, and returns to the outer loop once the window is closed.
class SessionRun final : public QObject
{
public:
    SessionRun(const Settings &settings, std::vector<Action> actions, Session::Generator *generator)
        : m_settings(settings)
        , m_actions(std::move(actions))
        , m_generator(generator)
        , m_bench(settings.separator, settings.seed)
        , m_checker(m_bench, settings.separator)
        , m_driver(m_bench,
              [this](const Session::NativeEvent &event, const std::function<void()> &send) {
                  m_checker.begin(event);
                  send();
                  m_checker.end();
              })
    {
        QApplication::clipboard()->clear();
        // A replay runs inside the session that failed: it hands warnings back when it ends.
        m_outerWarnings = warningsTo;
        warningsTo = &m_checker;
        m_outerHandler = qInstallMessageHandler(sessionMessages);
        if (m_outerHandler != sessionMessages)
            previousHandler = m_outerHandler;
        m_bench.form5().installEventFilter(this);
        m_bench.form7().installEventFilter(this);
    }

    Outcome go(bool keepNotes)
    {
        m_keepNotes = keepNotes;
        crashReport = { &m_settings, &m_actions, 0 };
        loop(nullptr);
        crashReport = {};
        closePopups();
        Outcome outcome;
        m_actions.resize(m_next);
        outcome.actions = m_actions;
        outcome.violation = m_checker.violation();
        outcome.notes = m_notes;
        outcome.coverage = m_checker.coverage();
        outcome.linkVisits = m_linkVisits;
        outcome.partsVisits = m_partsVisits;
        return outcome;
    }

    ~SessionRun() override
    {
        qInstallMessageHandler(m_outerHandler);
        warningsTo = m_outerWarnings;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QDialog *>(watched);
            QTimer::singleShot(0, this, [this, dialog] { insideModal(dialog); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void insideModal(QDialog *dialog)
    {
        (dialog == &m_bench.form5() ? m_linkVisits : m_partsVisits) += 1;
        // The event that showed the window ends here; what follows its closing is checked as
        // the rest of that event.
        const Session::NativeEvent opener = m_checker.currentEvent();
        m_checker.end();
        loop(dialog);
        if (dialog->isVisible()) {
            closePopups();
            dialog->reject();
        }
        m_checker.begin(opener);
    }

    void loop(QDialog *modal)
    {
        while (!m_checker.violation()) {
            if (modal && !modal->isVisible())
                return;
            if (m_next == m_actions.size()) {
                if (!m_generator || static_cast<int>(m_actions.size()) >= m_settings.actions)
                    return;
                m_actions.push_back(m_generator->next(m_driver));
            }
            const std::size_t index = m_next++;
            crashReport.next = m_next;
            QString note;
            try {
                note = m_driver.perform(static_cast<int>(index), m_actions[index]);
            } catch (const std::exception &error) {
                m_checker.end();
                m_checker.exceptionEscaped(QString::fromUtf8(error.what()));
            } catch (...) {
                m_checker.end();
                m_checker.exceptionEscaped(QStringLiteral("not a std::exception"));
            }
            if (m_keepNotes) {
                if (m_notes.size() <= static_cast<qsizetype>(index))
                    m_notes.resize(static_cast<qsizetype>(index + 1));
                m_notes[static_cast<qsizetype>(index)] = note;
            }
        }
    }

    static void closePopups()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    Settings m_settings;
    std::vector<Action> m_actions;
    Session::Generator *m_generator;
    Session::Bench m_bench;
    Session::Checker m_checker;
    Session::Driver m_driver;
    std::size_t m_next = 0;
    bool m_keepNotes = false;
    QStringList m_notes;
    int m_linkVisits = 0;
    int m_partsVisits = 0;
    Session::Checker *m_outerWarnings = nullptr;
    QtMessageHandler m_outerHandler = nullptr;
};

Outcome replay(const Settings &settings, const std::vector<Action> &actions, bool keepNotes)
{
    SessionRun run(settings, actions, nullptr);
    return run.go(keepNotes);
}

// Removes chunks of actions, halving the chunk when none can go, as long as the session still
// breaks the same rule; each try replays on fresh windows. Stops after `budget` replays.
std::vector<Action> shrink(
    const Settings &settings, std::vector<Action> actions, const QString &rule, int &replays)
{
    const auto stillFails = [&](std::vector<Action> &candidate) {
        ++replays;
        const Outcome o = replay(settings, candidate, false);
        if (!o.violation || o.violation->rule != rule)
            return false;
        candidate.resize(static_cast<std::size_t>(o.violation->action) + 1);
        return true;
    };
    std::size_t chunk = std::max<std::size_t>(actions.size() / 2, 1);
    while (replays < settings.shrinkBudget) {
        bool removed = false;
        for (std::size_t start = 0; start < actions.size() && replays < settings.shrinkBudget;) {
            std::vector<Action> candidate(
                actions.begin(), actions.begin() + static_cast<long>(start));
            const std::size_t end = std::min(actions.size(), start + chunk);
            candidate.insert(
                candidate.end(), actions.begin() + static_cast<long>(end), actions.end());
            if (!candidate.empty() && stillFails(candidate)) {
                actions = candidate;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
        chunk = std::min(chunk, std::max<std::size_t>(actions.size() / 2, 1));
    }
    return actions;
}

QString listing(const Outcome &outcome)
{
    QString text;
    for (std::size_t i = 0; i < outcome.actions.size(); ++i) {
        text += QStringLiteral("%1. %2").arg(i + 1, 5).arg(describe(outcome.actions[i]));
        const qsizetype n = static_cast<qsizetype>(i);
        if (n < outcome.notes.size() && !outcome.notes[n].isEmpty())
            text += QStringLiteral("   [") + outcome.notes[n] + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    return text;
}

Session::Coverage runSession(const Settings &settings)
{
    QElapsedTimer clock;
    clock.start();
    Session::Generator generator(settings.seed, settings.separator);
    SessionRun run(settings, {}, &generator);
    const bool printActions =
        QCoreApplication::arguments().contains(QStringLiteral("--print-actions"));
    const Outcome outcome = run.go(printActions);
    const Session::Coverage &c = outcome.coverage;
    std::cout << "seed " << settings.seed << ": " << outcome.actions.size() << " actions, "
              << c.events << " events, " << c.computations << " complete computations, "
              << c.failedComputations << " failed (" << c.pathFailures << " in the path, "
              << c.unrateableLevels << " in the rating), " << c.ratings << " ratings, "
              << c.messages << " messages, " << c.errors << " errors, " << outcome.linkVisits
              << " + " << outcome.partsVisits << " calculator showings, " << clock.elapsed()
              << " ms\n";
    if (printActions)
        std::cout << listing(outcome).toStdString();
    if (!outcome.violation)
        return c;

    const Session::Violation &v = *outcome.violation;
    QString message = QStringLiteral("Random session %1 (%2 separator): the rule '%3' broke at "
                                     "action %4: %5\n")
                          .arg(settings.seed)
                          .arg(separatorName(settings.separator), v.rule)
                          .arg(v.action + 1)
                          .arg(v.detail);
    std::vector<Action> failing = outcome.actions;
    failing.resize(static_cast<std::size_t>(v.action) + 1);
    const Outcome again = replay(settings, failing, true);
    if (!again.violation || again.violation->rule != v.rule) {
        message += QStringLiteral("Replayed on fresh windows, the same actions do not break it "
                                  "again; they were:\n")
            + listing(again);
    } else {
        int replays = 1;
        const std::vector<Action> shortest = shrink(settings, failing, v.rule, replays);
        const Outcome last = replay(settings, shortest, true);
        message += QStringLiteral("Shortest list found (%1 actions after %2 replays), replayed "
                                  "on fresh windows:\n")
                       .arg(last.actions.size())
                       .arg(replays)
            + listing(last);
        if (last.violation)
            message +=
                QStringLiteral("  -> %1: %2\n").arg(last.violation->rule, last.violation->detail);
    }
    message += QStringLiteral("Again: ") + rerunCommand(settings);
    ADD_FAILURE() << message.toStdString();
    return c;
}

class RandomSessions : public ::testing::TestWithParam<Settings>
{
protected:
    void SetUp() override { std::set_terminate(reportCrash); }
};

TEST_P(RandomSessions, HoldWhatMustAlwaysHold)
{
    const Session::Coverage c = runSession(withCommandLineLengths(GetParam()));
    // Most checks of the report hold only once a computation has reached its end and a choice has
    // rated it: a session that never gets there checks nearly nothing.
    EXPECT_GT(c.computations, 0) << "no \"Calcular\" reached its end";
    EXPECT_GT(c.ratings, 0) << "no sensitivity choice rated a level";
}

// Four fixed seeds, one of them on a system whose decimal separator is a point.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions,
    ::testing::Values(Settings { 1, ',', 3000, 300 }, Settings { 2, ',', 3000, 300 },
        Settings { 3, ',', 3000, 300 }, Settings { 4, '.', 3000, 300 }),
    [](const auto &row) {
        return std::string("seed") + std::to_string(row.param.seed)
            + (row.param.separator == ',' ? "comma" : "point");
    });

// --seed=N runs that seed (and with --seed-count=K the K seeds from N on); skipped without it.
TEST(RandomSession, FromTheCommandLine)
{
    const std::optional<QString> seed = option("seed");
    if (!seed)
        GTEST_SKIP() << "no --seed given";
    std::set_terminate(reportCrash);
    Settings settings;
    settings.separator = option("separator") == QStringLiteral("point") ? '.' : ',';
    settings = withCommandLineLengths(settings);
    const int count = intOption("seed-count", 1);
    for (int i = 0; i < count; ++i) {
        settings.seed = seed->toUInt() + static_cast<quint32>(i);
        runSession(settings);
    }
}

} // namespace
