#pragma once
// RunCommand, the interpreter of the macro language: it reads a macro, a geometry file or a
// point file line by line, turns each line into a normalised command and runs it, then asks
// for further commands in the "Command Input" box until "Exit" or END.
#include "platform/ui_host.h"
#include "shape/shape_state.h"

#include <string>
#include <vector>

namespace shape {

enum class RunEnd {
    Returned,    // back to the window
    HandOver,    // END or EXIT: the shape goes to the drawing program, then the program ends
    EndProgram,  // an ERROR statement or an emptied "Exit" answer: the program ends
    Cancelled,   // Cancel in an input box: back to the window, the values typed kept
};

// What the interpreter shows and asks of its window.
class ShapeHost {
public:
    virtual ~ShapeHost() = default;
    virtual void SetLabel1(const std::string& text) { (void)text; }
    virtual void SetLabel2(const std::string& text) { (void)text; }
    // The panel of the progress window, which shows when the main window does not.
    virtual void SetProgress(const std::string& text) { (void)text; }
    virtual void StartProgressTimer() {}
    virtual void ShowProgressWindow() {}
    virtual void YieldEvents() {}
};

class Interpreter {
public:
    Interpreter(ShapeState& state, ShapeHost& host, platform::UiHost& ui) : s_(state), host_(host), ui_(ui) {}

    // Runs command ("LOAD " and a file name from the buttons) and all that follows from it.
    // The output texts are written to the shape folder before it returns, except for a
    // hand-over, which writes them itself.
    RunEnd RunCommand(const std::string& command);

    // The normalised form of the last command, as error messages show it.
    const std::string& NormalCommand() const { return normal_; }

private:
    struct Stop {
        RunEnd end;
    };
    // A run-time fault of a macro (a table overflow, a division by zero): reported with the
    // macro line, the run returns to the window.
    struct Fault {
        int number;
        std::string description;
    };

    void MainLoop();
    bool ReadAndExecute();
    bool NextLine(std::string& line);
    bool ConvertLoadedLine(std::string& line);
    void IfStatement();
    bool EndOfInput();
    void Execute(std::string command);
    bool Goto(const std::string& label);
    void Normalise(const std::string& command, bool isLoad);
    int ReplaceBrackets();
    std::string EvaluateBracket(const std::string& content);
    void SplitItems();
    int Dispatch();
    int Load(const std::string& name);
    int Input();
    int Test();
    int Assign();
    int Dele();
    void ShowElements();
    void NumberedError(int code);
    void Unrecognised();
    void ReportLine(const std::string& text);
    void CloseMacro();
    void Beep();
    // Lets the window act; a window that is closing ends the run here.
    void YieldEvents();
    std::string LinePrefix() const;
    std::string ResolveName(const std::string& name, bool shapeMacro) const;
    int VariableIndex(double value) const;
    const std::string& M(int n) const { return s_.Messages[n]; }

    ShapeState& s_;
    ShapeHost& host_;
    platform::UiHost& ui_;

    // Per run
    std::string firstCommand_;
    bool firstPending_ = false;
    std::string promptPad_, promptHeader_, boxDefault_;
    int answerIndex_ = 0;
    bool forcePrompt_ = false;
    std::string lastInputLine_;
    int lastInputLineNo_ = 0;
    std::vector<int> loopLineNumbers_;

    // Per command
    std::string plain_, normal_, keyText_;
    std::vector<Item> items_;
    int commandLine_ = 0;  // the macro line of the command, 0 for a typed one
};

// The prompt scan: one row per line that holds "INPUT", with its variable number and the
// prompt between its first two double quotes. Rows an earlier scan made keep their answers.
void ScanPrompts(ShapeState& s, const std::string& macroBytes);

}  // namespace shape
