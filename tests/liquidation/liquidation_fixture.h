#pragma once
// A fresh installation with the reference data the liquidation reads: the
// interest rates of June to September 2000 (2.5, 2, 2, 3), then 0 up to
// the end of 2030 (a month without a rate is refused), the surcharge rows (30, 10), (90, 20), (180, 30), (0, 50), and helpers for the rest.

#include "declarations/declaration_fixture.h"
#include "liquidation/exact.h"

namespace kivar::test {

// The text must be a number parsePlain accepts, because the result is dereferenced unchecked.
inline Coefficient coef(const char* text) { return *Coefficient::parsePlain(QString::fromLatin1(text)); }
inline mpq_class fraction(const char* text) { return exacto(coef(text)); }

struct LiquidationFixture : DeclarationFixture {
    LiquidationFixture()
    {
        rate(QDate(2000, 6, 1), QDate(2000, 6, 30), "2.5");
        rate(QDate(2000, 7, 1), QDate(2000, 7, 31), "2");
        rate(QDate(2000, 8, 1), QDate(2000, 8, 31), "2");
        rate(QDate(2000, 9, 1), QDate(2000, 9, 30), "3");
        rate(QDate(2000, 10, 1), QDate(2030, 12, 31), "0");
        for (auto [hasta, recargo] : {std::pair{30, "10"}, {90, "20"}, {180, "30"}, {0, "50"}})
            ctx.systemDb.Insert("recargo", {{"hasta", hasta}, {"recargo", QVariant::fromValue(coef(recargo))}});
    }
    void rate(const QDate& ini, const QDate& fin, const char* percent)
    {
        ctx.systemDb.Insert("Interes", {{"fechaIni", ini}, {"fechaFin", fin},
                                        {"interes", percent ? QVariant::fromValue(coef(percent)) : QVariant()}});
    }
    void consolidated(const char* ddmmyy, const char* indice)
    {
        ctx.systemDb.Insert("consolidado", {{"FechaVenc", ddmmyy}, {"Indice", QVariant::fromValue(coef(indice))}});
    }
    void dueDate(int nroReg, bool percibido, int año, int mes, int quincena, const QDate& fecha)
    {
        ctx.systemDb.Insert("vencimientos", {{"nroReg", nroReg}, {"percibido", percibido}, {"año", año}, {"mes", mes},
                                             {"quincena", quincena}, {"fechaVenc", fecha}});
    }
    // A stored liquidation row with its dates (and extra columns).
    void storeLiquidation(const DeclarationKey& k, const QDate& venc, const QDate& dep, Record extra = {})
    {
        extra.setValue("fchVenc", venc);
        extra.setValue("fchDep", dep);
        const bool q2 = k.año >= 2000 && k.quincena == 2;
        addRow(q2 ? "liqImpuestoQ2" : "liqImpuesto", k, extra);
    }
};

} // namespace kivar::test
