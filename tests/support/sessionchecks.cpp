/*
 * Watches a GUI session one event at a time and keeps the first broken rule as a violation. The
 * constructor hooks the calculate, parts-calculate, open, simulator and omni buttons and the four
 * rating radio buttons so that each click or tick bumps a counter in m_signals. begin() stores the
 * event, a Snapshot of the link and parts windows' widgets, the counters and the fake services'
 * message and error counts. end() takes a second Snapshot and runs each check against the pair.
 * Some checks keep state from one event to the next: whether inputs changed since the last
 * complete computation, whether the link rows still match the columns, and whether the frequency
 * was ever edited.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

#include "antenna/Unit7.h"
#include "app/Unit1.h"
#include "link/Unit5.h"
#include "platform/gauge.h"
#include "tests/support/messages.h"
#include "tests/support/session.h"
#include "tests/support/windowstate.h"

namespace Session {

namespace {

    // Sixteen cells read as two station columns of eight; checkReport takes cells s*8 to s*8+7 as
    // station s and compares cell i with stationPlaceholders[i % 8], so the order here must follow
    // the placeholder order.
    const char *const stationCells[] = { "Label28", "Label29", "Label31", "Label30", "Label32",
        "Label33", "Label35", "Label36", "Label27", "Label37", "Label38", "Label39", "Label40",
        "Label41", "Label42", "Label43" };
    // The texts one column shows before any computation, in cell order; both stations share them.
    const char *const stationPlaceholders[] = { "DBm", "DBi", "Metros Cabo", "Perda Cabo",
        "Centelhador", "Pigtail", "Conectores", "Total" };
    // The inputs whose change disables the rating choices: all but the power unit boxes.
    const char *const linkInputs[] = { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
        "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "ComboBox1", "ComboBox2",
        "CheckBox3", "CheckBox4", "CheckBox7", "CheckBox8" };
    // Kept apart from linkInputs so that their change does not count as an input change for the
    // choices; checkInputs appends them after linkInputs, and the names and snapshot texts line up
    // by index.
    const char *const powerUnits[] = { "CheckBox1", "CheckBox2", "CheckBox5", "CheckBox6" };
    // Index i pairs with ratings[i]; checkReport relies on this when it checks that a ticked
    // button matches the corner.
    const char *const choiceNames[] = { "RadioButton1", "RadioButton2", "RadioButton3",
        "RadioButton4" };

    // One rating: the sensitivity magnitude added to the level to form the margin, and the exact
    // texts the corner shows for it.
    struct Rating
    {
        // A positive magnitude: a level of -70.00 under the first rating gives a margin of about
        // -70 + 82 = 12.
        int sensitivity;
        const char *rate; // Label72
        const char *caption; // Label93
    };
    // Ordered like choiceNames; the first row is the one the corner must show after a complete
    // computation.
    const Rating ratings[] = {
        { 82, "11 Mbps", " (-82 DBm)" },
        { 87, "5.5 Mbps", " (-87 DBm)" },
        { 91, "2.0 Mbps", " (-91 DBm)" },
        { 94, "1.0 Mbps", " (-94 DBm)" },
    };

    // The range is written with the system's separator.
    QString frequencyMessage(char separator)
    {
        // With separator ',' this builds "Use frequencias de 2,4 a 5,8 Ghz."; checkTexts accepts
        // it only for an event aimed at the frequency box.
        return QStringLiteral("Use frequencias de 2") + QLatin1Char(separator)
            + QStringLiteral("4 a 5") + QLatin1Char(separator) + QStringLiteral("8 Ghz.");
    }
    // Accepted only when the event clicked the open or the simulator button.
    const QString &documentMessage = Expected::documentOffline;
    const QString &simulatorMessage = Expected::simulatorOffline;
    // Accepted only in an event where a computing handler ran.
    const QStringList floatErrors { QStringLiteral("Invalid floating point operation"),
        QStringLiteral("Floating point division by zero"),
        QStringLiteral("Floating point overflow") };

    // Compared with the gauge's foreground colour; bandColour picks one of these four from the
    // margin.
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    const QColor green(0, 128, 0);
    const QColor purple(128, 0, 128);

    // Beyond this the margin cannot be rounded to a 64-bit integer (2^63 is 9.22e18); between the
    // two bounds the two-decimal level does not tell.
    constexpr long double rateableBelow = 9.2e18L;
    // checkReport skips the rating arithmetic for levels between the two bounds, and above this
    // one it requires that the corner did not change.
    constexpr long double unrateableAbove = 9.25e18L;
    // Sums are checked only for figures a two-decimal text still shows to the last cent: below
    // 10^12 (under 2^40) a double's unit is 2^-12 at most, far below a cent.
    constexpr long double exactBelow = 1e12L;
    // A two-decimal text lies within half a cent of its figure (an exact half is written away from
    // zero, so never more).
    constexpr long double halfCent = 0.005L;
    // What the arithmetic adds below exactBelow: each figure is evaluated in 80 bits and stored
    // once (half a unit of 2^-12), and written after a first rounding at the 17th decimal; a tenth
    // of a cent is well above the sum of these.
    constexpr long double arithmeticSlack = 0.001L;
    // A margin is the stored sum x = level + S rounded to an integer: within one half of x, and the
    // storing moves x by half a unit in its last place (2^-53 of it), taken four times over.
    constexpr long double roundingReach = 0.5L;
    constexpr long double storedRelativeError = 0x1p-51L;

    // Wraps the pattern in ^ and $ so only a match of the whole text counts.
    QRegularExpression anchored(const char *pattern)
    {
        return QRegularExpression(QLatin1Char('^') + QString::fromUtf8(pattern) + QLatin1Char('$'));
    }

    // The figure in a cell such as "-2.19 DB" or "--2.19 DB": the two-decimal number inside it.
    std::optional<long double> figure(const QString &cell, const QRegularExpression &pattern)
    {
        // Takes the first capture group, so with lossCell "-2.19 DB" yields 2.19 and "--2.19 DB"
        // yields -2.19. The result is empty when the pattern does not match or the capture does
        // not convert. The value passes through a double, so its precision is a double's.
        const QRegularExpressionMatch match = pattern.match(cell);
        if (!match.hasMatch())
            return std::nullopt;
        bool ok = false;
        const double value = match.captured(1).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    }

    // Exactly two decimals after a point, with an optional leading minus.
    const QRegularExpression twoDecimals = anchored("(-?[0-9]+\\.[0-9]{2})");
    // The first minus is the cell's own sign, so the capture is the loss as a positive figure
    // unless the text has a second minus.
    const QRegularExpression lossCell = anchored("-(-?[0-9]+\\.[0-9]{2}) DB");
    // The spark gap is either of two fixed texts written with a comma, whatever the system's
    // separator.
    const QRegularExpression sparkGapCell = anchored("-(1,25|0) DB");
    const QRegularExpression attenuationCell = anchored("-(-?[0-9]+\\.[0-9]{2}) DBm");
    const QRegularExpression levelCell = anchored("(-?[0-9]+\\.[0-9]{2}) DB");
    // The margin is a whole number, with no decimals.
    const QRegularExpression marginCell = anchored("(-?[0-9]+) DB");
    // Captures the quoted text so checkTexts can look for it among the typed inputs.
    const QRegularExpression conversionError =
        anchored("'(.*)' is not a valid floating point value");
    // Matches the refusal to open an http address of an .htm or .exe page; checkTexts allows it
    // only for opening events and address checks.
    const QRegularExpression browserRefusal =
        anchored("O endereço \"http://www\\.lumo\\.example/lumo/"
                 "[a-z0-9]+\\.(htm|exe)\" não pode ser "
                 "aberto: o navegador só aceita https");

    // The bands are below 10 red, 10 to 19 yellow, 20 to 28 green, and above purple: a margin of
    // 15 gives yellow, 28 gives green and 29 gives purple.
    QColor bandColour(long long margin)
    {
        if (margin < 10)
            return red;
        if (margin < 20)
            return yellow;
        if (margin <= 28)
            return green;
        return purple;
    }

    // Red gives "(255,0,0)"; the corner carries the colour in this form so that it compares and
    // prints as text.
    QString colourText(const QColor &c)
    {
        return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    }

    // Keeps the table's order, which the index-by-index comparisons in checkInputs depend on.
    template <std::size_t N> QStringList listOf(const char *const (&names)[N])
    {
        QStringList list;
        for (const char *name : names)
            list << QString::fromLatin1(name);
        return list;
    }

    QString quotedList(const QStringList &texts)
    {
        // {"a", "b"} gives "'a' 'b'"; an empty list gives "''".
        return QStringLiteral("'") + texts.join(QStringLiteral("' '")) + QStringLiteral("'");
    }

} // namespace

// The state of the link window and the parts window at one instant; end() compares one taken
// before the event with one taken after it.
struct Checker::Snapshot
{
    QStringList inputs; // the texts and ticks of linkInputs
    QStringList powerUnits; // the ticks of powerUnits
    QString frequency;
    // Indexed like choiceNames.
    std::array<bool, 4> choicesEnabled {};
    std::array<bool, 4> choicesChecked {};
    QStringList columns; // stationCells
    QString attenuation; // Label64
    QString level; // Label66
    QString margin; // Label68
    QString rate; // Label72
    QString sensitivity; // Label93
    QColor colour;
    // The gauge's position; checkReport expects 5 before any rating and the margin clamped to
    // 0..29 after one.
    int progress = 0;
    // The four limit labels of the parts window, in the order checkPartsWindow pairs with its
    // divisors.
    QStringList limits; // Form7
    QString price;

    // The rating corner as five texts, so a change to any of them, colour and gauge included,
    // shows up in one list comparison.
    QStringList corner() const
    {
        return { margin, rate, sensitivity, colourText(colour), QString::number(progress) };
    }
};

// Each connection uses m_context as its context object, so Qt drops the lambdas when m_context is
// destroyed and they cannot outlive the counters.
Checker::Checker(Bench &bench, char separator)
    : m_bench(bench)
    , m_separator(separator)
{
    TForm5 &f5 = bench.form5();
    TForm7 &f7 = bench.form7();
    TForm1 &f1 = bench.form1();
    // The pointer to member picks which counter a button bumps, e.g. &Signals::calcular for the
    // link window's calculate button.
    const auto count = [this](QAbstractButton *button, int Signals::*counter) {
        QObject::connect(button, &QAbstractButton::clicked, &m_context,
            [this, counter] { ++(m_signals.*counter); });
    };
    count(f5.findChild<QAbstractButton *>(QStringLiteral("Button1")), &Signals::calcular);
    count(f7.findChild<QAbstractButton *>(QStringLiteral("BitBtn1")), &Signals::partsCalcular);
    count(f1.findChild<QAbstractButton *>(QStringLiteral("SpeedButton11")), &Signals::abrir);
    count(f1.findChild<QAbstractButton *>(QStringLiteral("SpeedButton13")), &Signals::simulator);
    count(f1.findChild<QAbstractButton *>(QStringLiteral("SpeedButton2")), &Signals::omni);
    // toggled fires both for the button turned on and for the one turned off; counting only the
    // checked case makes a switch from one choice to another count once.
    for (const char *name : choiceNames) {
        QObject::connect(f5.findChild<QRadioButton *>(QString::fromLatin1(name)),
            &QRadioButton::toggled, &m_context, [this](bool checked) {
                if (checked)
                    ++m_signals.choices;
            });
    }
}

Checker::~Checker() = default;

// Looks each widget up by object name and dereferences the result at once, so every name in the
// tables must exist in its window.
Checker::Snapshot Checker::snapshot() const
{
    const TForm5 &f5 = m_bench.form5();
    const auto label = [&f5](const char *name) {
        return f5.findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    Snapshot s;
    // A line edit is recorded by its text, a combo box by its current text, and anything else as a
    // button's tick, so the lists compare as plain text.
    for (const char *name : linkInputs) {
        const QWidget *w = f5.findChild<QWidget *>(QString::fromLatin1(name));
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            s.inputs << edit->text();
        else if (const auto *box = qobject_cast<const QComboBox *>(w))
            s.inputs << box->currentText();
        else
            s.inputs << (qobject_cast<const QAbstractButton *>(w)->isChecked()
                    ? QStringLiteral("ticked")
                    : QStringLiteral("unticked"));
    }
    for (const char *name : powerUnits)
        s.powerUnits << (f5.findChild<QAbstractButton *>(QString::fromLatin1(name))->isChecked()
                ? QStringLiteral("ticked")
                : QStringLiteral("unticked"));
    s.frequency = f5.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text();
    // Four matches the size of choiceNames and of both arrays.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto *choice = f5.findChild<QRadioButton *>(QString::fromLatin1(choiceNames[i]));
        s.choicesEnabled[i] = choice->isEnabled();
        s.choicesChecked[i] = choice->isChecked();
    }
    for (const char *name : stationCells)
        s.columns << label(name);
    s.attenuation = label("Label64");
    s.level = label("Label66");
    s.margin = label("Label68");
    s.rate = label("Label72");
    s.sensitivity = label("Label93");
    const auto *gauge = f5.findChild<TGauge *>(QStringLiteral("Gauge1"));
    s.colour = gauge->foreColor();
    s.progress = gauge->progress();
    const TForm7 &f7 = m_bench.form7();
    // The same order as Snapshot::limits, which checkPartsWindow pairs with its divisors.
    for (const char *name : { "Label10", "Label16", "Label21", "Label26" })
        s.limits << f7.findChild<QLabel *>(QString::fromLatin1(name))->text();
    s.price = f7.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
    return s;
}

void Checker::exceptionEscaped(const QString &what)
{
    // Recorded through fail(), so it is kept only if no earlier violation exists.
    fail(QStringLiteral("exception"), QStringLiteral("an exception left the windows: ") + what);
}

void Checker::qtWarning(const QString &text)
{
    fail(QStringLiteral("warning"), QStringLiteral("Qt warned: ") + text);
}

// Only the first violation is kept, tagged with the action of the event current at the call; every
// later call is ignored.
void Checker::fail(const QString &rule, const QString &detail)
{
    if (!m_violation)
        m_violation = Violation { rule, detail, m_event.action };
}

void Checker::begin(const NativeEvent &event)
{
    // The event's aim and flags are read by the checks that end() runs.
    m_event = event;
    m_open = true;
    m_before = std::make_unique<Snapshot>(snapshot());
    m_signalsBefore = m_signals;
    // A window the event is aimed inside gets an empty list, which checkUntouchedWindows takes as
    // a sign to skip it; only windows the event did not target are held unchanged.
    m_linkWindowBefore = aimedInside(&m_bench.form5()) ? QStringList() : stateOf(&m_bench.form5());
    m_partsWindowBefore = aimedInside(&m_bench.form7()) ? QStringList() : stateOf(&m_bench.form7());
    // The counts mark where this event's messages and errors begin in the fake services' lists.
    m_messagesBefore = static_cast<int>(m_bench.fake.messages.size());
    m_errorsBefore = static_cast<int>(m_bench.fake.errors.size());
}

void Checker::end()
{
    // An end() without an open begin() does nothing, so an event is checked once.
    if (!m_open)
        return;
    m_open = false;
    ++m_coverage.events;
    const Snapshot after = snapshot();
    // A calculate click that produced no new error counts as a complete computation, and one with
    // an error as a failed computation.
    const bool newError = m_bench.fake.errors.size() > m_errorsBefore;
    const bool calcular = m_signals.calcular > m_signalsBefore.calcular;
    const bool computed = calcular && !newError;
    if (computed)
        ++m_coverage.computations;
    else if (calcular)
        ++m_coverage.failedComputations;
    // A rating counts when any choice was newly ticked.
    if (m_signals.choices > m_signalsBefore.choices)
        ++m_coverage.ratings;

    // fail() keeps only the first violation, so this order decides which rule is reported when
    // several break in one event.
    checkPairs();
    checkInputs(*m_before, after);
    checkChoices(*m_before, after, computed);
    checkReport(*m_before, after);
    checkFrequency(after);
    checkTexts(m_messagesBefore, m_errorsBefore);
    checkMainWindow();
    checkPartsWindow(*m_before, after);
    checkAnalysis();
    checkUntouchedWindows();
    // These hold totals since the session began, not the counts for this event.
    m_coverage.messages = static_cast<int>(m_bench.fake.messages.size());
    m_coverage.errors = static_cast<int>(m_bench.fake.errors.size());
}

void Checker::checkPairs()
{
    const TForm5 &f5 = m_bench.form5();
    // The boxes pair as 1 and 2, 3 and 4, 5 and 6, 7 and 8; at most one box of each pair may be
    // ticked.
    for (int first = 1; first <= 7; first += 2) {
        const auto *a = f5.findChild<QAbstractButton *>(QStringLiteral("CheckBox%1").arg(first));
        const auto *b =
            f5.findChild<QAbstractButton *>(QStringLiteral("CheckBox%1").arg(first + 1));
        if (a->isChecked() && b->isChecked())
            fail(QStringLiteral("pair"),
                QStringLiteral("CheckBox%1 and CheckBox%2 are both ticked")
                    .arg(first)
                    .arg(first + 1));
    }
}

// Whether the event went to an input whose change disables the choices (the widget under the
// click or with the focus, or one inside it such as a combo box's text or list).
bool Checker::aimedAt(const QStringList &names) const
{
    // Events with no aim, or aimed into the main or parts window, never count as aimed at a link
    // input.
    const QWidget *f5 = &m_bench.form5();
    if (!m_event.aim || m_event.aim->window() == &m_bench.form1()
        || m_event.aim->window() == &m_bench.form7())
        return false;
    // Walks up from the aimed object and stops at the link window, so a child such as a combo
    // box's inner line edit counts as its named ancestor.
    for (const QObject *o = m_event.aim; o && o != f5; o = o->parent()) {
        if (names.contains(o->objectName()))
            return true;
    }
    return false;
}

bool Checker::aimedInside(const QWidget *window) const
{
    // Walks every ancestor, so both the window itself and anything inside it count.
    for (const QObject *o = m_event.aim; o; o = o->parent()) {
        if (o == window)
            return true;
    }
    return false;
}

// A calculator keeps everything as the user left it while events go elsewhere: to the other
// windows, to the machine's address, to the showing and closing of the window itself.
void Checker::checkUntouchedWindows()
{
    // An empty before list marks a window the event targeted, which is skipped. Texts are compared
    // index by index over the shorter length, and only the first difference is reported.
    const auto compare = [this](const QStringList &before, const QWidget *window) {
        if (before.isEmpty())
            return;
        const QStringList after = stateOf(window);
        for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
            if (before[i] != after[i]) {
                fail(QStringLiteral("window"),
                    QStringLiteral("%1 changed under an event aimed elsewhere: %2 became %3")
                        .arg(window->objectName(), before[i], after[i]));
                return;
            }
        }
    };
    compare(m_linkWindowBefore, &m_bench.form5());
    compare(m_partsWindowBefore, &m_bench.form7());
}

// Only the user changes an input, and only the one the event went to, but for the two changes
// one input makes to others: the frequency sets the cable model texts, and a tick unticks the
// other box of its pair.
void Checker::checkInputs(const Snapshot &before, const Snapshot &after)
{
    // Names and texts line up by index because the snapshot stores linkInputs first, then
    // powerUnits.
    const QStringList names = listOf(linkInputs) + listOf(powerUnits);
    const QStringList was = before.inputs + before.powerUnits;
    const QStringList is = after.inputs + after.powerUnits;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (was[i] == is[i])
            continue;
        const QString &name = names[i];
        QStringList sources { name };
        // A cable model box may change when the frequency box is edited, so an event aimed at
        // Edit2 also explains it.
        if (name.startsWith(QLatin1String("ComboBox")))
            sources << QStringLiteral("Edit2");
        if (name.startsWith(QLatin1String("CheckBox"))) {
            // mid(8) skips "CheckBox": CheckBox3 is odd, so its partner is CheckBox4, and
            // CheckBox8 gives CheckBox7.
            const int n = QStringView(name).mid(8).toInt();
            sources << QStringLiteral("CheckBox%1").arg(n % 2 ? n + 1 : n - 1);
        }
        if (!aimedAt(sources))
            fail(QStringLiteral("inputs"),
                QStringLiteral("%1 went from '%2' to '%3' under an event aimed at %4")
                    .arg(name, was[i], is[i],
                        m_event.aim ? m_event.aim->objectName() : QStringLiteral("nothing")));
    }
}

// After a complete computation the four choices must all be enabled, none ticked, and the corner
// back at the first rating. Otherwise a change to any link input since that computation keeps them
// all disabled, and an event not aimed at a link input must not change which ones are enabled.
void Checker::checkChoices(const Snapshot &before, const Snapshot &after, bool computed)
{
    // Enabled flags {true, true, false, false} print as "1100".
    const auto states = [](const std::array<bool, 4> &s) {
        QStringList t;
        for (bool b : s)
            t << (b ? QStringLiteral("1") : QStringLiteral("0"));
        return t.join(QString());
    };
    if (computed) {
        // A complete computation clears the flag that later input changes set again.
        m_inputsChanged = false;
        const bool allOpen = std::all_of(
            after.choicesEnabled.begin(), after.choicesEnabled.end(), [](bool b) { return b; });
        const bool noneChosen = std::none_of(
            after.choicesChecked.begin(), after.choicesChecked.end(), [](bool b) { return b; });
        if (!allOpen || !noneChosen || after.rate != QLatin1String("11 Mbps")
            || after.sensitivity != QLatin1String(" (-82 DBm)"))
            fail(QStringLiteral("choices"),
                QStringLiteral("after a complete computation the choices are enabled %1, chosen "
                               "%2, with '%3' '%4'")
                    .arg(states(after.choicesEnabled), states(after.choicesChecked), after.rate,
                        after.sensitivity));
        return;
    }
    // Only linkInputs are compared, so toggling a power unit box does not set the flag; once set,
    // it stays until the next complete computation.
    if (after.inputs != before.inputs)
        m_inputsChanged = true;
    if (m_inputsChanged
        && std::any_of(
            after.choicesEnabled.begin(), after.choicesEnabled.end(), [](bool b) { return b; }))
        fail(QStringLiteral("choices"),
            QStringLiteral("an input changed since the last complete computation, yet the choices "
                           "are enabled %1")
                .arg(states(after.choicesEnabled)));
    if (!aimedAt(listOf(linkInputs)) && after.choicesEnabled != before.choicesEnabled)
        fail(QStringLiteral("choices"),
            QStringLiteral("an event that changed no input took the choices from enabled %1 to %2")
                .arg(states(before.choicesEnabled), states(after.choicesEnabled)));
}

void Checker::checkReport(const Snapshot &before, const Snapshot &after)
{
    // Every finding below is recorded under the "report" rule.
    const auto report = [this](const QString &detail) { fail(QStringLiteral("report"), detail); };

    // The report is written by "Calcular" and a rating only, and a rating writes the corner only.
    const bool calcular = m_signals.calcular > m_signalsBefore.calcular;
    const bool rating = m_signals.choices > m_signalsBefore.choices;
    // Without a calculate click the columns and link rows must not change, and the corner may
    // change only when a choice was ticked.
    if (!calcular
        && (after.columns != before.columns || after.attenuation != before.attenuation
            || after.level != before.level || (!rating && after.corner() != before.corner())))
        report(QStringLiteral("the report changed without \"Calcular\": %1 %2 %3")
                   .arg(quotedList(after.columns), quotedList({ after.attenuation, after.level }),
                       quotedList(after.corner())));

    // The station columns: all placeholders, or all written by one computation.
    int blank = 0;
    // Counts the cells still showing their placeholder: 0 means all written, 16 all blank, and a
    // count such as 3 means a mix.
    for (qsizetype i = 0; i < 16; ++i)
        blank += after.columns[i] == QLatin1String(stationPlaceholders[i % 8]) ? 1 : 0;
    if (blank != 0 && blank != 16)
        report(QStringLiteral("the station columns are partly written: %1")
                   .arg(quotedList(after.columns)));
    const bool columnsWritten = blank == 0;
    std::array<long double, 2> power {}, totalLoss {};
    std::array<std::optional<long double>, 2> gain {};
    bool columnsExact = columnsWritten;
    // Per station, by cell: power, gain, cable length ending in " Mt.", cable loss, spark gap, a
    // fixed pigtail of "-1 DB", connectors and total.
    if (columnsWritten) {
        for (qsizetype s = 0; s < 2; ++s) {
            const QStringList c = after.columns.mid(s * 8, 8);
            const auto p = figure(c[0], twoDecimals);
            const auto cable = figure(c[3], lossCell);
            const bool spark = sparkGapCell.match(c[4]).hasMatch();
            const auto connectors = figure(c[6], lossCell);
            const auto total = figure(c[7], lossCell);
            if (!p || !c[2].endsWith(QLatin1String(" Mt.")) || !cable || !spark
                || c[5] != QLatin1String("-1 DB") || !connectors || !total) {
                report(QStringLiteral("a station column is not a result: %1").arg(quotedList(c)));
                // A malformed column ends the check, so the rows and corner are not checked
                // against it.
                return;
            }
            // The total is the sum of the losses shown above it: three of the four texts (cable,
            // connectors, total) are rounded to the cent, the spark gap and the pigtail are exact.
            const long double sum =
                *cable + (c[4].startsWith(QLatin1String("-1,25")) ? 1.25L : 0) + 1 + *connectors;
            // The 3 bounds the fixed losses (1.25 + 1) so the scale stays an upper bound of the
            // figures summed.
            const long double scale = std::fabs(*cable) + std::fabs(*connectors) + 3;
            if (scale < exactBelow && std::fabs(sum - *total) > 3 * halfCent + arithmeticSlack)
                report(QStringLiteral("the total loss is not the sum of the losses: %1")
                           .arg(quotedList(c)));
            // The level check below runs only when every figure it uses is below exactBelow.
            columnsExact = columnsExact && scale < exactBelow && std::fabs(*p) < exactBelow;
            power[static_cast<std::size_t>(s)] = *p;
            totalLoss[static_cast<std::size_t>(s)] = *total;
            // The gain is shown as typed; only a plain number is read here.
            static const QRegularExpression plain =
                anchored(" *([+-]?[0-9]{1,9}([.,][0-9]{1,9})?) *");
            const QRegularExpressionMatch m = plain.match(c[1]);
            const QString number = m.captured(1);
            const bool otherSeparator =
                number.contains(QLatin1Char(m_separator == ',' ? '.' : ','));
            if (m.hasMatch() && !otherSeparator) {
                QString readable = number;
                readable.replace(QLatin1Char(','), QLatin1Char('.'));
                gain[static_cast<std::size_t>(s)] = readable.toDouble();
            }
        }
    }

    // The link rows: both placeholders, or both written, after the columns.
    const bool rowsBlank =
        after.attenuation == QStringLiteral("Atenuaçao") && after.level == QLatin1String("Enlace");
    const auto attenuation = figure(after.attenuation, attenuationCell);
    const auto level = figure(after.level, levelCell);
    // Written rows need written columns and both figures in their formats; otherwise the checks
    // stop here.
    if (!rowsBlank && (!attenuation || !level || !columnsWritten)) {
        report(QStringLiteral("the link rows are not a result: '%1' '%2'")
                   .arg(after.attenuation, after.level));
        return;
    }
    // The columns beside the rows come from the same computation unless a later one failed in
    // the path (a distance of 0 or less) after writing new columns.
    const bool rowsChanged = after.attenuation != before.attenuation || after.level != before.level;
    const bool columnsChanged = after.columns != before.columns;
    // The same test end() uses for a complete computation.
    const bool computed = m_signals.calcular > m_signalsBefore.calcular
        && m_bench.fake.errors.size() == m_errorsBefore;
    // Changed rows or a clean computation mean rows and columns agree again. Columns that changed
    // while the rows did not mean the path failed after the columns were written, and the flag
    // stays false until the next such agreement.
    if (rowsChanged || computed)
        m_rowsMatchColumns = true;
    else if (columnsChanged) {
        m_rowsMatchColumns = false;
        ++m_coverage.pathFailures;
    }
    // The link level is the weaker of the two directions: each has one transmitter, and they
    // differ only in which station's power is sent. Five of the texts it is checked from are
    // rounded to the cent (the weaker power, the two total losses, the attenuation and the level);
    // the gains are read as typed.
    if (!rowsBlank && m_rowsMatchColumns && columnsExact && gain[0] && gain[1]
        && std::fabs(*attenuation) < exactBelow && std::fabs(*level) < exactBelow) {
        // Powers 20.00 and 18.00, gains 8 and 8, totals 5.94 and 5.94 and an attenuation of 100.00
        // give 18 + 16 - 11.88 - 100 = -77.88, which the level must match within 5 × 0.005 + 0.001
        // = 0.026.
        const long double expected = std::min(power[0], power[1]) + *gain[0] + *gain[1]
            - totalLoss[0] - totalLoss[1] - *attenuation;
        if (std::fabs(expected - *level) > 5 * halfCent + arithmeticSlack)
            report(QStringLiteral("the level '%1' does not follow from the columns %2 and the path "
                                  "'%3'")
                       .arg(after.level, quotedList(after.columns), after.attenuation));
    }

    // The rating corner: its placeholders, or a margin with its gauge and captions.
    const Rating *shown = nullptr;
    // Finds the rating whose rate and caption both match the corner; the table's rows are
    // distinct, so at most one does.
    for (const Rating &r : ratings) {
        if (after.rate == QLatin1String(r.rate) && after.sensitivity == QLatin1String(r.caption))
            shown = &r;
    }
    const bool cornerBlank = after.margin == QLatin1String("Folga");
    // A blank corner must show its fixed texts with a red gauge at 5, and any written level below
    // rateableBelow must have been rated already.
    if (cornerBlank) {
        if (after.rate != QLatin1String("11 Mbps ")
            || after.sensitivity != QLatin1String(" (-82 DBm)") || after.colour != red
            || after.progress != 5)
            report(QStringLiteral("the margin is not yet rated but the corner shows %1")
                       .arg(quotedList(after.corner())));
        if (!rowsBlank && level && std::fabs(*level) < rateableBelow)
            report(QStringLiteral("the level '%1' is not rated").arg(after.level));
        return;
    }
    const QRegularExpressionMatch marginMatch = marginCell.match(after.margin);
    if (!marginMatch.hasMatch() || !shown || rowsBlank) {
        report(QStringLiteral("the rating corner is not a result: %1 beside the level '%2'")
                   .arg(quotedList(after.corner()), after.level));
        return;
    }
    // The margin as a number, used for the gauge and the agreement check below.
    const long long margin = marginMatch.captured(1).toLongLong();
    // A margin of 35 needs progress 29 and purple; -4 needs progress 0 and red.
    if (after.progress != std::clamp<long long>(margin, 0, 29)
        || after.colour != bandColour(margin))
        report(QStringLiteral("the gauge %1 at %2 does not show the margin '%3'")
                   .arg(colourText(after.colour))
                   .arg(after.progress)
                   .arg(after.margin));

    const long double magnitude = std::fabs(*level);
    // The rating is counted in coverage only when the rows just changed.
    if (magnitude > unrateableAbove) {
        m_coverage.unrateableLevels += rowsChanged ? 1 : 0;
        // A level beyond rounding fails its rating: the corner keeps the last rating made.
        if (after.corner() != before.corner())
            report(QStringLiteral("the level '%1' cannot be rated, yet the corner went from %2 "
                                  "to %3")
                       .arg(after.level, quotedList(before.corner()), quotedList(after.corner())));
        return;
    }
    // Between the two bounds the margin is not compared with the level.
    if (magnitude >= rateableBelow)
        return;
    // The margin is Round(level + S) of the unrounded level, which lies within half a cent of
    // the shown one; a margin beyond the 32-bit range is kept at its end.
    const long double x = *level + shown->sensitivity;
    const long double slack = roundingReach + halfCent + std::fabs(x) * storedRelativeError;
    // Keeps the bounds in the 32-bit range: for x near 5e9 both bounds become 2147483647.
    const auto clamp32 = [](long double v) {
        return std::clamp<long double>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    };
    const long double lowest = clamp32(std::ceil(x - slack));
    const long double highest = clamp32(std::floor(x + slack));
    if (static_cast<long double>(margin) < lowest || static_cast<long double>(margin) > highest)
        report(QStringLiteral("the margin '%1' under%2 does not agree with the level '%3'")
                   .arg(after.margin, after.sensitivity, after.level));
    // A ticked choice must be the rating the corner shows, by its index in ratings.
    for (std::size_t i = 0; i < 4; ++i) {
        if (after.choicesChecked[i] && shown != &ratings[i])
            report(QStringLiteral("%1 is chosen but the corner shows%2")
                       .arg(QLatin1String(choiceNames[i]), after.sensitivity));
    }
}

void Checker::checkFrequency(const Snapshot &after)
{
    // The bounds and the initial text are written with the system's separator.
    const auto regional = [this](std::string text) {
        // With separator '.', "0,000" becomes "0.000".
        std::replace(text.begin(), text.end(), ',', m_separator);
        return text;
    };
    // Once the text differs from the initial one the flag stays set for the rest of the session,
    // and the range is checked on every later event.
    if (after.frequency != QString::fromStdString(regional("0,000")))
        m_frequencyChanged = true;
    if (!m_frequencyChanged)
        return;
    // Ordinal: byte by byte on the UTF-8 text.
    const std::string text = after.frequency.toUtf8().toStdString();
    const std::string lowest = regional("1,99");
    const std::string highest = regional("5,99");
    // The strings are compared byte by byte: "2,4" lies within "1,99" to "5,99", while "6" and the
    // empty text fall outside.
    if (text < lowest || text > highest)
        fail(QStringLiteral("frequency"),
            QStringLiteral("the frequency '%1' stands outside '%2' to '%3'")
                .arg(after.frequency, QString::fromStdString(lowest),
                    QString::fromStdString(highest)));
}

void Checker::checkTexts(int messagesBefore, int errorsBefore)
{
    const FakeServices &fake = m_bench.fake;
    const auto texts = [this](const QString &detail) { fail(QStringLiteral("message"), detail); };
    // Only an event aimed at Edit2 in the link window may show the frequency message.
    const bool aimedAtFrequency = m_event.aim && m_event.aim->objectName() == QLatin1String("Edit2")
        && m_event.aim->window() == &m_bench.form5();
    const bool opening =
        m_signals.abrir > m_signalsBefore.abrir || m_signals.simulator > m_signalsBefore.simulator;
    for (qsizetype i = messagesBefore; i < fake.messages.size(); ++i) {
        const QString &m = fake.messages[i];
        // The frequency message needs the frequency aim; any other message must be the document or
        // simulator text during an opening event.
        if (m == frequencyMessage(m_separator)
                ? !aimedAtFrequency
                : !((m == documentMessage || m == simulatorMessage) && opening))
            texts(QStringLiteral("unexpected message '%1'").arg(m));
    }
    const bool computing = m_signals.calcular > m_signalsBefore.calcular
        || m_signals.partsCalcular > m_signalsBefore.partsCalcular
        || m_signals.choices > m_signalsBefore.choices;
    // Each handler that ran, plus an address check, may add at most one error: one calculate click
    // alone allows one new error.
    const int handlers = (m_signals.calcular - m_signalsBefore.calcular)
        + (m_signals.partsCalcular - m_signalsBefore.partsCalcular)
        + (m_signals.choices - m_signalsBefore.choices) + (m_signals.abrir - m_signalsBefore.abrir)
        + (m_signals.simulator - m_signalsBefore.simulator) + (m_event.addressCheck ? 1 : 0);
    if (fake.errors.size() - errorsBefore > handlers)
        texts(QStringLiteral("%1 errors from %2 handlers: %3")
                  .arg(fake.errors.size() - errorsBefore)
                  .arg(handlers)
                  .arg(quotedList(fake.errors.mid(errorsBefore))));
    for (qsizetype i = errorsBefore; i < fake.errors.size(); ++i) {
        const QString &e = fake.errors[i];
        const QRegularExpressionMatch conversion = conversionError.match(e);
        if (conversion.hasMatch()) {
            // The text quoted is one the user gave (the empty text is also a station's
            // attenuation when no cable source applies).
            const QString quoted = conversion.captured(1);
            // An empty quote is accepted without a matching input.
            bool present = quoted.isEmpty();
            // Searches the line edits named "Edit…" in both the link and the parts window for the
            // quoted text.
            for (const QWidget *w : { static_cast<QWidget *>(&m_bench.form5()),
                     static_cast<QWidget *>(&m_bench.form7()) }) {
                const QList<QLineEdit *> edits = w->findChildren<QLineEdit *>();
                for (const QLineEdit *edit : edits) {
                    if (edit->objectName().startsWith(QLatin1String("Edit"))
                        && edit->text() == quoted)
                        present = true;
                }
            }
            if (!present || !computing)
                texts(QStringLiteral("unexpected error '%1'").arg(e));
        } else if (floatErrors.contains(e)) {
            if (!computing)
                texts(QStringLiteral("unexpected error '%1'").arg(e));
        } else if (browserRefusal.match(e).hasMatch()) {
            // The refusal is allowed only for an open or simulator click or an address check.
            if (!opening && !m_event.addressCheck)
                texts(QStringLiteral("unexpected error '%1'").arg(e));
        } else {
            // Any other error text is reported.
            texts(QStringLiteral("an error that is none of the program's texts: '%1'").arg(e));
        }
    }
}

void Checker::checkMainWindow()
{
    const TForm1 &f1 = m_bench.form1();
    // Every finding below is recorded under the "main" rule.
    const auto main = [this](const QString &detail) { fail(QStringLiteral("main"), detail); };
    const auto get = [&f1](const char *name) {
        return f1.findChild<QWidget *>(QString::fromLatin1(name));
    };
    const auto checked = [&get](const char *name) {
        return qobject_cast<QAbstractButton *>(get(name))->isChecked();
    };
    struct Category
    {
        const char *radio;
        const char *box;
    };
    const Category categories[] = { { "RadioButton1", "ComboBox2" },
        { "RadioButton2", "ComboBox1" }, { "RadioButton3", "ComboBox3" } };
    // Counts the ticked category radio buttons; more than one is reported.
    int chosen = 0;
    for (const Category &c : categories) {
        if (!checked(c.radio))
            continue;
        ++chosen;
        for (const Category &other : categories) {
            // Compares the text pointers, which suffices because both entries come from the same
            // table and each box text is distinct.
            const bool own = other.box == c.box;
            // isVisibleTo asks about visibility within the main window, so the check holds whether
            // or not that window is on screen.
            if (get(other.box)->isVisibleTo(&f1) != own || get(other.box)->isEnabled() != own)
                main(QStringLiteral("with %1 chosen, %2 is %3 and %4")
                         .arg(QLatin1String(c.radio), QLatin1String(other.box),
                             get(other.box)->isVisibleTo(&f1) ? QStringLiteral("shown")
                                                              : QStringLiteral("hidden"),
                             get(other.box)->isEnabled() ? QStringLiteral("enabled")
                                                         : QStringLiteral("disabled")));
        }
    }
    if (chosen > 1)
        main(QStringLiteral("%1 categories are chosen").arg(chosen));
    const bool wireless = checked("RadioButton3");
    const bool electronics = checked("RadioButton2");
    const auto *simulator = qobject_cast<QToolButton *>(get("SpeedButton13"));
    // SpeedButton2 is shown only when RadioButton3 is ticked.
    if (get("SpeedButton2")->isVisibleTo(&f1) != wireless)
        main(QStringLiteral(
            "\"Omni 8Dbi\" is shown outside the wireless category, or hidden in it"));
    // SpeedButton13 is enabled only in the wireless or electronics category, and its text must
    // match that category.
    if (simulator->isEnabled() != (wireless || electronics))
        main(QStringLiteral("SpeedButton13 is enabled in the wrong category"));
    if ((wireless && simulator->text() != QLatin1String("Calculo Enlace"))
        || (electronics && simulator->text() != QLatin1String("Simulador Edison")))
        main(QStringLiteral("SpeedButton13 reads '%1'").arg(simulator->text()));
    static const QStringList headings { QStringLiteral("Gerenciador PDfs"),
        QStringLiteral("Eletrônica Básica"), QStringLiteral("Disco Rígido"),
        QStringLiteral("Wireless"), QStringLiteral("Introdução"),
        QStringLiteral("Simulador Edison"), QStringLiteral("Resistores Ohms"),
        QStringLiteral("Circuitos"), QStringLiteral("Montagens"), QStringLiteral("Magnetismo"),
        QStringLiteral("Manut. HD"), QStringLiteral("Matérias HD"),
        QStringLiteral("Tut.HD Zarpedo"), QStringLiteral("Monografia"),
        QStringLiteral("Tut.HD Veluzin"), QStringLiteral("Instalação Antena"),
        QStringLiteral("Poluição RF"), QStringLiteral("Unidades de medidas"),
        QStringLiteral("Divulgação Curso antenas") };
    // The heading must be one of the fixed texts above.
    const QString heading = f1.findChild<QLabel *>(QStringLiteral("Label22"))->text();
    if (!headings.contains(heading))
        main(QStringLiteral("the heading reads '%1'").arg(heading));
    // The regex sees two backslashes, so a path such as aulas\aula3.pdf matches: aula1 to aula6,
    // hdd1 to hdd5 or wir1 to wir4.
    static const QRegularExpression document =
        anchored("aulas\\\\(aula[1-6]|hdd[1-5]|wir[1-4])\\.pdf");
    // Every path opened so far is rechecked on each event, not only the ones this event added.
    for (const QString &path : m_bench.fake.opened) {
        if (!document.match(path).hasMatch())
            main(QStringLiteral("asked to open '%1'").arg(path));
    }
    // The only command allowed to start.
    for (const QString &command : m_bench.fake.started) {
        if (command != QLatin1String("edison\\EDISON.EXE"))
            main(QStringLiteral("asked to start '%1'").arg(command));
    }
}

void Checker::checkPartsWindow(const Snapshot &before, const Snapshot &after)
{
    const QStringList &limits = after.limits;
    // The limits may change only in an event where the parts calculate button was clicked.
    if (limits != before.limits && m_signals.partsCalcular == m_signalsBefore.partsCalcular)
        fail(QStringLiteral("parts"),
            QStringLiteral("the limits changed without \"Calcular\": %1").arg(quotedList(limits)));
    // Four "00,00" texts are the window's initial state and are not parsed.
    if (limits == QStringList(4, QStringLiteral("00,00")))
        return;
    std::array<long double, 4> value {};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto v = figure(limits[static_cast<qsizetype>(i)], twoDecimals);
        // Each limit must be a two-decimal figure with a point; on the first that is not, the
        // check stops.
        if (!v) {
            fail(QStringLiteral("parts"),
                QStringLiteral("the limits are not one result: %1").arg(quotedList(limits)));
            return;
        }
        value[i] = *v;
    }
    // Each limit is half the price over its group's divisor: a limit times its divisor gives the
    // half price within half a cent times the divisor, and two such products within the sum.
    const std::array<long double, 4> divisor { 1.66L, 10, 6, 8 };
    // Above exactBelow the texts no longer carry every cent, so the products are not compared.
    if (std::fabs(value[0]) >= exactBelow)
        return;
    for (std::size_t i = 1; i < 4; ++i) {
        const long double a = value[0] * divisor[0];
        const long double b = value[i] * divisor[i];
        // A first limit of 30.12 gives 30.12 × 1.66 = 49.9992, and a second of 5.00 gives 50; the
        // difference of 0.0008 is within 0.005 × 11.66 + 0.001 = 0.0593, so they pass.
        if (std::fabs(a - b) > halfCent * (divisor[0] + divisor[i]) + arithmeticSlack)
            fail(QStringLiteral("parts"),
                QStringLiteral("the limits do not come from one price: %1")
                    .arg(quotedList(limits)));
    }
}

} // namespace Session
