#pragma once

// What the program's start sets up around the toolkit: a runtime folder where the session gives
// none, before the toolkit starts, and the toolkit's own texts in Brazilian Portuguese, right
// after.

#include <memory>

class QCoreApplication;
class QTemporaryDir;

namespace Platform {

// When XDG_RUNTIME_DIR is unset or empty (as under su or a bare root shell), names a private
// folder for it, so the toolkit neither warns nor guesses: the user's own lumo-runtime-<uid> in the
// temporary folder, made with mode 0700 when missing and kept for later runs. Should that name be
// taken by anything but such a folder, a new private folder serves this run and is removed when
// this object ends. Elsewhere it does nothing.
class RuntimeFolder final
{
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_temporary; // when the user's own name is taken
    bool m_named = false;
};

// Loads the toolkit's Brazilian Portuguese texts (qtbase_pt_BR.qm, from the toolkit's translation
// folder or a "translations" folder beside the program), so its dialogs and standard buttons speak
// the program's language. Returns false when the file is nowhere to be found.
bool loadToolkitTranslation(QCoreApplication &application);

} // namespace Platform
