// The taxpayers' register on the host database. Reads open wexa.db
// read-only; every change holds the installation's instance lock and runs
// in one transaction on a connection that syncs its folder at commit.

#include "agent/taxpayer_register.h"

#include "shell/installation.h"
#include "store/checked_file.h"
#include "store/cuit.h"
#include "store/data_session.h"
#include "store/installation_lock.h"
#include "store/transaction.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace kivar {

namespace {

// Carries out the register's reads and changes as statements on contribs and domicilio, which are
// tied together by the taxpayer number. Adding and changing normalise and check the data first,
// and only then take the lock, open the database and begin the transaction, in that order. A
// refusal found after that returns before the commit is reached. Reading takes no instance lock
// and treats a missing database as an empty register.
const QString kAction = QStringLiteral("modificar el registro de contribuyentes");

// The column defaults to cuit, and the refusals raised in this file keep that default. Those of
// validarContribuyente() are passed on with their own column.
Refusal refusal(const QString& text, const QString& column = QStringLiteral("cuit"))
{
    return Refusal(MessageKind::Warning, text, column);
}

Refusal notRegistered(const QString& cuit) { return refusal(contribuyenteNoRegistrado(cuit)); }

// Opens wexa.db read-only; false when it does not exist.
bool openForReading(DataSession& db, const HostPlace& place)
{
    const int rc = db.Open(hostDbPath(place.installationDir), place.password, false, true, DatabaseKind::Host);
    // Only a missing file is an ordinary answer here. Any other failure is thrown, so that a wrong
    // password does not pass for an empty register.
    if (rc == DbErrorNumber::NotFound) return false;
    if (rc != 0) throw DbError(rc, db.OpenError());
    return true;
}

// Opens wexa.db for a change, creating it first when `create` (false, and
// nothing opened, when it is missing and not to be created). Its commits
// are durable: besides the file, the folder is synced when the journal goes.
bool openForChange(DataSession& db, const HostPlace& place, bool create)
{
    const QString path = hostDbPath(place.installationDir);
    // The test and the creation are two steps, so callers must already hold the instance lock.
    // Otherwise two of them could both find the file missing.
    if (!QFileInfo::exists(path)) {
        if (!create) return false;
        DataSession::Create(path, place.password, DatabaseKind::Host);
        // The new file's entry in its folder has to reach the disk as well, or a power cut could
        // lose the file together with the first taxpayer.
        syncFolder(QFileInfo(path).absolutePath());
    }
    if (const int rc = db.Open(path, place.password, false, false, DatabaseKind::Host); rc != 0)
        throw DbError(rc, db.OpenError());
    // The setting belongs to the connection, so it is made at each opening, and before the
    // caller's transaction because SQLite does not change it inside one.
    db.Execute(QStringLiteral("PRAGMA synchronous = EXTRA"));
    return true;
}

Record addressRow(const FiscalAddress& d)
{
    // ncontrib and domFiscal are left out on purpose: an update must not touch them, and the two
    // places that insert a row add them themselves.
    return {{"calle", d.calle},         {"nro", d.nro},         {"sector", d.sector},       {"torre", d.torre},
            {"piso", d.piso},           {"Dtoofloc", d.Dtoofloc}, {"manzana", d.manzana},   {"barrio", d.barrio},
            {"tipoBarrio", d.tipoBarrio}, {"localidad", d.localidad}, {"partido", d.partido}, {"codProv", d.codProv},
            {"codPostal", d.codPostal}};
}

FiscalAddress addressOf(const Recordset& rs, int i)
{
    // A whole Taxpayer serves as holder because textoCampo() finds address members only through
    // one. Just its address is returned.
    Taxpayer holder;
    for (const TaxpayerField& f : taxpayerFields()) {
        const QString column = QString::fromLatin1(f.column);
        if (column == QLatin1String("cuit") || column == QLatin1String("descrip")) continue;
        if (QString* text = textoCampo(holder, column)) *text = rs.value(i, column).toString();
    }
    // Read apart from the loop, where textoCampo() gives null for codProv.
    holder.domicilio.codProv = rs.value(i, "codProv").toInt();
    return holder.domicilio;
}

// Every taxpayer whose row `where` selects, in CUIT order (rows of one CUIT
// in the order they were added), each with its first fiscal address.
QList<Taxpayer> taxpayers(DataSession& db, const QString& where, const QVariantList& params)
{
    // `where` becomes part of the statement itself, so it must be fixed text from this file;
    // values go through `params`.
    const Recordset rows = db.OpenRecordset(
        QStringLiteral("SELECT cuit, descrip, nContrib, tipoPersona FROM contribs %1 ORDER BY cuit, rowid").arg(where),
        params);
    // The fiscal addresses are read once for all the taxpayers and matched in memory, which saves
    // a query for each taxpayer.
    const Recordset fiscal = db.OpenRecordset(QStringLiteral("SELECT * FROM domicilio WHERE domFiscal=1 ORDER BY rowid"));
    QList<Taxpayer> out;
    for (int i = 0; i < rows.recordCount(); ++i) {
        Taxpayer t;
        t.cuit = rows.value(i, "cuit").toString();
        t.descrip = rows.value(i, "descrip").toString();
        t.nContrib = rows.value(i, "nContrib").toInt();
        t.tipoPersona = TipoPersona(rows.value(i, "tipoPersona").toInt());
        // The search stops at the first match, so of several fiscal addresses with one number the
        // one added first is used.
        for (int j = 0; j < fiscal.recordCount() && !t.tieneDomicilio; ++j)
            if (fiscal.value(j, "ncontrib").toInt() == t.nContrib) {
                t.domicilio = addressOf(fiscal, j);
                t.tieneDomicilio = true;
            }
        out.append(t);
    }
    return out;
}

} // namespace

QString contribuyenteNoRegistrado(const QString& cuit)
{
    return QStringLiteral("No hay ningún contribuyente registrado con la C.U.I.T. %1.").arg(cuit);
}

QList<Taxpayer> listarContribuyentes(const HostPlace& place)
{
    DataSession db;
    if (!openForReading(db, place)) return {};
    return taxpayers(db, {}, {});
}

std::optional<Taxpayer> buscarContribuyente(const HostPlace& place, const QString& cuit)
{
    DataSession db;
    if (!openForReading(db, place)) return std::nullopt;
    // When no digits come out of the argument, the text is searched for as it stands.
    const QString digits = cuitDigits(cuit).isEmpty() ? cuit : cuitDigits(cuit);
    const QList<Taxpayer> found = taxpayers(db, QStringLiteral("WHERE cuit=?"), {digits});
    if (found.isEmpty()) return std::nullopt;
    // Of several rows with one CUIT this is the one added first, the same row that
    // modificarContribuyente() changes.
    return found.first();
}

std::optional<Refusal> agregarContribuyente(const HostPlace& place, Taxpayer& given)
{
    Taxpayer t = normalizado(given);
    // Checked before the lock and the opening, so that a faulty entry does not create an empty
    // wexa.db.
    if (auto r = validarContribuyente(t)) return r;
    InstallationLock lock(place.installationDir, kAction);
    DataSession db;
    // The result can be ignored: with `create` true the function either opens the database or
    // throws.
    openForChange(db, place, true);
    Transaction tx(db);
    const Recordset same = db.OpenRecordset(QStringLiteral("SELECT nContrib FROM contribs WHERE cuit=? ORDER BY rowid"), {t.cuit});
    if (!same.isEmpty())
        return refusal(QStringLiteral("La C.U.I.T. %1 ya está registrada (contribuyente número %2).")
                           .arg(t.cuit)
                           .arg(same.value(0, "nContrib").toInt()));
    // On an empty table MAX gives one row holding null, which reads as 0, so the first taxpayer
    // gets number 1.
    const qint64 largest = db.OpenRecordset(QStringLiteral("SELECT MAX(nContrib) AS n FROM contribs")).value(0, "n").toLongLong();
    // nContrib is an int, so at 2147483647 there is no next number. The comparison is made in 64
    // bits, before the addition could overflow.
    if (largest >= std::numeric_limits<qint32>::max())
        return refusal(QStringLiteral("No quedan números de contribuyente libres: el mayor registrado es %1.").arg(largest));
    // A largest of 41 gives 42, and gaps below it are not filled. A negative largest counts as 0
    // and gives 1.
    t.nContrib = int(std::max<qint64>(largest, 0) + 1);
    db.Insert(QStringLiteral("contribs"), {{"cuit", t.cuit}, {"descrip", t.descrip}, {"nContrib", t.nContrib},
                                           {"tipoPersona", int(t.tipoPersona)}});
    Record address = addressRow(t.domicilio);
    address.setValue(QStringLiteral("ncontrib"), t.nContrib);
    address.setValue(QStringLiteral("domFiscal"), true);
    db.Insert(QStringLiteral("domicilio"), address);
    tx.commit();
    t.tieneDomicilio = true;
    // Handed back only after the commit, so a refusal or an exception leaves the caller's taxpayer
    // as it was.
    given = t;
    return std::nullopt;
}

std::optional<Refusal> modificarContribuyente(const HostPlace& place, const Taxpayer& given)
{
    const Taxpayer t = normalizado(given);
    if (auto r = validarContribuyente(t)) return r;
    InstallationLock lock(place.installationDir, kAction);
    DataSession db;
    // With no database there is no taxpayer to change, and none is created just to say so.
    if (!openForChange(db, place, false)) return notRegistered(t.cuit);
    Transaction tx(db);
    // The row the program starts with: the first of the CUIT.
    const Recordset row = db.OpenRecordset(
        QStringLiteral("SELECT rowid AS fila, nContrib FROM contribs WHERE cuit=? ORDER BY rowid LIMIT 1"), {t.cuit});
    if (row.isEmpty()) return notRegistered(t.cuit);
    const int nContrib = row.value(0, "nContrib").toInt();
    // Aimed at the rowid, not the CUIT, so a second row with the same CUIT keeps its own name and
    // tipoPersona.
    db.Update(QStringLiteral("contribs"), {{"descrip", t.descrip}, {"tipoPersona", int(t.tipoPersona)}},
              Condition{QStringLiteral("rowid=?"), {row.value(0, "fila")}});
    const Record address = addressRow(t.domicilio);
    // The number of rows changed tells whether there was a fiscal address. Zero means none, and
    // one is inserted with the taxpayer's number.
    if (db.Update(QStringLiteral("domicilio"), address, Condition{QStringLiteral("ncontrib=? AND domFiscal=1"), {nContrib}}) == 0) {
        Record added = address;
        added.setValue(QStringLiteral("ncontrib"), nContrib);
        added.setValue(QStringLiteral("domFiscal"), true);
        db.Insert(QStringLiteral("domicilio"), added);
    }
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> eliminarContribuyente(const HostPlace& place, const QString& given)
{
    const QString cuit = cuitDigits(given).isEmpty() ? given : cuitDigits(given);
    InstallationLock lock(place.installationDir, kAction);
    {
        // Read under the lock, without the session's own flock on the same
        // file, which the lock held here would refuse.
        DataSession app;
        // Any failure to open is thrown, a missing file included: without the declarations nobody
        // can tell whether the taxpayer may go.
        if (const int rc = app.Open(appDbPath(place.installationDir), place.password, false, true, DatabaseKind::App); rc != 0)
            throw DbError(rc, app.OpenError());
        // The lock is held from before this query until the delete is committed, so no session can
        // add a declaration in between.
        if (!app.OpenRecordset(QStringLiteral("SELECT 1 FROM ddjj WHERE cuit=? LIMIT 1"), {cuit}).isEmpty())
            return refusal(QStringLiteral("No se puede eliminar el contribuyente %1: tiene declaraciones juradas en la "
                                          "instalación.")
                               .arg(cuit));
    }
    DataSession db;
    if (!openForChange(db, place, false)) return notRegistered(cuit);
    Transaction tx(db);
    // An address stays while another row of contribs still has its number.
    db.Execute(QStringLiteral("DELETE FROM domicilio WHERE ncontrib IN (SELECT nContrib FROM contribs WHERE cuit=?) "
                              "AND ncontrib NOT IN (SELECT nContrib FROM contribs WHERE cuit<>?)"),
               {cuit, cuit});
    // Has to come after the addresses, because their statement looks up the numbers in these very
    // rows.
    db.Execute(QStringLiteral("DELETE FROM contribs WHERE cuit=?"), {cuit});
    // Changes() tells of the last statement alone, here the delete on contribs. Zero means the
    // CUIT had no row, and the function leaves without committing.
    if (db.Changes() == 0) return notRegistered(cuit);
    tx.commit();
    return std::nullopt;
}

} // namespace kivar
