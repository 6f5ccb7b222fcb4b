// A probe core behind CreatePlugIn, built into a DLL of Trellium.fmx's form for the tests of the
// entry, the binding layer's host objects and the parts of the Windows menu manager that only
// the host's messages reach. An old host knows functions only by the names of the module's
// string list, so the probes borrow names from it.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <kstd/auto_buffer.h>

#include "ProbeBase.h"
#include "TRGrabberWin.h"
#include "TRPlugin.h"
#include "corvid/FileLocations.h"
#include "corvid/Log.h"
#include "fmx/FilePath.h"
#include "fmx/FmObjects.h"
#include "fmx/Plugin.h"

// After the host objects: windows.h (through the menu manager) renames FindWindow, which the host
// objects' member keeps as it is.
#include "TRHostIdentity.h"
#include "TRMenuMgr.h"
#include "TRWinDynamicItems.h"
#include "TRWinFrontWindow.h"
#include "TRWinHostWindows.h"
#undef FindWindow

namespace {

// The zeroed buffer makes an index for which nothing gets written read as an empty text.
std::string Info(uint32_t index)
{
    char text[300] = {};
    fmx::Plugin::GetInfoStringBytes(index, text, sizeof text);
    return text;
}

// A core whose registered functions share one signature and report through the result text. The
// menu manager, made by the question "start", and the collected alerts stay in the core between
// calls, so a test drives one manager through a series of questions.
class TestCore : public ProbeBase {
public:
    // The plug-in's texts are the host's single-byte ones.
    TestCore() : ProbeBase(fmx::kEncoding_Native) {}
    // A plug-in refused by the entry is destroyed without a shutdown call.
    ~TestCore() override { DestroyGrabberWindow(); }

    void Initialize(fmx::ExternCallBlock& message)
    {
        // OnInit comes first because both the early return and the final check depend on what it
        // leaves: the initialized state and the answer in the message. Without initialization
        // there is no grabber window to make and nothing to take down.
        OnInit(message);
        if (!IsInitialized())
            return;
        if (!CreateGrabberWindow()) {
            __Corvid__::LogPrintf("Could not initialize menu grabber... plug-in will not be loaded");
            // Overwrites the answer that OnInit left, so the comparison below judges a missing
            // grabber window and a refusal by OnInit in the same way.
            __Corvid__::SetInitCallResult(message, -1);
        }
        // A refused plug-in is destroyed without a shutdown call: nothing of it may stay behind.
        if (message.result < MinimumAcceptedInitAnswer())
            TearDown();
    }
    void Terminate(fmx::ExternCallBlock&) { TearDown(); }
    // Shared by a refused start and the host's shutdown call. The manager goes first, while the
    // grabber window and the binding layer still stand; OnShutdown comes last. The destructor
    // destroys the grabber window once more, so that call must bear having no window left.
    void TearDown()
    {
        menus_.reset();
        DestroyGrabberWindow();
        if (IsInitialized())
            OnShutdown();
    }

    // The menu manager on the host's frame: the first parameter names what to do, the others its
    // arguments. Each answer is the result text or a short report.
    int16_t Menus(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        std::vector<std::string> args;
        for (uint32_t i = 0; i < params.Size(); ++i)
            args.push_back(Text(params.AtAsText(i)));
        // Missing arguments become empty texts, so MenusAnswer can index up to a[5] without
        // checking the count. An empty text then reads as 0 where a number is wanted and as off
        // where "1" means on.
        args.resize(6);
        if (args[0] == "start") {
            TRUsePluginHostIdentity();
            // The manager takes front_ by reference, so front_ has to live as long as the manager
            // does. The host identity is chosen before the manager is constructed.
            menus_ = std::make_unique<TRMenuMgr>(front_);
            // Replaces the message box, which would hold up a test until somebody closed it. Each
            // alert becomes one "caption: text" entry, kept until the question "alerts" fetches
            // it.
            menus_->SetAlertSink([this](const std::string& text, const std::string& caption) {
                alerts_ += caption + ": " + text + "\n";
            });
            Answer(result, menus_->CreateDefaultMenus() ? "started" : "no default bars");
            return 0;
        }
        // Covers the time before "start" and after "stop": MenusAnswer dereferences the manager at
        // once and relies on this check.
        if (!menus_) {
            Answer(result, "not started");
            return 0;
        }
        // The manager's operations write into the same result. MenusAnswer copies that text into
        // its returned string before Answer stores the final text, so the result serves first as
        // scratch space and then as the reply. A failed operation shows in the text, as the
        // function itself returns 0 either way.
        Answer(result, MenusAnswer(args, result));
        return 0;
    }

    // Who the host is and who the plug-in is, as the binding layer tells.
    int16_t Host(int16_t, const fmx::ExprEnv* env, const fmx::DataVect&, fmx::Data& result)
    {
        const uint32_t id = fmx::Plugin::GetPluginID();
        const fmx::VersionRecord generation = fmx::Plugin::GetHostGeneration();
        // The id is spelled out as four characters from the high byte down: 0x41424344 would read
        // ABCD.
        std::string out = "extn " + std::to_string(fmx::Plugin::GetHostExtnVersion()) + " type " +
                          std::to_string(fmx::Plugin::GetHostAppType()) + " revision " +
                          std::to_string(fmx::Plugin::GetHostVersion()) + " generation " +
                          std::to_string(generation.major) + "." + std::to_string(generation.minor) + " id " +
                          char(id >> 24) + char(id >> 16) + char(id >> 8) + char(id) + (env ? " env" : " no env");
        for (uint32_t i = 0; i < fmx::Plugin::kInfoCount; ++i)
            out += "\n" + std::to_string(i) + " " + Info(i);
        Answer(result, out);
        return 0;
    }
    // The first parameter's UTF-16 form assigned back: U+00E9 and U+20AC survive, U+0100 does not.
    int16_t Unicode(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        static const uint16_t kUnits[] = {u'a', 0xE9, 0x20AC, 0x100, u'z'};
        fmx::TextAutoPtr t;
        t->AssignUnicodeWithLength(kUnits, 5);
        // Zeroed, so a unit that is not read back prints as 0. The units print in decimal: a
        // surviving U+00E9 shows as 233 and U+20AC as 8364.
        uint16_t back[5] = {};
        t->GetUnicode(back, 0, 5);
        std::string out = Text(*t) + "|";
        for (uint16_t u : back)
            out += std::to_string(u) + " ";
        Answer(result, out);
        return 0;
    }
    // The flat functions' edge cases, run inside the plug-in, one "name=answer" per case.
    int16_t Values(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data& result)
    {
        std::string out;
        auto put = [&out](const char* name, const std::string& value) { out += std::string(name) + "=" + value + ";"; };
        fmx::ErrorRecord err;
        fmx::TextAutoPtr text;
        text->Assign("abcdef");
        char bytes[8];
        // Filling with x before each read tells a terminator that was written from a zero that
        // happened to be there. With capacity 1 there is room for the terminator alone.
        std::memset(bytes, 'x', sizeof bytes);
        FM_Text_GetBytes(*text, bytes, 1, 0, fmx::kTextEnd, 0, err);
        put("capacity1", bytes[0] == '\0' ? "terminated" : "unterminated");
        std::memset(bytes, 'x', sizeof bytes);
        // Reading starts at position 2 of abcdef. Four bytes hold at most cde and the terminator,
        // which the conversion of bytes to a string needs.
        FM_Text_GetBytes(*text, bytes, 4, 2, fmx::kTextEnd, 0, err);
        put("capacity4", bytes);
        std::memset(bytes, 'x', sizeof bytes);
        // Position 9 lies past the end of the six characters, so there is nothing to copy even
        // though the buffer has room.
        FM_Text_GetBytes(*text, bytes, 8, 9, 2, 0, err);
        put("beyond", bytes);
        fmx::TextAutoPtr part;
        // Asks for 100 characters from position 4, where two are left, to show how an overlong
        // size is cut.
        part->SetText(*text, 4, 100);
        put("settext", Text(*part));
        fmx::DataVectAutoPtr empty;
        const fmx::Data* none = FM_DataVect_At(*empty, 0, err);
        put("at-empty", std::to_string(err.code) + (none ? " value" : " null"));
        fmx::DataAutoPtr source;
        fmx::LocaleAutoPtr locale;
        source->SetAsText(*text, *locale);
        fmx::DataVectAutoPtr vect;
        vect->PushBack(*source);
        vect->PushBack(*source);
        fmx::TextAutoPtr other;
        other->Assign("zz");
        // Changes the first element in place after the same data was pushed twice. Independent
        // copies give "zz,abcdef,2"; elements sharing their data would show zz twice.
        const_cast<fmx::Data&>(vect->At(0)).SetAsText(*other, *locale);
        put("copies", Text(vect->AtAsText(0)) + "," + Text(vect->AtAsText(1)) + "," + std::to_string(vect->Size()));
        for (const char* number : {"12.9", "-3.7", "abc", "", "0"}) {
            fmx::TextAutoPtr t;
            t->Assign(number);
            fmx::DataAutoPtr d;
            d->SetAsText(*t, *locale, fmx::kDTNumber);
            // The input text doubles as the name of the case, so the empty text yields an entry
            // that begins with the equals sign. The integer and the truth value stand together
            // because a fraction may be lost in the one and still count in the other.
            put(number, std::to_string(d->GetAsNumber().AsLong()) + "," + (d->GetAsBoolean() ? "true" : "false"));
        }
        fmx::FixPtAutoPtr fixed(42, 4);
        put("fixpt", Text(reinterpret_cast<const fmx::Text&>(*fixed)));
        fmx::DataAutoPtr cleared;
        cleared->SetAsText(*text, *locale);
        // The data holds text before it is cleared to a number, so the reported type shows whether
        // the clear changed it.
        cleared->Clear(fmx::kDTNumber);
        put("clear", std::to_string(cleared->GetNativeType()) + (cleared->IsEmpty() ? " empty" : " full"));
        Answer(result, out);
        return 0;
    }
    // Host objects: the first parameter names the question, the others its arguments.
    int16_t Objects(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        std::vector<std::string> args;
        for (uint32_t i = 0; i < params.Size(); ++i)
            args.push_back(Text(params.AtAsText(i)));
        args.resize(5);
        // The parameters go along with their texts because "perform" hands its last one on as
        // data, with its own type, which a text copy would lose.
        Answer(result, ObjectsAnswer(args, params));
        return 0;
    }

private:
    using ProbeBase::Text;
    // Declaring this overload hides the ones of ProbeBase, hence the using declaration above it.
    std::string Text(fmx::Data& data) const { return Text(data.GetAsText()); }

    // Expects a running manager and six arguments. Operations that fill the result are answered
    // with its text; the others get a short word or a count. The first matching name returns, and
    // a name matching none falls through to the last line.
    std::string MenusAnswer(const std::vector<std::string>& a, fmx::Data& result)
    {
        TRMenuMgr& m = *menus_;
        const std::string& what = a[0];
        // atoi reads decimal and gives 0 for text that is no number. A key code must therefore
        // come as 83, not as 0x53, which would read as 0.
        auto number = [](const std::string& text) { return std::atoi(text.c_str()); };
        if (what == "build") {
            m.BuildMenu(a[1], a[2], number(a[3]), a[4], a[5], result);
            return Text(result);
        }
        if (what == "context") {
            m.BuildContextMenu(a[1], a[2], number(a[3]), a[4], "", "0 0 0 0", result);
            return Text(result);
        }
        if (what == "restore")
            return std::to_string(m.RestoreMenu(a[1]));
        if (what == "install")
            return m.InstallMenu(a[1] == "1") ? "installed" : "not installed";
        if (what == "update") {
            m.UpdateInstalledMenu();
            return m.InstalledMenu() ? "copy made" : "no copy";
        }
        // The lock outlives this call, unlike one held by MenuRedrawLock, so a test can ask other
        // questions while it is held and must send a matching "unlock". Both answer with the count
        // after the change.
        if (what == "lock") {
            m.LockRedraw(true);
            return std::to_string(m.RedrawLocks());
        }
        if (what == "unlock") {
            m.UnlockRedraw();
            return std::to_string(m.RedrawLocks());
        }
        if (what == "freeze") {
            m.SetFrozen(a[1] == "1");
            return "frozen " + a[1];
        }
        // Looks the item up by id, not by position, in whatever bar the frame shows at this
        // moment.
        if (what == "choose")  // as a WM_COMMAND of the frame's bar would
            return m.RunMenuItem(GetMenu(GetHostFrameWindow()), UINT(number(a[1])), false) ? "ran" : "not ours";
        if (what == "send") {
            int sent = 0;
            // A false answer ends the loop both when the queue is empty and when the host is busy,
            // so the report gives both counts. Three commands held back from the start read "0
            // sent, 3 waiting".
            while (m.SendQueuedCommand())
                ++sent;
            return std::to_string(sent) + " sent, " + std::to_string(m.QueuedCommands()) + " waiting";
        }
        if (what == "key")
            return m.HandleKeyDown(number(a[1]), number(a[2])) ? "used" : "passed";
        if (what == "popup") {
            m.ShowPopupMenu(a[1], number(a[2]), number(a[3]), a[4] == "1", result);
            return Text(result);
        }
        if (what == "code") {
            // A failure gets its own word here, as the text in the result alone would not tell it
            // from menu code.
            if (!m.GetMenuCode(a[1], result))
                return "failed";
            return Text(result);
        }
        if (what == "setitem") {
            m.SetItem(a[1], a[2], a[3] == "1", result);
            return Text(result);
        }
        if (what == "remove") {
            m.RemoveItem(a[1], result);
            return Text(result);
        }
        if (what == "errscript") {
            m.SetErrScript(a[1], result);
            return Text(result);
        }
        if (what == "alerts") {
            std::string out;
            // The swap empties the store, so an alert is reported once and a second question
            // straight after it answers with an empty text.
            out.swap(alerts_);
            return out;
        }
        if (what == "state")
            return std::string(m.InstalledMenu() ? "installed " + m.InstalledMenu()->GetName() : "none") +
                   (m.SavedHostBar() ? ", host bar saved" : "") + ", item string " + m.GetLastItemString() +
                   ", script " + m.GetLastScriptName();
        if (what == "toolbars") {
            // The flags add up: 5 means the standard toolbar and the status bar. The answer is the
            // length of the whole queue, earlier commands included; "send" works it off.
            m.ShowToolbars(number(a[1]), a[2] == "1");
            return std::to_string(m.QueuedCommands()) + " queued";
        }
        if (what == "secure") {
            // The question takes the file name first and the switch second, the reverse of the
            // function's own order.
            SecureFileWindows(a[2] == "1", a[1]);
            return "done";
        }
        if (what == "secureactive")
            return SecureActiveWindow(a[1] == "1") ? "true" : "false";
        if (what == "offsets") {
            int x = 0, y = 0;
            const bool ok = GetDocumentLayoutOffsets(GetActiveDocumentWindow(), x, y);
            // Failure answers "none", because offsets of 0,0 are a valid result.
            return ok ? std::to_string(x) + "," + std::to_string(y) : "none";
        }
        if (what == "stop") {
            // From here m refers to a destroyed manager, so nothing may use it before the return.
            // Later questions answer "not started" until the next "start".
            menus_.reset();
            return "stopped";
        }
        return "unknown question";
    }

    // Declared before the manager so that it is destroyed after it.
    TRWinFrontWindow front_;
    std::unique_ptr<TRMenuMgr> menus_;
    // Stopping the manager does not clear this, so alerts from before a "stop" can still be
    // fetched after the next "start".
    std::string alerts_;

    // A null database reads as "null", which lets callers pass a lookup's outcome straight in.
    static std::string Name(const fmx::FmDatabase& db)
    {
        if (db.IsNull())
            return "null";
        kstd::auto_buffer<char, 64> name;
        db.GetName(name);
        return std::string(name.data(), name.size());
    }
    // For the other named host objects. It makes no null test, so callers check what a lookup
    // returned before coming here.
    template <class T>
    static std::string NameOf(const T& object)
    {
        kstd::auto_buffer<char, 64> name;
        object.GetName(name);
        return std::string(name.data(), name.size());
    }

    // Asks for the current session anew on each call and keeps no host object between calls. List
    // answers end every entry with a comma, so an empty list contributes nothing.
    std::string ObjectsAnswer(const std::vector<std::string>& a, const fmx::DataVect& params)
    {
        fmx::FmSession session = fmx::FmSession::GetCurrent();
        const std::string& what = a[0];
        if (what == "session") {
            kstd::auto_buffer<char, 64> name;
            session.GetName(name);
            return std::string(name.data(), name.size());
        }
        if (what == "databases") {
            fmx::DatabaseList list;
            session.GetDatabaseList(list);
            std::string out;
            for (const fmx::Database& d : list)
                out += Name(fmx::FmDatabase(d)) + ",";
            return out;
        }
        if (what == "find")
            return Name(session.FindDatabase(a[1].c_str(), a[1].size(), a[2] == "1"));
        if (what == "bypath") {
            fmx::FilePath path;
            path.AssignURL(a[1].c_str());
            return Name(session.FindDatabaseByPath(path));
        }
        if (what == "path") {
            fmx::FilePath path;
            session.FindDatabase(a[1].c_str()).GetFilePath(path);
            kstd::auto_buffer<char, 256> text;
            path.ToText(text);
            return std::string(text.data(), text.size());
        }
        if (what == "layouts") {
            fmx::FmDatabase db = session.FindDatabase(a[1].c_str());
            fmx::LayoutList list;
            db.GetLayoutList(list);
            std::string out;
            for (const fmx::DbLayout& l : list)
                out += NameOf(fmx::FmLayout(l)) + (fmx::FmLayout(l).IsVisible() ? "" : "(hidden)") + ",";
            // The list and the lookup by name are reported side by side, so a test can ask for a
            // layout that the list marks as hidden.
            return out + " found " + (db.FindLayout(a[2].c_str()).IsNull() ? "none" : "one");
        }
        if (what == "scripts") {
            fmx::FmDatabase db = session.FindDatabase(a[1].c_str());
            fmx::ScriptList list;
            db.GetScriptList(list);
            std::string out;
            for (const fmx::DbScript& s : list)
                out += NameOf(fmx::FmScript(s)) + ",";
            fmx::FmScript found = db.FindScript(a[2].c_str());
            // Naming the database that the found script reports lets a test follow the way back
            // from a script to its file.
            return out + " found " + (found.IsNull() ? "none" : NameOf(found) + " of " + Name(found.GetDatabase()));
        }
        if (what == "windows") {
            fmx::WindowList list;
            session.GetWindowList(list);
            std::string out;
            for (const fmx::DbWindow& w : list) {
                fmx::FmWindow window(w);
                fmx::FmLayout layout = window.GetLayout();
                // One entry per window, its fields parted by colons. A window without a layout
                // says so instead of being asked for a name. The last field turns the window's
                // reference back into a window object and compares the two.
                out += NameOf(window) + ":" + Name(window.GetDatabase()) + ":state " +
                       std::to_string(window.GetState()) + ":mode " + std::to_string(window.GetMode()) + ":status " +
                       (window.IsStatusAreaVisible() ? "1" : "0") + ":layout " +
                       (layout.IsNull() ? "none" : NameOf(layout)) + ":ref " +
                       (fmx::FmWindow::FromWindowRef(window.GetWindowRef()) == window ? "same" : "other") + ",";
            }
            fmx::FmWindow found = session.FindWindow(a[1].c_str(), a[1].size());
            return out + " found " + (found.IsNull() ? "none" : NameOf(found));
        }
        if (what == "folder") {
            fmx::FilePath path;
            if (!__Corvid__::GetUserFolder(std::atoi(a[1].c_str()), path, true))
                return "none";
            kstd::auto_buffer<char, 256> text;
            path.ToText(text);
            return std::string(text.data(), text.size());
        }
        if (what == "state") {
            return std::string(session.IsIdle(false) ? "idle" : "busy") +
                   (session.IsModalWindowOpen() ? " modal" : " modeless") + " calling " +
                   Name(session.GetCallingDatabase());
        }
        if (what == "parameter") {
            fmx::DataAutoPtr value;
            const int answer = session.GetScriptParameter(*value);
            // The native type stands beside the text because a number and a text of the same
            // digits would otherwise look alike.
            return std::to_string(answer) + " " + Text(value->GetAsText()) + " type " +
                   std::to_string(value->GetNativeType());
        }
        if (what == "perform") {
            fmx::FmScript script = session.FindDatabase(a[1].c_str()).FindScript(a[2].c_str());
            if (script.IsNull())
                return "no script";
            // The fifth parameter is optional: with four or fewer a null pointer goes to the
            // script, which differs from passing an empty value.
            const fmx::Data* parameter = params.Size() > 4 ? &params.At(4) : nullptr;
            return std::to_string(script.Perform(uint8_t(std::atoi(a[3].c_str())), parameter));
        }
        if (what == "performscript") {
            fmx::FmDatabase db = session.FindDatabase(a[1].c_str());
            if (db.IsNull())
                return "no database";
            // Runs the script by name through the database, without a script object and without a
            // parameter, as a counterpart to "perform". The control number is cut to eight bits,
            // so 256 becomes 0.
            return std::to_string(db.PerformScript(a[2].c_str(), uint8_t(std::atoi(a[3].c_str())), nullptr));
        }
        return "unknown question";
    }
};

}  // namespace

// Creates the core and registers its functions. The borrowed names say nothing of what answers:
// Zelo_BuildContextMenu reaches Menus and Zelo_GetItemString reaches Host. The extra name is read
// from the environment during this setup, so a test has to set it before the plug-in is created.
void CreatePlugIn()
{
    CreateProbePlugIn<TestCore>([](TestCore& core) {
        AddProbeRows(core, {
            {1, ProbeMember(&TestCore::Echo), "Zelo_BuildMenu", 0, 0xFFFF, 0xFF01 | fmx::kConvertParameterText},
            {12, ProbeMember(&TestCore::Echo), "Zelo-RemoveItem", 0, 2, 0xFF01 | fmx::kConvertResultText},
            {10, ProbeMember(&TestCore::Fail), "Zelo_ChangeItem", 0, 0, 0xFF01},
            {11, ProbeMember(&TestCore::Throw), "Zelo_AddItem", 0, 0, 0xFF01},
            {18, ProbeMember(&TestCore::Host), "Zelo_GetItemString", 0, 0, 0xFF01},
            {20, ProbeMember(&TestCore::Unicode), "Zelo_GetMenuCode", 0, 0, 0xFF01},
            {21, ProbeMember(&TestCore::Values), "Zelo_FreezeMenu", 0, 0, 0xFF01},
            {19, ProbeMember(&TestCore::Objects), "Zelo_GetLastScript", 1, 5, 0xFF01},
            {2, ProbeMember(&TestCore::Menus), "Zelo_BuildContextMenu", 1, 6, 0xFF01},
        });
        // A test may have one more name registered, to see how the old host's names are looked up.
        if (const char* extra = std::getenv("KST_TEST_CORE_EXTRA_NAME"))
            AddProbeRows(core, {{22, ProbeMember(&TestCore::Echo), extra, 0, 1, 0xFF01}});
    });
}
