// Searching the plate stock by thickness and material. The plate number is a 16-bit field, so
// the largest stock holds 32,767 plates; a search of 30,000 must stay well under 100 ms, and a
// tenth of the size shows how it scales.
#include "draw/paths/plates/plate_database.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

const char* const Materials[] = {"S275JR", "S355J2", "304 Stainless", "Hardox 400", "Aluminium 5083"};
const double Thicknesses[] = {3, 5, 6, 8, 10, 12, 15, 20, 25, 30};

// Fills the table in one transaction; adding plate by plate would measure the numbering.
void Stock(const std::string& path, int plates) {
    draw::PlateDatabase(path).Create();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stock");
        db.setDatabaseName(QString::fromStdString(path));
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO Plates VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)");
        for (int i = 1; i <= plates; ++i) {
            q.addBindValue(i);
            q.addBindValue(i % 7 == 0 ? 1 : 0);
            q.addBindValue(1000.0 + (i % 30) * 100);
            q.addBindValue(500.0 + (i % 20) * 100);
            q.addBindValue(Thicknesses[i % 10]);
            q.addBindValue(Materials[i % 5]);
            q.addBindValue(QString("C%1").arg(100000 + i));
            q.addBindValue(7.85);
            q.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase("stock");
}

void BM_PlateSearchByThicknessAndMaterial(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Plates.sqlite").toStdString();
    Stock(path, static_cast<int>(state.range(0)));
    draw::PlateDatabase db(path);
    draw::PlateCriteria c;
    c.Thickness = "10";
    c.Material = "hardox";
    std::vector<draw::PlateRecord> found;
    for (auto _ : state) {
        if (db.Find(c, found) != draw::PlateResult::Ok || found.empty()) {
            state.SkipWithError(db.Error().c_str());
            break;
        }
    }
}
BENCHMARK(BM_PlateSearchByThicknessAndMaterial)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
