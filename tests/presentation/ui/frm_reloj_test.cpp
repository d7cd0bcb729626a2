// frmReloj runs a whole generation: it keeps animating while the encoder
// works, hands the encoded file to the output window and removes it after;
// a missing, failing or short-writing encoder stops it with a message.

#include "presentation/ui/frm_reloj.h"
#include "presentation/submission_encoding.h"
#include "presentation_ui_fixture.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

struct Reloj : ::testing::Test, PresentationUiFixture {
    QTemporaryDir tools;  // a system folder with an encoder of the test's making
    QTemporaryDir temp;   // where generations keep their work files
    QByteArray oldTemp = qgetenv("TMPDIR");

    Reloj()
    {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        mensual();
        ctx.formNumber = FormNumber::PresentationAndDeposit;
        ctx.verificationNumber = 4512;
    }
    ~Reloj() override
    {
        if (oldTemp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTemp);
    }
    void encoder(const QByteArray& script)
    {
        QFile f(QDir(tools.path()).filePath("brenx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        qputenv("KIVAR_SYSDIR", tools.path().toLocal8Bit());
    }
    GenerationForm::Result run()
    {
        frmReloj form(ctx);
        return form.ejecutar({});
    }
    bool workFilesLeft() const { return !QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }
};

TEST_F(Reloj, AnimatesWhileTheEncoderRunsAndHandsItsFileToTheOutputWindow)
{
    // an encoder that takes a second and keeps the file as it is
    encoder("sleep 1; cp \"$2\" \"$3\"");
    int frames = 0;
    QByteArray handed;
    launcher.onOpen<OutputForm>([&](const OutputForm::Args& a) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* reloj = qobject_cast<frmReloj*>(w)) frames = reloj->indiceImagen();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass went with the waiting
        EXPECT_EQ(a.fileOrigen, "genTmpAR.dat");
        EXPECT_EQ(a.fileDestino, "004512F5011.dat");
        EXPECT_EQ(a.nombreArchInternet, a.fileDestino);
        EXPECT_EQ(a.bytesPorDisquete, 1400000);
        QFile f(QDir(a.pathOrigen).filePath(a.fileOrigen));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        handed = f.readAll();
        const QStringList records = QString::fromLatin1(handed).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(a.cantReg, records.size());
        return OutputForm::Result{true};
    });
    const GenerationForm::Result r = run();
    EXPECT_TRUE(r.generado);
    EXPECT_TRUE(r.genero);
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    ASSERT_EQ(launcher.forms(), QStringList{"frmGenerar"});
    EXPECT_TRUE(handed.startsWith("01")) << handed.left(40).toStdString();  // the records, header dropped
    EXPECT_GT(frames, 1);  // the picture moved on while the encoder ran
    EXPECT_FALSE(workFilesLeft());
}

TEST_F(Reloj, AnEncoderThatIsMissingFailsOrWritesTooLittleStopsTheGeneration)
{
    struct Case {
        const char* script;  // null: no encoder at all
        QStringList told;  // parts of the message
    };
    const QList<Case> cases{
        {nullptr, {"No se encontró el programa codificador"}},
        {"echo 'archivo dañado' >&2; exit 3", {"falló (código 3): ", "archivo dañado"}},
        {"printf HEAD > \"$3\"", {"es más corto que la cabecera"}},
        {"kill -9 $$", {"terminó de forma anormal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.first().toStdString());
        QFile::remove(QDir(tools.path()).filePath("brenx"));
        if (c.script) encoder(c.script);
        else qputenv("KIVAR_SYSDIR", tools.path().toLocal8Bit());
        notifier.clear();
        const GenerationForm::Result r = run();
        EXPECT_FALSE(r.generado);
        EXPECT_FALSE(r.genero);
        ASSERT_EQ(notifier.log.size(), 1);
        EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
        for (const QString& part : c.told) EXPECT_TRUE(notifier.last().contains(part)) << notifier.last().toStdString();
        EXPECT_TRUE(launcher.requests.isEmpty());
        EXPECT_FALSE(workFilesLeft());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
