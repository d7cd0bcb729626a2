// kivar-batch import: loads retentions or perceptions of a declaration from
// a fixed-position text file, through the same engine as the import form,
// and prints the log as the form shows it.

#include "batch/batch_support.h"
#include "batch/detail_verb_support.h"
#include "batch/verbs.h"
#include "import/import_engine.h"
#include "import/import_layout.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace kivar::batch {

namespace {

const char* kUsage =
    "import CUIT --reg RÉGIMEN --kind ret|per --year AÑO --month MES --seq SECUENCIA [--quincena Q] --file ARCHIVO   "
    "importa retenciones o percepciones de un archivo de texto";

// The run's status texts go to standard error, one a line, as they change.
class SeguimientoConsola : public Seguimiento {
public:
    void estado(const QString& texto) override
    {
        if (texto.isEmpty() || texto == ultimo_) return;
        ultimo_ = texto;
        const QByteArray b = (texto + QLatin1Char('\n')).toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
        std::fflush(stderr);
    }
    void aviso(const QString& mensaje) override { notifier().ShowMessage(mensaje); }

private:
    QString ultimo_;
};

int runImport(const QStringList& args)
{
    const auto inv = parseVerb(args, declarationKeyOptions() + QStringList{"file"},
                               {"reg", "kind", "year", "month", "seq", "file"});
    if (!inv) return usageError(kUsage);
    const QString archivo = inv->options.value("file");
    if (const QString no = archivoNoImportable(archivo); !no.isEmpty()) return fail(MessageKind::Warning, no);

    // Only a declaration whose detail form exists takes imported rows.
    RunContext ctx;
    DeclarationKey clave;
    const bool retencion = inv->options.value("kind") == QLatin1String("ret");
    if (const int rc = abroDeclaracion(ctx, *inv, retencion ? "ret" : "per", clave)) return rc;
    const DeclarationKey* key = &clave;

    PedidoImportacion pedido;
    pedido.archivo = archivo;
    pedido.tipoDecla = key->retencion ? 10 : 20;
    pedido.agentCuit = ctx.agentCuit;
    pedido.key = *key;
    const std::atomic_bool nunca{false};
    SeguimientoConsola seguimiento;
    const ResultadoImportacion r = importo(ctx.appDb, ctx.systemDb, pedido, nunca, &seguimiento);

    QFile salida;
    if (!salida.open(stdout, QIODevice::WriteOnly) || !r.log.escribo(salida))
        std::fprintf(stderr, "kivar-batch: no se pudo escribir el resultado de la importación.\n");
    salida.write("\n");
    salida.flush();
    return r.fin == FinImportacion::Exitosa ? 0 : kRefused;
}

const char* kLayoutUsage = "import-layout CUIT --kind ret|per --pos DESDE-HASTA,DESDE-HASTA...   "
                           "guarda las posiciones de los campos importados, en su orden, como Aceptar del formato";

int runLayout(const QStringList& args)
{
    const auto inv = parse(args, {"kind", "pos"}, {"kind", "pos"});
    if (!inv) return usageError(kLayoutUsage);
    const QString kind = inv->options.value("kind");
    if (kind != QLatin1String("ret") && kind != QLatin1String("per")) return usageError(kLayoutUsage);
    RunContext ctx;
    if (!open(ctx, inv->cuit)) return kRefused;
    const int tipo = kind == QLatin1String("ret") ? 1 : 2;
    // The rows of the form's grid: the fields that are read, with the
    // positions given for them.
    const QList<CampoImportacion> campos = camposImportados(leoCampos(ctx.systemDb, tipo));
    const QStringList dados = inv->options.value("pos").split(QLatin1Char(','));
    if (dados.size() != campos.size())
        return fail(MessageKind::Warning, QStringLiteral("Se esperan %1 posiciones, una por campo importado, y se dieron %2.")
                                              .arg(campos.size()).arg(dados.size()));
    QList<FilaPosicion> filas;
    for (int i = 0; i < campos.size(); ++i)
        filas << FilaPosicion{campos[i].concepto, dados[i].section(QLatin1Char('-'), 0, 0), dados[i].section(QLatin1Char('-'), 1)};
    if (const auto fallo = verificoPosiciones(filas)) return fail(MessageKind::Warning, fallo->mensaje);
    QList<QPair<int, int>> posiciones;
    for (const auto& f : filas) posiciones << qMakePair(f.desde.trimmed().toInt(), f.hasta.trimmed().toInt());
    try {
        guardoPosiciones(ctx.systemDb, tipo, posiciones);
    } catch (const Error& e) {
        return fail(MessageKind::Error, e.description());
    }
    out(QStringLiteral("Formato de importación guardado."));
    return 0;
}

const VerbRegistration registration{{"import", kUsage, runImport}};
const VerbRegistration layoutRegistration{{"import-layout", kLayoutUsage, runLayout}};

} // namespace

} // namespace kivar::batch
