// frmImporta driven as a user drives it: the layout grid and the editing of
// its positions, a run to the results view, Esc during a run, the saved log.

#include "import/import_fixture.h"
#include "import/ui/frm_importa.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "shell/ui/form_registry.h"
#include "support/recording_launcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

// Column indexes of grdFormato, passed to item() and setCurrentCell(). Desde and Hasta are the
// only columns that take typing, and only in configuration mode.
enum { Concepto = 2, TipoDeDato = 3, Desde = 4, Hasta = 5 };

// Answers the form's file dialogs with the test's files, and keeps where
// the open dialog started. An empty answer is a dialog the user cancelled.
struct ScriptedFiles : FileChooser {
    // The tests change these between clicks, and each dialog answers with the value held at that
    // moment. abiertoEn gains one entry per open dialog, cancelled ones included; the save dialog
    // records nothing.
    QString origen, destino;
    QStringList abiertoEn;
    QString fileToOpen(QWidget*, const QString& dir, const QString&) override
    {
        abiertoEn << dir;
        return origen;
    }
    QString fileToSave(QWidget*, const QString&, const QString&) override { return destino; }
};

struct ImportaForm : ::testing::Test, ImportFixture {
    std::unique_ptr<frmImporta> form;
    ScriptedFiles dialogos;
    // Aliases into dialogos, so a test that assigns origen changes the next dialog's answer. They
    // must stay declared after dialogos, because members are initialised in declaration order.
    QString& origen = dialogos.origen;
    QString& destino = dialogos.destino;

    // Makes k the current declaration and builds a fresh form for it. It may be called again
    // within a test: the new form replaces the old one, while ctx, the databases and dialogos
    // carry over.
    void open(const DeclarationKey& k)
    {
        ctx.setCurrent(k, k.quincena != 0);
        form = std::make_unique<frmImporta>(ctx);
        form->setFileChooser(&dialogos);
        // The argument is the declaration type, 10 for retentions and 20 for perceptions, the same
        // values the detail forms' import button sends.
        ASSERT_TRUE(form->prepare({qint16(k.retencion ? 10 : 20)})) << notifier.last().toStdString();
    }
    template <typename T> T* find(const QString& name) { return form->findChild<T*>(name); }
    QTableWidget* grid() { return find<QTableWidget>("grdFormato"); }
    QString cell(int r, int c) { return grid()->item(r, c)->text(); }
    // Asks isHidden() and not isVisible(): most tests never show the form, and a child of an
    // unshown window is never visible, whatever its own setting.
    bool shown(const char* name) { return !find<QWidget>(name)->isHidden(); }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    // Delivers the key press straight to w, without needing focus or an active window, and returns
    // once it has been handled. Keys that produce no character, such as Backspace, leave text
    // empty.
    void key(QWidget* w, int k, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
    // Types into a position cell as a user does: Backspace over what it holds, then the digits.
    void type(int r, int c, const QString& digits)
    {
        grid()->setCurrentCell(r, c);
        // Eight presses are more than the six digits a cell can hold, so the cell is empty before
        // typing starts. With empty digits it stays empty, which is how the tests enter a missing
        // position.
        for (int i = 0; i < 8; ++i) key(grid(), Qt::Key_Backspace);
        // Qt's digit key codes are consecutive, so '7' becomes Key_0 + 7, which is Key_7, sent
        // with the text "7".
        for (QChar d : digits) key(grid(), Qt::Key_0 + d.digitValue(), QString(d));
    }
    void waitForRun()
    {
        // The event loop has to turn for the form to see the run end, so this pumps events in
        // slices of at most 20 ms. The 60 second limit turns a hung run into a failed assertion
        // instead of a blocked suite.
        QElapsedTimer t;
        t.start();
        while (form->corriendo() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(form->corriendo());
    }
    // Reads the layout from the system database and not from the grid, so it tells a stored change
    // from one that is merely displayed. The ignored field is left out: the grid has six rows,
    // this text five pairs.
    QString storedPositions()
    {
        QStringList out;
        for (const auto& c : camposImportados(leoCampos(ctx.systemDb, 1)))
            out << QStringLiteral("%1-%2").arg(c.desde).arg(c.hasta);
        return out.join(QLatin1Char(' '));
    }
};

// Start and end of each imported retention field, in grid order. Positions count from 1 and
// include both ends: the widths 11, 10, 4, 8 and 15 fill 1 to 48 without a gap, and the ignored
// field takes 49-50.
const QString kPosicionesInstaladas = QStringLiteral("1-11 12-21 22-25 26-33 34-48");

} // namespace

TEST_F(ImportaForm, ShowsTheTypeOfTheCallingFormAndItsFieldsInOrder)
{
    open(retMensual);
    EXPECT_EQ(form->windowTitle(), "Importación  - (CUIT: " + kCuit + "  Año: 2001 Período: 5 Tipo: Original)");
    EXPECT_EQ(find<QLabel>("lblTipo")->text(), "Retenciones");
    // Every field, the ignored one too: the grid shows the whole length a line must have.
    ASSERT_EQ(grid()->rowCount(), 6);
    EXPECT_EQ(cell(0, Concepto), "CUIT del sujeto retenido");
    EXPECT_EQ(cell(0, TipoDeDato), "CUIT");
    EXPECT_EQ(cell(4, Concepto), "Importe retenido");
    EXPECT_EQ(cell(4, Desde), "34");
    EXPECT_EQ(cell(4, Hasta), "48");
    EXPECT_EQ(cell(5, Concepto), "Código de operación del agente");
    EXPECT_EQ(cell(5, Desde), "49");
    EXPECT_EQ(cell(5, Hasta), "50");
    // The ignored row is marked twice, by its tooltip and by a text colour that differs from an
    // imported row's.
    EXPECT_EQ(grid()->item(5, Concepto)->toolTip(), "No se importa");
    EXPECT_NE(grid()->item(5, Concepto)->foreground().color(), grid()->item(4, Concepto)->foreground().color());
    EXPECT_TRUE(shown("fmeTipo"));
    EXPECT_TRUE(shown("cmdArchivo"));
    EXPECT_TRUE(shown("cmdSalir"));
    EXPECT_FALSE(shown("cmdAceptar"));
    EXPECT_FALSE(shown("fmeResultado"));
    EXPECT_FALSE(grid()->isEnabled());
    // Keys do nothing outside configuration mode.
    grid()->setCurrentCell(0, Desde);
    key(grid(), Qt::Key_Backspace);
    EXPECT_EQ(cell(0, Desde), "1");

    // A copy, so that the shared perQ2 keeps its own sequence. The 3 set here is the number the
    // title shows after "Rectificativa".
    auto per = perQ2;
    per.secuencia = 3;
    addDeclaration(per, true);
    open(per);
    EXPECT_TRUE(form->windowTitle().endsWith(" Período: 5 Tipo: Rectificativa: 3)"));
    EXPECT_EQ(find<QLabel>("lblTipo")->text(), "Percepciones");
    EXPECT_EQ(grid()->rowCount(), 8);
    EXPECT_EQ(cell(2, TipoDeDato), "Texto (1)");
}

TEST_F(ImportaForm, PositionCellsTakeUpToSixDigitsAndCancelShowsTheStoredOnes)
{
    open(retMensual);
    click("cmdConfigurar");
    EXPECT_EQ(form->estado(), frmImporta::Estado::Configuracion);
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_FALSE(shown("cmdArchivo"));
    EXPECT_TRUE(shown("cmdCancelar"));

    // The cell held 11; type() empties it first, so the result is the first six digits typed and
    // not a mix with the old value.
    type(0, Hasta, "1234567");
    EXPECT_EQ(cell(0, Hasta), "123456");  // the seventh digit has no effect
    key(grid(), Qt::Key_A, "a");
    key(grid(), Qt::Key_Minus, "-");
    EXPECT_EQ(cell(0, Hasta), "123456");
    key(grid(), Qt::Key_Backspace);
    EXPECT_EQ(cell(0, Hasta), "12345");
    grid()->setCurrentCell(0, Concepto);  // only the positions are edited
    key(grid(), Qt::Key_1, "1");
    EXPECT_EQ(cell(0, Concepto), "CUIT del sujeto retenido");

    // The ignored field's positions are shown, not edited.
    type(5, Desde, "7");
    EXPECT_EQ(cell(5, Desde), "49");

    // Cancelling drops the edited 12345 and shows the stored 11 again; the database was not
    // touched in between.
    click("cmdCancelar");
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    EXPECT_EQ(cell(0, Hasta), "11");
    EXPECT_EQ(storedPositions(), kPosicionesInstaladas);
}

TEST_F(ImportaForm, TheOpenDialogStartsInTheFolderUsedLastOrTheHome)
{
    // A folder of its own, so it can be deleted in the middle of the test without touching the
    // fixture's files.
    QTemporaryDir otra;
    const QString enOtra = otra.filePath("origen.txt");
    {
        QFile f(enOtra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lineaRet(kOtroCuit, "10/05/2001", "1", "7", "1.00").toUtf8());
    }
    open(retMensual);
    origen = enOtra;
    click("cmdArchivo");
    // The run must end before open() below replaces the form that is carrying it out.
    waitForRun();
    // The next opening of the form starts where that file was; the dialog
    // cancelled there leaves nothing run.
    origen.clear();
    // A new form object, so the remembered folder has to outlive the form that used it.
    open(retMensual);
    click("cmdArchivo");
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    // A folder that is gone leaves the home.
    otra.remove();
    click("cmdArchivo");
    // Three open dialogs were recorded. The first is skipped because its start folder is not under
    // test; the second started in the folder of the imported file, the third in the home.
    EXPECT_EQ(dialogos.abiertoEn.mid(1), (QStringList{QFileInfo(otra.path()).absoluteFilePath(), QDir::homePath()}));
}

TEST_F(ImportaForm, EachPositionCheckNamesItsFieldAndSelectsItsCell)
{
    const QString uno = "CUIT del sujeto retenido", dos = "Fecha de retención", tres = "Sucursal";
    // One wrong layout with the message it must give and the cell that must end up selected. The
    // rows are checked as a whole, so what a case leaves out still takes part with its installed
    // positions.
    struct Caso {
        QList<QPair<QString, QString>> posiciones;  // of the first three rows; the others as installed
        QString mensaje;
        int fila, columna;
    };
    // The cases also fix the order of the checks. With 1-11 and 5-4 the start 5 lies inside the
    // first field, yet the answer is (3) and not (4): each field must be valid by itself before
    // overlaps are looked for. In the last case 12-22 and 22-25 share only position 22, which is
    // enough for (5).
    const QList<Caso> casos{
        {{{"", "11"}}, "(1) Debe delimitar el campo del concepto: " + uno, 0, Desde},
        {{{"1", "11"}, {"12", ""}}, "(2) Debe delimitar el campo del concepto: " + dos, 1, Hasta},
        {{{"0", "11"}}, "(3) Debe delimitar correctamente el campo del concepto: " + uno, 0, Desde},
        {{{"1", "11"}, {"5", "4"}}, "(3) Debe delimitar correctamente el campo del concepto: " + dos, 1, Desde},
        // The same start; then a start inside an earlier field, at its last position.
        {{{"1", "11"}, {"1", "10"}}, "(4) Los campos de los conceptos '" + uno + "' y '" + dos + "' se superponen.", 0, Desde},
        {{{"1", "11"}, {"11", "21"}}, "(4) Los campos de los conceptos '" + uno + "' y '" + dos + "' se superponen.", 0, Desde},
        // A later row that starts earlier and reaches the earlier row's start.
        {{{"12", "21"}, {"1", "12"}}, "(5) Los campos de los conceptos '" + uno + "' y '" + dos + "' se superponen.", 0, Desde},
        {{{"1", "11"}, {"22", "25"}, {"12", "22"}},
         "(5) Los campos de los conceptos '" + dos + "' y '" + tres + "' se superponen.", 1, Desde},
    };
    open(retMensual);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        // Emptied for each case, so that the size of 1 below proves exactly one message per
        // Aceptar.
        notifier.clear();
        click("cmdConfigurar");
        for (int r = 0; r < c.posiciones.size(); ++r) {
            type(r, Desde, c.posiciones[r].first);
            type(r, Hasta, c.posiciones[r].second);
        }
        // Moves the selection to a cell no case expects, so the row and column checked below can
        // only come from the form.
        grid()->setCurrentCell(4, Hasta);
        click("cmdAceptar");
        ASSERT_EQ(notifier.log.size(), 1);
        EXPECT_EQ(notifier.log[0].kind, MessageKind::Warning);
        EXPECT_EQ(notifier.last(), c.mensaje);
        EXPECT_EQ(grid()->currentRow(), c.fila);
        EXPECT_EQ(grid()->currentColumn(), c.columna);
        EXPECT_EQ(form->estado(), frmImporta::Estado::Configuracion);
        // Puts the installed positions back in the grid. Without it the next case would start from
        // this one's wrong values, and the cases that type fewer rows would fail on leftovers.
        click("cmdCancelar");
    }
    EXPECT_EQ(storedPositions(), kPosicionesInstaladas);

    // Fields next to each other, in any grid order, pass and are stored.
    notifier.clear();
    // The new layout is 40-50, 7-11, 12-21, 26-33 and 1-6. Gaps such as 22-25 are accepted, and so
    // is 40-50 lying over the ignored field's 49-50, so that field takes no part in the overlap
    // check.
    click("cmdConfigurar");
    type(0, Desde, "40");
    type(0, Hasta, "50");
    type(4, Desde, "1");
    type(4, Hasta, "6");
    type(1, Desde, "7");
    type(1, Hasta, "11");
    // Leading zeros fill the six places but are not kept: the position is stored as the number 12,
    // and the cell shows "12" after Aceptar.
    type(2, Desde, "000012");
    type(2, Hasta, "21");
    click("cmdAceptar");
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    EXPECT_EQ(storedPositions(), "40-50 7-11 12-21 26-33 1-6");
    EXPECT_EQ(cell(2, Desde), "12");
}

TEST_F(ImportaForm, ARunShowsItsLogWithTheResultBlockAndSavesIt)
{
    open(retMensual);
    origen = files.filePath("no-existe.txt");
    click("cmdArchivo");
    EXPECT_EQ(notifier.last(), "No se pudo localizar el archivo especificado.");
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    // A path that exists but is not a regular file gets a warning of its own and starts no run.
    origen = "/dev/null";
    click("cmdArchivo");
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Warning);
    EXPECT_EQ(notifier.last(), "El archivo /dev/null no es un archivo común: es un dispositivo. No se puede importar.");
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    origen.clear();  // the dialog cancelled
    // The single message counted further down, after the failed save, relies on this: neither the
    // run nor the successful save may add one.
    notifier.clear();
    click("cmdArchivo");
    EXPECT_TRUE(notifier.log.isEmpty());
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);

    origen = archivo({lineaRet(kOtroCuit, "10/05/2001", "1", "7", "100.00"),
                      lineaRet(kOtroCuit, "10/07/2001", "1", "8", "5.00")});
    click("cmdArchivo");
    // The results view replaces the layout as soon as the run starts, so this is checked before
    // waiting for the end.
    EXPECT_TRUE(shown("fmeResultado"));
    EXPECT_FALSE(shown("fmeFormato"));
    waitForRun();
    EXPECT_EQ(form->estado(), frmImporta::Estado::Resultados);
    const QString log = find<QPlainTextEdit>("txtResultado")->toPlainText();
    EXPECT_TRUE(log.startsWith("- Día: " + QDate::currentDate().toString("dd/MM/yyyy") + " - - - - - - - - Hora:"));
    EXPECT_TRUE(log.contains("\n\n - RESULTADO: La importación ha sido exitosa.\n"
                             " -                      Se han importado 1 de 2 registro(s).\n\n"
                             "Error: Línea 2: La fecha no puede superar el período de la DDJJ. La línea fue descartada.\n"
                             "- - - - - - - - - - - - -   FIN   - - - - - - - - - - - - -"));
    EXPECT_TRUE(log.endsWith("FIN   - - - - - - - - - - - - -"));
    EXPECT_EQ(count("retenciones", retMensual), 1);
    EXPECT_TRUE(shown("cmdGuardar"));
    EXPECT_FALSE(shown("lblEstado"));
    EXPECT_FALSE(shown("prgAvance"));
    EXPECT_TRUE(find<QWidget>("cmdSalir")->isEnabled());

    // Saved whole; a place that cannot be written is told and leaves nothing.
    destino = files.filePath("resultado.txt");
    click("cmdGuardar");
    QFile guardado(destino);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(guardado.readAll()), log);
    // The folder "falta" does not exist, so the file cannot be created.
    destino = files.filePath("falta/resultado.txt");
    click("cmdGuardar");
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_TRUE(notifier.last().contains("falta/resultado.txt")) << notifier.last().toStdString();
    EXPECT_FALSE(QFile::exists(destino));

    click("cmdSalir");  // back to the layout view
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    EXPECT_TRUE(shown("fmeFormato"));
    EXPECT_TRUE(find<QPlainTextEdit>("txtResultado")->toPlainText().isEmpty());
    // A window that was never shown already counts as hidden, so without this the last check would
    // pass even if the button did nothing.
    form->show();
    click("cmdSalir");  // and out of the form
    EXPECT_TRUE(form->isHidden());
}

TEST_F(ImportaForm, EscDuringARunCancelsItWithOneResultBlockAndNothingStored)
{
    addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
    // Taken with one detail row already present, so the comparison at the end shows both that no
    // imported line stayed and that the existing row survived.
    const QStringList antes = filas(retMensual);
    QByteArray grande;
    const QByteArray linea = lineaRet(kOtroCuit, "10/05/2001", "1", "7", "1.00").toUtf8() + "\r\n";
    // The file is this long so that the run is still going when Esc arrives; a short one could
    // finish first, and the test would no longer cover cancelling.
    for (int i = 0; i < 400000; ++i) grande += linea;
    origen = archivo(grande);
    open(retMensual);
    click("cmdArchivo");
    ASSERT_TRUE(form->corriendo());
    EXPECT_FALSE(find<QWidget>("cmdSalir")->isEnabled());
    EXPECT_EQ(find<QLabel>("pnlInfo")->text(), "Presione ESC para cancelar el proceso");
    // Sent to the log box and not to the form: Esc has to cancel from there too. The label changes
    // at once, while the run itself may still need time to stop.
    key(find<QWidget>("txtResultado"), Qt::Key_Escape);
    EXPECT_EQ(find<QLabel>("pnlInfo")->text(), "Cancelando importación...");
    waitForRun();
    const QString log = find<QPlainTextEdit>("txtResultado")->toPlainText();
    // The cancelled run must not add a second, ordinary result block after the one that reports
    // the cancellation.
    EXPECT_EQ(log.count("RESULTADO"), 1);
    EXPECT_TRUE(log.contains("\n\n - RESULTADO: La importación ha sido cancelada por el usuario.\n\n"));
    EXPECT_EQ(find<QLabel>("pnlInfo")->text(), "Ultima importación cancelada");
    EXPECT_TRUE(find<QLabel>("lblEstado")->text().isEmpty());
    EXPECT_TRUE(find<QWidget>("cmdSalir")->isEnabled());
    EXPECT_EQ(filas(retMensual), antes);
    // Esc now leaves the results view, and then the form.
    key(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
}

// Covers the way into the form: the import button of each detail form asks the launcher for
// frmImporta with its own type, and the registry knows that name.
TEST_F(ImportaForm, TheDetailFormsImportButtonOpensItWithTheirType)
{
    ctx.setCurrent(retMensual, false);
    frmRet ret(ctx);
    ASSERT_TRUE(ret.prepare({"Retenciones", true, true}));
    // ctx holds one current declaration, so it is switched before the second form is built and
    // prepared.
    ctx.setCurrent(perMensual, false);
    frmPer per(ctx);
    ASSERT_TRUE(per.prepare({"Percepciones", true, true}));
    // The casts give both pointers one common type, which the braced list needs for its element
    // type to be deduced.
    for (QWidget* w : {static_cast<QWidget*>(&ret), static_cast<QWidget*>(&per)})
        w->findChild<QPushButton*>("cmdMant(8)")->click();
    ASSERT_EQ(launcher.requests.size(), 2);
    EXPECT_EQ(launcher.requests[0].form, "frmImporta");
    EXPECT_EQ(launcher.requests[0].argsOf<ImportForm>().tipoDecla, 10);
    EXPECT_EQ(launcher.requests[1].argsOf<ImportForm>().tipoDecla, 20);

    FormRegistry registry;
    registerAllForms(registry);
    EXPECT_TRUE(registry.contains("frmImporta"));
}

TEST_F(ImportaForm, EnterInTheGridAcceptsTheLayoutAndEscCancelsIt)
{
    open(retMensual);
    form->show();
    click("cmdConfigurar");
    type(0, Desde, "40");
    type(0, Hasta, "50");
    type(4, Desde, "1");
    type(4, Hasta, "15");
    // The typed 1-15 would overlap the second field's 12-21, but Esc discards the layout without
    // checking it, so nothing is stored.
    key(grid(), Qt::Key_Escape);  // "Cancelar"
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    EXPECT_EQ(storedPositions(), kPosicionesInstaladas);

    click("cmdConfigurar");
    // Typed again because Esc restored the stored positions. This time the last field ends at 11,
    // right before 12-21, and the layout passes the checks.
    type(0, Desde, "40");
    type(0, Hasta, "50");
    type(4, Desde, "1");
    type(4, Hasta, "11");
    grid()->setCurrentCell(4, Hasta);
    key(grid(), Qt::Key_Return);  // "Aceptar"
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(form->estado(), frmImporta::Estado::Seleccion);
    EXPECT_EQ(storedPositions(), "40-50 12-21 22-25 26-33 1-11");
}
