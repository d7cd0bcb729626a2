#pragma once
// The print requests of the retention and perception detail printouts: the
// declaration's selection, the rows of its detail table and the formulas with
// the totals shown beside the detail. The detail forms pass the totals they
// show; kivar-batch passes the totals stored in the declaration
// (storedDetailTotals).

#include "printing/print_request.h"
#include "store/declaration_key.h"

#include <QString>

namespace kivar {

class DataSession;

// The totals as the detail form shows them (texts in the form's format).
struct DetailTotals {
    // Monthly: the total of the declaration's rows (perceptions: before compensation).
    QString total;
    // Perceptions, monthly: the compensation and what is left to deposit;
    // `compensacionVisible` when the regime allows a compensation and the total is not negative.
    bool compensacionVisible = false;
    QString compensacion;
    QString aDepositar;
    // Second fortnight: the totals of days 1-15 and 16 on, and the first fortnight's payment.
    QString totalQ1;
    QString totalQ2;
    QString pagoQ1;
};

// "{ddjj.cuit}='…' and {ddjj.año}=… and … and {ddjj.retencion}=True".
QString detailSelection(const DeclarationKey& key);

// The request of "rpfrmret" for `key`, previewed.
PrintRequest retentionDetailRequest(const DeclarationKey& key, const QString& agentName, const DetailTotals& totals);
// The layout of the perception detail of `key`: "rpfrmper_quincena" for a
// fortnightly declaration, "rpfrmper_compensacion" for a monthly one showing
// its compensation, "rpfrmper_mensual" for any other monthly one.
QString perceptionLayout(const DeclarationKey& key, const DetailTotals& totals);

// The request of the perception detail for `key`, in its layout; `regimen`
// is the regime's description.
PrintRequest perceptionDetailRequest(const DeclarationKey& key, const QString& agentName, const QString& regimen,
                                     const DetailTotals& totals);

// The description of regime `nroReg` (empty when it is unknown).
QString regimeDescription(DataSession& appDb, int nroReg);

// The totals of `key` from its stored rows and totals row, formatted as the
// detail forms show them. `systemDb` answers whether the regime allows a compensation.
DetailTotals storedDetailTotals(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key);

} // namespace kivar
