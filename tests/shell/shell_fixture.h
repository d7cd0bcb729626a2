/*
 * Builds a ready installation in a temporary directory while ShellInstallation is constructed. The
 * databases are created first and then filled through local sessions, which are gone when the
 * constructor returns, so a test opens the files on its own.
 */
#pragma once
// An installation the whole shell can start on: the three databases with one
// agent, one regime and the welcome message row.

#include "shell/installation.h"
#include "store/data_session.h"
#include "support/temp_installation.h"

namespace kivar::test {

inline const QString kAgentCuit = QStringLiteral("30500010912");
inline const QString kAgentName = QStringLiteral("Distribuidora del Sur S.A.");

struct ShellInstallation {
    // Owns the directory, so the object must outlive whatever uses the paths from dir().
    TempInstallation inst;

    // `appPassword` protects kivar.db and Sistema.db; the host database always has kPassword.
    explicit ShellInstallation(bool welcomeActive = false, const QString& appPassword = kPassword)
    {
        DataSession::Create(appDbPath(inst.dir()), appPassword, DatabaseKind::App);
        DataSession::Create(systemDbPath(inst.dir()), appPassword, DatabaseKind::System);
        DataSession::Create(hostDbPath(inst.dir()), kPassword, DatabaseKind::Host);
        // Rows go into Sistema.db only under the usual password. With another one, both program
        // databases stay without rows and the test can concentrate on the password; the host
        // database is filled in either case.
        if (appPassword == kPassword) {
            DataSession sys;
            sys.Open(systemDbPath(inst.dir()), kPassword, false, false);
            sys.Insert(QStringLiteral("MsgConfig"),
                       {{"NombreAplicativo", QStringLiteral("¡ Bienvenido a Ag de Recaudación !")},
                        {"Mensaje", QStringLiteral("Recuerde presentar sus declaraciones en término.")},
                        {"Activo", welcomeActive}});
            sys.Insert(QStringLiteral("Regimenes"),
                       {{"idReg", 3}, {"descrip", QStringLiteral("Retenciones generales")}, {"ret", true},
                        {"per", false}, {"mensual", true}, {"tributo", true}});
        }
        DataSession host;
        host.Open(hostDbPath(inst.dir()), kPassword, false, false);
        // The agent is stored with the CUIT that tests pass as kAgentCuit.
        host.Insert(QStringLiteral("contribs"),
                    {{"cuit", kAgentCuit}, {"descrip", kAgentName}, {"nContrib", 4711}, {"tipoPersona", 2}});
    }
    QString dir() const { return inst.dir(); }
};

} // namespace kivar::test
