/*
 * Plugs into frmDetalle through its overrides, with ejecutar as the way in for callers. The
 * widgets belong to their Qt parents, so the plain pointers are not deleted here, and they stay
 * null until the build steps create them.
 */
#pragma once
// frmPer: the perceptions of the current declaration, their totals, the
// compensation of a monthly declaration and the payment made for the first
// fortnight of a fortnightly one.

#include "detail/ui/detail_form.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kivar {
class CuitField;
class DateField;
class ValidatedField;

class frmPer : public frmDetalle {
    Q_OBJECT
public:
    using Contract = PerceptionsForm;
    explicit frmPer(RunContext& ctx, QWidget* parent = nullptr);
    Contract::Result ejecutar(const Contract::Args& args);

protected:
    void buildEntries(QWidget* panel) override;
    void buildTotals(QVBoxLayout* area) override;
    Aceptacion acepto(std::optional<int> nro) override;
    void muestroTotales() override;
    void cargoTotales() override;
    bool salgo() override;
    void alVaciar() override;
    void alCambiarEstado() override;
    void muestroFilaExtra(const Record& r) override;
    int tipoDecla() const override { return 20; }
    QGroupBox* marcoTotalesVisible() const override;
    DetailTotals totalesMostrados() const override;

private:
    // No value means an empty entry, which is not the same as zero.
    static std::optional<Money> importeDe(ValidatedField* f);
    void ajustoCompensacion();
    void muestroADepositar();

    // Looked up by cargoTotales and reused at each state change without another query.
    bool compensacionPermitida_ = false;
    CuitField* txtCUIT_ = nullptr;
    DateField* txtFechaPer_ = nullptr;
    QComboBox *cboTipoComprobante_ = nullptr, *cboLetraComprobante_ = nullptr;
    // Never shown; holds the type's character under the record field.
    QLineEdit* txtTipoComp_ = nullptr;
    ValidatedField *txtNroSuc_ = nullptr, *txtNroEm_ = nullptr, *txtBase_ = nullptr, *txtImporte_ = nullptr;
    ValidatedField *txtComp_ = nullptr, *txtPago_ = nullptr;
    // The monthly and the fortnightly frame; muestroTotales shows one of them at a time.
    QGroupBox *fmeTotal_ = nullptr, *fmeTotQ_ = nullptr;
    QLabel *lblPerSop_ = nullptr, *lblPerDeduc_ = nullptr, *lblComp_ = nullptr, *lblTotQ1_ = nullptr, *lblTotQ2_ = nullptr;
};

} // namespace kivar
