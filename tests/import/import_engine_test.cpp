// Import runs over real files and a real declaration: what is stored, what
// the log says line by line, and that a failure, a cancellation or a
// database error leaves the declaration's rows exactly as they were.

#include "import/import_fixture.h"
#include "import/import_texts.h"
#include "store/form_kit.h"

#include <sqlite3.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Logs are compared as exact text, so the runs made through importo must carry this one day and
// hour; a run stamped with the real clock would fail each whole-log comparison below.
const QString kBloqueFecha = QStringLiteral("- Día: 03/06/2001 - - - - - - - - Hora:09:05\n\n");
// Ends with an empty line, so the messages follow at once. Each message brings its own line end,
// which is why expected logs are built by plain concatenation: result block, messages, kFin.
const QString kFracaso = kBloqueFecha + QStringLiteral(" - RESULTADO: La importación ha fracasado, ningun registro se ha importado.\n\n");
// The rows stored come first and the lines read second: exito(8, 10) gives "Se han importado 8 de
// 10". A swapped pair would still compile, as both are int.
QString exito(int filas, int lineas)
{
    return kBloqueFecha + QStringLiteral(" - RESULTADO: La importación ha sido exitosa.\n -                      Se han importado %1 de %2 registro(s).\n\n")
                              .arg(filas)
                              .arg(lineas);
}
// Closes the log with no line end after it; one added here would break the exact comparisons.
const QString kFin = QStringLiteral("- - - - - - - - - - - - -   FIN   - - - - - - - - - - - - -");

struct ImportEngine : ::testing::Test, ImportFixture {
    // The branch is fixed at "1", so the issue number alone decides whether two of these lines are
    // the same voucher. The defaults pass the checks of a May 2001 declaration, which lets a case
    // change one field and know that field caused the message.
    QString ret(const QString& em, const QString& importe = "100.00", const QString& fecha = "10/05/2001",
                const QString& cuit = kOtroCuit)
    {
        return lineaRet(cuit, fecha, "1", em, importe);
    }
};

TEST_F(ImportEngine, StoresEveryLineNumberedAfterTheDeclarationsRows)
{
    // The one existing row has number 4, not 1. The new rows must then be 5, 6 and 7: numbering
    // follows the highest number held, where a count of rows would have given 2.
    addDetail(retMensual, 4, QDate(2001, 5, 2), money("1.00"));
    // Three spellings of an amount. In "1234.56" the dot is the decimal mark, in "1.234,56" it
    // groups thousands and the comma is the decimal mark, and leading zeros are dropped to give
    // 7.00.
    const auto r = importo(archivo({ret("11", "1234.56"), ret("12", "1.234,56"), ret("13", "0000000000007")}), retMensual);
    EXPECT_EQ(r.fin, FinImportacion::Exitosa);
    EXPECT_TEXT(r.log.texto(), exito(3, 3) + kFin);
    const Recordset rs = ctx.appDb.OpenRecordset(
        "SELECT nroRet, cuitAgRet, fechaRet, sucursal, emision, importe FROM retenciones "
        "WHERE emision > 10 ORDER BY nroRet");
    ASSERT_EQ(rs.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rs.value(i, "nroRet").toInt(), 5 + i);
        EXPECT_EQ(rs.value(i, "cuitAgRet").toString(), kOtroCuit);
        EXPECT_EQ(rs.value(i, "fechaRet").toDate(), QDate(2001, 5, 10));
        EXPECT_EQ(rs.value(i, "emision").toInt(), 11 + i);
    }
    EXPECT_EQ(rs.value(0, "importe").value<Money>(), money("1234.56"));
    EXPECT_EQ(rs.value(1, "importe").value<Money>(), money("1234.56"));
    EXPECT_EQ(rs.value(2, "importe").value<Money>(), money("7.00"));
}

TEST_F(ImportEngine, TenLinesOfWhichTwoAreDiscardedReportEightOfTen)
{
    QStringList lineas;
    for (int i = 1; i <= 8; ++i) lineas << ret(QString::number(i));
    lineas.insert(3, ret("50", "-5"));  // passes the value checks, refused when stored
    lineas << ret("1");                 // the voucher of the first line again
    const auto r = importo(archivo(lineas), retMensual);
    // A line refused while rows are being stored is discarded and the run still succeeds. Errors
    // found by the passes before insertion fail the whole run instead, as the structure and field
    // value cases further down show.
    EXPECT_EQ(r.fin, FinImportacion::Exitosa);
    EXPECT_EQ(r.importados, 8);
    EXPECT_TEXT(r.log.texto(),
              exito(8, 10) + "Error: Línea 4: tabla(retenciones) campo(importe) = -5: NO se acepta dicho valor para el campo, "
                               "que debe ser un número de 0 a 9.999.999.999.999,99. La línea fue descartada.\n"
                  + "Error: Línea 10: Número de comprobante de retención (formado por números de sucursal y emisión) no "
                    "puede repetirse . La línea fue descartada.\n"
                  + kFin);
    EXPECT_EQ(count("retenciones", retMensual), 8);
}

TEST_F(ImportEngine, EachCheckOfTheInsertionDiscardsItsLineWithItsMessage)
{
    // Gives the repeated-voucher case something to collide with: its line has issue 1 too, so the
    // clash is with a row already stored and not with another line of the file.
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));  // branch 1, issue 1
    const QString nro = QStringLiteral("Error: Línea 2");
    struct Caso {
        QString linea;
        QString mensaje;
    };
    // Each case breaks one rule, mostly by the smallest step: 01/06 and 30/04 lie one day outside
    // May. For the CUIT, the weighted sum of 2012345678 is 148, 148 mod 11 is 5 and 11 - 5 is 6,
    // so a final 7 does not verify. The message for a date that is too early has no "La línea fue
    // descartada" ending, though its line is discarded like the others.
    const QList<Caso> casos{
        {ret("5", "10", "01/06/2001"), nro + ": La fecha no puede superar el período de la DDJJ. La línea fue descartada.\n"},
        {ret("5", "10", "30/04/2001"), nro + ": La fecha no es válida, no alcanza el mínimo requerido.\n"},
        {ret("5", "10", "10/05/2001", "20123456787"),
         nro + ": El CUIT del agente de retención no verifica como CUIT válido. La línea fue descartada.\n"},
        {ret("5", "10", "10/05/2001", kCuit),
         nro + ": CUIT del contribuyente retenido no puede ser igual al CUIT del contribuyente que declara. La línea fue "
               "descartada.\n"},
        {ret("1", "10"), nro + ": Número de comprobante de retención (formado por números de sucursal y emisión) no puede "
                               "repetirse . La línea fue descartada.\n"},
        {ret("5", "99999999999.999"), nro + ": tabla(retenciones) campo(importe) = 99999999999,999: tiene más de 2 "
                                            "decimales. La línea fue descartada.\n"},
        // the amount as the window's entry takes it: 0,01 to 9.999.999,99
        {ret("5", "10000000.00"), nro + ": Importe de retención: el valor debe ser menor o igual a 9.999.999,99. La "
                                        "línea fue descartada.\n"},
        {ret("5", "0.00"), nro + ": Importe de retención: el valor debe ser mayor o igual a 0,01. La línea fue "
                                 "descartada.\n"},
        {ret("5", "0"), nro + ": Importe de retención: el valor debe ser mayor o igual a 0,01. La línea fue "
                              "descartada.\n"},
    };
    for (const auto& c : casos) {
        // Taken anew for each case and compared after the good line, issue 7, is deleted. What
        // remains must equal the snapshot, so a refused line that was stored after all would show
        // up here.
        const QStringList antes = filas(retMensual);
        const auto r = importo(archivo({ret("7", "1"), c.linea}), retMensual);
        EXPECT_TEXT(r.log.texto(), exito(1, 2) + c.mensaje + kFin) << c.linea.toStdString();
        ctx.appDb.Execute("DELETE FROM retenciones WHERE emision=7");
        EXPECT_EQ(filas(retMensual), antes);
    }
}

TEST_F(ImportEngine, TheEndsOfTheRangesAreAccepted)
{
    // The first and the last day of the period and the highest issue number,
    // in a monthly and a second-fortnight declaration.
    for (const auto& k : {retMensual, retQ2}) {
        // The second-fortnight declaration takes 01/05 as well, so its accepted dates cover the
        // whole month. It also takes the same three vouchers that the monthly declaration has just
        // stored: a voucher may not repeat within a declaration, but may across two.
        const auto r = importo(archivo({ret("1", "0.01", "01/05/2001"), ret("2", "1.00", "31/05/2001"),
                                        ret("99999999", "1.00", "16/05/2001")}),
                               k);
        EXPECT_TEXT(r.log.texto(), exito(3, 3) + kFin);
        // Both declarations' rows are in the table on the second pass, so the query must be
        // narrowed to the one being checked. Ordering by nroRet gives back the order of the file.
        const Recordset rs = ctx.appDb.OpenRecordset(
            "SELECT fechaRet, emision FROM retenciones WHERE " + condicionDDJJ(k).sql + " ORDER BY nroRet",
            condicionDDJJ(k).params);
        ASSERT_EQ(rs.recordCount(), 3);
        EXPECT_EQ(rs.value(0, "fechaRet").toDate(), QDate(2001, 5, 1));
        EXPECT_EQ(rs.value(1, "fechaRet").toDate(), QDate(2001, 5, 31));
        EXPECT_EQ(rs.value(2, "emision").toLongLong(), 99999999);
    }
    // Two perceptions that differ only in the voucher's letter.
    const auto p = importo(archivo({lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "30", "100.00", "3.00"),
                                    lineaPer(kOtroCuit, "15/05/2001", "F", "B", "2", "30", "100.00", "3.00")}),
                           perMensual);
    EXPECT_TEXT(p.log.texto(), exito(2, 2) + kFin);
    EXPECT_EQ(FormKit::Count(ctx.appDb, "percepciones", condicionDDJJ(perMensual) && Condition{"emision=30", {}}), 2);
}

TEST_F(ImportEngine, TheDeclarationsTotalStaysWithinTheMaximumOrNothingIsStored)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("9999989.99"));
    // A row at the highest amount a row may hold passes the row's check, and
    // takes the total past the maximum: nothing is stored.
    const QStringList antes = filas(retMensual);
    // 9.999.989,99 already held plus 9,99 plus 9.999.999,99 makes the 19.999.999,97 of the
    // message. Each row is within its own limit, so the total is what fails the run, and the row
    // of 9,99 is not kept either.
    const auto excede = importo(archivo({ret("2", "9.99"), ret("3", "9999999.99")}), retMensual);
    EXPECT_EQ(excede.fin, FinImportacion::Fracasada);
    EXPECT_TEXT(excede.log.texto(), kFracaso + "Error: El total de retenciones de la declaración con las líneas "
                                                 "importadas 19.999.999,97 supera el máximo permitido de 9.999.999,99.\n"
                                        + kFin);
    EXPECT_EQ(filas(retMensual), antes);
    // Up to the maximum itself, the lines are stored.
    const auto justo = importo(archivo({ret("2", "9.99"), ret("3", "0.01")}), retMensual);
    // 9.999.989,99 + 9,99 + 0,01 is exactly 9.999.999,99, so the maximum itself is allowed. Issue
    // 2 can be used again because the failed run left no row with it.
    EXPECT_TEXT(justo.log.texto(), exito(2, 2) + kFin);
    EXPECT_EQ(FormKit::SumMoney(ctx.appDb, QStringLiteral("retenciones"), QStringLiteral("importe"), condicionDDJJ(retMensual)), money("9999999.99"));

    // Perceptions: the amount and the taxable base of a row have their own limits.
    const auto per = importo(archivo({lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "30", "99999999.99", "9999999.99"),
                                      lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "31", "100000000.00", "1.00"),
                                      lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "32", "1.00", "10000000.00")}),
                             perMensual);
    EXPECT_TEXT(per.log.texto(),
                exito(1, 3)
                    + "Error: Línea 2: Base imponible: el valor debe ser menor o igual a 99.999.999,99. La línea fue "
                      "descartada.\n"
                      "Error: Línea 3: Importe de percepción: el valor debe ser menor o igual a 9.999.999,99. La línea "
                      "fue descartada.\n"
                    + kFin);
}

TEST_F(ImportEngine, AnAmountTypedAsNumeroIsHeldToTheWindowsRange)
{
    // A layout whose amount is "Número" reads negative amounts in the value
    // pass; each row then meets the detail form's own range.
    ctx.systemDb.Execute("UPDATE importacion SET tipo='Número' WHERE campo='importe'");
    const QString nro = QStringLiteral("Error: Línea 2");
    const QString retMinimo = nro + ": Importe de retención: el valor debe ser mayor o igual a 0,01. La línea fue descartada.\n";
    // The two kinds differ below zero: a retention starts at 0,01, while a perception goes down to
    // -9.999.999,99 and has a separate message for exactly 0. The value -10000000,00 is one cent
    // beyond that lower end.
    const struct {
        bool retencion;
        const char* importe;
        QString mensaje;  // empty: stored
    } casos[] = {
        {true, "-5,00", retMinimo},
        {true, "-0,01", retMinimo},
        {true, "0,00", retMinimo},
        {true, "0,01", ""},
        // a perception may be a credit note, never 0
        {false, "-0,01", ""},
        {false, "-9999999,99", ""},
        {false, "-10000000,00", nro + ": Importe de percepción: el valor debe ser mayor o igual a -9.999.999,99. La "
                                      "línea fue descartada.\n"},
        {false, "0,00", nro + ": Importe debe ser distinto de cero. La línea fue descartada.\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        const DeclarationKey& k = c.retencion ? retMensual : perMensual;
        const QString linea = c.retencion ? ret("5", c.importe)
                                          : lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "5", "100,00", c.importe);
        // Must be of the same kind as the line under trial, and uses issue 7 against its 5 so the
        // two never count as a repeated voucher.
        const QString primera = c.retencion ? ret("7", "1") : lineaPer(kOtroCuit, "15/05/2001", "F", "A", "2", "7", "1", "1");
        const auto r = importo(archivo({primera, linea}), k);
        EXPECT_TEXT(r.log.texto(), exito(c.mensaje.isEmpty() ? 2 : 1, 2) + c.mensaje + kFin);
        if (c.mensaje.isEmpty()) {
            // Compares with the case's own text read as a local amount, so a negative perception
            // must be stored with its sign and its cents.
            EXPECT_EQ(FormKit::Lookup(ctx.appDb, tablaDe(c.retencion).tabla, "importe",
                                      condicionDDJJ(k) && Condition{"emision=5", {}}, {}).value<Money>(),
                      *Money::parseLocal(QString::fromUtf8(c.importe)));
        } else {
            EXPECT_EQ(FormKit::Count(ctx.appDb, tablaDe(c.retencion).tabla, condicionDDJJ(k) && Condition{"emision=5", {}}), 0);
        }
        // Empties the table between cases. Issues 5 and 7 come back in the next case, and rows
        // left from this one would turn its lines into repeated vouchers.
        ctx.appDb.Execute(QStringLiteral("DELETE FROM %1").arg(tablaDe(c.retencion).tabla));
    }
}

TEST_F(ImportEngine, AValueItsColumnCannotHoldNamesTheLineTheFieldAndWhy)
{
    // Layouts that read a field as a text its column does not take.
    const struct {
        // Each change lets a value through the field checks that its column cannot take, so the
        // refusal has to come when the row is stored. The messages show the field as it stands in
        // the line, filled with zeros: "1a" becomes 001a and "5,5" becomes 000005,5.
        const char* cambio;  // to the retention layout
        QString linea;
        const char* mensaje;
    } casos[] = {
        {"UPDATE importacion SET tipo='Texto' WHERE idTipoReg=1 AND campo='sucursal'",
         lineaRet(kOtroCuit, "10/05/2001", "1a", "5", "10,00"),
         "tabla(retenciones) campo(sucursal) = 001a: no es un número"},
        {"UPDATE importacion SET tipo='Texto' WHERE idTipoReg=1 AND campo='emision'",
         lineaRet(kOtroCuit, "10/05/2001", "1", "5,5", "10,00"),
         "tabla(retenciones) campo(emision) = 000005,5: no es un número entero"},
        {"UPDATE importacion SET campo='cuit' WHERE idTipoReg=1 AND campo='cuitAgRet'",
         lineaRet(kOtroCuit, "10/05/2001", "1", "5", "10,00"),
         "tabla(retenciones) campo(cuit) = 20123456786: el campo no es una columna que la importación cargue en la tabla"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cambio);
        // The layout is emptied and loaded again from its CSV before each change. Otherwise the
        // first case's text branch would still be in force for the second, and a message could
        // come from the wrong change.
        ctx.systemDb.Execute("DELETE FROM importacion");
        loadCsvIntoTable(ctx.systemDb, "importacion", QStringLiteral(KIVAR_SOURCE_DIR "/data/importacion.csv"));
        ctx.systemDb.Execute(QString::fromUtf8(c.cambio));
        const QStringList antes = filas(retMensual);
        const auto r = importo(archivo({c.linea}), retMensual);
        // A file whose one line is discarded still ends as a success, with 0 of 1 stored.
        EXPECT_TEXT(r.log.texto(), exito(0, 1) + "Error: Línea 1: " + QString::fromUtf8(c.mensaje)
                                       + ". La línea fue descartada.\n" + kFin);
        EXPECT_EQ(filas(retMensual), antes);
    }
}

TEST_F(ImportEngine, PerceptionsAreCheckedByThePerceptionRulesAndKeepTheSameCuitAsRetentions)
{
    const auto r = importo(archivo({lineaPer("20-1234567", "15/05/2001", "F", "A", "2", "30", "1000.00", "30.00"),
                                    lineaPer(kOtroCuit, "15/05/2001", "R", " ", "2", "31", "1000.00", "0")}),
                           perMensual);
    // "20-1234567" holds ten digits: refused before anything is stored.
    EXPECT_EQ(r.fin, FinImportacion::Fracasada);
    EXPECT_EQ(count("percepciones", perMensual), 0);

    const auto r2 = importo(archivo({lineaPer("20123456786", "15/05/2001", "F", "A", "2", "30", "1000.00", "30.00"),
                                     lineaPer(kOtroCuit, "15/05/2001", "R", " ", "2", "31", "1000.00", "0")}),
                            perMensual);
    EXPECT_TEXT(r2.log.texto(), exito(1, 2) + "Error: Línea 2: Importe debe ser distinto de cero. La línea fue descartada.\n" + kFin);
    // Eleven digits are enough for the field check, so a wrong check digit is found later, at
    // insertion, and discards the line. A wrong number of digits fails the whole run.
    const auto digito = importo(archivo({lineaPer("20123456787", "15/05/2001", "F", "A", "2", "40", "1.00", "1.00")}),
                                perMensual);
    EXPECT_TEXT(digito.log.texto(), exito(0, 1) + "Error: Línea 1: El CUIT del agente de percepción no verifica como "
                                                  "CUIT válido. La línea fue descartada.\n" + kFin);
    // Reads the table without a condition, so a row left by the failed run or by the discarded
    // lines would raise the count above 1. The number 1 checked below shows that the failed run
    // used up no number.
    const Recordset rs = ctx.appDb.OpenRecordset("SELECT * FROM percepciones");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "cuitAgPer").toString(), kOtroCuit);
    EXPECT_EQ(rs.value(0, "tipoComprobante").toString(), "F");
    EXPECT_EQ(rs.value(0, "letraComprobante").toString(), "A");
    EXPECT_EQ(rs.value(0, "baseImp").value<Money>(), money("1000.00"));
    EXPECT_EQ(rs.value(0, "importe").value<Money>(), money("30.00"));
    EXPECT_EQ(rs.value(0, "nroPer").toInt(), 1);

    importo(archivo({ret("1")}), retMensual);
    EXPECT_EQ(FormKit::Lookup(ctx.appDb, "retenciones", "cuitAgRet", condicionDDJJ(retMensual), {}).toString(), kOtroCuit);
}

TEST_F(ImportEngine, StructureErrorsFailTheRunBeforeAnythingIsStored)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    const QStringList antes = filas(retMensual);
    const auto vacia = importo(archivo({ret("2"), ""}), retMensual);
    EXPECT_EQ(vacia.fin, FinImportacion::Fracasada);
    // An empty line earns two messages, one for having no data and one for its length of 0 against
    // 50. The good line before it is not stored.
    EXPECT_TEXT(vacia.log.texto(), kFracaso + "Error en línea 2: la línea no contiene datos.\n"
                                     "Error en línea 2: los campos delimitados exceden el largo de la línea. La línea "
                                     "tiene 0 caracteres y se esperan 50.\n" + kFin);

    const auto corta = importo(archivo({ret("2").left(49), ret("3") + "xyz"}), retMensual);
    // The first line is one character short and the second three too long. Both are reported, so
    // checking goes on after an error; the short line is what fails the run, since a long one is
    // just a warning.
    EXPECT_TEXT(corta.log.texto(),
              kFracaso + "Error en línea 1: los campos delimitados exceden el largo de la línea. La línea tiene 49 "
                         "caracteres y se esperan 50.\n"
                         "Advertencia en línea 2: el largo de la línea supera el esperado. Se tomará en cuenta únicamente "
                         "la información contenida dentro de los 50 caracteres iniciales.\n" + kFin);
    EXPECT_EQ(filas(retMensual), antes);

    // A longer line is only a warning: its first 50 characters are imported.
    const auto larga = importo(archivo({ret("3") + "xyz"}), retMensual);
    // This line was also in the file that failed just before. It imports now because that run left
    // nothing behind for its voucher to collide with.
    EXPECT_EQ(larga.fin, FinImportacion::Exitosa);
    EXPECT_TRUE(larga.log.texto().contains("Advertencia en línea 1:"));
}

TEST_F(ImportEngine, LayoutAndRecordTypeErrors)
{
    // A start of 0 marks the field as not delimited, which stops the run with a message about the
    // layout and none about the lines. The start of 22 is put back afterwards, or the next runs
    // would end with this same error.
    ctx.systemDb.Execute("UPDATE importacion SET desde=0 WHERE idTipoReg=1 AND orden=3");
    EXPECT_TEXT(importo(archivo({ret("1")}), retMensual).log.texto(),
              kFracaso + "Error: El tipo de registro Retenciones no tiene delimintados los campos.\n" + kFin);
    ctx.systemDb.Execute("UPDATE importacion SET desde=22 WHERE idTipoReg=1 AND orden=3");

    // With no WHERE, this makes both record types single and required. The two retention lines are
    // then each reported as repeated, and the absence of perceptions is reported too, although the
    // import is into a retention declaration.
    ctx.systemDb.Execute("UPDATE TipoRegistro SET repetible=0, necesario=1");
    EXPECT_TEXT(importo(archivo({ret("1"), ret("2")}), retMensual).log.texto(),
              kFracaso + "Error en línea 1: el tipo de registro Retenciones es de carácter único y se ha encontrado varias veces.\n"
                         "Error en línea 2: el tipo de registro Retenciones es de carácter único y se ha encontrado varias veces.\n"
                         "Error: el tipo de registro Percepciones es de carácter necesario y no se ha encontrado.\n" + kFin);
    // With no record types left, a line cannot be matched to one, and the error names the line
    // instead of a type.
    ctx.systemDb.Execute("DELETE FROM TipoRegistro");
    EXPECT_TEXT(importo(archivo({ret("1")}), retMensual).log.texto(),
              kFracaso + "Error en línea 1: no hay un índice de tipo de registro válido.\n" + kFin);
    EXPECT_EQ(count("retenciones", retMensual), 0);
}

TEST_F(ImportEngine, AFieldValueErrorFailsTheRunAndEveryLineIsStillChecked)
{
    const auto r = importo(archivo({lineaPer(kOtroCuit, "15/05/2001", "X", "A", "2", "00000000", "1", "2"),
                                    lineaPer(kOtroCuit, "15-05-01", "F", "A", "2", "1", "1", "1';DROP TABLE x")}),
                           perMensual);
    const QString P1 = "Error en linea 1:  Tipo de registro 'Percepciones', ";
    const QString P2 = "Error en linea 2:  Tipo de registro 'Percepciones', ";
    EXPECT_TEXT(r.log.texto(),
              kFracaso + P1 + "los datos del concepto 'Tipo de comprobante' debe ser uno de los siguientes indices: \n"
                  " - (F = 'Factura')\n - (R = 'Recibo')\n - (D = 'Nota de débito')\n - (C = 'Nota de crédito')\n\n"
                  + P1 + "el concepto 'Número de emisión' vale 00000000, y debe estar en el rango (1..99999999)\n"
                  + P2 + "los datos del concepto 'Importe percibido' debe ser de tipo Numerico(Doble) y no coincide con (51..65).\n"
                  + kFin);
    EXPECT_EQ(count("percepciones", perMensual), 0);
}

TEST_F(ImportEngine, QuotesAndSqlInTheFileAreOnlyData)
{
    // The ignored code field holds a quote and a statement terminator: the line imports.
    const QString linea = lineaRet(kOtroCuit, "10/05/2001", "1", "1", "5", "';");
    // The hostile text is 8 characters long and fills positions 26 to 33 exactly, so it stays
    // inside its field. That field gets two messages, first for the range and then for the type.
    const auto r = importo(archivo({linea, lineaRet(kOtroCuit, "10/05/2001", "1", "';DROP--", "5")}), retMensual);
    const QString P = "Error en linea 2:  Tipo de registro 'Retenciones', ";
    EXPECT_TEXT(r.log.texto(),
              kFracaso + P + "el concepto 'Número de emisión' vale ';DROP--, y debe estar en el rango (1..99999999)\n" + P
                  + "los datos del concepto 'Número de emisión' debe ser de tipo Numerico(Entero Largo) y no coincide "
                    "con (26..33).\n"
                  + kFin);
    EXPECT_EQ(importo(archivo({linea}), retMensual).fin, FinImportacion::Exitosa);
    EXPECT_EQ(count("retenciones", retMensual), 1);
}

TEST_F(ImportEngine, LinesInWindows1252AndUtf8AreCutByCharacters)
{
    // The ignored last field holds an "ñ": one character, one or two bytes.
    const QString linea = lineaRet(kOtroCuit, "10/05/2001", "1", "1", "5", QStringLiteral("ñ"));
    // In this encoding the "ñ" is one byte, so bytes and characters agree. The UTF-8 copy below is
    // one byte longer than its 50 characters; a reader that counted bytes would add a length
    // warning, and the exact log would not match.
    EXPECT_EQ(importo(archivo(linea.toLatin1() + "\r\n"), retMensual).fin, FinImportacion::Exitosa);
    // Both files hold the same voucher, so without this the second one would be discarded as
    // repeated.
    ctx.appDb.Execute("DELETE FROM retenciones");
    const auto r = importo(archivo(QByteArray("\xEF\xBB\xBF") + linea.toUtf8()), retMensual);  // a mark, no line end
    EXPECT_TEXT(r.log.texto(), exito(1, 1) + kFin);
}

TEST_F(ImportEngine, AnEmptyFileImportsNothingAndSucceeds)
{
    EXPECT_TEXT(importo(archivo(QByteArray()), retMensual).log.texto(), exito(0, 0) + kFin);
    // A file that holds only the UTF-8 mark holds no line either.
    EXPECT_TEXT(importo(archivo(QByteArray("\xEF\xBB\xBF")), retMensual).log.texto(), exito(0, 0) + kFin);
}

// Sets the cancel flag when the run reaches a status.
struct CanceloEn : Seguimiento {
    // Refers to the flag the run itself watches, not to a copy, so setting it here reaches the
    // import. The flag must outlive this object.
    std::atomic_bool& cancelar;
    QString en;
    CanceloEn(std::atomic_bool& c, QString e) : cancelar(c), en(std::move(e)) {}
    void estado(const QString& texto) override
    {
        // Sets the flag and never clears it, so whoever starts another run must reset it first.
        if (texto == en) cancelar = true;
    }
};

TEST_F(ImportEngine, CancellingInAnyPassGivesOneResultBlockAndLeavesTheRows)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    const QStringList antes = filas(retMensual);
    QStringList lineas;
    for (int i = 2; i < 50; ++i) lineas << ret(QString::number(i));
    const QString path = archivo(lineas);
    // One status for each stage: reading, checking types and inserting. A single file serves the
    // three runs because a cancelled run stores none of its vouchers.
    for (const QString& en : {ImportText::leyendo, ImportText::verificandoTipos, ImportText::insertando}) {
        // The run before left the flag set. Without this reset the next one could be cancelled
        // before it reached the status it is meant to stop at.
        cancelar = false;
        CanceloEn seguimiento(cancelar, en);
        const auto r = importo(path, retMensual, &seguimiento);
        EXPECT_EQ(r.fin, FinImportacion::Cancelada);
        // A cancelled run's log has neither row counts nor messages, just the result between the
        // date and the closing line.
        EXPECT_TEXT(r.log.texto(),
                  kBloqueFecha + " - RESULTADO: La importación ha sido cancelada por el usuario.\n\n" + kFin);
        EXPECT_EQ(filas(retMensual), antes) << en.toStdString();
    }
}

TEST_F(ImportEngine, ADatabaseFailureDuringInsertionRollsTheWholeRunBack)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    const QStringList antes = filas(retMensual);
    // Fires on the third line, when issues 3 and 4 have already been inserted. In SQLite,
    // RAISE(ABORT) undoes just the statement that failed, so those two rows go away only if the
    // import rolls back its own transaction.
    ctx.appDb.Execute("CREATE TRIGGER lleno BEFORE INSERT ON retenciones WHEN NEW.emision=5 "
                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const auto r = importo(archivo({ret("3"), ret("4"), ret("5"), ret("6")}), retMensual);
    EXPECT_EQ(r.fin, FinImportacion::Fracasada);
    EXPECT_TEXT(r.log.texto(), kFracaso + "Error interno en funcion ImportarF: disco lleno\n" + kFin);
    EXPECT_EQ(filas(retMensual), antes);
}

TEST_F(ImportEngine, ARowAUniqueKeyRefusesIsLoggedAndTheOthersStay)
{
    // The first two lines share the default CUIT and the amount 7 but have different issue
    // numbers. They pass the voucher check, and it is the database that refuses the second. Unlike
    // the trigger's failure, this costs one line and not the run.
    ctx.appDb.Execute("CREATE UNIQUE INDEX unico ON retenciones (cuitAgRet, importe)");
    const auto r = importo(archivo({ret("3", "7"), ret("4", "7"), ret("5", "8")}), retMensual);
    EXPECT_TEXT(r.log.texto(),
              exito(2, 3) + "Error importando datos: Línea 2 - El registro ya existe en la base de datos.\n" + kFin);
    // Two rows were stored, so the next number is 3: the refused line left no gap.
    EXPECT_EQ(siguienteNumero(ctx.appDb, tablaRetenciones(), retMensual), 3);
}

TEST_F(ImportEngine, NumberingGoesOnFromTheDeclarationsRowsAfterACancelledImport)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    addDetail(retMensual, 2, QDate(2001, 5, 2), money("1.00"));
    // A run cancelled while inserting leaves nothing, and no number taken.
    QStringList muchas;
    // Makes 8,990 lines, enough for progress to be reported while insertion is still under way.
    for (int i = 10; i < 9000; ++i) muchas << ret(QString::number(i));
    // Cancels on a progress report, not on the change of status as CanceloEn does, so the stop
    // falls within the insertion itself. Progress calls do not say which pass they belong to, so
    // the last status is kept to tell.
    struct CanceloInsertando : Seguimiento {
        std::atomic_bool& cancelar;
        QString actual;
        explicit CanceloInsertando(std::atomic_bool& c) : cancelar(c) {}
        void estado(const QString& texto) override { actual = texto; }
        void avance(qint64, qint64) override
        {
            if (actual == ImportText::insertando) cancelar = true;
        }
    } seguimiento(cancelar);
    EXPECT_EQ(importo(archivo(muchas), retMensual, &seguimiento).fin, FinImportacion::Cancelada);
    cancelar = false;

    EXPECT_EQ(importo(archivo({ret("20"), ret("21")}), retMensual).importados, 2);
    const Recordset rs = ctx.appDb.OpenRecordset("SELECT nroRet, emision FROM retenciones ORDER BY nroRet");
    ASSERT_EQ(rs.recordCount(), 4);
    // Rows 0 and 1 are the two added by hand, so index 2 is the first imported one. It gets number
    // 3, as if the cancelled run had never taken place.
    EXPECT_EQ(rs.value(2, "nroRet").toInt(), 3);
    EXPECT_EQ(rs.value(2, "emision").toInt(), 20);
    EXPECT_EQ(rs.value(3, "nroRet").toInt(), 4);
}

} // namespace

namespace {
// The indexes of retenciones as the file holds them, each as "name: columns".
QStringList indicesDeRetenciones(DataSession& db)
{
    QStringList out;
    // Read from the database's own catalogue and not from the schema in code, so an index that was
    // dropped and not rebuilt is missing from the result.
    const Recordset ix = db.OpenRecordset(
        "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='retenciones' ORDER BY name");
    for (int i = 0; i < ix.recordCount(); ++i) {
        const QString name = ix.value(i, "name").toString();
        const Recordset cols = db.OpenRecordset("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {name});
        QStringList c;
        for (int j = 0; j < cols.recordCount(); ++j) c << cols.value(j, "name").toString();
        out << name + ": " + c.join(',');
    }
    return out;
}
} // namespace

TEST_F(ImportEngine, TheTablesIndexesStayAsDefinedWhateverTheSizeOfTheLoadAndItsEnd)
{
    QStringList esperados;
    for (const auto& t : tablesOf(DatabaseKind::App))
        if (t.name == "retenciones")
            for (int n = 0; n < t.indexes.size(); ++n)
                esperados << QString("retenciones_ix%1: ").arg(n + 1) + t.indexes[n].columns.join(',');
    // Checked before the first import, so a later mismatch can be blamed on a load and not on how
    // the table was created.
    ASSERT_EQ(indicesDeRetenciones(ctx.appDb), esperados);

    // More lines than the table holds (indexes built after the load), then
    // fewer (kept row by row), then a load that fails half way.
    EXPECT_EQ(importo(archivo({ret("3"), ret("4"), ret("5")}), retMensual).importados, 3);
    EXPECT_EQ(indicesDeRetenciones(ctx.appDb), esperados);
    EXPECT_EQ(importo(archivo({ret("6")}), retMensual).importados, 1);
    EXPECT_EQ(indicesDeRetenciones(ctx.appDb), esperados);
    // By now the table holds 4 rows and the next file has 10 lines, so it is again the larger
    // side. The failure comes at issue 15, after 10 to 14 were inserted, and the indexes must come
    // back along with the rows.
    ctx.appDb.Execute("CREATE TRIGGER lleno BEFORE INSERT ON retenciones WHEN NEW.emision=15 "
                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    QStringList muchas;
    for (int i = 10; i < 20; ++i) muchas << ret(QString::number(i));
    EXPECT_EQ(importo(archivo(muchas), retMensual).fin, FinImportacion::Fracasada);
    EXPECT_EQ(indicesDeRetenciones(ctx.appDb), esperados);
    // The 3 and 1 rows of the two good loads remain, and the next number is 5, so the failed load
    // left neither rows nor used numbers.
    EXPECT_EQ(count("retenciones", retMensual), 4);
    EXPECT_EQ(siguienteNumero(ctx.appDb, tablaRetenciones(), retMensual), 5);
}
