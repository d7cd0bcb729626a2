#pragma once
// One row of values by column name; names match without regard to case,
// as SQL names do.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace kivar {

class Record {
public:
    Record() = default;
    Record(std::initializer_list<QPair<QString, QVariant>> values);

    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    void remove(const QString& name);
    int indexOf(const QString& name) const;

    int count() const { return int(fields_.size()); }
    QString name(int i) const { return fields_.at(i).first; }
    QVariant value(int i) const { return fields_.at(i).second; }
    bool isEmpty() const { return fields_.isEmpty(); }

private:
    QList<QPair<QString, QVariant>> fields_;
};

} // namespace kivar
