#pragma once
// The values every part of a run shares: who the agent is, the three
// connections, the current declaration and the generation request.

#include "store/declaration_key.h"
#include "store/form_number.h"
#include "store/data_session.h"
#include "shell/form_launcher.h"
#include "store/notifier.h"

#include <QString>
#include <memory>
#include <optional>

namespace kivar {

struct RunContext {
    QString agentCuit;   // the whole command line, as given
    QString agentName;
    int agentNumber = 0;

    QString installDir;  // kivar.db, Sistema.db, reports/, help/
    QString password;    // the installation's database password; never shown

    DataSession appDb;
    DataSession systemDb;
    DataSession hostDb;

    Notifier* notifier = nullptr;
    FormLauncher* launcher = nullptr;

    // The current declaration, written only by the declaration browser.
    DeclarationKey currentKey;
    Condition currentWhere;
    bool currentPercibido = false;

    // The generation request, written by whoever starts a generation.
    std::optional<FormNumber> formNumber;
    QString conceptCode;
    int verificationNumber = 0;
    QString fileStem;
    int liqNroReg = 0;

    void setCurrent(const DeclarationKey& key, bool percibido);
    Notifier& notify() const { return *notifier; }
};

} // namespace kivar
