/*
 * Fields stay in insertion order and are found by a linear search through indexOf.
 */
#include "store/record.h"

namespace kivar {

Record::Record(std::initializer_list<QPair<QString, QVariant>> values)
{
    // Going through setValue merges repeated names: {"A", 1}, {"a", 2} leaves one field, A,
    // holding 2.
    for (const auto& v : values) setValue(v.first, v.second);
}

int Record::indexOf(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Record::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : fields_[i].second;
}

void Record::setValue(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i < 0) fields_.append({name, value});
    else fields_[i].second = value;
}

void Record::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0) fields_.removeAt(i);
}

} // namespace kivar
