/*
 * Declares a detail form that fills in the hooks of frmDetalle: it supplies the entries, the
 * totals, the acceptance of a row and the leaving. Callers go through ejecutar, whose arguments
 * and answer are the types RetentionsForm defines.
 */
#pragma once
// frmRet: the retentions of the current declaration, their totals and the
// payment made for the first fortnight.

#include "detail/ui/detail_form.h"

class QLabel;

namespace kivar {
class CuitField;
class DateField;
class ValidatedField;

class frmRet : public frmDetalle {
    Q_OBJECT
public:
    using Contract = RetentionsForm;
    explicit frmRet(RunContext& ctx, QWidget* parent = nullptr);
    Contract::Result ejecutar(const Contract::Args& args);

protected:
    void buildEntries(QWidget* panel) override;
    void buildTotals(QVBoxLayout* area) override;
    Aceptacion acepto(std::optional<int> nro) override;
    void muestroTotales() override;
    void cargoTotales() override;
    bool salgo() override;
    void alVaciar() override;
    // Same code the import uses for retentions, so both sides must agree on it.
    int tipoDecla() const override { return 10; }
    QGroupBox* marcoTotalesVisible() const override;
    DetailTotals totalesMostrados() const override;

private:
    // The optional keeps "no amount" apart from an amount of zero.
    std::optional<Money> pagoQ1() const;

    CuitField* txtCUIT_ = nullptr;
    DateField* txtFechaRet_ = nullptr;
    ValidatedField *txtNroSuc_ = nullptr, *txtNroEm_ = nullptr, *txtImpRet_ = nullptr, *txtPagQ1_ = nullptr;
    QGroupBox *fmeTotal_ = nullptr, *fmeTotQ_ = nullptr;
    QLabel *lblTotal_ = nullptr, *lblTotQ1_ = nullptr, *lblTotQ2_ = nullptr;
};

} // namespace kivar
