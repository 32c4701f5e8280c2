#include "platform/combobox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace Platform {

namespace {

    // The list as a screen reader finds it. Its name is the one given to it, such as its station
    // and role, else its text (the toolkit's own interface, on Linux, always gives the text); its
    // value is its text, its children are its text box and its list, and its action opens the list.
    class ComboBoxAccessible final : public QAccessibleWidget
    {
    public:
        explicit ComboBoxAccessible(QWidget *widget)
            : QAccessibleWidget(widget, QAccessible::ComboBox)
        { }

        QString text(QAccessible::Text kind) const override
        {
            if (kind == QAccessible::Name && !box()->accessibleName().isEmpty())
                return box()->accessibleName();
            if (kind == QAccessible::Name || kind == QAccessible::Value)
                return box()->currentText();
            return QAccessibleWidget::text(kind);
        }
        QAccessible::State state() const override
        {
            QAccessible::State state = QAccessibleWidget::state();
            state.expandable = true;
            state.editable = box()->isEditable();
            return state;
        }
        int childCount() const override { return 2; }
        QAccessibleInterface *child(int index) const override
        {
            if (index == 0)
                return QAccessible::queryAccessibleInterface(box()->lineEdit());
            if (index == 1)
                return QAccessible::queryAccessibleInterface(box()->view());
            return nullptr;
        }
        int indexOfChild(const QAccessibleInterface *child) const override
        {
            if (!child)
                return -1;
            if (child->object() == box()->lineEdit())
                return 0;
            if (child->object() == box()->view())
                return 1;
            return -1;
        }
        QStringList actionNames() const override { return { showMenuAction(), pressAction() }; }
        void doAction(const QString &action) override
        {
            if (action == showMenuAction() || action == pressAction())
                box()->showPopup();
        }

    private:
        QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    };

    QAccessibleInterface *comboBoxAccessibleFactory(const QString &className, QObject *object)
    {
        if (className == QLatin1String("Platform::TComboBox") && object && object->isWidgetType())
            return new ComboBoxAccessible(static_cast<QWidget *>(object));
        return nullptr;
    }

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(comboBoxAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // QComboBox would otherwise pick the matching item when editing finishes (Return, focus out)
    // and report it as a pick.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

    connect(lineEdit(), &QLineEdit::textChanged, this,
        [this](const QString &text) { m_textBeforeEdit = text; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        completeTyped(typed);
        Q_EMIT Change();
    });
    connect(this, &QComboBox::textActivated, this, &TComboBox::Change);
}

void TComboBox::setText(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

void TComboBox::enterText(const QString &text)
{
    setText(text);
    Q_EMIT Change();
}

// Only an edit that adds letters at the end completes, as typing does; deleting never does.
void TComboBox::completeTyped(const QString &typed)
{
    // textEdited comes before textChanged, so the text before this edit is still at hand.
    const bool grew = typed.size() > m_textBeforeEdit.size();
    if (!grew || typed.isEmpty() || lineEdit()->cursorPosition() != typed.size())
        return;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.size() > typed.size() && item.startsWith(typed, Qt::CaseInsensitive)) {
            const qsizetype rest = item.size() - typed.size();
            lineEdit()->setText(typed + item.right(rest));
            lineEdit()->setSelection(static_cast<int>(typed.size()), static_cast<int>(rest));
            return;
        }
    }
}

} // namespace Platform
