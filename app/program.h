#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "online/OnlineIP.h"
#include "platform/services.h"
#include "platform/site.h"

class TForm1;
class TForm5;
class TForm7;

namespace App {

// The program's three windows, each created once for the whole run: the main window at the start,
// the link calculator and the antenna parts window at their first showing (most runs never show
// them), when the main window shows them modally or form5() and form7() are first asked for. main
// and the start-up benchmark both start the program through here.
class Program final
{
public:
    // lookup gives the machine's own address, for the main window's connectivity monitor:
    // Online::LookupLocalAddress in the program, a test's own in tests (see TForm1).
    Program(const Platform::Services &services, const Platform::Site &site,
        std::function<QString()> lookup);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Shows the main window in the middle of the screen.
    void show();

    // The link file named on the command line (`lumo arquivo.enlace`), as an absolute path; none
    // when the arguments name no file. Options (beginning with "-") are not files.
    static std::optional<QString> linkFileArgument(const QStringList &arguments);

    // Puts the file's inputs into the link calculator and shows it over the main window, modally;
    // returns when the user closes it. A bad file is reported and the calculator shows as it was.
    void openLinkCalculatorWith(const QString &path);

    TForm1 &form1() const { return *m_form1; }
    TForm5 &form5();
    TForm7 &form7();

private:
    Platform::Services m_services;
    std::unique_ptr<TForm1> m_form1;
    TForm5 *m_form5 = nullptr; // children of the main window, once made
    TForm7 *m_form7 = nullptr;
};

} // namespace App
