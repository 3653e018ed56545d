/*
 * Evaluates an expression by rewriting its text. Evaluate wraps it in parentheses, computes the
 * innermost group and splices the value back as decimal text, until no parenthesis leads the text
 * and it is read as a number: 2*(3+4) runs through (2*(3+4)), (2*7) and 14. A binary operation
 * leaves its operands in LeftValue and RightValue, where a later ATN finds them, so the order of
 * evaluation matters.
 */
#include "post/expression_evaluator.h"
#include "post/number_formatter.h"

#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <cmath>

namespace post {

std::string DecimalText(double value) { return platform::NumberForm(value, 15); }

namespace {
constexpr double kPi = platform::StatedPi;
constexpr int kMaxSteps = 100000;  // a group is removed at every step; this only guards the loop
}

// Resolve is asked first, so a reference wins over a numeric reading; if it declines with an
// error, the text is not tried as a number.
bool ExpressionEvaluator::Operand(const std::string& text, double& value, int& error) {
    error = 0;
    if (Resolve && Resolve(text, value, error)) return true;
    if (error) return false;
    value = platform::Val(text);
    return true;
}

int ExpressionEvaluator::Evaluate(const std::string& expression, double& result, bool& comparison) {
    comparison = false;
    std::string text = "(" + expression + ")";
    for (int step = 0; step < kMaxSteps; ++step) {
        if (text.empty() || text[0] != '(') {
            result = platform::Val(text);
            return 0;
        }
        size_t start = text.rfind('(');
        size_t end = text.find(')', start);
        if (end == std::string::npos) return 5;
        std::string group = text.substr(start + 1, end - start - 1);
        std::string head = group.substr(0, 3);
        while (head.size() < 3) head.push_back(' ');
        // The padded head keeps a short group such as S from matching inside a name. A function
        // group is not split at operators, so the minus of SIN-30 stays with its argument.
        bool isFunction = FunctionNames.find(head) != std::string::npos || group.empty();
        size_t op = std::string::npos;
        if (!isFunction) {
            for (char c : std::string("><=#^*/+")) {
                op = group.find(c);
                if (op != std::string::npos) break;
            }
            // Minus is sought last and from the second character, past a leading sign or an
            // exponent: -5-3 splits into -5 and 3, while 1E-05 stays whole.
            if (op == std::string::npos)
                for (size_t i = 1; i < group.size(); ++i)
                    if (group[i] == '-' && group[i - 1] != 'E') {
                        op = i;
                        break;
                    }
        }
        double value = 0;
        int error = 0;
        if (op != std::string::npos) {
            double l, r;
            if (!Operand(group.substr(0, op), l, error)) return error;
            if (!Operand(group.substr(op + 1), r, error)) return error;
            LeftValue = l;
            RightValue = r;
            char o = group[op];
            if (o == '>' || o == '<' || o == '=' || o == '#') {
                // With ADigits 3 both sides round to four places, so 1.00001 equals 1.00002. A
                // comparison ends the whole evaluation and leaves result untouched.
                double a = RoundPlaces(l, ADigits + 1), b = RoundPlaces(r, ADigits + 1);
                bool holds = o == '>' ? a > b : o == '<' ? a < b : o == '=' ? a == b : a != b;
                ConditionResult = holds ? 1.0 : 0.0;
                comparison = true;
                return 0;
            }
            switch (o) {
            case '^': value = std::pow(l, r); break;
            case '*': value = l * r; break;
            case '+': value = l + r; break;
            case '-': value = l - r; break;
            case '/':
                if (r == 0) return 142;  // a silent factor would write a wrong program
                value = l / r;
                break;
            }
        } else {
            double ref;
            int refError = 0;
            if (Resolve && Resolve(group, ref, refError)) {
                value = ref;
            } else if (refError) {
                return refError;
            } else if (!isFunction) {
                value = platform::Val(group);
            } else {
                std::string name = group.substr(0, std::min<size_t>(3, group.size()));
                double a;
                if (!Operand(group.size() > 3 ? group.substr(3) : "", a, error)) return error;
                if (name == "SIN") value = std::sin(a * kPi / 180);
                else if (name == "COS") value = std::cos(a * kPi / 180);
                else if (name == "TAN") value = std::tan(a * kPi / 180);
                else if (name == "ATN") {
                    // The argument a is not used: for ATN(1/2) the inner group has left 1 in
                    // LeftValue and 2 in RightValue, and those go to KFANG.
                    value = fnlib::KFANG(RightValue, LeftValue) * AngleFactor;
                    if (value == 360) value = 0;
                } else if (name == "ABS") value = std::fabs(a);
                else if (name == "SQR") {
                    if (a < 0) return 5;
                    value = std::sqrt(a);
                } else if (name == "INT") value = std::floor(a);
                else if (name == "TRU") value = std::trunc(a + 0.00001);
                else if (name == "FCT") {
                    if (a < 0 || a > 32) return 132;
                    value = 1;
                    // FCT4 multiplies 4, 3 and 2 into 24; 0 and 1 both give 1.
                    if (a != 0 && a != 1)
                        for (double f = a; f > 1; f -= 1) value *= f;
                } else {
                    // Reached by an empty group, or by a head that matches across two names, such
                    // as SSI.
                    return 126;
                }
            }
        }
        // Stops an infinity or a NaN, as from a negative base with a fractional exponent, before
        // it enters the text.
        if (!std::isfinite(value)) return 6;
        text = text.substr(0, start) + DecimalText(value) + text.substr(end + 1);
    }
    return 5;
}

}  // namespace post
