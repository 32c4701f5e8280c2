#pragma once

// What the program's start sets up around the toolkit: a runtime folder where the session gives
// none, before the toolkit starts, and the toolkit's own texts in Brazilian Portuguese, right
// after.

#include <memory>

class QCoreApplication;
class QTemporaryDir;

namespace Platform {

// When XDG_RUNTIME_DIR is unset or empty (as under su or a bare root shell), a private folder
// (mode 0700) is made for the run and named there, so the toolkit neither warns nor falls back to
// a shared path; it is removed when this object ends. Elsewhere it does nothing.
class RuntimeFolder final
{
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Loads the toolkit's Brazilian Portuguese texts (qtbase_pt_BR.qm, from the toolkit's translation
// folder or a "translations" folder beside the program), so its dialogs and standard buttons speak
// the program's language. Returns false when the file is nowhere to be found.
bool loadToolkitTranslation(QCoreApplication &application);

} // namespace Platform
