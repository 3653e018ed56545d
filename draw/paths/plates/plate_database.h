#pragma once
// The shop's stock of plates and remnants: one SQLite file with one table. Every operation
// opens the file, works and closes it, so another copy of the program can use the same file
// between two user actions. Every typed value reaches the database as a bound parameter.
#include <optional>
#include <string>
#include <vector>

namespace draw {

// Name of the database file in the installation folder.
inline constexpr const char* PlateDatabaseFileName = "Plates.sqlite";
inline constexpr const char* PlateTableName = "Plates";
// A plate whose specific gravity was never stored is taken for steel, wherever the stock is
// listed, sorted, searched or weighed.
inline constexpr double DefaultSpecificGravity = 7.9;
// Longest material and cast-number texts the table keeps.
inline constexpr int PlateTextLength = 40;

struct PlateRecord {
    int Plate_Index = 0;
    int PlateStatus = 0;  // 0 plate, 1 remnant
    double PlateLength = 0;  // along Y
    double PlateWidth = 0;   // along X
    double PlateThickness = 0;
    std::string PlateMaterial;
    std::string PlateCastNumber;
    double PlateSG = DefaultSpecificGravity;
    int PlateCorner = 0;  // 0 none, 1 bottom left, 2 bottom right, 3 top right, 4 top left
    double PlateCornerLength = 0;
    double PlateCornerWidth = 0;
};

// Tonnes, for sizes in millimetres and a specific gravity in g/cm3; a cut-out does not
// reduce it.
double PlateWeight(const PlateRecord& plate);
double TotalWeight(const std::vector<PlateRecord>& plates);
// "###0.0###".
std::string WeightText(double tonnes);

// Columns the list can be ordered by; each has its own index.
enum class PlateOrder { Index, Status, Length, Width, Thickness, Material, CastNumber, SG };

struct PlateCriteria {
    enum class Status { Plate, Remnant, Both };
    Status Which = Status::Both;
    // Empty criteria take every plate; the others are found anywhere in the value's text,
    // without regard to case ("200" finds 1200 and 2000).
    std::string Length, Width, Thickness, Material, CastNumber;
};

enum class PlateResult {
    Ok,
    NotFound,  // no plate of that number
    Refused,   // the table refused a value (too long, out of range, a number in use)
    Failed     // the file is missing, locked, read-only or not a database
};

class PlateDatabase {
public:
    explicit PlateDatabase(std::string path);
    // The database file of an installation folder.
    static std::string PathIn(const std::string& folder);
    const std::string& Path() const { return path_; }

    bool Exists() const;
    // Makes the file with its table and indexes. An existing database is kept as it is; a
    // file that is not a database is reported and left alone.
    PlateResult Create();
    PlateResult List(std::vector<PlateRecord>& plates, PlateOrder order = PlateOrder::Index,
                     bool descending = false);
    PlateResult Find(const PlateCriteria& criteria, std::vector<PlateRecord>& plates);
    PlateResult Get(int plateIndex, PlateRecord& plate);
    // Adds a new plate under the smallest free number from 1, which `plate` receives. A plate
    // without thickness or cast number is refused.
    PlateResult Add(PlateRecord& plate);
    // Rewrites the plate that had number `shownIndex` with every field of `plate`.
    PlateResult Update(int shownIndex, const PlateRecord& plate);
    PlateResult Remove(int plateIndex);
    // Gives a plate a corner cut-out, which makes it a remnant; a cut-out size of 0 means no
    // cut-out. Refused when the cut-out is not smaller than the plate.
    PlateResult SetCorner(int plateIndex, int corner, double cutLength, double cutWidth);

    // The reason the last operation did not give Ok.
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

// A Material entry of the preset lists: the name up to ";", then the specific gravity.
void SplitMaterial(const std::string& text, std::string& material, double& specificGravity);

}  // namespace draw
