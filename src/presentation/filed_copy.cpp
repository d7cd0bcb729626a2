/*
 * Keeps generated submissions in the presentaciones table and tells whether a declaration has
 * changed since it was filed. copiaDeGeneracion builds the copy, reservoPresentacion inserts it as
 * pending and returns its id, and that id later goes to confirmoPresentacion or
 * descartoPresentacion, depending on how the delivery of the file went.
 * completoPresentacionesPendientes makes the same choice for leftover rows by hashing the file at
 * the stored path. The fingerprint stored with a copy is recomputed from the tables to detect
 * later changes. Queries for a declaration's copies see only rows with entregada=1.
 */
#include "presentation/filed_copy.h"

#include "presentation/output_media.h"
#include "presentation/submission_encoding.h"
#include "shell/opening_steps.h"
#include "store/cursor.h"
#include "store/detail_sums.h"
#include "store/form_kit.h"
#include "store/transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace kivar {

namespace {

// copiaAt reads these by index, 0 for rowid to 14 for huella. Queries that append columns of their
// own find them from index 15 on, so a column added here shifts copiaAt, confirmoPresentacion and
// ultimaPresentacion.
const QString kColumns = QStringLiteral(
    "rowid, cuit, año, periodo, secuencia, quincena, nroReg, retencion, formulario, fechaHora, archivo, sha256, "
    "verificador, cantReg, huella");

// Stores the numbers as their raw 32-bit memory, in the machine's byte order: three numbers make
// 12 bytes. numbersOf is the inverse, and the two must change together.
QByteArray numbersBlob(const std::vector<qint32>& numbers)
{
    QByteArray out(qsizetype(numbers.size() * sizeof(qint32)), Qt::Uninitialized);
    if (!numbers.empty()) std::memcpy(out.data(), numbers.data(), size_t(out.size()));
    return out;
}

// The size is rounded down to whole numbers: 10 bytes would give two numbers and ignore the last
// two bytes. An empty blob gives an empty list.
std::vector<qint32> numbersOf(const QByteArray& blob)
{
    std::vector<qint32> out(size_t(blob.size()) / sizeof(qint32));
    if (!out.empty()) std::memcpy(out.data(), blob.constData(), out.size() * sizeof(qint32));
    return out;
}

// Expects a query that starts with kColumns. The records stay empty, since they are not among
// those columns, and an unknown form number becomes PresentationAndDeposit.
CopiaPresentada copiaAt(const Cursor& c)
{
    CopiaPresentada p;
    p.id = c.int64(0);
    p.key = {c.text(1), c.int32(2), c.int32(3), c.int32(4), c.int32(5), c.int32(6), c.int64(7) != 0};
    p.formulario = formNumberOf(c.int32(8)).value_or(FormNumber::PresentationAndDeposit);
    p.fechaHora = QDateTime::fromString(c.text(9), Qt::ISODate);
    p.archivo = c.text(10);
    p.sha256 = c.text(11);
    p.verificador = c.int32(12);
    p.cantReg = c.int32(13);
    p.huella = c.text(14);
    return p;
}

// The file's SHA-256, or empty when it cannot be read.
QString sha256Of(const QString& path, const QByteArray& before = {})
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    // `before` is hashed ahead of the file's content, which gives the digest of the two joined
    // without writing them to disk. The default adds nothing.
    h.addData(before);
    if (!h.addData(&f)) return {};
    return QString::fromLatin1(h.result().toHex());
}

// One row's values, as text, for a fingerprint.
void addRows(QCryptographicHash& h, DataSession& db, const QString& sql, const QVariantList& params)
{
    Cursor c(db, sql, params);
    while (c.next()) {
        for (int i = 0; i < c.columnCount(); ++i) {
            // A separator follows each value, each row and each query. Without them the values
            // "1", "23" and "12", "3" would hash alike; with the last one, even a query without
            // rows leaves its mark, so rows cannot pass from one query to the next unnoticed.
            h.addData(c.stored(i).toString().toUtf8());
            h.addData(QByteArrayView("\x1f", 1));
        }
        h.addData(QByteArrayView("\x1e", 1));
    }
    h.addData(QByteArrayView("\x1d", 1));
}

// confirmoPresentacion calls this inside its transaction, so the flag on ddjj is committed
// together with the delivered row.
void markGenerated(DataSession& db, const DeclarationKey& key)
{
    Record genero;
    genero.setValue("genero", true);
    db.Update(QStringLiteral("ddjj"), genero, condicionDDJJ(key));
}

} // namespace

// The result must equal the plain hash of the delivered file, because
// completoPresentacionesPendientes compares the two. The header line and its line feed are
// therefore hashed exactly as they stand before the encoded content.
QString sha256Entregado(const QString& encoded, int cantReg)
{
    const QString sum = sha256Of(encoded, (cabecera(1, 1, cantReg) + QLatin1Char('\n')).toLatin1());
    if (sum.isEmpty())
        throw Error(DbErrorNumber::General, QStringLiteral("No se pudo leer el archivo codificado %1.").arg(encoded));
    return sum;
}

// ctx.formNumber must hold a value, and `registros` is moved into the copy. The file `encoded`
// must be complete by now, since it is hashed here; if it cannot be read, the error from
// sha256Entregado passes through.
std::shared_ptr<const CopiaPresentada> copiaDeGeneracion(RunContext& ctx, RecordsCopy registros, const QString& encoded,
                                                         int cantReg)
{
    auto c = std::make_shared<CopiaPresentada>();
    c->formulario = *ctx.formNumber;
    c->fechaHora = QDateTime::currentDateTime();
    c->archivo = nombreArchivoDestino(ctx.verificationNumber, c->formulario);
    c->sha256 = sha256Entregado(encoded, cantReg);
    c->verificador = ctx.verificationNumber;
    c->cantReg = cantReg;
    c->registros = std::move(registros);
    if (isDeclarationForm(c->formulario)) {
        c->key = ctx.currentKey;
        // The fingerprint is taken from the tables at this moment, so a change made between
        // writing the records and this call would count as already filed.
        c->huella = huellaDeclaracion(ctx.appDb, c->key);
    } else {
        const bool interes = c->formulario == FormNumber::InterestAndSurcharge;
        // The two tables name the month differently, periodo and mes, so the query gives it one
        // alias. Without a row, the year, month and fortnight keep their defaults; `huella` stays
        // empty for these forms in either case.
        const Recordset rs = ctx.appDb.OpenRecordset(
            QStringLiteral("SELECT año, %1 AS mes, quincena FROM %2 WHERE cuit=? AND nroReg=? LIMIT 1")
                .arg(interes ? "periodo" : "mes", interes ? "liqIntereses" : "liqMulta"),
            {ctx.agentCuit, ctx.liqNroReg});
        c->key.cuit = ctx.agentCuit;
        c->key.nroReg = ctx.liqNroReg;
        if (!rs.isEmpty()) {
            c->key.año = rs.value(0, "año").toInt();
            c->key.periodo = rs.value(0, "mes").toInt();
            c->key.quincena = rs.value(0, "quincena").toInt();
        }
    }
    return c;
}

qint64 reservoPresentacion(DataSession& db, const CopiaPresentada& c, const QString& destino)
{
    const bool declaracion = isDeclarationForm(c.formulario);
    // Sequence and kind are stored as NULL for forms that are not a declaration's;
    // confirmoPresentacion recognises such rows by the NULL sequence.
    const auto orNull = [&](const QVariant& v) { return declaracion ? v : QVariant(); };
    Transaction tx(db);
    db.Execute(QStringLiteral("INSERT INTO presentaciones (cuit, año, periodo, secuencia, quincena, nroReg, retencion, "
                              "formulario, fechaHora, archivo, sha256, verificador, cantReg, registros, numeros, huella, "
                              "destino, entregada) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
               {c.key.cuit, c.key.año, c.key.periodo, orNull(c.key.secuencia), c.key.quincena, c.key.nroReg,
                orNull(c.key.retencion ? 1 : 0), formNumberValue(c.formulario), c.fechaHora.toString(Qt::ISODate),
                c.archivo, c.sha256, c.verificador, c.cantReg, c.registros.bytes, numbersBlob(c.registros.numbers),
                c.huella, destino.isEmpty() ? QVariant() : QVariant(destino)});
    // The id is read before anything else can insert on this session. The commit comes before the
    // return, so the pending row is already stored when the caller starts on the file.
    const qint64 id = db.LastInsertId();
    tx.commit();
    return id;
}

// An unknown id throws before anything is updated. The row and the ddjj flag change in one
// transaction, so neither can be committed without the other.
void confirmoPresentacion(DataSession& db, qint64 id)
{
    Transaction tx(db);
    Cursor c(db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(", secuencia IS NULL FROM presentaciones WHERE rowid=?"),
             {id});
    if (!c.next()) throw Error(DbErrorNumber::General, QStringLiteral("La copia presentada %1 no existe.").arg(id));
    const CopiaPresentada p = copiaAt(c);
    // Index 15 is the appended "secuencia IS NULL". It is tested besides the form because copiaAt
    // replaces an unknown form number with a default, and a row without a sequence has no
    // declaration to mark.
    const bool regimen = c.int64(15) != 0;
    db.Execute(QStringLiteral("UPDATE presentaciones SET entregada=1 WHERE rowid=?"), {id});
    if (!regimen && isDeclarationForm(p.formulario)) markGenerated(db, p.key);
    tx.commit();
}

// The entregada=0 condition protects filed copies: calling this with the id of a confirmed row
// deletes nothing.
void descartoPresentacion(DataSession& db, qint64 id)
{
    db.Execute(QStringLiteral("DELETE FROM presentaciones WHERE rowid=? AND entregada=0"), {id});
}

int completoPresentacionesPendientes(DataSession& db)
{
    // The rows are read into a list and the cursor is closed before the loop, since the loop
    // updates and deletes rows of the same table.
    struct Pending { qint64 id; QString destino, sha256; };
    QList<Pending> pending;
    {
        Cursor c(db, QStringLiteral("SELECT rowid, destino, sha256 FROM presentaciones WHERE entregada=0"));
        while (c.next()) pending.append({c.int64(0), c.text(1), c.text(2)});
    }
    for (const Pending& p : pending) {
        const QFileInfo at(p.destino);
        // The cheap tests come first, and the file is hashed only if it is a regular file and not
        // a symbolic link. An empty path, a missing file or a different hash all lead to removing
        // the row.
        const bool delivered = !p.destino.isEmpty() && at.isFile() && !at.isSymLink() && sha256Of(p.destino) == p.sha256;
        if (delivered) confirmoPresentacion(db, p.id);
        else descartoPresentacion(db, p.id);
    }
    // Counts confirmed and removed rows alike.
    return int(pending.size());
}

// Only registers the step; nothing is settled until an opening runs it. The count is ignored
// there.
void completoPresentacionesAlAbrir()
{
    addOpeningStep([](DataSession& db) { completoPresentacionesPendientes(db); });
}

// Tables, columns and their order are all part of the stored value. Changing any of them makes
// copies filed earlier look modified, because modificadaDesdePresentacion compares old values with
// new ones.
QString huellaDeclaracion(DataSession& db, const DeclarationKey& key)
{
    const Condition where = condicionDDJJ(key);
    const QString w = where.whereClause();
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The detail rows are not read: the kept sums and their own huella column stand for them, so a
    // change in the detail shows here only through those sums.
    for (const auto& t : detallesSumados())
        addRows(h, db, QStringLiteral("SELECT filas, total, q1, q2, huella FROM %1%2").arg(t.sumas, w), where.params);
    addRows(h, db, QStringLiteral("SELECT nroPCuenta, fecha, importe FROM pagCuentas%1 ORDER BY nroPCuenta").arg(w),
            where.params);
    addRows(h, db, QStringLiteral("SELECT pagoQ1 FROM totalesRet") + w, where.params);
    addRows(h, db, QStringLiteral("SELECT pagoQ1, compensacion FROM totalesPer") + w, where.params);
    // With SELECT *, a column added to this table changes the fingerprint of each declaration that
    // has a row in it. The same goes for liqImpuestoQ2 below.
    addRows(h, db, QStringLiteral("SELECT * FROM liqImpuesto") + w, where.params);
    addRows(h, db, QStringLiteral("SELECT * FROM liqImpuestoQ2") + w, where.params);
    addRows(h, db, QStringLiteral("SELECT semana, desde, hasta FROM ddjj") + w, where.params);
    return QString::fromLatin1(h.result().toHex());
}

// The last copy is the one with the highest rowid, not the latest fechaHora. The records are
// loaded only on request; without them `registros` is empty.
std::optional<CopiaPresentada> ultimaPresentacion(DataSession& db, const DeclarationKey& key, bool conRegistros)
{
    const Condition where = condicionDDJJ(key) && Condition{QStringLiteral("entregada=1"), {}};
    Cursor c(db,
             QStringLiteral("SELECT ") + kColumns + (conRegistros ? QStringLiteral(", registros, numeros") : QString()) +
                 QStringLiteral(" FROM presentaciones") + where.whereClause() + QStringLiteral(" ORDER BY rowid DESC LIMIT 1"),
             where.params);
    if (!c.next()) return std::nullopt;
    CopiaPresentada p = copiaAt(c);
    if (conRegistros) {
        p.registros.bytes = c.stored(15).toByteArray();
        p.registros.numbers = numbersOf(c.stored(16).toByteArray());
    }
    return p;
}

QList<CopiaPresentada> presentacionesDe(DataSession& db, const DeclarationKey& key)
{
    const Condition where = condicionDDJJ(key) && Condition{QStringLiteral("entregada=1"), {}};
    Cursor c(db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM presentaciones") + where.whereClause() +
                     QStringLiteral(" ORDER BY rowid"),
             where.params);
    QList<CopiaPresentada> out;
    while (c.next()) out.append(copiaAt(c));
    return out;
}

bool modificadaDesdePresentacion(DataSession& db, const DeclarationKey& key)
{
    const Condition where = condicionDDJJ(key) && Condition{QStringLiteral("entregada=1"), {}};
    const Recordset rs = db.OpenRecordset(QStringLiteral("SELECT huella FROM presentaciones") + where.whereClause() +
                                              QStringLiteral(" ORDER BY rowid DESC LIMIT 1"),
                                          where.params);
    // Without a filed copy the first test already gives false, and the fingerprint is not
    // computed.
    return !rs.isEmpty() && rs.value(0, "huella").toString() != huellaDeclaracion(db, key);
}

} // namespace kivar
