// The official forms 5011 to 5013 of each liquidation kind: the report each
// option prints, its formulas in order (the regime-7 line moving the rest one
// place) and the PDF of each report read back.

#include "presentation/presentation_print.h"
#include "presentation/presentation_options.h"
#include "presentation_ui_fixture.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "support/pdf_text.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// A formula reads "name= toText('text')", so the part before the first '=' is its name with no
// blank after it. Order and duplicates are kept, because the tests check places in the list and
// txtNroVerif occurs in it twice.
QStringList names(const PrintRequest& r)
{
    QStringList out;
    for (const QString& f : r.formulas) out << f.section('=', 0, 0);
    return out;
}

// The text between "toText('" and the closing "')".
QString value(const QString& formula)
{
    // The 8 is the length of "toText('" and the 2 that of "')". For "txtNroForm= toText('5013')",
    // from is 12 + 8 = 20, the size is 26, and the 4 characters from there are 5013. The formula
    // must contain toText(' because indexOf would otherwise give -1 and the cut would start at 7.
    const int from = formula.indexOf("toText('") + 8;
    return formula.mid(from, formula.size() - from - 2);
}

// The report printed to a PDF and read back, blanks collapsed.
QString pdf(PresentationUiFixture& f, const PrintRequest& r)
{
    // numerosFormulario must have run before this, as value() throws while no form number is set.
    // The form number is part of the name because one report can serve two forms: r1096 prints
    // both 5011 and 5013.
    const QString path = f.inst.path(r.reporte + "-" + formNumberText(f.ctx.formNumber.value()) + ".pdf");
    writeReportPdf(preparePrintJob(r, f.inst.dir()), &f.ctx.appDb, path);
    // simplified() also turns line breaks into single blanks, so an expected text may run across
    // neighbouring fields of the page. With the ligature left in, words such as "Coeficiente",
    // "verificador" and "Rectificativa" would not match.
    return pdfText(path).replace(QChar(0xFB01), "fi").simplified();  // the "fi" ligature as two letters
}

struct FormPrint : ::testing::Test, PresentationUiFixture {};

using Setup = void (PresentationUiFixture::*)();

// One row of the table: setup stores the declaration, tipo and option are what the print functions
// receive, and the rest is what must come out. In the rows, option 0 is presentation and deposit,
// 1 presentation without deposit and 2 deposit only.
struct Case {
    Setup setup;
    int tipo;
    int option;
    const char* report;
    FormNumber form;
    QStringList shown;   // texts the page must show (blanks collapsed)
    QStringList absent;  // formulas this option leaves out
};

TEST(FormPrintTable, EachKindAndOptionPrintsItsReportWithEveryFormula)
{
    // The amounts follow from each setup. Monthly: 12.500,00 retained less 2.500,00 on account
    // leaves 10.000,00; 1.000,00 of interest makes 11.000,00; 15% of that is 1.650,00, so
    // 12.650,00 is due. Second fortnight: the difference of 2.000,00 times 1,05 is 2.100,00, and
    // with 5.000,00 of its own the total is 7.100,00.
    const QList<Case> cases{
        {&PresentationUiFixture::primeraQuincena, 1, 1, "r1094", FormNumber::PresentationWithoutDeposit,
         {"Presentación sin depósito", "Nro de quincena: 1", "Total Retenciones 4.000,00",
          "Sistema de tributación: Percibido", "Régimen:Régimen quincenal"},
         {"datLiquidacion", "txtPCuentas", "datTotalDep"}},
        {&PresentationUiFixture::primeraQuincena, 1, 2, "r1095", FormNumber::DepositOnly,
         {"Sólo depósito", "Pagos a cuenta: 0,00", "Coeficiente de interés: 1,00000000", "Total a depositar 4.000,00"},
         {"txtCantOper"}},
        {&PresentationUiFixture::mensual, 2, 1, "r1093", FormNumber::PresentationWithoutDeposit, {"Total Retenciones 12.500,00", "Tipo de DDJJ:Original"},
         {"txtQuin", "txtCantOper", "datSaldo"}},
        {&PresentationUiFixture::mensual, 2, 0, "r1096", FormNumber::PresentationAndDeposit,
         {"Cantidad de operaciones declaradas: 2", "Presentación y depósito", "Pagos a cuenta: 2.500,00",
          "Saldo: 10.000,00", "Intereses: 1.000,00", "Subtotal saldo e intereses 11.000,00", "% Recargo: 15",
          "Recargos 1.650,00", "Total a depositar 12.650,00", "Fecha de depósito: 20/07/2001",
          "Mes: 5 Año: 2001 Fecha de vencimiento: 15/06/2001 Fecha de depósito: 20/07/2001",
          "Juan Pérez CUIT 20-12345678-6", "Presidente", "C.U.I.T. : 30500010912",
          "Apellidos y nombres o razón social: Agente Peña SA"},
         {"txtQuin", "txtPCuentas", "txtTrib"}},
        {&PresentationUiFixture::mensual, 2, 2, "r1096", FormNumber::DepositOnly, {"Sólo depósito", "Total a depositar 12.650,00"},
         {"txtCantOper"}},
        {&PresentationUiFixture::anterior2000, 3, 1, "r1098", FormNumber::PresentationWithoutDeposit,
         {"Nro de quincena: 2 Nro de semana: 2", "Desde: 08/05/1999 Hasta: 14/05/1999", "Total Retenciones 3.000,00",
          "Tipo de DDJJ:Rectificativa 1"},
         {"datPCuentas"}},
        {&PresentationUiFixture::anterior2000, 3, 2, "r1099", FormNumber::DepositOnly,
         {"Pagos a cuenta 500,00", "Saldo 2.500,00", "Total a depositar 2.500,00", "Sólo depósito"}, {"txtCantOper"}},
        {&PresentationUiFixture::segundaQuincena, 4, 1, "r1092", FormNumber::PresentationWithoutDeposit,
         {"Diferencia quincena 1: 2.000,00", "Total de Retenciones quincena 2 : 5.000,00", "Nro de quincena: 2"},
         {"txtDifQ1", "txtPCuentas", "txtCantOper"}},
        {&PresentationUiFixture::segundaQuincena, 4, 0, "r1091", FormNumber::PresentationAndDeposit,
         {"Cantidad de operaciones declaradas: 2", "Fecha de vencimiento quincena 1: 20/05/2001",
          "Coeficiente de interés quincena 1: 1,05000000", "Interés quincena 1: 100,00",
          "Total a depositar por dif quincena 1: 2.100,00", "Saldo quincena 2: 5.000,00",
          "Total a depositar quincena 2: 5.000,00", "Total a depositar : 7.100,00"},
         {"txtTotalRetPer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report + QStringLiteral(" option %1").arg(c.option).toStdString());
        PresentationUiFixture fresh;  // one declaration per case
        (fresh.*c.setup)();
        // This has to come before the request and the PDF: it puts the form number and the
        // verification number into the context, and both are expected on the printed page.
        numerosFormulario(fresh.ctx, c.tipo, c.option);
        // A wrong form number ends the whole test here, later rows included, whereas the EXPECT
        // checks below let the loop go on.
        ASSERT_EQ(fresh.ctx.formNumber, c.form);
        const PrintRequest r = solicitudFormulario(fresh.ctx, c.tipo, c.option);
        EXPECT_EQ(r.reporte, c.report);
        EXPECT_EQ(r.titulo, "Impresión");
        EXPECT_TRUE(r.seleccion.isEmpty());

        const QStringList n = names(r);
        const bool percibido = fresh.decl.nroReg == 7;
        // Regime 7 inserts txtTrib at place 6 and pushes datFechas to 7. In other regimes indexOf
        // gives -1 for txtTrib and datFechas stands at 6.
        EXPECT_EQ(n.indexOf("txtTrib"), percibido ? 6 : -1);
        EXPECT_EQ(n.indexOf("datFechas"), percibido ? 7 : 6);
        // txtNroVerif is sent twice: empty as the first formula, then with the number among the
        // last five.
        EXPECT_EQ(r.formulas.first(), "txtNroVerif= toText('')");
        EXPECT_EQ(n.mid(n.size() - 5), (QStringList{"txtNroVerif", "txtNroForm", "datSuscribe", "datCaracterDe", "txtNForm"}));
        // The number is padded with zeros to six digits, so 123 would be printed as 000123.
        const QString verif = QStringLiteral("%1").arg(fresh.ctx.verificationNumber, 6, 10, QLatin1Char('0'));
        // lastIndexOf is needed to reach the filled formula, since indexOf would stop at the empty
        // one in place 0.
        EXPECT_EQ(r.formulas.at(n.lastIndexOf("txtNroVerif")), "txtNroVerif= toText('" + verif + "')");
        for (const QString& a : c.absent) EXPECT_FALSE(n.contains(a)) << a.toStdString();

        const QString text = pdf(fresh, r);
        for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("Formulario " + QString::number(formNumberValue(c.form)))) << text.toStdString();
        EXPECT_TRUE(text.contains("verificador " + verif)) << text.toStdString();
        // Beyond the texts listed in the row, the value of every formula must be found on the
        // page, so a formula sent to a report that does not show it fails here. Empty values are
        // skipped because any text contains an empty string. The value is simplified in the same
        // way as the page text.
        for (const QString& f : r.formulas) {
            const QString v = value(f).simplified();
            if (!v.isEmpty()) {
                EXPECT_TRUE(text.contains(v)) << f.toStdString();
            }
        }
    }
}

TEST_F(FormPrint, TheVerificationNumberTakesTheAmountToDepositOfTheWindow)
{
    // a second fortnight deposits its first fortnight's difference first: 2.100,00
    segundaQuincena();
    // Option 0 of the second fortnight prints a total of 7.100,00, yet the number is computed from
    // 2.100,00 alone, the amount montoADepositar gives for this kind.
    numerosFormulario(ctx, 4, 0);
    EXPECT_EQ(montoADepositar(ctx, 4), money("2100.00"));
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, money("2100.00"), FormNumber::PresentationAndDeposit));
    EXPECT_EQ(ctx.conceptCode, "5010");
    // another option changes the form and so the number
    const int first = ctx.verificationNumber;
    // The same context is used again, so this call overwrites the form and verification numbers;
    // that is why the earlier one was copied first. The amount stays at 2.100,00, which leaves the
    // form as the only input that differs.
    numerosFormulario(ctx, 4, 2);
    EXPECT_EQ(ctx.formNumber, FormNumber::DepositOnly);
    EXPECT_EQ(ctx.verificationNumber, numeroVerificacion(kCuit, 2001, 0, money("2100.00"), FormNumber::DepositOnly));
    EXPECT_NE(ctx.verificationNumber, first);
    // The kinds run from 1 to 4, so 5 has no report and throws instead of returning a name.
    EXPECT_THROW(reporteFormulario(5, 0), Error);
}

} // namespace

namespace {

TEST(FormPrintTable, TheFirstFortnightsDifferenceIsPrintedAsTheWindowShowsIt)
{
    // 3.000,00 retained in days 1-15: a payment above it is a credit, shown
    // (and so printed) as 0,00 on every form; the work paper keeps its sign.
    const struct {
        // pagoQ1 is written as the money helper reads it, with a decimal point, and shown as the
        // report prints it, with a comma. 3.000,00 less 2999.99 leaves 0,01, the smallest
        // difference that still shows, while 3.000,00 less 3000.01 would be -0,01 and shows as
        // 0,00.
        const char* pagoQ1;
        const char* shown;
    } cases[] = {
        {"4000.00", "0,00"},
        {"3000.01", "0,00"},
        {"3000.00", "0,00"},
        {"2999.99", "0,01"},
    };
    for (const auto& c : cases) {
        for (int option : {0, 1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 option %2").arg(c.pagoQ1).arg(option).toStdString());
            PresentationUiFixture f;
            f.segundaQuincena();
            // The statement has no WHERE, so it sets the payment in all rows of totalesRet in this
            // fixture's database. It runs after the setup has stored the totals and before the
            // numbers and the request are made from them.
            f.ctx.appDb.Execute("UPDATE totalesRet SET pagoQ1=?", {QVariant::fromValue(f.money(c.pagoQ1))});
            numerosFormulario(f.ctx, 4, option);
            const PrintRequest r = solicitudFormulario(f.ctx, 4, option);
            const QStringList n = names(r);
            // Option 1 carries the difference in a formula of another name, datTotalRetPer;
            // options 0 and 2 use datDifQ1.
            const char* name = option == 1 ? "datTotalRetPer" : "datDifQ1";
            // This must be an ASSERT: for a missing name indexOf gives -1, which is not a valid
            // place for at() below.
            ASSERT_TRUE(n.contains(name));
            EXPECT_EQ(value(r.formulas.at(n.indexOf(name))), c.shown);
        }
    }
}

} // namespace
