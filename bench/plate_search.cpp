// Searching the plate stock by thickness and material. The plate number is a 16-bit field, so
// the largest stock holds 32,767 plates; a search of 30,000 must stay well under 100 ms, and a
// tenth of the size shows how it scales.
#include "draw/paths/plates/plate_database.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

const char* const Materials[] = {"S275JR", "S355J2", "304 Stainless", "Hardox 400", "Aluminium 5083"};
const double Thicknesses[] = {3, 5, 6, 8, 10, 12, 15, 20, 25, 30};

// Fills the table in one transaction; adding plate by plate would measure the numbering.
// Returns the engine's text when the stock cannot be made.
std::string Stock(const std::string& path, int plates) {
    draw::PlateDatabase made(path);
    if (made.Create() != draw::PlateResult::Ok) return made.Error();
    std::string error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stock");
        db.setDatabaseName(QString::fromStdString(path));
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO Plates VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)");
        for (int i = 1; i <= plates; ++i) {
            const QVariant values[8] = {i, i % 7 == 0 ? 1 : 0, 1000.0 + (i % 30) * 100, 500.0 + (i % 20) * 100,
                                        Thicknesses[i % 10], QString(Materials[i % 5]), QString("C%1").arg(100000 + i),
                                        7.85};
            for (int k = 0; k < 8; ++k) q.bindValue(k, values[k]);
            if (!q.exec() && error.empty()) error = q.lastError().text().toStdString();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("stock");
    return error;
}

void BM_PlateSearchByThicknessAndMaterial(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Plates.sqlite").toStdString();
    const std::string error = Stock(path, static_cast<int>(state.range(0)));
    if (!error.empty()) return state.SkipWithError(error.c_str());
    draw::PlateDatabase db(path);
    draw::PlateCriteria c;
    // A fifth of the stock is S355, of which half is 5 or 15 thick: both contain "5".
    c.Thickness = "5";
    c.Material = "s355";
    std::vector<draw::PlateRecord> found;
    for (auto _ : state) {
        if (db.Find(c, found) != draw::PlateResult::Ok || found.empty()) {
            state.SkipWithError(db.Error().empty() ? "nothing found" : db.Error().c_str());
            break;
        }
    }
}
BENCHMARK(BM_PlateSearchByThicknessAndMaterial)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
