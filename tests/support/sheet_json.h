#pragma once
// Spreadsheet answers as the online table service sends them, built from rows of cells for tests.
// A cell is text ("stringValue"), a raw JSON number ("numberValue": "4.5"), or empty (no value).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lk::test {

struct SheetCell {
    enum Kind { empty, text, number } kind = empty;
    std::string value;
};
inline SheetCell text(std::string v) {
    return {SheetCell::text, std::move(v)};
}
inline SheetCell number(std::string v) {
    return {SheetCell::number, std::move(v)};
}

using SheetRows = std::vector<std::vector<SheetCell>>;

inline std::string sheet_answer(const SheetRows& rows) {
    nlohmann::json row_data = nlohmann::json::array();
    for (const auto& row : rows) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& c : row) {
            nlohmann::json cell = nlohmann::json::object();
            if (c.kind == SheetCell::text) cell["userEnteredValue"] = {{"stringValue", c.value}};
            if (c.kind == SheetCell::number)
                cell["userEnteredValue"] = {{"numberValue", nlohmann::json::parse(c.value)}};
            values.push_back(cell);
        }
        row_data.push_back({{"values", values}});
    }
    nlohmann::json doc = {
        {"spreadsheetId", "sheet"},
        {"sheets", {{{"properties", {{"title", "Ads"}}}, {"data", {{{"rowData", row_data}}}}}}}};
    return doc.dump();
}

// The makers' usual table: primary network, counts 4 and 6, start interstitial on, room ads on, and
// six icons with links.
inline SheetRows usual_sheet() {
    SheetRows rows = {
        {text("Setting"), text("Value")},  {text("comment")},
        {text("Format"), text("Primary")}, {text("Format"), text("Primary")},
        {text("Banner"), text("Primary")}, {text("Android count"), number("4")},
        {text("Web count"), number("6")},  {text("Start ad"), text("Yes")},
        {text("Room ads"), text("Yes")},   {text("Network check"), text("Yes")},
    };
    for (int k = 1; k <= 6; ++k)
        rows.push_back({text("Game"), text("https://cdn.example.com/icon" + std::to_string(k) + ".png"),
                        text("https://store.example.com/game" + std::to_string(k))});
    return rows;
}

}  // namespace lk::test
