#pragma once
// The user's display options of numeric fields, stored on the server as
// the settings document "NumberFieldsSetting":
//   <NumberFieldsSetting Enabled="True">
//     <QuantityFieldAutoZero>True</QuantityFieldAutoZero> ...
// An option is on unless its element says otherwise ("True", in any case,
// is on; a missing element is on); an unreadable document leaves every
// option on.

#include <QString>

#include <optional>

struct NumberOptions {
    bool quantityAutoZero = true;
    bool quantityThousand = true;
    bool moneyAutoZero = true;
    bool moneyThousand = true;
    bool operator==(const NumberOptions&) const = default;
};

NumberOptions ParseNumberOptions(const QString& xml);
// The same, but a text that is not empty and cannot be read gives nullopt
// and, when asked, the reason (an empty text is every option on).
std::optional<NumberOptions> ReadNumberOptions(const QString& xml, QString* problem = nullptr);
