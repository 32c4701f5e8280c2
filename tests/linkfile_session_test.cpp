// Round trips of the link file over the states random user sessions reach: the seeded generator of
// tests/support/session.h drives the link calculator as a user would, and, among its actions, the
// session also types the sites, pastes terrain tables (the 3801 rows that once could be saved but
// not opened, one at the box's limit, one a character over it, which the box refuses), chooses k,
// the model, the receivers (custom ones typed in "Personalizado…", some named with markup or with
// characters that do not show), the terrain, the climate, the polarization and the rain. Every few
// actions its inputs are saved, opened into a fresh window and compared. The opened window holds
// every text and tick as the session left them, opening its file again changes nothing, a window
// used before (it opened the last file and computed it) opens the file to the same state, and
// "Calcular" gives the same report (or the same error) in both.
//
// Enabled and shown states are compared between the opened window and one opened from its own
// file, not with the session's window: those states remember the order things were typed in (a
// frequency above 4,99 typed after the connectors leaves "Calcular" disabled, a box ticked and
// unticked opens the next input), which a file of inputs does not hold. The windows' tests compare
// them in full for links typed in the order the chain opens the inputs.

#include <deque>
#include <memory>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "link/Unit5.h"
#include "link/format/linkformat.h"
#include "link/receiverdialog.h"
#include "link/reliabilitypanel.h"
#include "platform/gauge.h"
#include "tests/support/fakeservices.h"
#include "tests/support/printers.h"
#include "tests/support/session.h"
#include "tests/support/windowstate.h"

namespace {

struct Settings
{
    quint32 seed;
    char separator;
};

void PrintTo(const Settings &s, std::ostream *out)
{
    *out << "seed " << s.seed << (s.separator == ',' ? " comma" : " point");
}

constexpr int actionsPerSession = 600;
constexpr int actionsBetweenChecks = 15;

const char *const reportCells[] = { "Label28", "Label29", "Label31", "Label30", "Label32",
    "Label33", "Label35", "Label36", "Label27", "Label37", "Label38", "Label39", "Label40",
    "Label41", "Label42", "Label43", "Label64", "Label66", "Label68", "Label72", "Label93" };

// "Calcular" on the inputs as they stand, whether or not the chain has enabled it yet; gives the
// report's cells and the gauge, or the error it ended with.
QStringList calcular(TForm5 &form, FakeServices &fake)
{
    auto *button = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    const bool enabled = button->isEnabled();
    const qsizetype errors = fake.errors.size();
    button->setEnabled(true);
    button->click();
    button->setEnabled(enabled);
    if (fake.errors.size() > errors)
        return { QStringLiteral("error ") + fake.errors.last() };
    QStringList report;
    for (const char *cell : reportCells)
        report << form.findChild<QLabel *>(QString::fromLatin1(cell))->text();
    const auto *gauge = form.findChild<TGauge *>(QStringLiteral("Gauge1"));
    report << QStringLiteral("%1 %2").arg(gauge->progress()).arg(gauge->colourName());
    return report;
}

// The session's actions on the ground and on how reliable, drawn from what the window shows.
class GroundAndReceivers
{
public:
    GroundAndReceivers(quint32 seed, char separator)
        : m_random(seed * 7919U + 1U)
        , m_separator(separator)
    { }

    // What every session does at least once, at a step of its own, whatever its draws.
    enum class Scene { TableAtTheLimit, TableOverTheLimit, ReceiverNamedWithMarkup };
    void stage(Scene scene) { m_scenes.push_back(scene); }

    // The next action; a page is chosen first when the control is on another one, and the link
    // is typed whole and computed when the receivers wait for a computation.
    Session::Action next(const Session::Driver &driver, Session::Generator &entry)
    {
        if (!m_plan.empty()) {
            const Session::Action planned = m_plan.front();
            m_plan.pop_front();
            return planned;
        }
        if (m_entering && entry.planning())
            return entry.next(driver);
        const auto *pages = qobject_cast<const QTabWidget *>(
            driver.control(Session::Window::Link, QStringLiteral("PageControl1")));
        const bool ground = m_scenes.empty() ? m_random.bounded(2) == 0
                                             : m_scenes.front() != Scene::ReceiverNamedWithMarkup;
        const int page = ground ? 2 : 1;
        if (pages->currentIndex() != page)
            return { w, Session::Verb::Click, QStringLiteral("PageControl1"), pages->tabText(page),
                0, 0, 0 };
        if (!ground && !driver.control(w, QStringLiteral("ReceiverA"))->isVisible()) {
            if (!entry.planning())
                entry.planEntry(driver);
            m_entering = true;
            return entry.next(driver);
        }
        m_entering = false;
        if (!m_scenes.empty())
            return playScene();
        return ground ? onProfile(driver) : onAnalysis(driver);
    }

    // Whether the actions planned are still to come: they come before any other.
    bool busy() const { return !m_plan.empty() || m_entering || !m_scenes.empty(); }

    // Whether a scene has just been played, for its state to be saved and opened at once.
    bool sceneDone() { return !busy() && std::exchange(m_sceneDone, false); }

    // Fills the receiver dialog, when a pick opened it, with a receiver whose rates follow from
    // its name, so that a name always stands for the same receiver.
    void fillDialog(TForm5 &form)
    {
        auto *panel = form.findChild<TReliabilityPanel *>();
        TReceiverDialog *dialog = panel ? panel->receiverDialog() : nullptr;
        if (!dialog || !dialog->isVisible())
            return;
        const QString names[] = { QStringLiteral("Meu rádio 5 GHz"), QStringLiteral("Rocket M5"),
            QStringLiteral("<font color=red size=6>Lab</font>"),
            QStringLiteral("R\u00e1dio\u200b X\u202e"), QStringLiteral("802.11a/g\u200b") };
        // The markup name one time in two.
        const qsizetype pick = std::exchange(m_markupNext, false) || m_random.bounded(2)
            ? 2
            : m_random.bounded(static_cast<int>(std::size(names)));
        const QString name = names[pick];
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("ReceiverName"));
        QApplication::clipboard()->setText(name);
        box->selectAll();
        box->paste();
        auto *rates = dialog->findChild<QTableWidget *>(QStringLiteral("Rates"));
        const int count = 1 + static_cast<int>(pick) % 4;
        rates->setRowCount(count);
        for (int row = 0; row < count; ++row) {
            rates->setItem(
                row, 0, new QTableWidgetItem(QStringLiteral("<b>%1</b> Mbps").arg(54 - 10 * row)));
            QString sensitivity =
                QStringLiteral("-%1,5").arg(60 + 5 * row + static_cast<int>(pick));
            if (m_separator == '.')
                sensitivity.replace(QLatin1Char(','), QLatin1Char('.'));
            rates->setItem(row, 1, new QTableWidgetItem(sensitivity));
        }
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject(); // a standard receiver's name, refused
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Scrolled into view, as the user does before acting on a control of a page.
    static void reveal(const Session::Driver &driver, const QString &name)
    {
        QWidget *target = driver.control(Session::Window::Link, name);
        for (QWidget *up = target ? target->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(target);
                return;
            }
        }
    }

    // The table's texts: a few rows, 3801 rows (more than a line box takes), one character more
    // than the box takes, and exactly the most it takes.
    QString table(int roll)
    {
        QString rows;
        const int count = roll == 0 ? 3 : 3801;
        for (int row = 0; row < count; ++row)
            rows += QStringLiteral("%1;%2;%3\n")
                        .arg(QString::number(row * 0.0125, 'f', 4)
                                 .replace(QLatin1Char('.'), QLatin1Char(m_separator)))
                        .arg(800 + row % 37)
                        .arg(row % 5 == 0 ? 12 : 0);
        if (roll <= 1)
            return rows;
        const auto most = static_cast<qsizetype>(Link::tableMaxLength);
        while (rows.size() < most + 1)
            rows += rows;
        rows.truncate(roll == 2 ? most + 1 : most);
        return rows;
    }

private:
    static constexpr Session::Window w = Session::Window::Link;

    template <std::size_t N> QString oneOf(const char *const (&texts)[N])
    {
        QString text = QString::fromUtf8(texts[m_random.bounded(static_cast<int>(N))]);
        if (m_separator == '.')
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        return text;
    }

    // One of the list's items, picked as a keyboard user does in a list that cannot be typed in:
    // a click opens it, Home, Down to the item, Return. For a receiver, "Personalizado…" one time
    // in two.
    void planPick(const Session::Driver &driver, const QString &name, bool custom = false)
    {
        const auto *box = qobject_cast<const QComboBox *>(driver.control(w, name));
        int last = box->count() - 1;
        int item = last;
        if (!custom || m_random.bounded(2) != 0) {
            if (box->itemText(last) != QStringLiteral("Personalizado…"))
                ++last;
            item = static_cast<int>(m_random.bounded(last));
        }
        m_plan.push_back({ w, Session::Verb::Click, name, {}, 0, 0, 0 });
        m_plan.push_back({ w, Session::Verb::Key, {}, {}, Qt::Key_Home, 0, 0 });
        for (int down = 0; down < item; ++down)
            m_plan.push_back({ w, Session::Verb::Key, {}, {}, Qt::Key_Down, 0, 0 });
        m_plan.push_back({ w, Session::Verb::Key, {}, {}, Qt::Key_Return, 0, 0 });
    }

    Session::Action first()
    {
        const Session::Action action = m_plan.front();
        m_plan.pop_front();
        return action;
    }

    Session::Action onProfile(const Session::Driver &driver)
    {
        const char *const boxes[] = { "LatitudeA", "LongitudeA", "AntennaHeightA", "LatitudeB",
            "LongitudeB", "AntennaHeightB" };
        const char *const texts[] = { "-23,5505", "23°33'01,8\"S", "46 38 W", "-46,6333", "0",
            "0,05", "91", "", "12,5", "20", "x", "-0", "1E400",
            "123456789012345678901234567890123456789012345678901234567890123456789" };
        const int roll = static_cast<int>(m_random.bounded(100));
        if (roll < 45)
            return { w, Session::Verb::TypeOver, QString::fromLatin1(boxes[m_random.bounded(6)]),
                oneOf(texts), 0, 0, 0 };
        if (roll < 70) {
            m_plan.push_back({ w, Session::Verb::Paste, QStringLiteral("Table"), {}, 0, 0, 0 });
            return { w, Session::Verb::Copy, {}, table(static_cast<int>(m_random.bounded(4))), 0, 0,
                0 };
        }
        if (roll < 75)
            return { w, Session::Verb::Paste, QStringLiteral("Table"), {}, 0, 0, 0 };
        if (roll < 80)
            return { w, Session::Verb::TypeAtEnd, QStringLiteral("Table"), QStringLiteral("0;9"), 0,
                0, 0 };
        if (roll < 90) {
            planPick(driver, QStringLiteral("Refraction"));
            return first();
        }
        return { w, Session::Verb::Click, QStringLiteral("UseModel"), {}, 0, 0, 0 };
    }

    // A few choices in a row, while the computation they follow stands.
    Session::Action onAnalysis(const Session::Driver &driver)
    {
        for (int n = 1 + static_cast<int>(m_random.bounded(5)); n > 0; --n) {
            const int roll = static_cast<int>(m_random.bounded(100));
            const char *const choices[] = { "Terrain", "Climate", "Polarization", "RainZone" };
            const char *const rates[] = { "95", "145,5", "", "x", "-5", "1E400", "0" };
            if (roll < 50)
                planPick(driver,
                    m_random.bounded(2) ? QStringLiteral("ReceiverA") : QStringLiteral("ReceiverB"),
                    true);
            else if (roll < 80)
                planPick(driver, QString::fromLatin1(choices[m_random.bounded(4)]));
            else
                m_plan.push_back({ w, Session::Verb::TypeOver, QStringLiteral("RainRate"),
                    oneOf(rates), 0, 0, 0 });
        }
        return first();
    }

    // A scene's first action: the table pasted, or "Personalizado…" at A (the list's last item)
    // and a receiver named with markup.
    Session::Action playScene()
    {
        const Scene scene = m_scenes.front();
        m_scenes.pop_front();
        m_sceneDone = true;
        if (scene == Scene::ReceiverNamedWithMarkup) {
            m_markupNext = true;
            m_plan.push_back({ w, Session::Verb::Key, {}, {}, Qt::Key_End, 0, 0 });
            m_plan.push_back({ w, Session::Verb::Key, {}, {}, Qt::Key_Return, 0, 0 });
            return { w, Session::Verb::Click, QStringLiteral("ReceiverA"), {}, 0, 0, 0 };
        }
        m_plan.push_back({ w, Session::Verb::Paste, QStringLiteral("Table"), {}, 0, 0, 0 });
        return { w, Session::Verb::Copy, {}, table(scene == Scene::TableOverTheLimit ? 2 : 3), 0, 0,
            0 };
    }

    QRandomGenerator m_random;
    char m_separator;
    std::deque<Session::Action> m_plan;
    std::deque<Scene> m_scenes;
    bool m_sceneDone = false;
    bool m_markupNext = false; // the receiver dialog's next name
    bool m_entering = false; // typing the link whole, for its computation
};

struct Opened
{
    explicit Opened(char separator)
    {
        fake.separator = separator;
        form = std::make_unique<TForm5>(fake.services());
    }
    FakeServices fake;
    std::unique_ptr<TForm5> form;
};

class RandomSessions : public ::testing::TestWithParam<Settings>
{
};

TEST_P(RandomSessions, SaveAndOpenKeepEveryInput)
{
    const Settings settings = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Session::Bench bench(settings.separator, settings.seed);
    Session::Driver driver(
        bench, [](const Session::NativeEvent &, const std::function<void()> &send) { send(); });
    Session::Generator generator(settings.seed, settings.separator);
    GroundAndReceivers more(settings.seed, settings.separator);
    QRandomGenerator whose(settings.seed);
    TForm5 &form = bench.form5();
    // Shown modally without a loop of its own, so the session's actions reach it from here.
    form.setWindowModality(Qt::ApplicationModal);
    const auto showCalculator = [&form] {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the calculator did not show");
    };
    showCalculator();
    // A window that opens every file in turn, each after a "Calcular" of the one before.
    Opened used(settings.separator);
    used.form->show();

    // What the saved states reached: each kind is met in every session.
    struct
    {
        bool tableAtTheLimit = false;
        bool customReceiver = false;
        bool markup = false;
    } reached;
    QStringList steps;
    int sinceCheck = 0;
    for (int i = 0; i < actionsPerSession; ++i) {
        if (!driver.canAct(Session::Window::Link))
            showCalculator();
        const bool ours = more.busy() || whose.bounded(100) < 50;
        const Session::Action action = ours ? more.next(driver, generator) : generator.next(driver);
        QString step = Session::describe(action);
        if (step.size() > 200)
            step = step.left(100) + QStringLiteral("… (%1 characters)").arg(action.text.size());
        steps << QStringLiteral("%1. %2").arg(i + 1).arg(step);
        if (ours && !action.control.isEmpty())
            GroundAndReceivers::reveal(driver, action.control);
        driver.perform(i, action);
        more.fillDialog(form);
        if (i == 60)
            more.stage(GroundAndReceivers::Scene::TableAtTheLimit);
        if (i == 200)
            more.stage(GroundAndReceivers::Scene::TableOverTheLimit);
        if (i == 300)
            more.stage(GroundAndReceivers::Scene::ReceiverNamedWithMarkup);
        // Checked between the steps of a choice, never in their middle (a new window would close
        // a list left open), and at once after a scene.
        const bool scene = more.sceneDone();
        if ((++sinceCheck < actionsBetweenChecks && !scene) || more.busy())
            continue;
        sinceCheck = 0;
        const QString where = QStringLiteral("after these actions (seed %1):\n").arg(settings.seed)
            + steps.join(QLatin1Char('\n'));

        const QString file = folder.filePath(QStringLiteral("%1.enlace").arg(i));
        ASSERT_TRUE(form.saveLinkFile(file))
            << bench.fake.errors.join(QLatin1Char('\n')).toStdString();
        const Link::LinkFile saved = form.linkFile();
        reached.tableAtTheLimit |= saved.ground.table.size() == Link::tableMaxLength;
        reached.customReceiver |= !saved.reliability.customReceivers.empty();
        reached.markup |= saved.reliability.receiverA.find('<') != std::string::npos
            || saved.reliability.receiverB.find('<') != std::string::npos;
        Opened opened(settings.separator);
        ASSERT_TRUE(opened.form->openLinkFile(file))
            << opened.fake.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(opened.form->linkFile(), form.linkFile()) << where.toStdString();

        const QString again = folder.filePath(QStringLiteral("%1-again.enlace").arg(i));
        ASSERT_TRUE(opened.form->saveLinkFile(again));
        Opened reopened(settings.separator);
        ASSERT_TRUE(reopened.form->openLinkFile(again));
        opened.form->show();
        reopened.form->show();
        ASSERT_EQ(stateOf(reopened.form.get()), stateOf(opened.form.get())) << where.toStdString();
        ASSERT_TRUE(used.form->openLinkFile(file));
        ASSERT_EQ(differences(stateOf(used.form.get()), stateOf(opened.form.get())), QStringList())
            << where.toStdString();
        calcular(*used.form, used.fake);

        ASSERT_EQ(calcular(*opened.form, opened.fake), calcular(form, bench.fake))
            << where.toStdString();
    }
    EXPECT_TRUE(reached.tableAtTheLimit);
    EXPECT_TRUE(reached.customReceiver);
    EXPECT_TRUE(reached.markup);
    // A table a character over the limit was pasted, and refused where it was pasted.
    EXPECT_TRUE(bench.fake.errors.filter(QStringLiteral("Nada foi colado")).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions,
    ::testing::Values(
        Settings { 11, ',' }, Settings { 12, ',' }, Settings { 13, ',' }, Settings { 14, '.' }),
    [](const auto &row) {
        return std::string("seed") + std::to_string(row.param.seed)
            + (row.param.separator == ',' ? "comma" : "point");
    });

} // namespace
