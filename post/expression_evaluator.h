#pragma once
// The post's algebraic expressions: one operation per pair of parentheses, innermost group
// first, results written back into the text until a number is left. Comparisons end the
// evaluation with a truth value.
#include <functional>
#include <string>

namespace post {

inline const std::string FunctionNames = "ABSSINCOSTANATNSQRINTFCTTRU";

class ExpressionEvaluator {
public:
    // Resolves an operand that may be a variable reference: true with its value, false when
    // it is not a reference. A non-zero error is a post error of the reference.
    using Resolver = std::function<bool(const std::string& operand, double& value, int& error)>;

    int ADigits = 0;
    double AngleFactor = 1;
    Resolver Resolve;

    // Kept between evaluations: ATN reads the operands of the last binary operation, and the
    // conditional form reads the last comparison.
    double LeftValue = 0, RightValue = 0;
    double ConditionResult = 0;

    // 0 on success (result set, or ConditionResult when a comparison ended it); else a post
    // error (126, 132, 142 division by zero) or run error 5 (bad argument, unbalanced group).
    int Evaluate(const std::string& expression, double& result, bool& comparison);

private:
    bool Operand(const std::string& text, double& value, int& error);
};

// The general decimal form without its leading blank ("-1.5", ".25", "1E-05").
std::string DecimalText(double value);

}  // namespace post
