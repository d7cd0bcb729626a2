/*
 * Reads control tags, splitting the text into key and value items that the lookups and the
 * compiled rules share. A lookup returns the first match of its key, while TagRules::compile walks
 * the items in order, so a later assignment to the same rule replaces an earlier one. State lists
 * become ten bits, one per digit.
 */
#include "store/tags.h"

#include <QStringList>

namespace kivar {

namespace {

struct Item {
    QString key;
    std::optional<QString> value;
};

// Only the first '=' splits an item, so a value may hold more of them. "DEF= ;REQ" gives DEF with
// one blank and REQ with no value; items made only of blanks are dropped.
QList<Item> items(const QString& tag, QChar sep)
{
    QList<Item> out;
    for (const QString& raw : tag.split(sep, Qt::SkipEmptyParts)) {
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (!raw.trimmed().isEmpty()) out.append({raw.trimmed(), std::nullopt});
        } else {
            out.append({raw.left(eq).trimmed(), raw.mid(eq + 1)});
        }
    }
    return out;
}

} // namespace

std::optional<QString> GetTagValue(const QString& tag, const QString& key, QChar separator)
{
    for (const Item& it : items(tag, separator))
        if (it.key.compare(key, Qt::CaseInsensitive) == 0) return it.value.value_or(QString());
    return std::nullopt;
}

bool HasTagKey(const QString& tag, const QString& key, QChar separator)
{
    return GetTagValue(tag, key, separator).has_value();
}

StateList StateList::parse(const QString& text)
{
    StateList list;
    const QString t = text.trimmed();
    // A leading '!' starts from all ten states and removes the named ones: "!7" leaves 0-6, 8 and
    // 9. Each digit counts on its own, so "12" means states 1 and 2.
    if (t.startsWith(QLatin1Char('!'))) {
        list.bits_.set();
        for (QChar c : t.mid(1))
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) list.bits_.reset(size_t(c.unicode() - '0'));
        return list;
    }
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) list.bits_.set(size_t(c.unicode() - '0'));
    return list;
}

TagRules TagRules::compile(const QString& tag)
{
    TagRules r;
    for (const Item& it : items(tag, QLatin1Char(';'))) {
        const QString key = it.key.toUpper();
        if (key == QLatin1String("ENABLED") && it.value) r.enabled = StateList::parse(*it.value);
        else if (key == QLatin1String("VISIBLE") && it.value) r.visible = StateList::parse(*it.value);
        else if (key == QLatin1String("ACC")) r.action = it.value.value_or(QString()).trimmed();
        else if (key == QLatin1String("DEF")) r.def = it.value;
        else if (key == QLatin1String("REQ")) r.required = it.value.value_or(QString()).trimmed().toUpper() != QLatin1String("NO");
        else if (key == QLatin1String("DTA")) r.dataSource = it.value.value_or(QString()).trimmed();
    }
    return r;
}

} // namespace kivar
