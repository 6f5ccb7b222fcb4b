/*
 * Plays a scenario, a text of one command per line, against a simulated host. Run splits each line
 * into words and sends an unindented line to Command and an indented one to Step, which adds a
 * step to the script opened by the "script" command just before. Both return an empty string on
 * success or the text of the error, and exceptions thrown by helpers end up as the same kind of
 * text. The first error is logged with its line number and ends the run. Commands not known here
 * are offered to RunUserCommand.
 */
#include "host/Scenario.h"

#include "host/Calculation.h"
#include "host/ScenarioWords.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <fstream>
#include <sstream>

#include "host/UserActions.h"
#include "mac/Resources.h"
#include "mac/testing/AppleEvents.h"
#include <vector>

namespace host {
namespace {

// Bounds that keep one scenario line from running for hours or asking for gigabytes.
constexpr long kMaxIdleCount = 100000;
constexpr long kMaxStringCapacity = 65536;
constexpr long kMaxServeSeconds = 600;
// 1,048,576 bytes.
constexpr std::streamoff kMaxCalculationBytes = 1 << 20;

// A whole decimal number from low to high; anything else stops the scenario at its line.
long Number(const std::string& word, long low, long high, const char* what)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves *end at 'x' and is
    // refused. An empty word would pass as 0 and needs its own test, and errno catches a value too
    // large for a long.
    if (word.empty() || *end || errno || value < low || value > high)
        throw std::runtime_error(std::string("bad ") + what + " " + word);
    return value;
}

// Why the host cannot read a calculation ("error 1201: ..."), or empty when it can. A
// calculation is read where the scenario gives it, so a mistake stops the scenario at its line.
std::string Unreadable(const std::string& calculation)
{
    // CalcSyntaxProblem only decides whether there is a problem; the text shown comes from
    // CalcErrorText, so it reads like the error an evaluation logs.
    return CalcSyntaxProblem(FromUtf8(calculation)).empty() ? "" : CalcErrorText(kCalcSyntax, calculation);
}

// The place in the list is the mode number the host uses: browse 0, find 1, layout 2, preview 3.
// SimulatedHost tests for 1 when it picks a bar, so the order must stay. An unknown name gives -1.
int ModeOf(const std::string& name)
{
    static const char* names[] = {"browse", "find", "layout", "preview"};
    for (int i = 0; i < 4; ++i)
        if (name == names[i])
            return i;
    return -1;
}

// The state of one scenario run. It refers to the simulated host without owning it, so the host
// must outlive it.
class Runner {
public:
    Runner(SimulatedHost& sim, const std::string& plugin) : sim_(sim), h_(sim.Host()), plugin_(plugin) {}

    // Lines count from 1, and blank and comment lines count too, so the number in an error matches
    // the text file. After a full run the line is set back to 0.
    ScenarioResult Run(std::istream& in)
    {
        in_ = &in;
        ScenarioResult result;
        std::string line;
        while (std::getline(in, line)) {
            ++result.line;
            // A file with CR LF line ends leaves the CR on the line, where it would become part of
            // the last word.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The column of the first visible character decides the line's kind: 0 is a command,
            // anything further right a step. A "#" there makes a comment at any indent.
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#')
                continue;
            std::vector<std::string> w;
            if (!SplitScenarioWords(line, w)) {
                result.error = "unterminated quote";
            } else {
                bool indented = start > 0;
                // Db, Win and Number throw instead of returning an error, so that commands can use
                // their results directly. The message becomes this line's error.
                try {
                    result.error = indented ? Step(w) : Command(w);
                } catch (const std::exception& e) {
                    result.error = e.what();
                }
            }
            if (!result.error.empty()) {
                result.ok = false;
                h_.Log().Add("scenario", "line " + std::to_string(result.line) + ": " + result.error);
                return result;
            }
        }
        result.line = 0;
        return result;
    }

private:
    Database* Db(const std::string& name)
    {
        Database* db = h_.FindDatabase(name);
        if (!db)
            throw std::runtime_error("no database " + name);
        return db;
    }
    HostWindow* Win(const std::string& title)
    {
        HostWindow* w = sim_.Objects().FindWindow(title);
        if (!w)
            throw std::runtime_error("no window " + title);
        return w;
    }

    // A function's place in the plug-in's names list ('STR#' 144), or a number given as it is.
    int OldIndex(const std::string& nameOrIndex)
    {
        // A word that starts with a digit is never looked up as a name: "3" is index 3, and "3x"
        // stops the scenario.
        if (!nameOrIndex.empty() && std::isdigit((unsigned char)nameOrIndex[0]))
            return int(Number(nameOrIndex, 0, 32767, "function index"));
        // GetIndString searches from the current resource file, so the plug-in's file is made
        // current for the search and the earlier one is put back afterwards.
        SInt16 saved = CurResFile();
        UseResFile(h_.ResourceRef());
        int found = -1;
        Str255 name;
        for (int i = 1; found < 0 && i <= 1000; ++i) {
            // Strings in the list count from 1 but function indexes from 0, so a match on the
            // second string returns 1. An empty string marks the end of the list, and -1 means not
            // found.
            GetIndString(name, 144, int16_t(i));
            if (!name[0])
                break;
            // A Str255 holds its length in the first byte and the characters after it, with no
            // closing zero.
            if (std::string(reinterpret_cast<char*>(name + 1), name[0]) == nameOrIndex)
                found = i - 1;
        }
        UseResFile(saved);
        return found;
    }

    // Adds one step to the open script. The number of words is part of each match, so "pause now"
    // is an unknown step.
    std::string Step(const std::vector<std::string>& w)
    {
        if (!script_)
            return "a step outside a script";
        if (w[0] == "log" && w.size() == 2)
            script_->steps.push_back({ScriptStep::kLog, w[1]});
        else if (w[0] == "pause" && w.size() == 1)
            script_->steps.push_back({ScriptStep::kPause, ""});
        else if (w[0] == "calc" && w.size() == 2) {
            if (std::string why = Unreadable(w[1]); !why.empty())
                return why;
            script_->steps.push_back({ScriptStep::kCalc, w[1]});
        }
        else
            return "unknown step " + w[0];
        return "";
    }

    // Each branch tests the word count together with the name. A known command with the wrong
    // number of words therefore falls through to RunUserCommand and may end as "unknown command".
    std::string Command(const std::vector<std::string>& w)
    {
        // Any command closes the script that was taking steps. Only "script" opens one again, so a
        // step after, say, "idle" is an error.
        script_ = nullptr;
        const std::string& c = w[0];
        size_t n = w.size();
        if (c == "plugin" && n == 2) {
            if (w[1] == "$PLUGIN" && plugin_.empty())
                return "$PLUGIN is the bundle the host was given, and it was given none (--plugin <bundle>)";
            std::string path = w[1] == "$PLUGIN" ? plugin_ : w[1];
            std::string error;
            return sim_.LoadPlugin(path, error) ? "" : error;
        }
        if (c == "init" && n == 1) {
            h_.Init();
            return "";
        }
        if (c == "idle" && n <= 2) {
            const int count = n == 2 ? int(Number(w[1], 0, kMaxIdleCount, "count")) : 1;
            for (int i = 0; i < count; ++i)
                h_.Idle();
            h_.Log().Add("idle", std::to_string(count));
            return "";
        }
        if (c == "shutdown" && n == 1) {
            h_.Shutdown();
            return "";
        }
        if (c == "string" && (n == 2 || n == 3)) {
            // Without a capacity the plug-in's string is asked for with 256.
            h_.RequestString(uint8_t(Number(w[1], 0, 255, "string id")),
                             n == 3 ? uint32_t(Number(w[2], 0, kMaxStringCapacity, "capacity")) : 256);
            return "";
        }
        if (c == "oldcall" && n == 3) {
            int index = OldIndex(w[1]);
            if (index < 0)
                return "the plug-in has no function " + w[1];
            h_.CallOld(int16_t(index), w[2]);
            return "";
        }
        if (c == "open" && (n == 2 || n == 3)) {
            if (n == 3)
                h_.OpenDatabase(w[1], w[2]);
            else
                h_.OpenDatabase(w[1]);
            return "";
        }
        if (c == "layout" && (n == 3 || (n == 4 && w[3] == "hidden"))) {
            h_.AddLayout(*Db(w[1]), w[2], n == 4);
            return "";
        }
        if (c == "script" && n == 3) {
            // The address is used only by the step lines that follow directly, since the next
            // command clears it before it can add another script.
            script_ = &h_.AddScript(*Db(w[1]), w[2]);
            return "";
        }
        if (c == "window" && n >= 3 && n <= 5) {
            Database* db = Db(w[1]);
            // A window always shows a layout; the plug-in finds no bar for a window without one.
            if (db->layouts.empty())
                return w[1] + " has no layout for the window to show (add one first: layout " + w[1] + " <name>)";
            Layout* layout = n >= 4 ? db->FindLayout(w[3]) : nullptr;
            if (n >= 4 && !layout)
                return "no layout " + w[3];
            // The mode is the fifth word, so it can be given only together with a layout. Without
            // it the window opens in mode 0, browse.
            int mode = n == 5 ? ModeOf(w[4]) : 0;
            if (mode < 0)
                return "unknown mode " + w[4];
            sim_.Objects().OpenWindow(*db, w[2], layout, uint8_t(mode));
            return "";
        }
        if (c == "select" && n == 2) {
            sim_.Objects().SelectWindow(*Win(w[1]));
            return "";
        }
        if (c == "close" && n == 2) {
            sim_.Objects().CloseWindow(*Win(w[1]));
            return "";
        }
        if (c == "mode" && n == 3) {
            int mode = ModeOf(w[2]);
            if (mode < 0)
                return "unknown mode " + w[2];
            sim_.Objects().SetMode(*Win(w[1]), uint8_t(mode));
            return "";
        }
        if (c == "toolbars" && n == 4) {
            // Any word other than "on" switches the toolbar off.
            sim_.Objects().SetToolbars(*Win(w[1]), w[2] == "on", w[3] == "on");
            return "";
        }
        if (c == "modal" && n == 2 && (w[1] == "open" || w[1] == "close")) {
            if (w[1] == "open")
                sim_.Objects().OpenModal();
            else
                sim_.Objects().CloseModal();
            return "";
        }
        if (c == "eval" && n == 2) {
            if (std::string why = Unreadable(w[1]); !why.empty())
                return why;
            std::string result;
            fmx::errcode e = h_.EvaluateText(w[1], result);
            // An evaluation that fails is a result to log, not a mistake in the scenario: the run
            // goes on. Only a calculation that cannot be read stops it, by the check above.
            h_.Log().Add("eval", w[1] + " = " + (e ? CalcErrorText(e, w[1]) : "\"" + result + "\""));
            return "";
        }
        if (c == "run" && (n == 3 || n == 4)) {
            Database* db = Db(w[1]);
            Script* s = db->FindScript(w[2]);
            if (!s)
                return "no script " + w[2];
            h_.PerformScript(*db, *s, n == 4 ? w[3] : "", 0);
            return "";
        }
        if (c == "resume" && n == 1) {
            if (!h_.Runner().Resume())
                return "no paused script";
            return "";
        }
        if (c == "halt" && n == 1) {
            h_.Runner().Halt();
            h_.Log().Add("script", "halt");
            return "";
        }
        if (c == "inject" && n == 3) {
            h_.Runner().InjectError(w[1], uint16_t(Number(w[2], 0, 65535, "error")));
            return "";
        }
        if (c == "log" && n == 2) {
            h_.Log().Add("note", w[1]);
            return "";
        }
        if (c == "serve" && n <= 2)
            return Serve(n == 2 ? int(Number(w[1], 1, kMaxServeSeconds, "seconds")) : 60);
        if (c == "calctext" && n == 4)
            return SetCalculationText(*Db(w[1]), w[2], w[3]);
        std::string error;
        // True means the command was recognised; the error is then its outcome and may be empty.
        if (RunUserCommand(sim_, w, error))
            return error;
        return "unknown command: " + c;
    }

    // Takes the Apple events other processes send until the next command has arrived on the
    // scenario's input, or the seconds have passed.
    std::string Serve(int seconds)
    {
        if (!mac::testing::StartAppleEventListening())
            return "cannot listen for Apple events";
        // The time is counted in slices of 20 ms, so 60 seconds are 3000 rounds. Time spent in the
        // event loop is not counted.
        for (int waited = 0; waited < seconds * 1000; waited += 20) {
            // Characters that can be read without waiting end the serving, and Run's next getline
            // takes them. If more of the scenario is already buffered, Serve returns at once.
            if (in_->rdbuf()->in_avail() > 0)
                break;
            // Events that were taken can leave further work queued, which the host's loop handles
            // before the next slice.
            if (mac::testing::ServeAppleEvents(20) > 0)
                sim_.RunEventLoop();
        }
        return "";
    }

    // The script's calculation step takes the text of a file, as a developer pastes it there
    // (a script without one gets one).
    std::string SetCalculationText(Database& db, const std::string& scriptName, const std::string& file)
    {
        Script* script = db.FindScript(scriptName);
        if (!script)
            return "no script " + scriptName;
        std::ifstream text(file, std::ios::binary);
        if (!text)
            return "cannot read " + file;
        std::ostringstream bytes;
        bytes << text.rdbuf();
        if (bytes.tellp() > kMaxCalculationBytes)
            return "calculation too long in " + file;
        // The text is checked before the script is touched, so a file that cannot be used leaves
        // the script as it was.
        if (std::string why = Unreadable(bytes.str()); !why.empty())
            return file + ": " + why;
        // The first calculation step gets the text and later ones stay unchanged. The pointer
        // leads into the script's list of steps, so nothing may be added to the list between here
        // and the assignment.
        ScriptStep* step = nullptr;
        for (ScriptStep& s : script->steps)
            if (!step && s.kind == ScriptStep::kCalc)
                step = &s;
        if (!step)
            step = &script->steps.emplace_back(ScriptStep{ScriptStep::kCalc, ""});
        step->text = bytes.str();
        h_.Log().Add("script", scriptName + ": calculation of " + std::to_string(step->text.size()) + " bytes");
        return "";
    }

    SimulatedHost& sim_;
    MacHost& h_;
    // The input of the current run, set by Run and watched by Serve for the next command.
    std::istream* in_ = nullptr;
    // What $PLUGIN stands for in a "plugin" command; it may be empty as long as the scenario does
    // not use that word.
    std::string plugin_;
    // The script that indented lines add to, owned by its database; null when no script is open.
    Script* script_ = nullptr;
};

}  // namespace

ScenarioResult RunScenario(SimulatedHost& sim, std::istream& in, const std::string& pluginPath)
{
    return Runner(sim, pluginPath).Run(in);
}

}  // namespace host
