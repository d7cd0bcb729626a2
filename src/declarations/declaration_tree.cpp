/*
 * Decides which nodes the tree shows under a declaration, whether each is marked full or empty,
 * which tables a branch deletion clears and which form a node opens. The node key ties these
 * together: nodosDDJJ hands out the keys, tablaDeNodo and tablasDeHoja translate them to tables,
 * and abroNodo to a form with its arguments. A new key therefore has to be added in all four. For
 * a deletion, hojasDeRama turns the chosen node into the leaf keys that eliminoRama takes.
 */
#include "declarations/declaration_tree.h"

#include "declarations/declaration_entry.h"
#include "detail/detail_forms.h"
#include "detail/detail_table.h"
#include "liquidation/liquidation_forms.h"
#include "liquidation/payments_check.h"
#include "store/declaration_kind.h"
#include "store/form_kit.h"
#include "store/sql_name.h"
#include "store/transaction.h"

namespace kivar {

namespace {

bool is(const QString& key, const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

QString periodoAño(const DeclarationKey& d) { return QString::number(d.periodo) + "-" + QString::number(d.año); }

} // namespace

NodoArbol raizArbol() { return {"main", "Declaracion Jurada seleccionada"}; }

QList<NodoArbol> nodosDDJJ(int año, bool retencion, int quincena)
{
    QList<NodoArbol> out;
    if (!esPeriodoSemanal(año)) {
        if (retencion) {
            // The detail belongs to the month (0) or to its second fortnight (2). A retention
            // declaration of 2005 with quincena 1 gets only pagCuentas and liqImpR2.
            if (quincena == 0 || quincena == 2) out << NodoArbol{"ret", "Detalle de retenciones efectuadas"};
            out << NodoArbol{"pagCuentas", "Pagos a cuenta"}
                << NodoArbol{"liqImpR2", QStringLiteral("Liquidación de retenciones a depositar")};
        } else {
            if (quincena == 0 || quincena == 2) out << NodoArbol{"per", "Detalle de percepciones efectuadas"};
            out << NodoArbol{"pagCuentas", "Pagos a cuenta"}
                << NodoArbol{"liqImpP2", QStringLiteral("Liquidación de percepciones a depositar")};
        }
    } else if (retencion) {
        // A weekly declaration has no detail or payments node, only its liquidation.
        out << NodoArbol{"liqImpR1", QStringLiteral("Liquidación de retenciones a depositar")};
    } else {
        out << NodoArbol{"liqImpP1", QStringLiteral("Liquidación de percepciones a depositar")};
    }
    return out;
}

QString tablaDeNodo(const QString& key, const DeclarationKey& decl)
{
    if (key == "ret") return "retenciones";
    if (key == "per") return "percepciones";
    if (key == "pagCuentas") return "pagCuentas";
    if (key == "liqImpR1" || key == "liqImpP1") return "liqImpuesto";
    if (key == "liqImpR2" || key == "liqImpP2") return tablaLiquidacion(decl);
    return {};
}

QString imagenNodo(DataSession& appDb, const QString& key, const DeclarationKey& decl)
{
    const QString table = tablaDeNodo(key, decl);
    // The root and unknown keys have no table, so they get no image name and no query is run.
    if (table.isEmpty()) return {};
    return FormKit::Exists(appDb, table, condicionDDJJ(decl)) ? QStringLiteral("lleno") : QStringLiteral("vacio");
}

QStringList tablasDeHoja(const QString& key, const DeclarationKey& decl)
{
    if (is(key, "liqImpR1") || is(key, "liqImpP1")) return {"liqImpuesto"};
    if (is(key, "liqImpR2") || is(key, "liqImpP2")) return {tablaLiquidacion(decl)};
    if (is(key, "pagCuentas")) return {"pagCuentas"};
    // The totals table is cleared with its rows, so no kept totals outlive the detail. tablaDeNodo
    // names only the detail table, since the image depends on the rows alone.
    if (is(key, "ret")) return {"retenciones", "totalesRet"};
    if (is(key, "per")) return {"percepciones", "totalesPer"};
    return {};
}

QStringList hojasDeRama(const QString& nodeKey, const DeclarationKey& decl)
{
    // Any key but the root comes back as it is, even an unknown one; tablasDeHoja then gives no
    // tables for it and nothing is deleted.
    if (nodeKey != raizArbol().key) return {nodeKey};
    QStringList keys;
    for (const auto& n : nodosDDJJ(decl.año, decl.retencion, decl.quincena)) keys << n.key;
    return keys;
}

void eliminoRama(DataSession& appDb, const DeclarationKey& decl, const QStringList& leafKeys)
{
    const Condition where = condicionDDJJ(decl);
    // One transaction spans all the leaves, so clearing from the root does not stop with only some
    // branches emptied.
    Transaction tx(appDb);
    for (const auto& leaf : leafKeys)
        for (const auto& table : tablasDeHoja(leaf, decl))
            appDb.Execute(QStringLiteral("DELETE FROM %1%2").arg(quoted(table), where.whereClause()), where.params);
    tx.commit();
}

namespace {
template <class Contract>
AperturaNodo opens(const typename Contract::Args& args)
{
    // The any holds exactly Contract::Args, so whoever opens the form must cast to that same type.
    return {QString::fromUtf8(Contract::name), std::any(args), std::nullopt};
}
} // namespace

AperturaNodo abroNodo(DataSession& appDb, const QString& nodeKey, const QString& nodeText, const DeclarationKey& d)
{
    AperturaNodo out;
    const QString cuit = d.cuit;
    // The weekly liquidations open directly, without the payments check that the later ones go
    // through.
    if (nodeKey == "liqImpR1" || nodeKey == "liqImpP1") {
        return opens<FinalLiquidationForm>({3, QStringLiteral("Liquidación final         ") + "  C.U.I.T. " + cuit
                                                   + QString(31, ' ') + periodoAño(d)});
    }
    if (nodeKey == "liqImpP2" || nodeKey == "liqImpR2") {
        const bool ret = nodeKey == "liqImpR2";
        // A refusal returns before any form is chosen, so the form name and arguments stay at
        // their defaults.
        if (auto refusal = chequeoPagosACuenta(appDb, d)) {
            out.refusal = refusal;
            return out;
        }
        const QString gap = ret ? QStringLiteral("     ") : QStringLiteral("    ");
        // The fortnight picks the form: 2 has its own, while 0 and 1 share the final liquidation
        // form with a different first argument and caption.
        if (d.quincena == 2)
            return opens<SecondFortnightLiquidationForm>({2, QStringLiteral("Liquidación final") + gap + "C.U.I.T. " + cuit});
        // The padding evens out the two gaps: 5 + 11 spaces for retentions and 4 + 12 for
        // perceptions, so the period starts at the same offset in both captions.
        if (d.quincena == 0)
            return opens<FinalLiquidationForm>({2, QStringLiteral("Liquidación final mensuales") + gap + "C.U.I.T. " + cuit
                                                       + QString(ret ? 11 : 12, ' ') + periodoAño(d)});
        return opens<FinalLiquidationForm>(
            {1, QStringLiteral("Liquidación final para primera quincena") + gap + "C.U.I.T. " + cuit});
    }
    if (nodeKey == "pagCuentas") {
        return opens<PaymentsOnAccountForm>({QStringLiteral("Pagos a cuenta     C.U.I.T. ") + cuit, false, true});
    }
    if (nodeKey == "ret" || nodeKey == "per") {
        const QString sep = nodeKey == "ret" ? QStringLiteral("   C.U.I.T. ") : QStringLiteral("  ") + "  C.U.I.T. ";
        // The flag after the caption is true only for a monthly declaration, whose quincena is 0.
        const DetailFormArgs args{nodeText + sep + cuit + "   " + periodoAño(d), d.quincena == 0, true};
        return nodeKey == "ret" ? opens<RetentionsForm>(args) : opens<PerceptionsForm>(args);
    }
    // The root key also ends up here, as it has no form of its own.
    out.refusal = Refusal{MessageKind::Message, DeclarationText::noImplementada, {}};
    return out;
}

} // namespace kivar
