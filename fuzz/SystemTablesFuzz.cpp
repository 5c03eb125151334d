// The three system-table readers on any file: a coefficient table, the fault data table and
// a lower-limit spectrum. Each reads or refuses with its message, and what it reads is whole.
#include "FuzzTarget.h"
#include "document/SystemTables.h"

using zentrel_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = zentrel_fuzz::WriteScratchFile(data, size);

    CAttenuationTable table;
    const CTableResult coefficients = ReadAttenuationTable(path, table);
    if (coefficients.ok) {
        Check(table.FormulaName == kHorizontalFormulaName || table.FormulaName == kVerticalFormulaName,
              "a coefficient table under another formula name");
        Check(table.Kind == 0 || table.Kind == 1, "a coefficient table of another kind");
        const auto columns = table.Columns();
        for (const auto* column : columns)
            Check(column->size() == columns.front()->size(), "coefficient columns of different lengths");
    } else {
        Check(coefficients.exitCode == 1 && !coefficients.message.empty(), "a refused table without its message");
    }

    std::vector<CFaultDataRow> rows;
    Check(ReadFaultDataTable(path, rows).ok, "a readable fault table refused");
    for (const CFaultDataRow& row : rows)
        Check(row.CornerX.size() == 4 && row.CornerY.size() == 4 && row.CornerZ.size() == 4,
              "a fault row without its four corners");

    std::string name;
    std::vector<double> periods, values;
    Check(ReadLowerLimitSpectrum(path, name, periods, values).ok, "a readable lower-limit file refused");
    Check(periods.size() == values.size(), "periods and values of different lengths");
    return 0;
}
