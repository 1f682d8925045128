/*
 * Builds a data packet of `records` rows over twelve fixed columns, every value derived from the
 * row index by simple modulo cycles, so a given count and `amounts` always give the same rows.
 */
#pragma once
// Records shaped like the voucher settings the screen shows, for the export
// benchmarks: codes, names in Chinese, accounts, a coded kind ("1"/"2"),
// flags, a note on every fifth record, a count, an amount and a flag.

#include "platform/wire/DataPacket.h"

namespace bench {

enum class Amounts { Positive, EveryThirdNegative };

inline qx::DataPacket voucherSettingsPacket(int records, Amounts amounts = Amounts::Positive)
{
    using namespace qx;
    static const char* const names[] = {"生产入库单", "委外入库单", "领料单", "退料单", "成本结转单"};
    DataPacket packet;
    // The order of these definitions must match the order of the values in each row below: twelve
    // fields, twelve values.
    packet.fields = {FieldDef{"MB002", FieldType::String, 4},   FieldDef{"MB002C", FieldType::String, 40},
                     FieldDef{"MB003", FieldType::String, 4},   FieldDef{"MB048", FieldType::String, 1},
                     FieldDef{"MB021", FieldType::String, 1},   FieldDef{"MB006", FieldType::String, 20},
                     FieldDef{"MB007", FieldType::String, 20},  FieldDef{"MB012", FieldType::String, 20},
                     FieldDef{"MB019", FieldType::String, 255}, FieldDef{"FLAG", FieldType::Integer},
                     FieldDef{"AMOUNT", FieldType::Float},      FieldDef{"ACTIVE", FieldType::Boolean}};
    // With zero records the packet keeps its fields and has no rows.
    packet.rows.reserve(records);
    for (int i = 0; i < records; ++i) {
        // With EveryThirdNegative, rows 0, 3, 6 and so on are negated: row 3 gives -0.75, while
        // row 4 stays at 1.0.
        const bool negative = amounts == Amounts::EveryThirdNegative && i % 3 == 0;
        // The code column wraps after 10000 rows, so row 12345 gets "2345" and codes repeat in
        // larger packets.
        packet.rows << VariantList{QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                   QString::fromUtf8(names[i % 5]),
                                   i % 2 ? QStringLiteral("9101") : QStringLiteral("9102"),
                                   i % 2 ? QStringLiteral("1") : QStringLiteral("2"),
                                   QStringLiteral("Y"),
                                   QStringLiteral("500101"),
                                   QStringLiteral("500102"),
                                   i % 3 ? QStringLiteral("1405") : QStringLiteral("1403"),
                                   i % 5 == 0 ? QStringLiteral("按单据汇总 %1").arg(i) : QString(),
                                   Variant(qint32(i % 7 + 1)),
                                   Variant(negative ? -i * 0.25 : i * 0.25),
                                   Variant(i % 2 == 0)};
    }
    return packet;
}

}  // namespace bench
