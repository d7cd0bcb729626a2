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

#include <optional>

namespace kivar {

// 11-digit CUIT with its check digit and the accepted kinds.
class CuitField : public QLineEdit {
    Q_OBJECT
public:
    explicit CuitField(QWidget* parent = nullptr);
    QString mensajeerr;           // shown when the entry is not a valid CUIT
    CuitKinds kinds;              // the four acceptance switches
    QString value() const;        // 11 digits, or empty (also while the entry is not acceptable)
    void setValue(const QString& cuit);
    bool isAcceptable(const QString& text) const;
    // Empty text when the entry is empty or acceptable; otherwise the message.
    QString check(const QString& text) const;
    // Checks the current entry as leaving it does: false after telling the
    // user and taking the focus back.
    bool commitEntry();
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
    QDate value() const;          // invalid when empty or not acceptable
    void setValue(const QDate& date);
    // Empty text when valid; otherwise the message to show.
    QString check(const QString& text) const;
    bool commitEntry();
signals:
    void gotFocus();
    void lostFocus();
protected:
    void focusInEvent(QFocusEvent* e) override;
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
    bool commitEntry();
    // Whether a typed character can be part of the value (numbers only).
    bool acceptsCharacter(QChar c) const;
    // A value as this field shows it (mask applied to numbers).
    QString numberText(const QVariant& value) const;
signals:
    void gotFocus();
protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
private:
    void applyConfiguration();
};

// A four-digit year between añomin and añomax.
class YearField : public QLineEdit {
    Q_OBJECT
public:
    explicit YearField(QWidget* parent = nullptr);
    int añomin = 1992, añomax = 2500;
    int estilo = 3, selector = 3;
    std::optional<int> value() const;  // nullopt when empty or not acceptable
    void setValue(std::optional<int> year);
    QString check(const QString& text) const;
    bool commitEntry();
signals:
    void lostFocus();
protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A coefficient with eight decimals.
class CoefficientField : public ValidatedField {
    Q_OBJECT
public:
    explicit CoefficientField(QWidget* parent = nullptr);
};

} // namespace kivar
