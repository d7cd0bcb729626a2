#pragma once
// The controls of one liquidated amount, shared by the liquidation windows:
// the due and deposit dates with the restore button, the days, the
// coefficient (computed label or typed entry), the interest, the subtotal,
// the surcharge and the total to deposit. A suffix names the first
// fortnight's twins ("Q1").

#include "liquidation/accept_liquidation.h"

#include <QObject>

class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kivar {
class CoefficientField;
class DateField;
class ValidatedField;

// A figure: a sunken, right-aligned label.
QLabel* figuraLiquidacion(QWidget* parent, const QString& name, bool bold = false);
QLabel* leyendaLiquidacion(QWidget* parent, const QString& name, const QString& text, QWidget* buddy = nullptr);
// A restore button: its picture alone, with the tooltip "Reestablecer el valor por defecto".
void botonRestaurar(QPushButton* button);
// Fixes the window at the size given in twips, or at what its contents need when that is more.
void tamañoLiquidacion(QDialog* form, int anchoTwips, int altoTwips);

class PanelLiquidacion : public QObject {
    Q_OBJECT
public:
    // Builds the frames fmeDatos, fmeRecargo and fmeTotal (each name with `suffix`).
    PanelLiquidacion(DataSession& systemDb, QWidget* parent, const QString& suffix);

    QGroupBox* fmeDatos = nullptr;
    QGroupBox* fmeRecargo = nullptr;
    QGroupBox* fmeTotal = nullptr;
    DateField* txtVence = nullptr;
    DateField* txtDep = nullptr;
    QPushButton* cmdRest = nullptr;
    QLabel* lblVenceSist = nullptr;
    CoefficientField* txtCoefInteres = nullptr;

    // Shows the default due date (and its restore button) when there is one.
    void vencimientoPorDefecto(const std::optional<QDate>& fecha);
    // The stored dates and coefficient; the flag stays as given.
    void cargo(const std::optional<QDate>& venc, const std::optional<QDate>& dep, bool coefManual,
               const std::optional<Coefficient>& coefInteres);
    // The dates, the flag and the coefficient as the core reads them.
    EntradaVentana entrada() const;
    void refrescoCoeficiente();
    void muestro(const Liquidacion& l);

    bool vencManual = false;
    bool cargando = false;

signals:
    // A date or the typed coefficient changed: the figures are due again.
    void cambio();

private:
    DataSession& systemDb_;
    std::optional<Coeficiente> coef_;
    QString faltaTasa_;  // why no coefficient is shown: a month without a rate
    QLabel *lblTextoDifDias_ = nullptr, *lblDifDias_ = nullptr, *lblTextoCoefInteres_ = nullptr,
           *lblCoefInteres_ = nullptr, *lblInteres_ = nullptr, *lblSubtotalSaldo_ = nullptr, *lblRec_ = nullptr,
           *lblMontoRec_ = nullptr, *lblDepositar_ = nullptr;
};

} // namespace kivar
