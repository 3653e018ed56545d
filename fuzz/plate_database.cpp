// Fuzz target: a plate database file of any bytes (a damaged file, another program's file, a
// database with other tables) is opened, listed, searched and changed. Every outcome is a
// result the window reports; nothing may crash or hang.
#include "draw/paths/plates/plate_database.h"
#include "fuzz_scratch.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    static int argc = 1;
    static char name[] = "fuzz_plate_database";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    const std::string path = fuzz_scratch::ScratchFile(PlateDatabaseFileName, data, size);
    PlateDatabase db(path);
    db.Create();
    std::vector<PlateRecord> plates;
    db.List(plates, PlateOrder::Thickness, true);
    PlateCriteria criteria;
    criteria.Material = "st";
    criteria.Length = "2";
    db.Find(criteria, plates);
    PlateRecord plate;
    const int first = plates.empty() ? 1 : plates.front().Plate_Index;
    if (db.Get(first, plate) == PlateResult::Ok) {
        plate.PlateThickness += 1;
        db.Update(first, plate);
        db.SetCorner(first, 3, plate.PlateLength / 2, plate.PlateWidth / 2);
        TotalWeight(plates);
    }
    PlateRecord added;
    added.PlateLength = 2000;
    added.PlateWidth = 1000;
    added.PlateThickness = 10;
    added.PlateCastNumber = "C1";
    if (db.Add(added) == PlateResult::Ok) db.Remove(added.Plate_Index);
    return 0;
}
