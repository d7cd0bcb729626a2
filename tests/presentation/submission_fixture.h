/*
 * Builds the database rows and the generation request that the submission writer reads, and reads
 * its files back as records. The constructor fills the host, application and system databases and
 * sets a default request. `decl` is the key the declaration helpers write into their rows, so
 * `useDeclaration` has to come before them. The interest and fine helpers do not use it: their
 * rows go by CUIT and regime.
 */
#pragma once
// A declaration ready to be submitted: the agent's signer and fiscal address,
// the surcharge table, and helpers for the detail and the stored liquidation.

#include "declarations/declaration_fixture.h"
#include "store/windows1252.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>

namespace kivar::test {

// Links the taxpayer row, both address rows and the context; the addresses are stored under this
// number, not under the CUIT.
constexpr int kAgentNumber = 7;

struct SubmissionFixture : DeclarationFixture {
    // Assigning this alone neither adds the declaration's row nor makes it current in the context;
    // `useDeclaration` does both.
    DeclarationKey decl = key(2001, 5, 0, 0, kMensual, true);

    SubmissionFixture()
    {
        ctx.agentName = QStringLiteral("Agente Peña SA");
        ctx.agentNumber = kAgentNumber;
        const QString host = QDir(inst.dir()).filePath("../wexa.db");
        DataSession::Create(host, kPassword, DatabaseKind::Host);
        // `Open` gives 0 on success. The ASSERT macros cannot be used in a constructor, so a
        // failure is thrown.
        if (ctx.hostDb.Open(host, kPassword, false, false) != 0) throw std::runtime_error("host db");
        ctx.hostDb.Insert("contribs", {{"cuit", kCuit}, {"descrip", "Agente SA"}, {"nContrib", kAgentNumber}, {"tipoPersona", 2}});
        // A second address that is not the fiscal one, stored first: a lookup that ignored
        // `domFiscal` could file "Otra" instead of "San Martín".
        ctx.hostDb.Insert("domicilio", {{"ncontrib", kAgentNumber}, {"domFiscal", false}, {"calle", "Otra"}});
        ctx.hostDb.Insert("domicilio",
                          {{"ncontrib", kAgentNumber}, {"domFiscal", true}, {"calle", "San Martín"}, {"nro", "1234"},
                           {"piso", "2"}, {"Dtoofloc", "B"}, {"barrio", "Centro"}, {"tipoBarrio", "U"},
                           {"localidad", "La Plata"}, {"partido", "La Plata"}, {"codProv", 2}, {"codPostal", "B1900"}});
        ctx.appDb.Insert("datosEmpresa", {{"cuit", kCuit}, {"nomApe", "Juan Pérez"}, {"caracterDe", "Presidente"},
                                          {"tipoDoc", 2}, {"nroDoc", "20-12345678-6"}});
        // `hasta` is the last day of delay a row covers, and the row with 0 takes what lies beyond
        // 180. So 16 days give 10 %, 165 days 27,5 % and 181 days 30 %.
        for (auto [hasta, pct] : {std::pair{15, "5"}, {30, "10"}, {60, "15"}, {180, "27.5"}, {0, "30"}})
            ctx.systemDb.Insert("recargo", {{"hasta", hasta}, {"recargo", QVariant::fromValue(*Coefficient::parsePlain(pct))}});
        ctx.formNumber = FormNumber::PresentationAndDeposit;
        ctx.conceptCode = "5010";
        ctx.verificationNumber = 4512;
        ctx.fileStem = "genTmpAR";
    }

    void useDeclaration(const DeclarationKey& k)
    {
        decl = k;
        // Adds the row only when missing, so a test may return to the same key as often as it
        // likes.
        if (!FormKit::Exists(ctx.appDb, "ddjj", condicionDDJJ(k))) addDeclaration(k);
        ctx.setCurrent(k, false);
    }
    // The parsed result is dereferenced unchecked: the text must be a valid number with a decimal
    // point.
    static QVariant coef(const char* text) { return QVariant::fromValue(*Coefficient::parsePlain(text)); }
    static Money money(const char* text) { return *Money::parsePlain(text); }
    // The stored liquidation of the declaration (second fortnight: with its first-fortnight dates).
    void storeLiquidation(const QDate& venc, const QDate& dep, const char* k, Record extra = {})
    {
        Record r;
        decl.writeTo(r);
        r.setValue("fchVenc", venc);
        r.setValue("fchDep", dep);
        r.setValue("vencManual", false);
        r.setValue("coefManual", true);  // the typed coefficient: no rate table needed
        r.setValue("coefInteres", coef(k));
        // Applied last, so a column in `extra` replaces the default of the same name.
        for (int i = 0; i < extra.count(); ++i) r.setValue(extra.name(i), extra.value(i));
        // The second fortnight has its own table only from 2000 on. The row is inserted, not
        // replaced: tests that store a liquidation again for the same key delete the old one
        // first.
        ctx.appDb.Insert(decl.año >= 2000 && decl.quincena == 2 ? "liqImpuestoQ2" : "liqImpuesto", r);
    }
    // Base and amount are variants so that a test can store a null, which a `Money` could not
    // express.
    void addPerception(int n, const QDate& fecha, const QVariant& base, const QVariant& importe)
    {
        Record r;
        decl.writeTo(r);
        r.setValue("nroPer", n);
        r.setValue("cuitAgPer", "20123456786");
        r.setValue("fechaPer", fecha);
        r.setValue("tipoComprobante", "F");
        r.setValue("letraComprobante", "A");
        r.setValue("sucursal", 2);
        r.setValue("emision", n);
        r.setValue("baseImp", base);
        r.setValue("importe", importe);
        ctx.appDb.Insert("percepciones", r);
    }
    void setPagoQ1(const char* amount)
    {
        Record r;
        decl.writeTo(r);
        r.setValue("pagoQ1", QVariant::fromValue(money(amount)));
        // The table follows the kind of the current `decl`, retentions or perceptions.
        ctx.appDb.Insert(decl.retencion ? "totalesRet" : "totalesPer", r);
    }

    // The agent's interest liquidation of regime kMensual: April 2001, due
    // 15/05 (typed), paid 01/06.
    void storeInterest(const char* interes, const char* recargo)
    {
        // Emptying the table lets a test call this repeatedly and have just the latest row.
        ctx.appDb.Execute("DELETE FROM liqIntereses");
        ctx.appDb.Insert("liqIntereses", {{"cuit", kCuit}, {"nroReg", kMensual}, {"año", 2001}, {"periodo", 4},
                                          {"quincena", 0}, {"vencimiento", QDate(2001, 5, 15)}, {"vencimientoManual", true},
                                          {"pago", QDate(2001, 6, 1)}, {"interes", QVariant::fromValue(money(interes))},
                                          {"recargo", QVariant::fromValue(money(recargo))}});
    }
    // The agent's fine of regime kMensual: kind 2, March 2002, fortnight 1,
    // resolution 123, paid 02/04/2002; `extra` adds or replaces columns.
    void storeFine(const char* importe, Record extra = {})
    {
        ctx.appDb.Execute("DELETE FROM liqMulta");
        Record r{{"cuit", kCuit}, {"nroReg", kMensual}, {"año", 2002}, {"mes", 3}, {"quincena", 1}, {"tipo", 2},
                 {"nroRes", 123}, {"fechaPago", QDate(2002, 4, 2)}, {"importe", QVariant::fromValue(money(importe))},
                 {"doble", " "}};
        for (int i = 0; i < extra.count(); ++i) r.setValue(extra.name(i), extra.value(i));
        ctx.appDb.Insert("liqMulta", r);
    }

    static QStringList readRecords(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString text = fromWindows1252(f.readAll());
        // An unterminated or empty file gives this one marker, which no expected record list
        // matches. An unreadable file gives an empty list.
        if (!text.endsWith('\n')) return {"missing final line feed"};
        // Without this, the split would add an empty record after the last line feed.
        text.chop(1);
        return text.split('\n');
    }
    static QStringList types(const QStringList& records)
    {
        QStringList out;
        for (const auto& r : records) out << r.left(2);
        return out;
    }
};

} // namespace kivar::test
