#pragma once
// A program's numbered table of user-visible texts, filled from its built-in texts and then
// replaced entry by entry from the installation's language file.
#include <string>
#include <type_traits>
#include <vector>

namespace suite {

struct BuiltInText {
    int id;
    const char* text;
};

class MessageTable {
public:
    // Entries lowest..highest; entries without a built-in text are empty.
    MessageTable(int lowest, int highest) : lowest_(lowest), texts_(static_cast<size_t>(highest - lowest + 1)) {}

    void Load(const BuiltInText* texts, size_t count);
    // The text of entry n; "" for an index outside the table, never undefined behaviour.
    const std::string& operator[](int n) const;
    // The same by a program's named id.
    template <class Id>
        requires std::is_enum_v<Id>
    const std::string& operator[](Id id) const { return (*this)[static_cast<int>(id)]; }
    void Set(int n, std::string text);
    int Lowest() const { return lowest_; }
    int Highest() const { return lowest_ + static_cast<int>(texts_.size()) - 1; }

private:
    int lowest_;
    std::vector<std::string> texts_;
};

// How one program reads its range of the shared language file.
struct LanguageRules {
    int firstId;          // lowest id applied
    int lastId;           // highest id applied
    int idToEntry;        // entry = id - idToEntry
    int stopAbove;        // the first line whose id is above this ends the reading
    bool trimTrailing;    // trailing blanks of the line are removed before the closing quote
};

// Toldraw: ids 0..1166 to entries 0..1166; 1167 keeps its text; reading stops above 1167.
inline constexpr LanguageRules ToldrawLanguage{0, 1166, 0, 1167, true};
inline constexpr LanguageRules TolpostLanguage{1501, 1612, 1500, 2500, false};
inline constexpr LanguageRules ToltermLanguage{2501, 2700, 2500, 2700, false};
inline constexpr LanguageRules TolshapeLanguage{3001, 3055, 3000, 3055, false};
inline constexpr LanguageRules ToleditLanguage{3501, 3693, 3500, 3693, false};

// Applies the lines of the language file at path to table. False (and the table untouched)
// when the file does not exist or cannot be read. A line that cannot be used is skipped.
bool ApplyLanguageFile(const std::string& path, const LanguageRules& rules, MessageTable& table);
// The same over text already read.
void ApplyLanguageText(const std::string& bytes, const LanguageRules& rules, MessageTable& table);

}  // namespace suite
