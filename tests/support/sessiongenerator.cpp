/*
 * Chooses the next random Action for a session, weighted toward what a user would plausibly do in
 * whichever window is taking input. All randomness comes from m_random, seeded in the constructor,
 * so the same seed repeats the same choices as long as the driver reports the same window states.
 * next first hands out the queued steps of m_plan, which planCompleteEntry fills, and drops the
 * rest of the queue once its window stops taking input. Otherwise next rolls for a line change or
 * a clipboard copy, then passes to the generator for the link calculator, the parts window or the
 * main window. Texts come from per-box lists, mostly written with the system's decimal separator,
 * or from a wide pool of awkward inputs.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>

#include "tests/support/session.h"

namespace Session {

namespace {

    // Texts any box may get: numbers with a comma and with a point, blanks, nothing, letters,
    // huge and tiny values, negative values, cable names and other words.
    const char *const anyText[] = { "5", "40", "0", "00", "2,4", "5,8", "2.4", "5.8", "1,5", "0,5",
        "100", "20", "-5", "-0,5", "-100", " 5", "5 ", " ", "", "abc", "E", "1E308", "-1E308",
        "1E-400", "1E500", "1E19", "1E300", "-1E300", "9,5E18", ",", "-", "+3", "1,25", "27,6",
        "3e2", "1.000,5", "0,000", "4,99", "5,99", "10", "1", "6", " 5,8", "2,4,5", "Outros",
        "outros", "RGC213", "LMR400", "LMR600", "CF 1/2", "CF 7/8", "CF 1 5/8", "N\xc3\xa3o",
        "Aula 1", "\xc3\xa7", "-0", "0,0000001", "1E-5",
        "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
        "1"
        "234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901"
        "2"
        "345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012"
        "3"
        "456789012345678901234567890123456789012345678901234567890",
        "Distancia entre as antenas em quilometros, medida no mapa" };

    // Short strokes typed after a box's text.
    const char *const tailText[] = { "0", "5", "9", ",", ".", "E", "e", "-", " ", "1", "00", "E5" };

    // Texts suited to each kind of link calculator box, chosen by plausibleFor. They are written
    // with a comma, which text() usually turns into a point on systems that use one.
    const char *const distances[] = { "5", "40", "12,5", "0,001", "0", "-3", "1000" };
    const char *const frequencies[] = { "2,4", "5,8", "4,99", "5", "2.4", "10", "1", "", "5,99",
        "4,98", "6", " 5,8", "4,995", "2,45" };
    const char *const powers[] = { "100", "20", "15", "32", "0,5", "-5", "0", "1E19", "1000", "1" };
    const char *const gains[] = { "24", "18", "0", "-3", "1E300", "12,5" };
    const char *const lengths[] = { "10", "5", "8", "-10", "0", "30" };
    const char *const connectors[] = { "2", "3", "4", "0", "1,5" };
    const char *const attenuations[] = { "25", "30", "21,9", "", "-5", "0" };
    const char *const cableTexts[] = { "RGC213", "LMR400", "LMR600", "CF 1/2", "CF 7/8", "CF 1 5/8",
        "Outros", "outros", "lmr", "CF", "rgc", "Escolha o Cabo", "X", "" };
    const char *const documentTexts[] = { "Aula 1", "Aula 6", "aula 3", "Hdd 2", "hdd", "Hdd 5",
        "Wireless 2", "wir", "Wireless 4", "Escolha sua aula...", "Hdd 9", "" };
    const char *const prices[] = { "100", "250", "2", "1,5", "1.5", "-100", "", "abc", "1E308",
        "1E500", " 100 ", "000" };

    // Control names in the link calculator that target() may aim at.
    const char *const linkEdits[] = { "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
        "Edit8", "Edit9", "Edit10", "Edit11", "Edit12" };
    const char *const linkChecks[] = { "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
        "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8" };
    const char *const linkChoices[] = { "RadioButton1", "RadioButton2", "RadioButton3",
        "RadioButton4" };
    // Controls that take no input, so clicking them should change nothing.
    const char *const linkOthers[] = { "Label23", "Panel1", "Panel9", "Panel5", "Panel17",
        "Label66", "Gauge1", "TabSheet1", "Label4" };
    const char *const mainOthers[] = { "Label22", "Image1", "Label1", "Panel1", "Label3" };

    template <std::size_t N> QStringList listOf(const char *const (&texts)[N])
    {
        QStringList list;
        // Entries are read as UTF-8, so multi-byte entries become single characters.
        for (const char *text : texts)
            list << QString::fromUtf8(text);
        return list;
    }

    // Edit1 gets distances, Edit2 frequencies, Edit3 and Edit5 powers, Edit4 and Edit6 gains,
    // Edit7 and Edit9 lengths, and Edit8 and Edit10 connector counts. Every other name, Edit11 and
    // Edit12 included, gets attenuations.
    QStringList plausibleFor(const QString &edit)
    {
        const QString n = edit;
        if (n == QLatin1String("Edit1"))
            return listOf(distances);
        if (n == QLatin1String("Edit2"))
            return listOf(frequencies);
        if (n == QLatin1String("Edit3") || n == QLatin1String("Edit5"))
            return listOf(powers);
        if (n == QLatin1String("Edit4") || n == QLatin1String("Edit6"))
            return listOf(gains);
        if (n == QLatin1String("Edit7") || n == QLatin1String("Edit9"))
            return listOf(lengths);
        if (n == QLatin1String("Edit8") || n == QLatin1String("Edit10"))
            return listOf(connectors);
        return listOf(attenuations);
    }

} // namespace

Generator::Generator(quint32 seed, char separator)
    : m_random(seed)
    , m_separator(separator)
{ }

bool Generator::chance(int percent)
{
    // bounded(100) gives 0 to 99, so chance(25) holds for 25 of the 100 values. chance(0) never
    // holds and chance(100) always does.
    return m_random.bounded(100) < percent;
}

template <typename T> const T &Generator::oneOf(const std::vector<T> &items)
{
    // The list must not be empty.
    return items[m_random.bounded(static_cast<quint32>(items.size()))];
}

// Mostly a text that suits the box, written with the system's separator; else any text.
QString Generator::text(const QStringList &plausible)
{
    // 65 in 100 draw from the box's list; the rest, and every call with an empty list, draw from
    // anyText. On a point system 80 in 100 of the suited texts get their comma turned into a
    // point, so "2,4" mostly becomes "2.4" but sometimes keeps the separator the system does not
    // use.
    if (!plausible.isEmpty() && chance(65)) {
        QString t = plausible[static_cast<qsizetype>(
            m_random.bounded(static_cast<quint32>(plausible.size())))];
        if (m_separator == '.' && chance(80))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t;
    }
    const QStringList any = listOf(anyText);
    return any[static_cast<qsizetype>(m_random.bounded(static_cast<quint32>(any.size())))];
}

Action Generator::next(const Driver &driver)
{
    if (!m_plan.empty()) {
        // A planned step is given only while its window takes input. Once a dialog closes or is
        // covered, the remaining steps are dropped so none aims at a hidden window.
        if (driver.canAct(m_plan.front().window)) {
            const Action planned = m_plan.front();
            m_plan.pop_front();
            return planned;
        }
        m_plan.clear();
    }
    // 1 in 100 steps change the line state, then 2 in 100 of the rest copy text. text({}) always
    // draws from anyText.
    if (chance(1))
        return environment(Window::Main);
    if (chance(2))
        return { Window::Main, Verb::Copy, {}, text({}), 0, 0, 0 };
    if (driver.canAct(Window::Link))
        return inLinkCalculator(driver);
    if (driver.canAct(Window::Antenna))
        return inPartsWindow(driver);
    return inMainWindow(driver);
}

Action Generator::environment(Window window)
{
    // Toggling makes line changes alternate between on line and off line.
    m_onLine = !m_onLine;
    return { window, m_onLine ? Verb::OnLine : Verb::OffLine, {}, {}, 0, 0, 0 };
}

Action Generator::keyAction(Window window)
{
    struct Stroke
    {
        int key;
        int modifiers;
        int weight;
    };
    static const Stroke strokes[] = {
        { Qt::Key_Return, 0, 30 },
        { Qt::Key_Tab, 0, 15 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 5 },
        { Qt::Key_Space, 0, 15 },
        { Qt::Key_Down, 0, 6 },
        { Qt::Key_Up, 0, 4 },
        { Qt::Key_C, Qt::ControlModifier, 5 },
        { Qt::Key_X, Qt::ControlModifier, 5 },
        { Qt::Key_V, Qt::ControlModifier, 5 },
        { Qt::Key_Z, Qt::ControlModifier, 3 },
        { Qt::Key_Backspace, 0, 4 },
        { Qt::Key_Delete, 0, 3 },
        { Qt::Key_Home, 0, 2 },
        { Qt::Key_F4, 0, 2 },
    };
    // The weights sum to 104, so Return comes 30 times in 104. Example: pick 47 passes Return
    // (47-30=17) and Tab (17-15=2), and 2 < 5 selects Shift+Backtab.
    int total = 0;
    for (const Stroke &s : strokes)
        total += s.weight;
    int pick = static_cast<int>(m_random.bounded(static_cast<quint32>(total)));
    for (const Stroke &s : strokes) {
        if (pick < s.weight)
            return { window, Verb::Key, {}, {}, s.key, s.modifiers, 0 };
        pick -= s.weight;
    }
    return { window, Verb::Key, {}, {}, Qt::Key_Return, 0, 0 };
}

Action Generator::inLinkCalculator(const Driver &driver)
{
    const Window w = Window::Link;
    // Mostly what the user can reach; now and then a place that is covered or disabled.
    const auto target = [&](const char *const *names, std::size_t count) {
        std::vector<QString> open;
        std::vector<QString> all;
        for (std::size_t i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(names[i]);
            all.push_back(name);
            if (driver.reachable(w, name))
                open.push_back(name);
        }
        // With nothing reachable, or in 12 of 100 cases, any name is chosen, including covered or
        // disabled ones.
        return open.empty() || chance(12) ? oneOf(all) : oneOf(open);
    };
    // The roll runs from 0 to 999, and each band below takes its share of that range.
    const int roll = static_cast<int>(m_random.bounded(1000));
    // 40 in 1000 queue a whole entry; next then returns its first step at once, since the link
    // window is taking input.
    if (roll < 40) {
        planCompleteEntry(driver);
        return next(driver);
    }
    // 20 in 1000 click Button2.
    if (roll < 60)
        return { w, Verb::Click, QStringLiteral("Button2"), {}, 0, 0, 0 };
    if (roll < 23)
        return { w, Verb::Key, {}, {}, Qt::Key_Escape, 0, 0 };
    // 50 in 1000 click Button1.
    if (roll < 110)
        return { w, Verb::Click, QStringLiteral("Button1"), {}, 0, 0, 0 };
    // 60 in 1000 click a radio button.
    if (roll < 170)
        return { w, Verb::Click, target(linkChoices, std::size(linkChoices)), {}, 0, 0, 0 };
    // 290 in 1000 type over a box with a text suited to it.
    if (roll < 460) {
        const QString edit = target(linkEdits, std::size(linkEdits));
        return { w, Verb::TypeOver, edit, text(plausibleFor(edit)), 0, 0, 0 };
    }
    if (roll < 500) {
        const QString edit = target(linkEdits, std::size(linkEdits));
        return { w, Verb::TypeAtEnd, edit, text(listOf(tailText)), 0, 0, 0 };
    }
    if (roll < 540) {
        const QString edit = target(linkEdits, std::size(linkEdits));
        // Erases 1 to 3 characters.
        return { w, Verb::Erase, edit, {}, 0, 0, 1 + static_cast<int>(m_random.bounded(3)) };
    }
    if (roll < 580) {
        const QString edit = target(linkEdits, std::size(linkEdits));
        return { w, Verb::Paste, edit, {}, 0, 0, 0 };
    }
    // 150 in 1000 click a check box.
    if (roll < 730)
        return { w, Verb::Click, target(linkChecks, std::size(linkChecks)), {}, 0, 0, 0 };
    const char *const combos[] = { "ComboBox1", "ComboBox2" };
    if (roll < 800) {
        const QString combo = target(combos, std::size(combos));
        const auto *box = qobject_cast<const QComboBox *>(driver.control(w, combo));
        // The item is one the list holds at that moment, so the pick can be found. The combo must
        // hold at least one item.
        const QString item = box->itemText(static_cast<int>(m_random.bounded(box->count())));
        return { w, Verb::Pick, combo, item, 0, 0, 0 };
    }
    if (roll < 850) {
        const QString combo = target(combos, std::size(combos));
        // 50 in 1000 type cable names, valid or not, into a combo box.
        return { w, Verb::TypeOver, combo, text(listOf(cableTexts)), 0, 0, 0 };
    }
    if (roll < 935)
        return keyAction(w);
    if (roll < 960)
        return pageAction(driver);
    // The last 40 in 1000 click a control that takes no input.
    return { w, Verb::Click, target(linkOthers, std::size(linkOthers)), {}, 0, 0, 0 };
}

// Every input of the link calculator given in the order they open, with texts that compute,
// then "Calcular" and now and then a rating choice.
void Generator::planCompleteEntry(const Driver &driver)
{
    const Window w = Window::Link;
    // Unlike text(), every comma is turned into a point on a point system, so planned numbers
    // always parse.
    const auto number = [this](std::initializer_list<const char *> texts) {
        std::vector<QString> list;
        for (const char *t : texts) {
            QString text = QString::fromLatin1(t);
            if (m_separator == '.')
                text.replace(QLatin1Char(','), QLatin1Char('.'));
            list.push_back(text);
        }
        return oneOf(list);
    };
    const auto type = [&](const char *edit, const QString &text) {
        m_plan.push_back({ w, Verb::TypeOver, QString::fromLatin1(edit), text, 0, 0, 0 });
    };
    const auto click = [&](const QString &name) {
        m_plan.push_back({ w, Verb::Click, name, {}, 0, 0, 0 });
    };
    // A box of the pair ticked: clicked unless it already is.
    const auto oneOfPair = [&](int first) {
        // Ticks the first box of the pair or the next one, e.g. oneOfPair(3) picks CheckBox3 or
        // CheckBox4. A click on a ticked box would untick it, so a ticked box is left alone.
        const QString box =
            QStringLiteral("CheckBox%1").arg(first + static_cast<int>(m_random.bounded(2)));
        if (!qobject_cast<const QAbstractButton *>(driver.control(w, box))->isChecked())
            click(box);
    };
    const std::vector<QString> goodFrequencies = m_separator == ','
        ? std::vector<QString> { QStringLiteral("2,4"), QStringLiteral("2,45"),
              QStringLiteral("5,8"), QStringLiteral("5") }
        : std::vector<QString> { QStringLiteral("2.4"), QStringLiteral("2.45"),
              QStringLiteral("5.8"), QStringLiteral("5") };
    const QString frequency = oneOf(goodFrequencies);
    // A frequency starting with '5' picks no cable model and types an attenuation into the box.
    // Other frequencies pick a model and type an attenuation only for "Outros". Example: "2,45"
    // with "Outros" picks it from ComboBox1 and then types into Edit11.
    const bool typedAttenuation = frequency.startsWith(QLatin1Char('5'));
    const auto cable = [&](const char *combo, const char *attenuation,
                           std::initializer_list<const char *> models) {
        std::vector<QString> list;
        for (const char *m : models)
            list.push_back(QString::fromLatin1(m));
        const QString model = typedAttenuation ? QString() : oneOf(list);
        if (!model.isEmpty())
            m_plan.push_back({ w, Verb::Pick, QString::fromLatin1(combo), model, 0, 0, 0 });
        if (typedAttenuation || model == QLatin1String("Outros"))
            type(attenuation, number({ "25", "30", "21,9", "6,8" }));
    };

    // Now and then a distance that fails the path, or a gain too large for any margin.
    type("Edit1",
        chance(12) ? number({ "0", "-3", "0,0" }) : number({ "5", "40", "12,5", "0,8", "3" }));
    // The steps follow the order in which the inputs open; a reordered plan would aim at boxes
    // that do not yet take input.
    type("Edit2", frequency);
    oneOfPair(1);
    type("Edit3", number({ "100", "20", "15", "32", "0,5", "-5", "200" }));
    type("Edit4", number({ "24", "18", "12,5" }));
    cable("ComboBox1", "Edit11",
        { "RGC213", "LMR400", "LMR600", "CF 1/2", "CF 7/8", "CF 1 5/8", "Outros" });
    type("Edit7", number({ "10", "5", "8", "30" }));
    oneOfPair(3);
    type("Edit8", number({ "2", "3", "4", "0" }));
    oneOfPair(5);
    type("Edit5", number({ "100", "20", "15", "32", "0,5", "-5", "200" }));
    // 6 in 100 entries give a gain far beyond any usual margin.
    type("Edit6",
        chance(6) ? number({ "1E300", "-1E300", "1E19", "1E15", "-1E15" })
                  : number({ "24", "18", "12,5" }));
    cable("ComboBox2", "Edit12", { "RGC213", "LMR400", "CF 1/2", "CF 7/8", "CF 1 5/8", "Outros" });
    type("Edit9", number({ "10", "5", "8", "30" }));
    oneOfPair(7);
    type("Edit10", number({ "2", "3", "4", "0" }));
    // Button1 comes after every input. 60 in 100 plans then click one of RadioButton1 to
    // RadioButton4.
    click(QStringLiteral("Button1"));
    if (chance(60))
        click(QStringLiteral("RadioButton%1").arg(1 + static_cast<int>(m_random.bounded(4))));
}

Action Generator::inPartsWindow(const Driver &)
{
    const Window w = Window::Antenna;
    // Out of 100: 10 click BitBtn2, 2 press Escape, 33 type a price, 25 click BitBtn1, 5 append, 3
    // erase one character, 5 paste, and the last 17 press a key.
    const int roll = static_cast<int>(m_random.bounded(100));
    if (roll < 10)
        return { w, Verb::Click, QStringLiteral("BitBtn2"), {}, 0, 0, 0 };
    if (roll < 12)
        return { w, Verb::Key, {}, {}, Qt::Key_Escape, 0, 0 };
    if (roll < 45)
        return { w, Verb::TypeOver, QStringLiteral("Edit1"), text(listOf(prices)), 0, 0, 0 };
    if (roll < 70)
        return { w, Verb::Click, QStringLiteral("BitBtn1"), {}, 0, 0, 0 };
    if (roll < 75)
        return { w, Verb::TypeAtEnd, QStringLiteral("Edit1"), text(listOf(tailText)), 0, 0, 0 };
    if (roll < 78)
        return { w, Verb::Erase, QStringLiteral("Edit1"), {}, 0, 0, 1 };
    if (roll < 83)
        return { w, Verb::Paste, QStringLiteral("Edit1"), {}, 0, 0, 0 };
    return keyAction(w);
}

Action Generator::inMainWindow(const Driver &driver)
{
    const Window w = Window::Main;
    const auto *wireless =
        qobject_cast<const QRadioButton *>(driver.control(w, QStringLiteral("RadioButton3")));
    const int roll = static_cast<int>(m_random.bounded(100));
    // 25 in 100 click RadioButton3, or SpeedButton13 once RadioButton3 is checked.
    if (roll < 25) {
        // Mostly on the way to the link calculator.
        return { w, Verb::Click,
            wireless->isChecked() ? QStringLiteral("SpeedButton13")
                                  : QStringLiteral("RadioButton3"),
            {}, 0, 0, 0 };
    }
    if (roll < 32)
        return { w, Verb::Click, QStringLiteral("SpeedButton2"), {}, 0, 0, 0 };
    // 13 in 100 click one of the three radio buttons.
    if (roll < 45) {
        const char *const radios[] = { "RadioButton1", "RadioButton2", "RadioButton3" };
        return { w, Verb::Click, QString::fromLatin1(radios[m_random.bounded(3)]), {}, 0, 0, 0 };
    }
    QString combo = QStringLiteral("ComboBox3");
    // The last reachable name wins, so ComboBox3 comes before ComboBox2, which comes before
    // ComboBox1. ComboBox3 is also used when none is reachable.
    for (const char *name : { "ComboBox1", "ComboBox2", "ComboBox3" }) {
        if (driver.reachable(w, QString::fromLatin1(name)))
            combo = QString::fromLatin1(name);
    }
    // Out of 100 from here: 15 pick an item, 8 type a document name, 3 append, 2 erase, 12 click
    // SpeedButton11, 5 click SpeedButton13, 5 press a key, and 5 click a control that takes no
    // input.
    if (roll < 60) {
        const auto *box = qobject_cast<const QComboBox *>(driver.control(w, combo));
        // The combo must hold at least one item.
        const QString item = box->itemText(static_cast<int>(m_random.bounded(box->count())));
        return { w, Verb::Pick, combo, item, 0, 0, 0 };
    }
    if (roll < 68)
        return { w, Verb::TypeOver, combo, text(listOf(documentTexts)), 0, 0, 0 };
    if (roll < 71)
        return { w, Verb::TypeAtEnd, combo, text(listOf(tailText)), 0, 0, 0 };
    if (roll < 73)
        return { w, Verb::Erase, combo, {}, 0, 0, 1 };
    if (roll < 85)
        return { w, Verb::Click, QStringLiteral("SpeedButton11"), {}, 0, 0, 0 };
    if (roll < 90)
        return { w, Verb::Click, QStringLiteral("SpeedButton13"), {}, 0, 0, 0 };
    if (roll < 95)
        return keyAction(w);
    return { w, Verb::Click,
        QString::fromLatin1(
            mainOthers[m_random.bounded(static_cast<quint32>(std::size(mainOthers)))]),
        {}, 0, 0, 0 };
}

} // namespace Session
