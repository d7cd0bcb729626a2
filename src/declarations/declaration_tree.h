#pragma once
// The tree of one declaration: its nodes, their pictures, the delete of a
// branch, and what opening a node does (with the liquidation guard).

#include "declarations/declaration_texts.h"
#include "store/declaration_key.h"
#include "store/data_session.h"
#include "store/decimal.h"

#include <any>
#include <optional>

namespace kivar {

struct NodoArbol {
    QString key;
    QString text;
};

NodoArbol raizArbol();  // "main", "Declaracion Jurada seleccionada"
// The children of the root for a declaration of `año`, kind and fortnight.
QList<NodoArbol> nodosDDJJ(int año, bool retencion, int quincena);

// The table whose rows decide a node's picture; empty for any other key.
QString tablaDeNodo(const QString& key, const DeclarationKey& decl);
// imagenNodo: "lleno" when the node's table has rows of the declaration,
// "vacio" when it has none, empty when the key has no table.
QString imagenNodo(DataSession& appDb, const QString& key, const DeclarationKey& decl);

// eliminoHoja's tables for a leaf key (compared without regard to case), in order.
QStringList tablasDeHoja(const QString& key, const DeclarationKey& decl);
// The leaves under a node: the root's children for "main", else the node itself.
QStringList hojasDeRama(const QString& nodeKey, const DeclarationKey& decl);
// eliminoRama: deletes the declaration's rows under every leaf, in one
// transaction (all or nothing; a failure is thrown).
void eliminoRama(DataSession& appDb, const DeclarationKey& decl, const QStringList& leafKeys);

// What opening a node does: the form with its arguments (the Args of its
// contract), or a refusal.
struct AperturaNodo {
    QString form;  // empty when nothing opens
    std::any args;
    std::optional<Refusal> refusal;
};
// Opening a leaf of the tree: the liquidation guard, the form and its title.
AperturaNodo abroNodo(DataSession& appDb, const QString& nodeKey, const QString& nodeText, const DeclarationKey& decl);

} // namespace kivar
