// The whole road from the presentation options to the file on its medium,
// through the program's own launcher and the real encoder: the copy decodes
// back to the records the writer makes for the declaration.

#include "shell/declaration_forms.h"
#include "declarations/declaration_list.h"
#include "presentation/filed_copy.h"
#include "presentation/submission_encoding.h"
#include "presentation/submission_writer.h"
#include "presentation/ui/frm_diferencias.h"
#include "presentation/ui/frm_generar.h"
#include "presentation/ui/frm_opciones_presentacion.h"
#include "presentation_ui_fixture.h"
#include "shell/ui/form_registry.h"
#include "support/modal_driver.h"
#include "support/file_contents.h"
#include "support/recording_launcher.h"
#include "printing/printing_forms.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// Takes one declaration from the options window through the encoder to the delivered file, then
// decodes that file and compares it with what the writer makes for the same context. The windows
// are driven by button caption through click, with the modal one handled by a callback queued
// beforehand. The context's launcher is the registry-backed one while the file is generated; a
// recording launcher replaces it before the differences window is used, so the forms opened from
// there are noted and answered instead of shown.
void click(QWidget* form, const QString& caption)
{
    // The mnemonic ampersand is dropped, so tests name a button as it reads. A caption that is not
    // found fails the test but does not stop it.
    for (auto* b : form->findChildren<QPushButton*>())
        if (QString(b->text()).remove(QLatin1Char('&')) == caption) return b->click();
    ADD_FAILURE() << caption.toStdString();
}

struct GenerationChain : ::testing::Test, PresentationUiFixture {
    FormRegistry registry;
    // Declared after registry because members are built in declaration order and this one takes
    // it.
    QtFormLauncher forms{ctx, registry};
    QTemporaryDir out;

    GenerationChain()
    {
        registerPresentationForms(registry);
        ctx.launcher = &forms;
    }
};

TEST_F(GenerationChain, GenDisWritesEncodesAndCopiesADeclarationThatDecodesToItsRecords)
{
    mensual();
    frmOpcionesPresentacion options(ctx);
    ASSERT_TRUE(options.prepare({2}));
    options.optTipoPresentacion(2)->setChecked(true);
    // Queued before the click on GenDis, which does not return until the modal form has closed.
    driveNextModal<frmGenerar>([&](frmGenerar* g) {
        g->cambioCarpeta(out.path());
        click(g, "Aceptar");
    }, 20000);
    click(&options, "GenDis");
    // The number is padded with zeros to six digits: 4512 would give 004512F5013.dat.
    const QString name = QStringLiteral("%1F5013.dat").arg(ctx.verificationNumber, 6, 10, QLatin1Char('0'));
    const QString delivered = QDir(out.path()).filePath(name);
    EXPECT_EQ(notifier.texts(), QStringList{"El proceso finalizó correctamente.\nArchivo escrito: " + delivered});
    ASSERT_TRUE(QFile::exists(delivered)) << QDir(out.path()).entryList().join(' ').toStdString();
    EXPECT_EQ(ctx.formNumber, FormNumber::DepositOnly);
    EXPECT_TRUE(FormKit::Lookup(ctx.appDb, "ddjj", "genero", condicionDDJJ(decl), false).toBool());

    const QString expected = out.filePath("esperado.txt"), decoded = out.filePath("decodificado.txt");
    // Written while the context still holds the form number checked above. The count goes into the
    // expected header, so 4 records would give "HEAD10 01 01 000004".
    const int count = escribirRegistros(ctx, expected);
    EXPECT_TRUE(fileContents(delivered).startsWith(QStringLiteral("HEAD10 01 01 %1\n").arg(count, 6, 10, QLatin1Char('0')).toLatin1()));
    decodificarArchivo(delivered, decoded);
    EXPECT_EQ(fileContents(decoded), fileContents(expected));

    // The filed copy: the records the writer makes, the delivered file's name.
    const auto filed = ultimaPresentacion(ctx.appDb, decl, true);
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->registros.bytes, fileContents(expected));
    EXPECT_EQ(filed->archivo, name);
    EXPECT_EQ(filed->formulario, FormNumber::DepositOnly);
    // Queries again at each call, so the same label can be compared before and after the payment
    // changes.
    const auto shown = [&] {
        const Recordset rs = consultoDDJJ(ctx.appDb, kCuit, kMensual, true, QStringLiteral("año,periodo,secuencia,quincena,genero"));
        return rs.value(0, "formatoGenero").toString();
    };
    EXPECT_EQ(shown(), "Si");

    // The payment on account raised: marked, and the window lists it.
    ctx.appDb.Execute("UPDATE pagCuentas SET importe=? WHERE nroPCuenta=1", {qlonglong(300000)});
    // 300000 is in hundredths, 3.000,00 against the 2.500,00 that was filed; the label changes
    // without another generation.
    EXPECT_EQ(shown(), QStringLiteral("Si · modificada"));
    RecordingLauncher recorder;
    ctx.launcher = &recorder;
    recorder.answer<CopyDeclarationForm>({true, {}});
    frmDiferencias window(ctx);
    ASSERT_TRUE(window.prepare({decl}));
    const QStringList listed = window.findChild<QPlainTextEdit*>("txtCambios")->toPlainText().split('\n');
    // A changed amount is listed as one payment removed and one added. Lines after the first two
    // are not compared.
    EXPECT_EQ(listed.mid(0, 2), (QStringList{"Pago a cuenta eliminado: 10/05/2001 2.500,00",
                                             "Pago a cuenta agregado: 10/05/2001 3.000,00"}));
    click(&window, "Imprimir");
    ASSERT_EQ(recorder.forms(), QStringList{"frmImpresion"});
    EXPECT_EQ(recorder.last().argsOf<PrintForm>().reporte, "rpdiferencias");
    click(&window, "Rectificar");
    EXPECT_EQ(recorder.forms().last(), "frmCopiarDDJJ");
    EXPECT_TRUE(window.resultado().copiaExitosa);
}

} // namespace
