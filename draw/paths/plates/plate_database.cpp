/*
 * Stores plate records in one SQLite table through Qt's SQL classes. Each operation that reads or
 * changes the table opens the file in a Session of its own and closes it on return, so no
 * connection outlives a call. Whole records come out through ReadRecord and go in through
 * BindRecord, which both depend on the column names used in the statements. A failing operation
 * returns a PlateResult other than Ok and leaves its message in error_; success does not clear
 * that text, so read it only after a failure. Create has to have made the file first, because the
 * other operations reject a missing one.
 */
#include "draw/paths/plates/plate_database.h"

#include "platform/number_format.h"
#include "platform/text8.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace draw {
namespace {

// How long an operation waits for another program that holds the file before it reports
// the database as locked.
constexpr int BusyWaitMilliseconds = 1000;

// The order matters: ReadRecord fetches these by position, 0 to 10, and Add lists its placeholders
// in the same sequence. A column moved or inserted here must move in both.
const char* const Columns =
    "Plate_Index, PlateStatus, PlateLength, PlateWidth, PlateThickness, PlateMaterial, "
    "PlateCastNumber, PlateSG, PlateCorner, PlateCornerLength, PlateCornerWidth";

// Prefers the database's own message and falls back to Qt's combined text when the driver gives
// none. The result is in Windows-1252, like the other texts handed to callers.
std::string ErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return platform::ToWindows1252(text);
}

// Tells a broken table rule from a technical failure by the word SQLite puts in its message, as in
// "UNIQUE constraint failed" or "CHECK constraint failed". A locked file gives "database is
// locked", so it counts as a failure and not as a refusal.
bool IsRefusal(const QSqlError& error) {
    const QString text = error.databaseText();
    return text.contains("constraint", Qt::CaseInsensitive);
}

// One open file for the length of one operation.
class Session {
public:
    // Qt keeps connections in a registry by name, and adding a name again replaces the earlier
    // connection. The counter gives each Session its own name, and being atomic it does so across
    // threads too.
    Session() : name_(QString("plates-%1").arg(++counter_)) {}
    // The inner block ends the local handle before removeDatabase runs, since Qt needs every
    // handle and query on a connection to be gone by then. For the same reason callers declare
    // their handles and queries after the Session, so that they are destroyed first.
    ~Session() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

    // What the operation is for names what failed: a change that finds the file locked or
    // unreadable says it cannot be changed, not that it cannot be read.
    enum class Purpose { Read, Change, Create };

    bool Open(const std::string& path, Purpose purpose, std::string& error) {
        const bool mayCreate = purpose == Purpose::Create;
        const char* failed = purpose == Purpose::Read ? "cannot be read" : "cannot be changed";
        // SQLite would create an empty file for a missing path, so a mistyped path would pass for
        // an empty database. Only Create may go past this check.
        if (!mayCreate && !QFileInfo::exists(QString::fromStdString(path))) {
            error = "Database [" + platform::PathInText(path) + "] not found";
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(QString::fromStdString(path));
        db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyWaitMilliseconds));
        if (!db.open()) {
            error = "Database [" + platform::PathInText(path) + "] cannot be opened: " + ErrorText(db.lastError());
            return false;
        }
        // SQLite opens any file lazily; the first read tells a database from other bytes.
        QSqlQuery probe(db);
        if (!probe.exec("SELECT count(*) FROM sqlite_master")) {
            error = "Database [" + platform::PathInText(path) + "] " + failed + ": " + ErrorText(probe.lastError());
            return false;
        }
        return true;
    }
    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    static inline std::atomic<int> counter_{0};
};

std::string NumberText(double value) { return platform::NumberForm(value); }

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::string& value, const std::string& criterion) {
    return criterion.empty() || Upper(value).find(Upper(criterion)) != std::string::npos;
}

// Expects a row selected with Columns. NULL numbers become 0 and NULL texts become empty, except a
// NULL specific gravity, which becomes the default so that the plate still gets a weight.
PlateRecord ReadRecord(const QSqlQuery& q) {
    PlateRecord p;
    auto number = [&](int i, double missing) { return q.isNull(i) ? missing : q.value(i).toDouble(); };
    p.Plate_Index = q.value(0).toInt();
    p.PlateStatus = static_cast<int>(number(1, 0));
    p.PlateLength = number(2, 0);
    p.PlateWidth = number(3, 0);
    p.PlateThickness = number(4, 0);
    p.PlateMaterial = q.isNull(5) ? std::string() : platform::ToWindows1252(q.value(5).toString());
    p.PlateCastNumber = q.isNull(6) ? std::string() : platform::ToWindows1252(q.value(6).toString());
    p.PlateSG = number(7, DefaultSpecificGravity);
    p.PlateCorner = static_cast<int>(number(8, 0));
    // The table accepts any 16-bit number here, but callers get only 0 to 4: a stored 7 is read as
    // 0, no corner.
    if (p.PlateCorner < 0 || p.PlateCorner > 4) p.PlateCorner = 0;
    p.PlateCornerLength = number(9, 0);
    p.PlateCornerWidth = number(10, 0);
    return p;
}

// Binds by name, so the statement must contain all of these placeholders. Update uses :index for
// the new number and adds :shown for the row to be changed.
void BindRecord(QSqlQuery& q, const PlateRecord& p) {
    q.bindValue(":index", p.Plate_Index);
    q.bindValue(":status", p.PlateStatus);
    q.bindValue(":length", p.PlateLength);
    q.bindValue(":width", p.PlateWidth);
    q.bindValue(":thickness", p.PlateThickness);
    q.bindValue(":material", platform::FromWindows1252(p.PlateMaterial));
    q.bindValue(":cast", platform::FromWindows1252(p.PlateCastNumber));
    q.bindValue(":sg", p.PlateSG);
    q.bindValue(":corner", p.PlateCorner);
    q.bindValue(":clength", p.PlateCornerLength);
    q.bindValue(":cwidth", p.PlateCornerWidth);
}

// Returns fixed SQL text, which is why List can put it straight into its statement. The NOCASE and
// coalesce forms repeat those of the indexes in Create; SQLite can sort by an index only while the
// two agree.
const char* OrderColumn(PlateOrder order) {
    switch (order) {
    case PlateOrder::Status: return "PlateStatus";
    case PlateOrder::Length: return "PlateLength";
    case PlateOrder::Width: return "PlateWidth";
    case PlateOrder::Thickness: return "PlateThickness";
    case PlateOrder::Material: return "PlateMaterial COLLATE NOCASE";
    case PlateOrder::CastNumber: return "PlateCastNumber COLLATE NOCASE";
    case PlateOrder::SG: return "coalesce(PlateSG, 7.9)";
    case PlateOrder::Index: break;
    }
    return "Plate_Index";
}

}  // namespace

// The factors turn millimetres into metres, and the specific gravity then gives tonnes: 2000 x
// 1000 x 10 at 7.9 is 2 * 1 * 0.01 * 7.9 = 0.158.
double PlateWeight(const PlateRecord& p) {
    return (p.PlateLength * 0.001) * (p.PlateWidth * 0.001) * (p.PlateThickness * 0.001) * p.PlateSG;
}

double TotalWeight(const std::vector<PlateRecord>& plates) {
    double total = 0;
    for (const PlateRecord& p : plates) total += PlateWeight(p);
    return total;
}

std::string WeightText(double tonnes) { return platform::FormatPicture("###0.0###", tonnes); }

// Splits at the first semicolon: "Steel;7.85" gives "Steel" and the number read from "7.85".
// Without a semicolon the whole text is the material, and a missing, zero or negative gravity
// becomes the default. Do not pass the same string as text and material, because material is
// overwritten before the rest of text is read.
void SplitMaterial(const std::string& text, std::string& material, double& specificGravity) {
    const size_t semicolon = text.find(';');
    material = text.substr(0, semicolon);
    specificGravity = semicolon == std::string::npos ? 0 : platform::Val(text.substr(semicolon + 1));
    if (specificGravity <= 0) specificGravity = DefaultSpecificGravity;
}

PlateDatabase::PlateDatabase(std::string path) : path_(std::move(path)) {}

// An empty folder gives the bare file name, which is then relative to the current directory.
// Either kind of slash at the end is kept, so none is doubled.
std::string PlateDatabase::PathIn(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + PlateDatabaseFileName;
    return folder + "/" + PlateDatabaseFileName;
}

bool PlateDatabase::Exists() const { return QFileInfo::exists(QString::fromStdString(path_)); }

// Can be run again on an existing database: IF NOT EXISTS leaves the table and its rows alone, and
// a later call adds indexes that an earlier, interrupted one did not reach.
PlateResult PlateDatabase::Create() {
    Session s;
    if (!s.Open(path_, Session::Purpose::Create, error_)) return PlateResult::Failed;
    QSqlDatabase db = s.Db();
    // The CHECK rules hold whole numbers to 16 bits and texts to PlateTextLength characters, and a
    // breach reaches the caller of Add or Update as Refused. NULL passes a CHECK. The single arg
    // call fills both %1 marks.
    const QString table = QString(
        "CREATE TABLE IF NOT EXISTS Plates ("
        "Plate_Index INTEGER PRIMARY KEY CHECK (Plate_Index BETWEEN -32768 AND 32767), "
        "PlateStatus INTEGER CHECK (PlateStatus BETWEEN -32768 AND 32767), "
        "PlateLength REAL, PlateWidth REAL, PlateThickness REAL, "
        "PlateMaterial TEXT CHECK (length(PlateMaterial) <= %1), "
        "PlateCastNumber TEXT CHECK (length(PlateCastNumber) <= %1), "
        "PlateSG REAL, "
        "PlateCorner INTEGER CHECK (PlateCorner BETWEEN -32768 AND 32767), "
        "PlateCornerLength REAL, PlateCornerWidth REAL)").arg(PlateTextLength);
    const char* const indexes[] = {
        "CREATE INDEX IF NOT EXISTS PlateStatus ON Plates (PlateStatus)",
        "CREATE INDEX IF NOT EXISTS PlateLength ON Plates (PlateLength)",
        "CREATE INDEX IF NOT EXISTS PlateWidth ON Plates (PlateWidth)",
        "CREATE INDEX IF NOT EXISTS PlateThickness ON Plates (PlateThickness)",
        "CREATE INDEX IF NOT EXISTS PlateMaterial ON Plates (PlateMaterial COLLATE NOCASE)",
        "CREATE INDEX IF NOT EXISTS PlateCastNumber ON Plates (PlateCastNumber COLLATE NOCASE)",
        "CREATE INDEX IF NOT EXISTS PlateSG ON Plates (coalesce(PlateSG, 7.9))",
    };
    QSqlQuery q(db);
    if (!q.exec(table)) {
        error_ = "Database [" + platform::PathInText(path_) + "] cannot be made: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    for (const char* index : indexes) {
        if (!q.exec(index)) {
            error_ = "Database [" + platform::PathInText(path_) + "] cannot be made: " + ErrorText(q.lastError());
            return PlateResult::Failed;
        }
    }
    return PlateResult::Ok;
}

PlateResult PlateDatabase::List(std::vector<PlateRecord>& plates, PlateOrder order, bool descending) {
    plates.clear();
    Session s;
    if (!s.Open(path_, Session::Purpose::Read, error_)) return PlateResult::Failed;
    QSqlQuery q(s.Db());
    const QString direction = descending ? " DESC" : "";
    // The plate number keeps equal values in a stable order.
    const QString sql = QString("SELECT %1 FROM Plates ORDER BY %2%3, Plate_Index%3")
                            .arg(Columns, OrderColumn(order), direction);
    if (!q.exec(sql)) {
        error_ = "Database [" + platform::PathInText(path_) + "] cannot be read: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    while (q.next()) plates.push_back(ReadRecord(q));
    return PlateResult::Ok;
}

PlateResult PlateDatabase::Find(const PlateCriteria& c, std::vector<PlateRecord>& plates) {
    plates.clear();
    // A material picked together with its gravity, such as "Steel;7.85", is searched for as
    // "Steel" alone; without a semicolon the whole text is used.
    const std::string material = c.Material.substr(0, c.Material.find(';'));
    Session s;
    if (!s.Open(path_, Session::Purpose::Read, error_)) return PlateResult::Failed;
    // The engine narrows the stock by status and the two texts (ASCII capitals, as the rule
    // below), so a large stock is not read whole; the rule below decides.
    const char* status = c.Which == PlateCriteria::Status::Plate     ? "coalesce(PlateStatus, 0) <> 1"
                         : c.Which == PlateCriteria::Status::Remnant ? "coalesce(PlateStatus, 0) <> 0"
                                                                     : "1";
    QSqlQuery q(s.Db());
    q.prepare(QString("SELECT %1 FROM Plates WHERE %2"
                      " AND instr(upper(coalesce(PlateMaterial, '')), upper(:material)) > 0"
                      " AND instr(upper(coalesce(PlateCastNumber, '')), upper(:cast)) > 0"
                      " ORDER BY Plate_Index")
                  .arg(Columns, status));
    q.bindValue(":material", platform::FromWindows1252(material));
    q.bindValue(":cast", platform::FromWindows1252(c.CastNumber));
    if (!q.exec()) {
        error_ = "Database [" + platform::PathInText(path_) + "] cannot be read: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    while (q.next()) {
        const PlateRecord p = ReadRecord(q);
        // Only status 1 is left out of a search for plates and only status 0 out of one for
        // remnants, so a row with status 2 turns up in both. NULL counts as 0, here through
        // ReadRecord and in the query through coalesce.
        if (c.Which == PlateCriteria::Status::Plate && p.PlateStatus == 1) continue;
        if (c.Which == PlateCriteria::Status::Remnant && p.PlateStatus == 0) continue;
        // Sizes are matched as text, not by value: a length criterion of "25" finds any length
        // whose written form contains those digits, such as 1250. An empty criterion matches
        // everything.
        if (!Contains(NumberText(p.PlateLength), c.Length) || !Contains(NumberText(p.PlateWidth), c.Width) ||
            !Contains(NumberText(p.PlateThickness), c.Thickness) || !Contains(p.PlateMaterial, material) ||
            !Contains(p.PlateCastNumber, c.CastNumber))
            continue;
        plates.push_back(p);
    }
    return PlateResult::Ok;
}

PlateResult PlateDatabase::Get(int plateIndex, PlateRecord& plate) {
    Session s;
    if (!s.Open(path_, Session::Purpose::Read, error_)) return PlateResult::Failed;
    QSqlQuery q(s.Db());
    q.prepare(QString("SELECT %1 FROM Plates WHERE Plate_Index = :index").arg(Columns));
    q.bindValue(":index", plateIndex);
    if (!q.exec()) {
        error_ = "Database [" + platform::PathInText(path_) + "] cannot be read: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    if (!q.next()) {
        error_ = "Plate Not found!";
        return PlateResult::NotFound;
    }
    plate = ReadRecord(q);
    return PlateResult::Ok;
}

// Stores a plate under the lowest free number from 1 up and hands the stored record back through
// plate. The caller's status and corner are ignored: a new plate starts whole, with status 0.
PlateResult PlateDatabase::Add(PlateRecord& plate) {
    if (plate.PlateThickness == 0 || plate.PlateCastNumber.empty()) {
        error_ = "A new plate needs a thickness and a cast number";
        return PlateResult::Refused;
    }
    Session s;
    if (!s.Open(path_, Session::Purpose::Change, error_)) return PlateResult::Failed;
    QSqlDatabase db = s.Db();
    QSqlQuery q(db);
    if (!q.exec("SELECT Plate_Index FROM Plates WHERE Plate_Index >= 1 ORDER BY Plate_Index")) {
        error_ = "Database [" + platform::PathInText(path_) + "] cannot be changed: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    // Works because the rows come sorted and start at 1 or above: with 1, 2 and 4 stored, free
    // reaches 3, meets 4 and stops. An empty table gives 1.
    int free = 1;
    while (q.next() && q.value(0).toInt() == free) ++free;
    // The loop may stop at a gap with rows still unread; finishing the query ends that read before
    // the insert on the same connection.
    q.finish();
    // Works on a copy so that a refused or failed insert leaves the caller's plate as it was.
    PlateRecord added = plate;
    added.Plate_Index = free;
    added.PlateStatus = 0;
    added.PlateCorner = 0;
    added.PlateCornerLength = added.PlateCornerWidth = 0;
    QSqlQuery insert(db);
    insert.prepare(QString("INSERT INTO Plates (%1) VALUES (:index, :status, :length, :width, :thickness, "
                           ":material, :cast, :sg, :corner, :clength, :cwidth)").arg(Columns));
    BindRecord(insert, added);
    if (!insert.exec()) {
        error_ = "The plate was not stored: " + ErrorText(insert.lastError());
        return IsRefusal(insert.lastError()) ? PlateResult::Refused : PlateResult::Failed;
    }
    plate = added;
    return PlateResult::Ok;
}

// shownIndex names the stored row, while plate.Plate_Index may carry a new number, so this also
// renumbers. Moving plate 5 to a number already in use breaks the primary key and returns Refused,
// with both rows unchanged.
PlateResult PlateDatabase::Update(int shownIndex, const PlateRecord& plate) {
    Session s;
    if (!s.Open(path_, Session::Purpose::Change, error_)) return PlateResult::Failed;
    QSqlQuery q(s.Db());
    q.prepare("UPDATE Plates SET Plate_Index = :index, PlateStatus = :status, PlateLength = :length, "
              "PlateWidth = :width, PlateThickness = :thickness, PlateMaterial = :material, "
              "PlateCastNumber = :cast, PlateSG = :sg, PlateCorner = :corner, "
              "PlateCornerLength = :clength, PlateCornerWidth = :cwidth WHERE Plate_Index = :shown");
    BindRecord(q, plate);
    q.bindValue(":shown", shownIndex);
    if (!q.exec()) {
        error_ = "The change was not stored: " + ErrorText(q.lastError());
        return IsRefusal(q.lastError()) ? PlateResult::Refused : PlateResult::Failed;
    }
    // SQLite counts the rows matched, even if no value differs, so zero means that no plate has
    // the shown number.
    if (q.numRowsAffected() < 1) {
        error_ = "Plate Not found!";
        return PlateResult::NotFound;
    }
    return PlateResult::Ok;
}

// The row count is not looked at, so removing a number that is not stored also returns Ok.
PlateResult PlateDatabase::Remove(int plateIndex) {
    Session s;
    if (!s.Open(path_, Session::Purpose::Change, error_)) return PlateResult::Failed;
    QSqlQuery q(s.Db());
    q.prepare("DELETE FROM Plates WHERE Plate_Index = :index");
    q.bindValue(":index", plateIndex);
    if (!q.exec()) {
        error_ = "The plate was not deleted: " + ErrorText(q.lastError());
        return PlateResult::Failed;
    }
    return PlateResult::Ok;
}

// Reads the plate with Get and writes the whole record back with Update, each in its own Session.
// Columns that were NULL are therefore stored as the defaults ReadRecord gave them.
PlateResult PlateDatabase::SetCorner(int plateIndex, int corner, double cutLength, double cutWidth) {
    PlateRecord plate;
    const PlateResult found = Get(plateIndex, plate);
    if (found != PlateResult::Ok) return found;
    // Something must remain in both directions: on a plate 2000 by 1000, a cut of 500 by 1000
    // leaves a width of 0 and is refused.
    if (plate.PlateLength - cutLength <= 0 || plate.PlateWidth - cutWidth <= 0) {
        error_ = "Corner MUST be less than Plate!";
        return PlateResult::Refused;
    }
    plate.PlateCornerLength = cutLength;
    plate.PlateCornerWidth = cutWidth;
    plate.PlateStatus = 1;
    // A cut with a zero side has no corner, so the corner becomes 0, though the plate is still
    // marked with status 1. Otherwise the corner is held to 0 to 4, so 7 is stored as 4.
    plate.PlateCorner = (cutLength == 0 || cutWidth == 0) ? 0 : std::clamp(corner, 0, 4);
    return Update(plateIndex, plate);
}

}  // namespace draw
