#pragma once
// The official forms the program prints and submits, by their number, and
// the concept codes the submission file declares their amounts under.

#include <QString>
#include <optional>

namespace kivar {

enum class FormNumber : int {
    PresentationAndDeposit = 5011,      // "Presentación y depósito"
    PresentationWithoutDeposit = 5012,  // "Presentación sin depósito"
    DepositOnly = 5013,                 // "Sólo depósito"
    InterestAndSurcharge = 5014,        // interest and surcharge liquidation
    Fine = 5015,                        // fine liquidation
};

// The number printed on the form and written in files.
constexpr int formNumberValue(FormNumber form) { return static_cast<int>(form); }
inline QString formNumberText(FormNumber form) { return QString::number(formNumberValue(form)); }

// The form with `number`; nothing for a number that is no form.
constexpr std::optional<FormNumber> formNumberOf(int number)
{
    if (number < formNumberValue(FormNumber::PresentationAndDeposit) || number > formNumberValue(FormNumber::Fine))
        return std::nullopt;
    return static_cast<FormNumber>(number);
}

// Forms of a declaration (5011 to 5013), as opposed to those of the
// liquidations kept per regime (5014 and 5015).
constexpr bool isDeclarationForm(FormNumber form)
{
    return form == FormNumber::PresentationAndDeposit || form == FormNumber::PresentationWithoutDeposit ||
           form == FormNumber::DepositOnly;
}
constexpr bool isRegimeForm(FormNumber form) { return !isDeclarationForm(form); }

// The concept codes of record 01 and of the records 98.
namespace ConceptCode {
inline const QString tax = QStringLiteral("5010");       // a declaration's tax (forms 5011 to 5013)
inline const QString interest = QStringLiteral("5011");  // interest (form 5014 and the records 98)
inline const QString surcharge = QStringLiteral("5012");
inline const QString fine = QStringLiteral("5013");      // form 5015
} // namespace ConceptCode

// The tax codes a submission file carries beside its concepts.
namespace TaxCode {
inline constexpr char grossIncome[] = "019";  // the gross-income tax: forms 5011 to 5014
inline constexpr char fine[] = "108";         // a fine: form 5015
} // namespace TaxCode

} // namespace kivar
