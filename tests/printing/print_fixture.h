#pragma once
// An installation with the program's report templates and a declaration
// whose detail rows a test adds.

#include "declarations/declaration_fixture.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>

namespace kivar::test {

struct PrintFixture : DeclarationFixture {
    PrintFixture() { inst.copyReports(); }
    // Retentions 1..n of `k`, dated the 1st to the 28th in turn, amounts n × 1,01.
    void addRetentions(const DeclarationKey& k, int n)
    {
        Transaction tx(ctx.appDb);
        for (int i = 1; i <= n; ++i)
            addDetail(k, i, QDate(k.año, k.periodo, 1 + (i - 1) % 28), Money::fromRaw(101 * i));
        tx.commit();
    }
    // reports/<name>.html; "partials/<name>" writes a shared block.
    void writeTemplate(const QString& name, const QByteArray& text)
    {
        QFile f(inst.path("reports/" + name + ".html"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
};

} // namespace kivar::test
