// Official forms 5014 and 5015: the formulas in their order (with and without
// the basis line) and the PDF the print service makes of them.

#include "liquidation/regime_liquidation_print.h"
#include "../liquidation_fixture.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar;
using namespace kivar::test;

namespace {

// Fills both databases with what the forms print about the signatory, then offers helpers that
// read a print request by its formula names and by the text of its PDF.
struct OfficialForms : ::testing::Test, LiquidationFixture {
    OfficialForms()
    {
        qputenv("KIVAR_SYSDIR", KIVAR_BINARY_DIR);
        inst.copyReports();
        // The signature line joins two tables: type 96 here becomes "DNI" through tipoDocumento
        // below. The number is stored as text, which keeps its leading zero.
        ctx.appDb.Insert("datosEmpresa", {{"cuit", kCuit}, {"nomApe", "Pérez Juan"}, {"caracterDe", "Presidente"},
                                          {"tipoDoc", 96}, {"nroDoc", "01234567"}});
        ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", 96}, {"descrip", "DNI"}});
    }
    // Takes the part before the first '=', so a test can check order and presence without the
    // values.
    static QStringList names(const PrintRequest& r)
    {
        QStringList out;
        for (const QString& f : r.formulas) out << f.section('=', 0, 0);
        return out;
    }
    // Takes the request through job preparation and the PDF writer and reads the text back from
    // the file, so it shows what reached the page, not only what was requested.
    QString pdf(const PrintRequest& r)
    {
        const QString path = inst.path(r.reporte + ".pdf");
        writeReportPdf(preparePrintJob(r, inst.dir()), &ctx.appDb, path);
        return pdfText(path);
    }
    LiqInteres interes()
    {
        LiqInteres l;
        l.año = 2001;
        l.periodo = 6;
        l.quincena = 1;
        l.vencimiento = QDate(2001, 6, 20);
        l.pago = QDate(2001, 8, 1);
        // Raw money counts hundredths: 1056 prints as 10,56 and 230 is 2,30.
        l.interes = Money::fromRaw(1056);
        l.recargo = Money::fromRaw(230);
        return l;
    }
};

TEST_F(OfficialForms, Form5014FormulasShiftWithoutTheBasisLine)
{
    const EmisorFormulario e{kCuit, "Acme SA", kMensual, true};
    PrintRequest r = solicitud5014(ctx.appDb, ctx.systemDb, e, interes());
    EXPECT_EQ(r.reporte, "r110");
    EXPECT_EQ(names(r).indexOf("txtNroForm"), 2);
    EXPECT_FALSE(names(r).contains("txtTrib"));
    EXPECT_EQ(r.formulas.size(), 19);
    EXPECT_EQ(r.formulas.at(0), "txtTipo= toText('Tipo: Retención')");
    EXPECT_EQ(r.formulas.at(1), "txtReg= toText('Régimen:Régimen mensual ')");
    EXPECT_EQ(r.formulas.at(3), "datPeriodo= toText('Año : 2001" + QString(17, ' ') + "Mes: 6" + QString(22, ' ') +
                                    "Quincena: 1')");
    // 10,56 plus 2,30 makes 12,86, and the total to deposit drops to whole tenths: 12,80.
    EXPECT_TRUE(r.formulas.contains("datTotalDep= toText('12,80')"));
    EXPECT_TRUE(r.formulas.contains("datTotalInt= toText('10,56')"));
    EXPECT_TRUE(r.formulas.contains("datSuscribe= toText('Pérez Juan   DNI   01234567')"));

    // With tributo set to 1 the basis line enters at index 2, moving the form number from 2 to 3
    // and the count from 19 to 20. The formulas are built from the database during the call, so
    // the request has to be made again.
    ctx.systemDb.Execute("UPDATE Regimenes SET tributo=1 WHERE idReg=?", {kMensual});
    r = solicitud5014(ctx.appDb, ctx.systemDb, e, interes());
    EXPECT_EQ(r.formulas.at(2), "txtTrib= toText('Sistema de tributación: Percibido')");
    EXPECT_EQ(names(r).indexOf("txtNroForm"), 3);
    EXPECT_EQ(r.formulas.size(), 20);

    const QString text = pdf(r);
    for (const char* expected : {"Liquidación de intereses y recargos", "5014", "Pérez Juan", "12,80",
                                 "Sistema de tributación: Percibido", "30500010912"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(OfficialForms, Form5015PrintsOnlyNumbersOfTheFileNumber)
{
    Multa m;
    m.tipo = 3;
    m.año = 2001;
    m.mes = 3;
    m.quincena = 1;
    // Blank parts print as " - ", and so does the last part, "AB", because it isn't a number.
    m.expediente = {"12", "", "345", "2001", "", "AB"};
    m.fechaPago = QDate(2001, 4, 20);
    m.importe = Money::fromRaw(150050);
    // The false makes this a perception, which the PDF text below confirms as "Percepción".
    const PrintRequest r = solicitud5015(ctx.appDb, ctx.systemDb, {kCuit, "Acme SA", kMensual, false}, m);
    EXPECT_EQ(r.reporte, "r111");
    EXPECT_EQ(names(r).indexOf("txtNroForm"), 3);
    EXPECT_EQ(r.formulas.at(0), "txtTipoMulta= toText('Tipo de multa: Por defraudación" + QString(11, ' ') +
                                    "Fecha de pago : 20/04/2001')");
    EXPECT_TRUE(r.formulas.contains("datNumeros= toText('Nro resolución: -----" + QString(8, ' ') +
                                    "Carácter : 12 Tipo:  -  Número: 345 Año: 2001 Alcance:  -  Doble:  - ')"));
    EXPECT_TRUE(r.formulas.contains("datMulta= toText('1.500,50')"));
    const QString text = pdf(r);
    for (const char* expected : {"Liquidación de multas", "5015", "1.500,50", "Por defraudación", "Percepción"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
