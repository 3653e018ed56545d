/*
 * Turns lines of text into ExpectedCase records, keeping those whose first word is the requested
 * kind. Tests loop over the records and compare their own results with the outputs.
 */
#pragma once
// Reads tests/data/expected_geometry.txt (written by expected_geometry.py beside it).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace draw::testing {

struct ExpectedCase {
    std::string kind;
    std::vector<double> inputs;
    std::vector<std::pair<double, double>> points;  // SP: the (t, t) pair list of the run
    std::vector<double> outputs;
};

inline std::vector<ExpectedCase> ExpectedCases(const std::string& kind) {
    // If the file cannot be opened the loop never runs and the result is empty, so callers should
    // assert that they got cases.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/expected_geometry.txt");
    std::vector<ExpectedCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        ExpectedCase c;
        s >> c.kind;
        if (c.kind != kind) continue;
        std::string word;
        bool after = false;
        while (s >> word) {
            // Numbers before the colon are inputs and those after it outputs: "1 2 : 3" gives
            // inputs {1, 2} and outputs {3}. Words with a comma go to points on either side.
            if (word == ":") {
                after = true;
                continue;
            }
            const size_t comma = word.find(',');
            if (comma != std::string::npos) {
                c.points.emplace_back(std::stod(word.substr(0, comma)), std::stod(word.substr(comma + 1)));
            } else {
                (after ? c.outputs : c.inputs).push_back(std::stod(word));
            }
        }
        cases.push_back(c);
    }
    return cases;
}

}  // namespace draw::testing
