// Parsing, checking and rendering of a query-form condition of ten rows, as
// the application server does for every query a screen sends.

#include "sql/SqlGrammar.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

// The voucher-setting table: text columns plus the numeric FLAG and MB010.
class BenchCatalog : public qx::sql::Catalog {
public:
    // Keys are stored in upper case to match the toUpper lookups below. The 19 text names plus
    // FLAG and MB010 include every column that kCondition names.
    BenchCatalog()
    {
        for (const char* name :
             {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODI_DATE", "MODIFIER", "MB002", "MB003", "MB005",
              "MB006", "MB007", "MB008", "MB009", "MB012", "MB018", "MB019", "MB021", "MB022", "MB048"})
            m_columns.insert(QString::fromLatin1(name), qx::sql::ColumnType::Text);
        m_columns.insert(QStringLiteral("FLAG"), qx::sql::ColumnType::Integer);
        m_columns.insert(QStringLiteral("MB010"), qx::sql::ColumnType::Real);
    }
    // Only KPVMB, in any letter case, is a known table.
    bool hasTable(const QString& table) const override
    {
        return table.compare(QLatin1String("KPVMB"), Qt::CaseInsensitive) == 0;
    }
    // The argument is ignored, because hasTable admits no other table.
    QString canonicalTable(const QString&) const override { return QStringLiteral("KPVMB"); }
    // The table argument is ignored. A column is known when its upper-cased name is a key, so
    // mb002 and MB002 both match.
    bool hasColumn(const QString&, const QString& column) const override
    {
        return m_columns.contains(column.toUpper());
    }
    // A column that is not in the map answers Unknown rather than Text.
    qx::sql::ColumnType columnType(const QString&, const QString& column) const override
    {
        return m_columns.value(column.toUpper(), qx::sql::ColumnType::Unknown);
    }
    // Upper-casing alone gives the canonical name, and the column's existence is not checked here.
    QString canonicalColumn(const QString&, const QString& column) const override { return column.toUpper(); }

private:
    QHash<QString, qx::sql::ColumnType> m_columns;
};

// Ten grid rows as the query form joins them.
const QString kCondition = QStringLiteral(
    " (KPVMB.MB002 = 'A1' ) AND (KPVMB.MB003 like 'V%' ) AND (KPVMB.MB006 IN ('1101','1102','1103')) AND"
    " (KPVMB.MB019 like '%it''s%' ) AND (SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) >= '20040101') AND"
    " (SUBSTRING(KPVMB.CREATE_DATE ,1,8 ) <= '20041231')  OR (KPVMB.FLAG > 3 ) AND (KPVMB.MB010 >= 12.5 ) AND"
    " (KPVMB.MB048 <> '2' ) AND (KPVMB.MB018 like '%9' ) ");

// The catalog is built once, outside the timed loop, so each iteration times only renderCondition
// over the whole text. That text holds comparisons, LIKE, an IN list, SUBSTRING, a doubled quote
// in 'it''s' and one OR among the ANDs.
void conditionOfTenRows(benchmark::State& state, qx::sql::Dialect dialect)
{
    const BenchCatalog catalog;
    for (auto _ : state) {
        qx::sql::BoundSql bound = qx::sql::renderCondition(kCondition, QStringLiteral("KPVMB"), catalog, dialect);
        // This keeps the result observable, so the render is not optimised away.
        benchmark::DoNotOptimize(bound);
    }
}

void BM_ConditionOfTenRowsForSQLite(benchmark::State& state)
{
    conditionOfTenRows(state, qx::sql::Dialect::SQLite);
}
void BM_ConditionOfTenRowsForPostgreSQL(benchmark::State& state)
{
    conditionOfTenRows(state, qx::sql::Dialect::PostgreSQL);
}

BENCHMARK(BM_ConditionOfTenRowsForSQLite);
BENCHMARK(BM_ConditionOfTenRowsForPostgreSQL);

}  // namespace

BENCHMARK_MAIN();
