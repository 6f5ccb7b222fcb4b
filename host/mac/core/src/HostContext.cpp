// The host's side of calculations, registered functions, documents and script runs.
#include <algorithm>

#include "host/HostWords.h"
#include "host/MacHost.h"

namespace host {
namespace {

// Pushes the calling database for the duration of an external function call.
class CallingScope {
public:
    // A null database is pushed too, so that the destructor always has its own entry to take off.
    // CurrentDatabase passes over a null on top.
    CallingScope(std::vector<Database*>& stack, Database* db) : stack_(stack) { stack_.push_back(db); }
    ~CallingScope() { stack_.pop_back(); }

private:
    std::vector<Database*>& stack_;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Texts are quoted and other types are not, so the log tells the text "3" from the number 3.
std::string Describe(const fmx::DataVect& params)
{
    std::string out;
    for (uint32_t i = 0; i < params.Size(); ++i) {
        if (i)
            out += "; ";
        const fmx::Data& d = params.At(i);
        out += d.GetNativeType() == fmx::kDTText ? Quote(TextOf(d)) : TextOf(d);
    }
    return out;
}

}  // namespace

Database& MacHost::OpenDatabase(const std::string& name, const std::string& folder)
{
    Database opened;
    opened.name = name;
    opened.folder = folder;
    databases_.push_back(std::move(opened));
    // The hook and front_ keep the address of the database, so it is moved into the list before
    // either of them sees it.
    Database& db = databases_.back();
    if (!front_)
        front_ = &db;
    if (onDatabaseOpened)
        onDatabaseOpened(db);
    log_.Add("database", "open " + name);
    return db;
}

// An empty folder matches any folder, and the first database in the list with the name is
// answered.
Database* MacHost::FindDatabase(const std::string& name, const std::string& folder)
{
    for (auto& db : databases_)
        if (db.name == name && (folder.empty() || db.folder == folder))
            return &db;
    return nullptr;
}

void MacHost::CloseDatabase(const std::string& name)
{
    auto it = std::find_if(databases_.begin(), databases_.end(), [&](const Database& d) { return d.name == name; });
    if (it == databases_.end())
        return;
    // Scripts are halted first because their frames point at the database. Calls in progress get a
    // null in the calling stack, not a removal, since each CallingScope will still pop one entry.
    runner_.HaltIn(*it);
    std::replace(callingStack_.begin(), callingStack_.end(), &*it, static_cast<Database*>(nullptr));
    if (onDatabaseClosing)
        onDatabaseClosing(*it);
    // Checked after the hook, as closing the database's windows can already have moved the front
    // to another one. A front still pointing here must go before the erase leaves it dangling.
    if (front_ == &*it)
        front_ = nullptr;
    log_.Add("database", "close " + name);
    databases_.erase(it);
    if (!front_ && !databases_.empty())
        front_ = &databases_.front();
}

Script& MacHost::AddScript(Database& db, const std::string& name, std::vector<ScriptStep> steps)
{
    // Scripts and layouts of all databases draw their ids from one counter.
    // HostObjects::CallScript relies on this when it looks for a key in one database after
    // another.
    db.scripts.push_back(Script{name, std::move(steps), nextId_++});
    if (onScriptAdded)
        onScriptAdded(db, db.scripts.back());
    return db.scripts.back();
}

Layout& MacHost::AddLayout(Database& db, const std::string& name, bool hidden)
{
    db.layouts.push_back(Layout{name, hidden, nextId_++});
    if (onLayoutAdded)
        onLayoutAdded(db, db.layouts.back());
    return db.layouts.back();
}

// The database of the innermost external call or evaluation comes first, then that of the active
// script, even a paused one, then the front one. Null when none of them gives a database.
Database* MacHost::CurrentDatabase()
{
    if (!callingStack_.empty() && callingStack_.back())
        return callingStack_.back();
    if (const ScriptFrame* frame = runner_.Active())
        return frame->database;
    return front_;
}

Database* MacHost::DatabaseOfWord(uint32_t fileUser)
{
    // Zero stands for no object; without this test it would match a database whose fileUser is not
    // set.
    if (!fileUser)
        return nullptr;
    for (auto& db : databases_)
        if (db.fileUser == fileUser)
            return &db;
    return nullptr;
}

uint16_t MacHost::PerformScript(Database& db, Script& script, const std::string& parameter, uint8_t control)
{
    // Logged before the run, so the lines of the script's steps follow it.
    log_.Add("script", "run " + db.name + "::" + script.name + " parameter " + Quote(parameter) + " control " +
                           std::to_string(control));
    uint16_t error = runner_.Run(db, script, parameter, control);
    if (error)
        log_.Add("script", "error " + std::to_string(error) + " " + script.name);
    return error;
}

int16_t MacHost::FillCurrentEnv(fmx::ExprEnv* env)
{
    if (!env)
        return fmx::host::kErrInvalidArgs;
    Database* db = CurrentDatabase();
    auto& record = fmx::host::Record(*env);
    // The record is filled even when no database is open, with a zero fileUser and an error as the
    // answer. CallFunction ignores that error and calls the function with the record as it is.
    record.fileUser = db ? db->fileUser : 0;
    record.context = this;
    return db ? 0 : fmx::host::kErrUnavailable;
}

int16_t MacHost::StartScript(const fmx::Text* file, const fmx::Text* script, uint8_t control,
                             const fmx::Data* parameter)
{
    if (!file || !script)
        return fmx::host::kErrInvalidArgs;
    std::string fileName = ToUtf8(fmx::host::Units(*file));
    std::string scriptName = ToUtf8(fmx::host::Units(*script));
    // Only the file name is given, so any folder matches. A missing file and a missing script give
    // the same error, 104, and one log line.
    Database* db = FindDatabase(fileName);
    Script* s = db ? db->FindScript(scriptName) : nullptr;
    if (!s) {
        log_.Add("script", "missing " + fileName + "::" + scriptName);
        return kScriptMissing;
    }
    return int16_t(PerformScript(*db, *s, parameter ? TextOf(*parameter) : std::string(), control));
}

fmx::errcode MacHost::Evaluate(const fmx::host::ExprEnvRecord& env, const std::u16string& expression,
                               fmx::Data& result)
{
    CalcNode node;
    if (!ParseCalculation(expression, node))
        return kCalcSyntax;
    Database* db = DatabaseOfWord(env.fileUser);
    // An unknown or zero word falls back to the current database. The scope lasts for the whole
    // evaluation, so functions called from the expression see the same database.
    CallingScope scope(callingStack_, db ? db : CurrentDatabase());
    return host::Evaluate(node, *this, result);
}

fmx::errcode MacHost::EvaluateText(const std::string& calculation, std::string& result, Database* db)
{
    CalcNode node;
    if (!ParseCalculation(FromUtf8(calculation), node))
        return kCalcSyntax;
    CallingScope scope(callingStack_, db ? db : CurrentDatabase());
    fmx::DataAutoPtr value;
    fmx::errcode e = host::Evaluate(node, *this, *value);
    // A failed evaluation empties the result, while a syntax error returns earlier and leaves the
    // caller's string as it was.
    result = e ? std::string() : TextOf(*value);
    return e;
}

fmx::errcode MacHost::GetValue(const std::u16string& selector, fmx::Data& result)
{
    // Outside a script both selectors give an empty text and no error; only an unknown selector
    // fails.
    const ScriptFrame* frame = runner_.Active();
    if (selector == u"ScriptName") {
        SetText(result, frame ? frame->script->name : "");
        return kCalcOK;
    }
    if (selector == u"ScriptParameter") {
        SetText(result, frame ? frame->parameter : "");
        return kCalcOK;
    }
    return kCalcUnknownSelector;
}

// Looks the function up, checks the count, then calls it; the first two failures are logged and
// answered without a call. The callback gets an environment that names the database current at
// this moment.
fmx::errcode MacHost::CallFunction(const std::u16string& name, const fmx::DataVect& params, fmx::Data& result)
{
    auto fn = functions_.Find(name);
    if (!fn) {
        log_.Add("call", ToUtf8(name) + " unknown");
        return kCalcUnknownFunction;
    }
    if (!fn->AcceptsCount(params.Size())) {
        log_.Add("call", ToUtf8(name) + "(" + Describe(params) + ") wrong parameter count");
        return kCalcParameterCount;
    }
    fmx::ExprEnvAutoPtr env;
    FillCurrentEnv(env.get());
    fmx::errcode e = fn->callback(fn->functionId, env.get(), params, result);
    log_.Add("call", ToUtf8(name) + "(" + Describe(params) + ") -> " + std::to_string(e) + " " +
                         Quote(TextOf(result)));
    // Events the function posted are handled only after its own log line, and the hook comes last,
    // so window changes made by either are noticed.
    PumpEvents();
    if (onAfterCall)
        onAfterCall();
    return e;
}

void MacHost::StepLog(const ScriptFrame& frame, const std::string& text)
{
    log_.Add("step", frame.script->name + ": " + text);
}

void MacHost::StepCalc(const ScriptFrame& frame, const std::string& calculation)
{
    std::string result;
    // Evaluated in the script's own database, whichever one is in front.
    fmx::errcode e = EvaluateText(calculation, result, frame.database);
    log_.Add("step", frame.script->name + ": " + calculation + " = " + (e ? CalcErrorText(e, calculation) : Quote(result)));
}

}  // namespace host

namespace host {

void MacHost::ScriptEvent(const ScriptFrame& frame, const char* event)
{
    log_.Add("script", std::string(event) + " " + frame.database->name + "::" + frame.script->name);
}

}  // namespace host
