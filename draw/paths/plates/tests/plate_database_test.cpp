// The plate stock on a temporary database file: weights, numbering, ordering, searching,
// refused values, and files that are missing, locked or not databases.
#include "draw/paths/plates/plate_database.h"
#include "platform/testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace draw {
namespace {

// Exercises the plate stock through its public calls, with each test on its own temporary folder.
// Most tests begin with Stock(), which fills the table so that the plates get the numbers 1 to 4,
// and the expected lists further down are written in those numbers. Where the class itself cannot
// bring about a state, such as a missing value, a foreign lock or a file of plain text, the test
// makes it from outside and then looks at the result code, the error text and what is still
// stored.
PlateRecord Plate(double length, double width, double thickness, const std::string& material,
                  const std::string& cast) {
    PlateRecord p;
    p.PlateLength = length;
    p.PlateWidth = width;
    p.PlateThickness = thickness;
    SplitMaterial(material, p.PlateMaterial, p.PlateSG);
    p.PlateCastNumber = cast;
    return p;
}

// Keeps the order of the list, so one comparison checks both which plates came back and how they
// were sorted.
std::vector<int> Numbers(const std::vector<PlateRecord>& plates) {
    std::vector<int> n;
    for (const PlateRecord& p : plates) n.push_back(p.Plate_Index);
    return n;
}

// Runs one statement on the file through a connection of the test's own.
void Raw(const std::string& path, const QString& sql) {
    {
        // The connection and the query live in an inner block because Qt wants no object to use a
        // connection any more when removeDatabase drops it. The name "raw" keeps it apart from the
        // other connections of the process.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql));
    }
    QSqlDatabase::removeDatabase("raw");
}

class PlateDatabaseTest : public ::testing::Test {
protected:
    // Must stay declared before `db`, whose initializer already asks it for the path; members are
    // built in the order of their declaration.
    platform::testing::TempFolder work;
    PlateDatabase db{PlateDatabase::PathIn(work.Path())};

    // Three plates and a remnant; the third has no specific gravity stored.
    void Stock() {
        ASSERT_EQ(db.Create(), PlateResult::Ok) << db.Error();
        // Added in this order to an empty table, they receive the numbers 1, 2, 3 and 4. Changing
        // a size, material or order here changes the expected results of nearly every test.
        PlateRecord plates[] = {Plate(4000, 2000, 10, "Steel;7.9", "C-100"), Plate(3000, 1500, 5, "Stainless;7.85", "C-200"),
                                Plate(2000, 1000, 20, "Steel", "C-300"), Plate(1200, 500, 10, "Aluminium;2.7", "R-400")};
        for (PlateRecord& p : plates) ASSERT_EQ(db.Add(p), PlateResult::Ok) << db.Error();
        // PlateSG is a plain double in the record, so a missing value cannot be expressed through
        // Add or Update and has to be written by SQL.
        Raw(db.Path(), "UPDATE Plates SET PlateSG = NULL WHERE Plate_Index = 3");
        // Corner 2 with no size: the cut-out is dropped, yet plate 4 becomes the stock's only
        // remnant.
        ASSERT_EQ(db.SetCorner(4, 2, 0, 0), PlateResult::Ok) << db.Error();
    }
};

TEST_F(PlateDatabaseTest, WeightsFollowTheSpecificGravityRule) {
    Stock();
    std::vector<PlateRecord> plates;
    ASSERT_EQ(db.List(plates), PlateResult::Ok) << db.Error();
    ASSERT_EQ(plates.size(), 4u);
    // Length x width x thickness in metres times the specific gravity, in tonnes.
    const double expected[] = {2 * 4 * 0.01 * 7.9, 1.5 * 3 * 0.005 * 7.85, 1 * 2 * 0.02 * 7.9, 0.5 * 1.2 * 0.01 * 2.7};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(PlateWeight(plates[i]), expected[i], 1e-12) << i;
    EXPECT_EQ(WeightText(PlateWeight(plates[0])), "0.632");
    EXPECT_DOUBLE_EQ(plates[2].PlateSG, DefaultSpecificGravity);
    // The exact sum is 1.140825; the text keeps at most four decimals, while 0.632 above shows
    // that unused places are left off.
    EXPECT_EQ(WeightText(TotalWeight(plates)), "1.1408");  // 0.632 + 0.176625 + 0.316 + 0.0162
    EXPECT_EQ(plates[3].PlateStatus, 1);
}

TEST_F(PlateDatabaseTest, NewPlatesTakeTheSmallestFreeNumberAndNeedThicknessAndCast) {
    Stock();
    ASSERT_EQ(db.Remove(3), PlateResult::Ok);
    PlateRecord p = Plate(100, 100, 3, "Copper", "C-500");
    ASSERT_EQ(db.Add(p), PlateResult::Ok) << db.Error();
    // With 1, 2 and 4 taken, the gap at 3 is filled before 5 is used.
    EXPECT_EQ(p.Plate_Index, 3);
    PlateRecord noThickness = Plate(100, 100, 0, "Copper", "C-600"), noCast = Plate(100, 100, 3, "Copper", "");
    EXPECT_EQ(db.Add(noThickness), PlateResult::Refused);
    EXPECT_EQ(db.Add(noCast), PlateResult::Refused);
    std::vector<PlateRecord> plates;
    db.List(plates);
    // Four less the removed one plus the copper plate; the two refused plates left nothing behind.
    EXPECT_EQ(plates.size(), 4u);
}

TEST_F(PlateDatabaseTest, OrderingByAColumnEitherWay) {
    Stock();
    struct Case {
        PlateOrder order;
        bool descending;
        std::vector<int> numbers;
    };
    // Equal values fall back on the plate number, in the same direction as the column. Plates 1
    // and 4 are both 10 thick, so they come as 1, 4 ascending and as 4, 1 descending.
    const Case cases[] = {
        {PlateOrder::Thickness, false, {2, 1, 4, 3}},
        {PlateOrder::Thickness, true, {3, 4, 1, 2}},
        // The plate without a specific gravity sorts as 7.9, beside plate 1.
        {PlateOrder::SG, false, {4, 2, 1, 3}},
        {PlateOrder::Material, false, {4, 2, 1, 3}},
        {PlateOrder::Status, true, {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PlateRecord> plates;
        ASSERT_EQ(db.List(plates, c.order, c.descending), PlateResult::Ok);
        EXPECT_EQ(Numbers(plates), c.numbers) << int(c.order) << " " << c.descending;
    }
}

TEST_F(PlateDatabaseTest, SearchMatchesTextsAnywhereAndTakesQuotesAsData) {
    Stock();
    PlateRecord odd = Plate(600, 600, 8, "O'Neil\"s; DROP TABLE Plates;--", "x'); DELETE FROM Plates;--");
    ASSERT_EQ(db.Add(odd), PlateResult::Ok) << db.Error();
    // The material ends at the first ";", as in a preset entry, so only the part before it is
    // stored. The cast number is not split and must come back whole.
    EXPECT_EQ(odd.PlateMaterial, "O'Neil\"s");
    PlateRecord stored;
    ASSERT_EQ(db.Get(odd.Plate_Index, stored), PlateResult::Ok);
    EXPECT_EQ(stored.PlateCastNumber, "x'); DELETE FROM Plates;--");

    using S = PlateCriteria::Status;
    struct Case {
        const char* what;
        PlateCriteria criteria;
        std::vector<int> numbers;
    };
    // "200" is looked for in the length alone: it is in 2000 (plate 3) and 1200 (plate 4), but
    // plate 1 is 4000 long and its width of 2000 does not count. Thickness "10" fits plates 1 and
    // 4, and the material then leaves 1. That criterion carries a gravity like a preset entry,
    // although the record holds just the name "Steel".
    const Case cases[] = {
        {"everything", {S::Both, "", "", "", "", ""}, {1, 2, 3, 4, 5}},
        {"length as text", {S::Both, "200", "", "", "", ""}, {3, 4}},
        {"plates only", {S::Plate, "200", "", "", "", ""}, {3}},
        {"remnants only", {S::Remnant, "", "", "", "", ""}, {4}},
        {"thickness and material, any case", {S::Both, "", "", "10", "steel;7.9", ""}, {1}},
        {"a quote in the criterion", {S::Both, "", "", "", "", "x');"}, {5}},
        {"no match", {S::Both, "", "", "", "Brass", ""}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PlateRecord> found;
        ASSERT_EQ(db.Find(c.criteria, found), PlateResult::Ok) << c.what;
        EXPECT_EQ(Numbers(found), c.numbers) << c.what;
    }
}

TEST_F(PlateDatabaseTest, RefusedValuesLeaveTheRecordAsItWas) {
    Stock();
    PlateRecord before;
    ASSERT_EQ(db.Get(1, before), PlateResult::Ok);
    struct Case {
        const char* what;
        void (*change)(PlateRecord&);
    };
    // Each change breaks one rule: 41 characters where 40 fit, a number beyond the range, and a
    // number that plate 2 already has.
    const Case cases[] = {
        {"material too long", [](PlateRecord& p) { p.PlateMaterial = std::string(PlateTextLength + 1, 'M'); }},
        {"number above 32767", [](PlateRecord& p) { p.Plate_Index = 40000; }},
        {"number of another plate", [](PlateRecord& p) { p.Plate_Index = 2; }},
    };
    for (const Case& c : cases) {
        PlateRecord changed = before;
        c.change(changed);
        EXPECT_EQ(db.Update(1, changed), PlateResult::Refused) << c.what;
        PlateRecord after;
        // For the two number cases this read is the real check: the plate must still be found
        // under 1.
        ASSERT_EQ(db.Get(1, after), PlateResult::Ok) << c.what;
        EXPECT_EQ(after.PlateMaterial, before.PlateMaterial) << c.what;
    }
    EXPECT_EQ(db.Update(99, before), PlateResult::NotFound);
    // The limit itself is allowed: 40 characters pass. This comes last because it really changes
    // plate 1.
    PlateRecord exactly = before;
    exactly.PlateCastNumber = std::string(PlateTextLength, 'C');
    EXPECT_EQ(db.Update(1, exactly), PlateResult::Ok) << db.Error();
}

TEST_F(PlateDatabaseTest, CornerCutOutsMakeRemnants) {
    Stock();
    // The cut is as long as the plate, 4000 of 4000; equal is already too large, even though the
    // width of 100 would fit.
    EXPECT_EQ(db.SetCorner(1, 3, 4000, 100), PlateResult::Refused);
    EXPECT_EQ(db.Error(), "Corner MUST be less than Plate!");
    EXPECT_EQ(db.SetCorner(9, 3, 10, 10), PlateResult::NotFound);
    ASSERT_EQ(db.SetCorner(1, 3, 300, 200), PlateResult::Ok) << db.Error();
    PlateRecord p;
    db.Get(1, p);
    EXPECT_EQ(p.PlateStatus, 1);
    EXPECT_EQ(p.PlateCorner, 3);
    EXPECT_EQ(p.PlateCornerLength, 300);
    EXPECT_EQ(p.PlateCornerWidth, 200);
    // A size of 0 is no cut-out, but the plate is still taken for a remnant.
    db.Get(4, p);
    // Stock() asked for corner 2, but without a size the stored corner is 0.
    EXPECT_EQ(p.PlateCorner, 0);
    EXPECT_EQ(p.PlateStatus, 1);
}

TEST_F(PlateDatabaseTest, CreatingAgainKeepsThePlates) {
    Stock();
    ASSERT_EQ(db.Create(), PlateResult::Ok);
    std::vector<PlateRecord> plates;
    db.List(plates);
    EXPECT_EQ(plates.size(), 4u);
}

// The error boxes show the suite's Windows-1252 texts: a folder named in the user's own
// letters (UTF-8 on disk) is named in them, for a missing file and for one that is no database.
TEST_F(PlateDatabaseTest, AFolderInTheUsersOwnLettersIsNamedInThem) {
    const std::string folder = work.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC");  // "Blech äöü"
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder)));
    PlateDatabase own(PlateDatabase::PathIn(folder));
    const std::string shown = "Database [" + work.File("Blech \xE4\xF6\xFC/") + PlateDatabaseFileName + "] ";
    std::vector<PlateRecord> plates;
    EXPECT_EQ(own.List(plates), PlateResult::Failed);
    EXPECT_EQ(own.Error(), shown + "not found");
    {
        // The block closes the file, so its bytes are on disk before the database is opened again.
        QFile letter(QString::fromUtf8(own.Path()));
        ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
        letter.write("This is a letter, not a database.\n" + QByteArray(2000, 'x'));
    }
    EXPECT_EQ(own.List(plates), PlateResult::Failed);
    // Only the beginning is compared, since the reason follows it.
    EXPECT_TRUE(own.Error().starts_with(shown + "cannot be read")) << own.Error();
}

TEST_F(PlateDatabaseTest, UnusableFilesAreReportedAndLeftAlone) {
    std::vector<PlateRecord> plates;
    EXPECT_EQ(db.List(plates), PlateResult::Failed);
    EXPECT_NE(db.Error().find("not found"), std::string::npos);
    // SQLite by default creates a missing file when it opens one, so this shows that a mere
    // listing did not leave an empty database behind.
    EXPECT_FALSE(db.Exists());

    const std::string garbage = "This is a letter, not a database.\n" + std::string(2000, 'x');
    work.Write(PlateDatabaseFileName, garbage);
    EXPECT_EQ(db.List(plates), PlateResult::Failed);
    EXPECT_NE(db.Error().find("not a database"), std::string::npos) << db.Error();
    EXPECT_EQ(db.Create(), PlateResult::Failed);
    // Create() must compare equal byte for byte here: a user's file that happens to have this name
    // is not overwritten.
    EXPECT_EQ(work.Read(PlateDatabaseFileName), garbage);
}

TEST_F(PlateDatabaseTest, ALockedDatabaseIsReportedAndKeepsItsPlates) {
    Stock();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(QString::fromStdString(db.Path()));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction keeps other connections from reading as well as writing, which
        // is why List() is expected to fail below too.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        PlateRecord p = Plate(100, 100, 3, "Copper", "C-500");
        // Each change names itself as one, not as a read that failed.
        const std::function<PlateResult()> changes[] = {
            [&] { return db.Add(p); },
            [&] { return db.Update(1, p); },
            [&] { return db.Remove(1); },
        };
        for (const auto& change : changes) {
            EXPECT_EQ(change(), PlateResult::Failed);
            EXPECT_NE(db.Error().find("locked"), std::string::npos) << db.Error();
            EXPECT_NE(db.Error().find("cannot be changed"), std::string::npos) << db.Error();
        }
        std::vector<PlateRecord> none;
        EXPECT_EQ(db.List(none), PlateResult::Failed);
        EXPECT_NE(db.Error().find("cannot be read"), std::string::npos) << db.Error();
        // The lock has to be gone, and the query and connection destroyed at the end of the block,
        // before the connection is removed and the stock is read again.
        ASSERT_TRUE(lock.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    std::vector<PlateRecord> plates;
    ASSERT_EQ(db.List(plates), PlateResult::Ok);
    // Neither the blocked Add nor the blocked Remove took effect later, once the lock was
    // released.
    EXPECT_EQ(plates.size(), 4u);
}

TEST_F(PlateDatabaseTest, AReadOnlyDatabaseIsReported) {
    // File permissions do not hold back the superuser, so Add would succeed and the test would
    // fail for no fault of the class.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files";
    Stock();
    QFile::setPermissions(QString::fromStdString(db.Path()), QFile::ReadOwner);
    PlateRecord p = Plate(100, 100, 3, "Copper", "C-500");
    EXPECT_EQ(db.Add(p), PlateResult::Failed);
    EXPECT_NE(db.Error().find("readonly"), std::string::npos) << db.Error();
    std::vector<PlateRecord> plates;
    // Reading needs no write access, so the stock can still be listed after the refused change.
    ASSERT_EQ(db.List(plates), PlateResult::Ok);
    EXPECT_EQ(plates.size(), 4u);
}

}  // namespace
}  // namespace draw
