#pragma once
// The control tag grammar: ";KEY=value;KEY;..." items, keys matched without
// regard to case, values kept verbatim (a default may be a single blank).

#include <QString>
#include <bitset>
#include <optional>

namespace kivar {

// The value of one key of a tag; nullopt when the key is absent, an empty
// text for a bare key.
std::optional<QString> GetTagValue(const QString& tag, const QString& key, QChar separator = QLatin1Char(';'));
// True when the key occurs at all, with or without a value.
bool HasTagKey(const QString& tag, const QString& key, QChar separator = QLatin1Char(';'));

// The states (0-9) a list names: "6", "%2%3%", "!7".
class StateList {
public:
    static StateList parse(const QString& text);
    bool contains(int state) const { return state >= 0 && state < 10 && bits_.test(size_t(state)); }
    bool operator==(const StateList&) const = default;
private:
    std::bitset<10> bits_;
};

// Everything a tag says about its control, compiled once.
struct TagRules {
    std::optional<StateList> enabled;
    std::optional<StateList> visible;
    QString action;                 // ACC
    std::optional<QString> def;     // DEF with a value; a bare DEF gives none
    bool required = true;           // REQ, absent counts as required
    QString dataSource;             // DTA, empty = the form's main record

    static TagRules compile(const QString& tag);
};

} // namespace kivar
