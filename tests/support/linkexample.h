#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "tests/support/windowdriver.h"

// 5 km at 2,4 GHz; A 100 mW, 24 dBi, 10 m of LMR400, a spark gap, 2 connectors; B 20 dBm, 24 dBi,
// 5 m of RGC213, no spark gap, 3 connectors: a link level of -54.09 dB. Typed in along the chain
// as a user does it, each click landing on whatever lies at its place.
inline void typeCatalogueExample(QWidget *form5, const QString &frequency = QStringLiteral("2,4"),
    const QString &distance = QStringLiteral("5"))
{
    // Typed over the selected text: deleting the frequency first would be refused.
    const auto type = [form5](const char *name, const QString &text) {
        typeOverSelection(control<QLineEdit>(form5, name), text);
    };
    const auto press = [form5](const char *name) { clickAsUser(form5, control(form5, name)); };
    const auto pick = [form5](const char *name, const char *item) {
        pickItem(control<QComboBox>(form5, name), QString::fromLatin1(item));
    };
    type("Edit1", distance);
    type("Edit2", frequency);
    press("CheckBox1");
    type("Edit3", QStringLiteral("100"));
    type("Edit4", QStringLiteral("24"));
    pick("ComboBox1", "LMR400");
    type("Edit7", QStringLiteral("10"));
    press("CheckBox3");
    type("Edit8", QStringLiteral("2"));
    press("CheckBox6");
    type("Edit5", QStringLiteral("20"));
    type("Edit6", QStringLiteral("24"));
    pick("ComboBox2", "RGC213");
    type("Edit9", QStringLiteral("5"));
    press("CheckBox8");
    type("Edit10", QStringLiteral("3"));
}

// 40 km at 5,8 GHz: A 15 dBm, 25 dB/100 m over 8 m, no spark gap, 4 connectors; B 32 mW,
// 30 dB/100 m over 5 m, a spark gap, 2 connectors; 24 dBi each. B receives the weaker level. At
// 5,8 the own attenuation boxes open in the model lists' place. The frequency is typed as given, so
// that a point system gets "5.8".
inline void typeOwnAttenuationExampleWithFrequency(QWidget *form5, const char *frequency)
{
    const auto type = [form5](const char *name, const char *typed) {
        typeOverSelection(control<QLineEdit>(form5, name), QString::fromLatin1(typed));
    };
    const auto press = [form5](const char *name) { clickAsUser(form5, control(form5, name)); };
    type("Edit1", "40");
    type("Edit2", frequency);
    press("CheckBox2");
    type("Edit3", "15");
    type("Edit4", "24");
    type("Edit11", "25");
    type("Edit7", "8");
    press("CheckBox4");
    type("Edit8", "4");
    press("CheckBox5");
    type("Edit5", "32");
    type("Edit6", "24");
    type("Edit12", "30");
    type("Edit9", "5");
    press("CheckBox7");
    type("Edit10", "2");
}

inline void typeOwnAttenuationExample(QWidget *form5)
{
    typeOwnAttenuationExampleWithFrequency(form5, "5,8");
}
