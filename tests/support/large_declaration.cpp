/*
 * Fills the retenciones table with rows computed from their index alone, so a test can work out by
 * itself what a row must hold. The neighbour declaration's rows go through the same bulk insert
 * but stay out of the returned total.
 */
#include "support/large_declaration.h"

#include "store/bulk_inserter.h"

namespace kivar::test {

// Raw values run from 1 to 1000000 and are never zero: row 1 gives 7920. The product is taken in
// qint64 because it passes the range of a 32-bit int near row 271,000.
Money largeAmount(int i) { return Money::fromRaw(1 + (qint64(i) * 7919) % 1000000); }

int largeBranch(int i) { return i % 37; }

LargeDeclaration fillLargeDeclaration(DataSession& db, int rows, int nullEvery, const DeclarationKey& key)
{
    DeclarationKey neighbourKey = key;
    ++neighbourKey.secuencia;
    LargeDeclaration out{rows, nullEvery, {}};
    BulkInserter ins(db, "retenciones",
                     {"cuit", "año", "periodo", "secuencia", "quincena", "nroReg", "retencion", "nroRet",
                      "cuitAgRet", "fechaRet", "sucursal", "emision", "importe"});
    int neighbour = 0;
    for (int i = 1; i <= rows; ++i) {
        if (i % 3 == 0) {
            ins.setKey(neighbourKey);
            ins.setInt(7, ++neighbour);
            ins.setText(8, u"20000000001");
            ins.setDate(9, QDate(2001, 5, 2));
            ins.setInt(10, 9999);
            ins.setInt(11, neighbour);
            ins.setMoney(12, Money::fromInt(-1));
            ins.insert();
        }
        ins.setKey(key);
        ins.setInt(7, i);
        // Leading zeros that must survive: "0" + ten digits.
        ins.setText(8, QString::number(qint64(i) * 7, 10).rightJustified(11, u'0'));
        if (nullEvery > 0 && i % nullEvery == 0) {
            ins.setNull(9);
            ins.setNull(10);
        } else {
            // The day runs from 1 to 31, valid since May has 31 days: row 1 falls on the 14th.
            ins.setDate(9, QDate(2001, 5, 1 + (i * 13) % 31));
            ins.setInt(10, largeBranch(i));
        }
        ins.setInt(11, i);
        ins.setMoney(12, largeAmount(i));
        ins.insert();
        out.total += largeAmount(i);
    }
    ins.commit();
    return out;
}

} // namespace kivar::test
