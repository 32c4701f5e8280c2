#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include "tests/support/windowdriver.h"

// 5 km at 2,4 GHz; A 100 mW, 24 dBi, 10 m of LMR400, a spark gap, 2 connectors; B 20 dBm, 24 dBi,
// 5 m of RGC213, no spark gap, 3 connectors: a link level of -54.09 dB.
inline void typeCatalogueExample(QWidget *form5)
{
    // Typed over the selected text: deleting the frequency first would be refused.
    const auto type = [form5](const char *name, const char *text) {
        auto *box = control<QLineEdit>(form5, name);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    type("Edit1", "5");
    type("Edit2", "2,4");
    click(control(form5, "CheckBox1"));
    type("Edit3", "100");
    type("Edit4", "24");
    pickItem(control<QComboBox>(form5, "ComboBox1"), QStringLiteral("LMR400"));
    type("Edit7", "10");
    click(control(form5, "CheckBox3"));
    type("Edit8", "2");
    click(control(form5, "CheckBox6"));
    type("Edit5", "20");
    type("Edit6", "24");
    pickItem(control<QComboBox>(form5, "ComboBox2"), QStringLiteral("RGC213"));
    type("Edit9", "5");
    click(control(form5, "CheckBox8"));
    type("Edit10", "3");
}
