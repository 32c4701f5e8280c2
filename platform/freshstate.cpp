/*
 * Takes a snapshot of a window's named controls when it is constructed, and restore() writes back
 * only the values that differ from it. Each Control entry holds a guarded pointer, so a widget
 * deleted since the snapshot is skipped rather than touched. The kind of control decides which
 * value is kept: line edits, combo boxes and labels keep their text, buttons their tick, and
 * gauges their progress and colour. The casts are tried in the same order in both directions, so
 * each widget is read and written as the same kind.
 */
#include "platform/freshstate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>

#include "platform/cell.h"
#include "platform/combobox.h"
#include "platform/gauge.h"

namespace Platform {

struct FreshState::Control
{
    // A guarded pointer: it reads null once the widget is destroyed, which restore() checks before
    // using it.
    QPointer<QWidget> widget;
    bool disabled = false; // set disabled itself, not only by a parent
    bool hidden = false; // hidden itself, not only by a parent
    QString text;
    bool checked = false;
    int progress = 0;
    QColor colour;

    static bool isHidden(const QWidget *w)
    {
        // WA_WState_Hidden alone does not tell whether the widget was hidden by its own call;
        // requiring ExplicitShowHide as well keeps a widget that is hidden only by default or
        // through its parent from counting as hidden.
        return w->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && w->testAttribute(Qt::WA_WState_Hidden);
    }
};

namespace {

    // The toolkit's own parts of a control (a tab bar's scroll buttons) keep to the control.
    bool isToolkitPart(const QWidget *w, const QWidget *window)
    {
        // Qt names its internal child widgets with a qt_ prefix, and such parts are left to the
        // control that owns them.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return true;
        // Any widget below a tab bar, up to the window, also counts as one of that tab bar's
        // parts.
        for (w = w->parentWidget(); w && w != window; w = w->parentWidget()) {
            if (qobject_cast<const QTabBar *>(w))
                return true;
        }
        return false;
    }

} // namespace

FreshState::FreshState(const QWidget *window)
{
    // findChildren searches recursively, so controls at every depth are taken, not only the
    // window's direct children.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Unnamed widgets are skipped, and so are the direct pages of a stacked widget, whose
        // visibility the stack switches itself.
        if (w->objectName().isEmpty() || isToolkitPart(w, window)
            || qobject_cast<const QStackedWidget *>(w->parentWidget()))
            continue;
        auto control = std::make_unique<Control>();
        control->widget = w;
        // WA_ForceDisabled records a setEnabled(false) made on the widget itself, unlike
        // isEnabled(), which is also false under a disabled parent.
        control->disabled = w->testAttribute(Qt::WA_ForceDisabled);
        control->hidden = Control::isHidden(w);
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            control->text = edit->text();
        else if (const auto *box = qobject_cast<const TComboBox *>(w))
            control->text = box->currentText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            control->checked = button->isChecked();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            control->text = label->text();
        else if (const auto *gauge = qobject_cast<const TGauge *>(w)) {
            control->progress = gauge->progress();
            control->colour = gauge->foreColor();
        }
        m_controls.push_back(std::move(control));
    }
}

// Defined here, where Control is a complete type, so that unique_ptr can delete it.
FreshState::~FreshState() = default;

void FreshState::restore() const
{
    for (const std::unique_ptr<Control> &control : m_controls) {
        QWidget *w = control->widget;
        if (!w)
            continue;
        // The blocker lasts for the whole loop body, so none of the setters below emits a signal
        // to the program's handlers.
        const QSignalBlocker blocker(w);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->text() != control->text)
                edit->setText(control->text);
        } else if (auto *box = qobject_cast<TComboBox *>(w)) {
            if (box->currentText() != control->text)
                box->setText(control->text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->isChecked() != control->checked) {
                // An exclusive button cannot be cleared while it is the checked one.
                const bool exclusive = button->autoExclusive();
                button->setAutoExclusive(false);
                button->setChecked(control->checked);
                button->setAutoExclusive(exclusive);
            }
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text() != control->text)
                setCellText(label, control->text);
        } else if (auto *gauge = qobject_cast<TGauge *>(w)) {
            gauge->setForeColor(control->colour);
            gauge->setProgress(control->progress);
        }
        // The widget's own flag is compared, as in the snapshot, so a control that is disabled
        // only through its parent is left alone.
        if (w->testAttribute(Qt::WA_ForceDisabled) != control->disabled)
            w->setEnabled(!control->disabled);
        if (Control::isHidden(w) != control->hidden)
            w->setVisible(!control->hidden);
    }
}

} // namespace Platform
