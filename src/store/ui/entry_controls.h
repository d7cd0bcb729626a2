#pragma once
// The five entry controls. Each validates what the user types and tells the
// user (through defaultNotifier()) with the message set in its properties;
// the forms see only accepted values. Every control exposes value()/setValue()
// and the designer-style properties the forms set.

#include "store/cuit.h"
#include "store/decimal.h"

#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace kivar {

// 11-digit CUIT with its check digit and the accepted kinds.
class CuitField : public QLineEdit {
    Q_OBJECT
public:
    explicit CuitField(QWidget* parent = nullptr);
    QString mensajeerr;           // shown when the entry is not a valid CUIT
    CuitKinds kinds;              // the four acceptance switches
    QString value() const;        // 11 digits, or empty
    void setValue(const QString& cuit);
    bool isAcceptable(const QString& text) const;
protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// A day-first date "dd/MM/yyyy" with a minimum and an optional maximum.
class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);
    QString separador = QStringLiteral("/");
    QDate fechamin = QDate(1992, 1, 1);
    QDate fechamax;               // none when invalid
    QString mensajeerrmin, mensajeerrmax;
    QDate value() const;          // invalid when empty
    void setValue(const QDate& date);
    // Empty text when valid; otherwise the message to show.
    QString check(const QString& text) const;
protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// Text, whole number or decimal number, with mask, bounds and length.
class ValidatedField : public QLineEdit {
    Q_OBJECT
public:
    explicit ValidatedField(QWidget* parent = nullptr);
    int tipodatos = 1;            // 1 text, 2 whole number, 3 number with decimals
    QString mascara;              // display mask, e.g. "#,###,##0.00" or "0000"
    int decimales = 0;
    QVariant nromin, nromax;      // bounds of the value (numbers)
    int maxlength = 0;            // 0 = no limit
    // Text: QString; whole: qlonglong; decimals: Money (<= 2) or Coefficient.
    // An empty entry gives an invalid QVariant.
    QVariant value() const;
    void setValue(const QVariant& value);
    void configure(int tipodatos, const QString& mascara, int decimales, const QVariant& nromin,
                   const QVariant& nromax, int maxlength);
    QString check(const QString& text) const;
protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A four-digit year between añomin and añomax.
class YearField : public QLineEdit {
    Q_OBJECT
public:
    explicit YearField(QWidget* parent = nullptr);
    int añomin = 1992, añomax = 2500;
    int estilo = 3, selector = 3;
    std::optional<int> value() const;
    void setValue(std::optional<int> year);
signals:
    void lostFocus();
protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// A coefficient with eight decimals.
class CoefficientField : public ValidatedField {
    Q_OBJECT
public:
    explicit CoefficientField(QWidget* parent = nullptr);
};

} // namespace kivar
