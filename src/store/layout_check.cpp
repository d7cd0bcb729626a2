/*
 * Reads sqlite_master of both databases and compares them object by object. The reference's
 * objects go into a hash by lowercased name, each object of the checked database takes its match
 * out again, and what stays behind is missing. The first difference ends the comparison and comes
 * back as Spanish words.
 */
#include "store/layout_check.h"

#include "store/cursor.h"
#include "store/data_session.h"

#include <QHash>

namespace kivar {

namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

QString article(const QString& type)
{
    if (type == QLatin1String("table")) return QStringLiteral("la tabla");
    if (type == QLatin1String("index")) return QStringLiteral("el índice");
    if (type == QLatin1String("view")) return QStringLiteral("la vista");
    if (type == QLatin1String("trigger")) return QStringLiteral("el disparador");
    return QStringLiteral("el objeto de tipo «%1»").arg(type);
}

// What the engine makes by itself: the index behind a key constraint (its
// statement is the table's own), and the statistics ANALYZE keeps.
bool madeByTheEngine(const QString& type, const QString& name, const QString& sql, bool sqlIsNull)
{
    // An index made with CREATE INDEX keeps its statement, so one that merely bears this prefix
    // but has a statement is still compared.
    if (type == QLatin1String("index") && sqlIsNull && name.startsWith(QLatin1String("sqlite_autoindex_"))) return true;
    // Matched by the whole statement, not by name: a table called sqlite_stat1 with other columns
    // is not skipped.
    static const QStringList statistics{QStringLiteral("CREATE TABLE sqlite_stat1(tbl,idx,stat)"),
                                        QStringLiteral("CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)")};
    return type == QLatin1String("table") && statistics.contains(sql);
}

} // namespace

QString layoutDifference(DataSession& db, DataSession& reference)
{
    const QString objects = QStringLiteral("SELECT type, name, sql FROM main.sqlite_master ORDER BY rowid");
    QList<SchemaObject> ours;
    QHash<QString, SchemaObject> expected;  // by name: the engine's names ignore case
    for (Cursor r(reference, objects); r.next();) {
        if (madeByTheEngine(r.text(0), r.text(1), r.text(2), r.isNull(2))) continue;
        ours.append({r.text(0), r.text(1), r.text(2)});
        expected.insert(ours.last().name.toLower(), ours.last());
    }
    for (Cursor c(db, objects); c.next();) {
        const QString type = c.text(0), name = c.text(1), sql = c.text(2);
        if (madeByTheEngine(type, name, sql, c.isNull(2))) continue;
        const auto it = expected.constFind(name.toLower());
        // A view under the name of an expected table counts as foreign, not as a wrong definition.
        if (it == expected.constEnd() || it->type != type)
            return QStringLiteral("contiene %1 «%2», que el programa no crea").arg(article(type), name);
        // Statements are compared as text, so a difference in spacing or letter case alone is
        // reported.
        if (it->sql != sql)
            return QStringLiteral("%1 «%2» no tiene la definición que le da el programa").arg(article(type), name);
        expected.erase(it);
    }
    // The first missing one, in the order the program creates them.
    for (const SchemaObject& o : std::as_const(ours))
        if (expected.contains(o.name.toLower())) return QStringLiteral("le falta %1 «%2»").arg(article(o.type), o.name);
    return {};
}

} // namespace kivar
